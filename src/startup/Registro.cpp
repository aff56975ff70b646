/*
 * Reads and writes the current user's settings. On Windows it uses the registry API under
 * HKEY_CURRENT_USER, prefixed by the optional root from Ajustes::claveRegistro(). Elsewhere it
 * uses a text file at Ajustes::archivoRegistro(), laid out as a registry export. Both branches
 * normalize key paths with normalizarRuta, cut text at its first NUL and strip spaces before
 * writing. The file branch parses the whole file into Clave/Valor lists on every read and write,
 * and each write rebuilds and saves the whole file through ArchivoSeguro.
 */
#include "startup/Registro.h"

#include "data/Ajustes.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include "data/ArchivoSeguro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#endif

namespace {

// Surrounding blanks removed, as the program writes every value.
QString sinBlancos(const QString &s)
{
    // Only ASCII spaces are stripped, not tabs or newlines, so "  ab " gives "ab".
    qsizetype i = 0, f = s.size();
    while (i < f && s.at(i) == QLatin1Char(' '))
        ++i;
    while (f > i && s.at(f - 1) == QLatin1Char(' '))
        --f;
    return s.mid(i, f - i);
}

// "ab\0cd" gives "ab"; text without a NUL comes back whole.
QString hastaNul(const QString &s)
{
    const qsizetype nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.left(nul);
}

// Turns "/Software/App/" into "Software\App"; doubled separators inside the path are kept.
QString normalizarRuta(QString ruta)
{
    ruta.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (ruta.startsWith(QLatin1Char('\\')))
        ruta.remove(0, 1);
    while (ruta.endsWith(QLatin1Char('\\')))
        ruta.chop(1);
    return ruta;
}

} // namespace

#ifdef Q_OS_WIN

// ---------------------------------------------------------------- Windows registry

namespace {

// The key's path under HKEY_CURRENT_USER (below the configured stand-in
// root, when there is one).
std::wstring rutaEnRegistro(const QString &ruta)
{
    // With root "Prueba" and ruta "Software\X" the key is "Prueba\Software\X"; an empty ruta gives
    // the root alone.
    const QString raiz = normalizarRuta(Ajustes::claveRegistro().trimmed());
    const QString r = normalizarRuta(ruta);
    return (raiz.isEmpty() ? r : r.isEmpty() ? raiz : raiz + QLatin1Char('\\') + r).toStdWString();
}

} // namespace

// The root argument is ignored: every read goes to HKEY_CURRENT_USER.
QVariant LeerRegistro(RaizRegistro, const QString &ruta, const QString &nombre)
{
    HKEY clave = nullptr;
    const std::wstring r = rutaEnRegistro(ruta);
    const std::wstring n = nombre.toStdWString();
    if (RegOpenKeyExW(HKEY_CURRENT_USER, r.c_str(), 0, KEY_QUERY_VALUE, &clave) != ERROR_SUCCESS)
        return QVariant();
    QVariant resultado;
    DWORD tipo = 0;
    DWORD bytes = 0;
    // The first query passes no buffer and only learns the type and size in bytes.
    if (RegQueryValueExW(clave, n.c_str(), nullptr, &tipo, nullptr, &bytes) == ERROR_SUCCESS) {
        if (tipo == REG_SZ) {
            // For "ab" stored with its NUL, bytes is 6, so the buffer holds 4 wchar_t; the second
            // query reports 6 bytes, the resize keeps "ab\0", and hastaNul returns "ab".
            std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
            DWORD leidos = DWORD(buffer.size() * sizeof(wchar_t));
            // If the value grew between the two queries, this call fails and the result stays
            // invalid.
            if (RegQueryValueExW(clave, n.c_str(), nullptr, &tipo, reinterpret_cast<BYTE *>(buffer.data()), &leidos)
                    == ERROR_SUCCESS
                && tipo == REG_SZ) {
                buffer.resize(qMin<size_t>(buffer.size(), leidos / sizeof(wchar_t)));
                resultado = hastaNul(QString::fromStdWString(buffer));
            }
        } else if (tipo == REG_DWORD && bytes == sizeof(DWORD)) {
            DWORD numero = 0;
            DWORD leidos = sizeof(numero);
            if (RegQueryValueExW(clave, n.c_str(), nullptr, &tipo, reinterpret_cast<BYTE *>(&numero), &leidos)
                    == ERROR_SUCCESS
                && tipo == REG_DWORD)
                resultado = static_cast<qint32>(numero);
        }
    }
    // Reached on every path once the key was opened, so the handle is always closed.
    RegCloseKey(clave);
    return resultado;
}

// The value is always stored as REG_SZ, even where a DWORD of that name existed.
bool EscribirRegistro(RaizRegistro, const QString &ruta, const QString &nombre, const QString &valor, QString *motivo)
{
    // Turns a Windows error code into the Spanish reason and returns false, so a failing path can
    // return fallo(code) directly.
    const auto fallo = [motivo](LONG codigo) {
        if (motivo)
            *motivo = codigo == LONG(ERROR_ACCESS_DENIED)
                          ? QStringLiteral("no tiene permiso para cambiar el registro de Windows")
                      : codigo == LONG(ERROR_DISK_FULL) || codigo == LONG(ERROR_HANDLE_DISK_FULL)
                          ? QStringLiteral("no se pudo escribir el archivo (¿disco lleno?)")
                          : QStringLiteral("el registro de Windows no aceptó el cambio (error %1)").arg(int(codigo));
        return false;
    };
    HKEY clave = nullptr;
    const std::wstring r = rutaEnRegistro(ruta);
    const std::wstring n = nombre.toStdWString();
    const std::wstring v = hastaNul(sinBlancos(valor)).toStdWString();
    // Opens the key, or creates every missing level of its path.
    const LONG creada =
        RegCreateKeyExW(HKEY_CURRENT_USER, r.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &clave, nullptr);
    if (creada != ERROR_SUCCESS)
        return fallo(creada);
    // For "ab", 3 wchar_t give 6 bytes.
    const DWORD bytes = DWORD((v.size() + 1) * sizeof(wchar_t)); // with its terminating NUL
    const LONG escrita =
        RegSetValueExW(clave, n.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(v.c_str()), bytes);
    RegCloseKey(clave);
    // Short-circuit: on success motivo is left untouched.
    return escrita == ERROR_SUCCESS || fallo(escrita);
}

#else

// ---------------------------------------------------------------- the file standing in for it
//
// Laid out as the registry editor exports keys:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Control Panel\International]
//   "Locale"="0000409"
//   "iDigits"=dword:00000002
//
// Text between double quotes with \\ \" and \0 escaped; "dword:" and eight
// hexadecimal digits for a 32-bit number; anything else (hex:..., hex(2):...)
// is a value of another type. "@" names the key's default value.

namespace {

// Stripped from key paths on load and put back on save; the match is case-insensitive.
const QString kRaiz = QStringLiteral("HKEY_CURRENT_USER\\");
const QString kCabecera = QStringLiteral("Windows Registry Editor Version 5.00");

struct Valor
{
    QString nombre;
    QString crudo; // what follows "=" in the file
};

struct Clave
{
    QString ruta;
    QList<Valor> valores;
};

// The inverse of leerCitado: a"b\c becomes a\"b\\c.
QString escapar(const QString &s)
{
    QString r;
    for (QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            r += QLatin1Char('\\') + QString(c);
        else if (c == QChar(0))
            r += QStringLiteral("\\0");
        else if (c == QLatin1Char('\n'))
            r += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            r += QStringLiteral("\\r");
        else
            r += c;
    }
    return r;
}

// Reads a quoted text starting at s[i] == '"'; i ends after the closing quote.
bool leerCitado(const QString &s, qsizetype &i, QString *salida)
{
    if (i >= s.size() || s.at(i) != QLatin1Char('"'))
        return false;
    QString r;
    for (++i; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('"')) {
            ++i;
            *salida = r;
            return true;
        }
        if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar e = s.at(++i);
            r += e == QLatin1Char('0') ? QChar(0)
                : e == QLatin1Char('n') ? QChar(u'\n')
                : e == QLatin1Char('r') ? QChar(u'\r')
                                        : e;
        } else {
            r += c;
        }
    }
    return false;
}

// A missing or unreadable file gives an empty list. Lines before the first [key], the header among
// them, are skipped. Trimming also drops a trailing \r, so CRLF files parse.
QList<Clave> cargar(const QString &archivo)
{
    QList<Clave> claves;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return claves;
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString linea : lineas) {
        linea = linea.trimmed();
        if (linea.startsWith(QLatin1Char('[')) && linea.endsWith(QLatin1Char(']'))) {
            QString ruta = linea.mid(1, linea.size() - 2);
            // A key under another root keeps its full text as its path.
            if (ruta.startsWith(kRaiz, Qt::CaseInsensitive))
                ruta = ruta.mid(kRaiz.size());
            // A repeated key header becomes a second entry, which buscar never reaches.
            claves.append({normalizarRuta(ruta), {}});
            continue;
        }
        if (claves.isEmpty())
            continue;
        QString nombre;
        qsizetype i = 0;
        // "@" stands for the empty name, the key's default value.
        if (linea.startsWith(QLatin1Char('@'))) {
            i = 1;
        } else if (!leerCitado(linea, i, &nombre)) {
            continue;
        }
        // Spaces between the name and "=" are allowed; a line without "=" is skipped.
        while (i < linea.size() && linea.at(i) == QLatin1Char(' '))
            ++i;
        if (i >= linea.size() || linea.at(i) != QLatin1Char('='))
            continue;
        claves.last().valores.append({nombre, linea.mid(i + 1).trimmed()});
    }
    return claves;
}

// Returns the first match, compared case-insensitively as the registry does; the pointer is valid
// only while the list is not changed.
Clave *buscar(QList<Clave> &claves, const QString &ruta)
{
    for (Clave &c : claves)
        if (c.ruta.compare(ruta, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// "dword:0000000a" gives 10 and "dword:ffffffff" gives -1. More than eight digits, no digits or
// any other prefix gives an invalid QVariant.
QVariant interpretar(const QString &crudo)
{
    if (crudo.startsWith(QLatin1Char('"'))) {
        qsizetype i = 0;
        QString texto;
        if (leerCitado(crudo, i, &texto))
            return hastaNul(texto);
        return QVariant();
    }
    if (crudo.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString hex = crudo.mid(6).trimmed();
        bool ok = false;
        const quint32 n = hex.toUInt(&ok, 16);
        if (ok && hex.size() <= 8)
            return static_cast<qint32>(n);
    }
    return QVariant(); // another type
}

// An empty name is written as @, which cargar reads back as the empty name.
QString nombreEnArchivo(const QString &nombre)
{
    return nombre.isEmpty() ? QStringLiteral("@") : QLatin1Char('"') + escapar(nombre) + QLatin1Char('"');
}

} // namespace

// The file is parsed again on each call, so changes made by other processes are seen.
QVariant LeerRegistro(RaizRegistro, const QString &ruta, const QString &nombre)
{
    QList<Clave> claves = cargar(Ajustes::archivoRegistro());
    const Clave *clave = buscar(claves, normalizarRuta(ruta));
    if (!clave)
        return QVariant();
    for (const Valor &v : clave->valores)
        if (v.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return interpretar(v.crudo);
    return QVariant();
}

bool EscribirRegistro(RaizRegistro, const QString &ruta, const QString &nombre, const QString &valor, QString *motivo)
{
    // Without a configured file there is nowhere to write, so it fails before touching disk.
    const QString archivo = Ajustes::archivoRegistro();
    if (archivo.isEmpty()) {
        if (motivo)
            *motivo = QStringLiteral("no hay un archivo de configuración donde guardarlo");
        return false;
    }
    // The whole file is loaded, one value is changed, and everything is written back; values of
    // other types keep their raw text.
    QList<Clave> claves = cargar(archivo);
    const QString r = normalizarRuta(ruta);
    Clave *clave = buscar(claves, r);
    if (!clave) {
        claves.append({r, {}});
        clave = &claves.last();
    }
    // Stored as quoted text even where a dword of that name existed.
    const QString crudo = QLatin1Char('"') + escapar(hastaNul(sinBlancos(valor))) + QLatin1Char('"');
    bool hecho = false;
    for (Valor &v : clave->valores) {
        if (v.nombre.compare(nombre, Qt::CaseInsensitive) == 0) {
            v.crudo = crudo;
            hecho = true;
            break;
        }
    }
    if (!hecho)
        clave->valores.append({nombre, crudo});

    // Only the header, the keys and the values cargar parsed are written, so any other lines are
    // dropped.
    QString texto = kCabecera + QStringLiteral("\n");
    for (const Clave &c : claves) {
        texto += QStringLiteral("\n[") + kRaiz + c.ruta + QStringLiteral("]\n");
        for (const Valor &v : c.valores)
            texto += nombreEnArchivo(v.nombre) + QLatin1Char('=') + v.crudo + QLatin1Char('\n');
    }
    // The result is ignored; a folder that could not be made shows up as a failure of abrir.
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    ArchivoSeguro f(archivo);
    const QByteArray bytes = texto.toUtf8();
    // Success needs abrir, a write of every byte and confirmar; anything less reports
    // ArchivoSeguro's error text.
    if (f.abrir() && f.write(bytes) == bytes.size() && f.confirmar())
        return true;
    if (motivo)
        *motivo = f.error();
    return false;
}

#endif

// A missing key or value reads as an invalid QVariant, so SiNulo(LeerRegistro(...), 5) gives 5.
QVariant SiNulo(const QVariant &valor, const QVariant &porDefecto)
{
    return (!valor.isValid() || valor.isNull()) ? porDefecto : valor;
}
