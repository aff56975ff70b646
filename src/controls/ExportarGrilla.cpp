#include "controls/ExportarGrilla.h"

#include "controls/Dialogos.h"
#include "controls/Grilla.h"
#include "controls/GrillaModelo.h"

#include "data/ArchivoSeguro.h"
#include "data/LibroXlsx.h"
#include "data/RutaNativa.h"

#include <QDir>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <string>
#include <vector>

namespace ExportarGrilla {

namespace {

constexpr int PasoProgreso = 2048; // rows between two reports of progress

struct Columna
{
    int col;
    QString encabezado;
    GrillaModelo::Tipo tipo;
    int decimales;   // number columns with a format; -1 otherwise
    bool conFormato; // the type comes from the column's format
    int ancho;       // pixels
};

std::vector<Columna> columnasVisibles(const Grilla &g)
{
    std::vector<Columna> r;
    const GrillaModelo *m = g.modelo();
    for (int c = 1; c < g.cols(); ++c) {
        if (g.colHidden(c))
            continue;
        const QString f = m->formato(c);
        r.push_back({c, m->encabezado(c), m->tipoColumna(c), FormatoGrilla::decimales(f),
                     FormatoGrilla::decimales(f) >= 0 || FormatoGrilla::esFormatoFecha(f), g.columnWidth(c)});
    }
    return r;
}

// UTF-16 to UTF-8 into a buffer kept between cells.
const char *utf8(QStringView t, std::string &b)
{
    b.clear();
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = t[i].unicode();
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && t[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(t[i].unicode(), t[i + 1].unicode());
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            b.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            b.push_back(static_cast<char>(0xC0 | (c >> 6)));
            b.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            b.push_back(static_cast<char>(0xE0 | (c >> 12)));
            b.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            b.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            b.push_back(static_cast<char>(0xF0 | (c >> 18)));
            b.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            b.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            b.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return b.c_str();
}

// A text that goes into a number cell without losing anything: codes with
// leading zeros and numbers of more than 15 digits stay texts.
bool numeroFiel(QStringView t, double &v)
{
    if (!FormatoGrilla::valorNumero(t, v))
        return false;
    t = t.trimmed();
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        t = t.mid(1);
    if (t.size() > 1 && t[0] == u'0' && t[1] != u'.')
        return false;
    int cifras = 0;
    for (QChar c : t) {
        if (c == u'e' || c == u'E')
            break;
        if (c.isDigit())
            ++cifras;
    }
    return cifras <= 15;
}

QString formatoExcel(const Columna &c)
{
    if (c.tipo == GrillaModelo::Tipo::Fecha)
        return QStringLiteral("dd-mmm-yyyy hh:mm:ss");
    switch (c.decimales) {
    case 0: return QStringLiteral("#,###"); // zero shows empty, as in the grid
    case -1: return QString();
    default: return QStringLiteral("#,##0.") + QString(c.decimales, u'0');
    }
}

QString mensajeXlsx(lxw_error e)
{
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("no hay memoria suficiente");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE: return QStringLiteral("no se pudo crear el archivo");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return QStringLiteral("no se pudo escribir el archivo (¿disco lleno?)");
    default: return QStringLiteral("no se pudo escribir el libro (error %1 de la biblioteca de Excel)").arg(int(e));
    }
}

// The name the library opens the workbook by: in UTF-8 where it is built
// with Microsoft's compiler (it widens the name itself), through the C
// runtime's narrow fopen (the ANSI code page) where it is built with MinGW,
// as vcpkg builds it with the program's own compiler; UTF-8 elsewhere.
QByteArray nombreParaLibro(const QString &ruta)
{
#if defined(Q_OS_WIN) && defined(Q_CC_MINGW)
    return RutaNativa::crt(ruta);
#else
    return QDir::toNativeSeparators(ruta).toUtf8();
#endif
}

} // namespace

Resultado excel(const Grilla &g, const QString &ruta, Dialogos::Progreso &progreso, QString *error)
{
    const std::vector<Columna> columnas = columnasVisibles(g);
    const GrillaModelo *m = g.modelo();
    const int filas = g.rows() - 1;

    // The library writes the workbook under a name of its own beside the
    // destination, one nobody holds open; the checked writer then puts it in
    // place (or, on any failure, removes it and keeps an older file).
    ArchivoSeguro archivo(ruta);
    if (!archivo.abrir()) {
        *error = archivo.error();
        return Resultado::Error;
    }
    const QByteArray nombre = nombreParaLibro(archivo.rutaEscritor());
    // Its work files (one per sheet, removed as it ends) go to the
    // destination's folder too, named through the C runtime; with no such
    // name for that folder, to the system's temporary folder.
    QByteArray carpetaTrabajo = RutaNativa::crt(QFileInfo(ruta).absolutePath());
    if (nombre.isEmpty()) {
        archivo.descartar();
        *error = QStringLiteral("la biblioteca de Excel no puede escribir en una carpeta con ese nombre");
        return Resultado::Error;
    }
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    opciones.tmpdir = carpetaTrabajo.isEmpty() ? nullptr : carpetaTrabajo.data();
    opciones.use_zip64 = LXW_TRUE;
    lxw_workbook *libro = workbook_new_opt(nombre.constData(), &opciones);
    if (!libro) {
        archivo.descartar();
        *error = QStringLiteral("no se pudo crear el libro");
        return Resultado::Error;
    }
    // Every call of the library is checked: the first failure ends the
    // workbook unwritten.
    lxw_error e = LXW_NO_ERROR;
    auto formato = [&]() -> lxw_format * {
        lxw_format *x = e == LXW_NO_ERROR ? workbook_add_format(libro) : nullptr;
        if (!x && e == LXW_NO_ERROR)
            e = LXW_ERROR_MEMORY_MALLOC_FAILED;
        return x;
    };
    lxw_format *negrita = formato();
    if (negrita)
        format_set_bold(negrita);
    std::vector<lxw_format *> formatos;
    std::string b;
    for (const Columna &c : columnas) {
        const QString f = formatoExcel(c);
        lxw_format *x = nullptr;
        if (!f.isEmpty() && (x = formato()))
            format_set_num_format(x, utf8(f, b));
        formatos.push_back(x);
    }

    constexpr int FilasPorHoja = 1048575; // plus the header row
    lxw_worksheet *hoja = nullptr;
    int filaHoja = 0;
    // The rows each sheet holds (a row of blank cells is not written), to
    // read the workbook back against.
    std::vector<qint64> filasEscritas;
    auto nuevaHoja = [&](int numero) {
        const QByteArray nombreHoja = QStringLiteral("Hoja%1").arg(numero).toUtf8();
        hoja = workbook_add_worksheet(libro, nombreHoja.constData());
        if (!hoja) { // its work file could not be made
            e = LXW_ERROR_CREATING_TMPFILE;
            return;
        }
        worksheet_freeze_panes(hoja, 1, 0);
        filasEscritas.push_back(columnas.empty() ? 0 : 1);
        for (size_t k = 0; k < columnas.size() && e == LXW_NO_ERROR; ++k) {
            const auto x = static_cast<lxw_col_t>(k);
            e = worksheet_set_column(hoja, x, x, std::max(8.0, columnas[k].ancho / 7.0), nullptr);
            if (e == LXW_NO_ERROR)
                e = worksheet_write_string(hoja, 0, x, utf8(columnas[k].encabezado, b), negrita);
        }
        filaHoja = 1;
    };
    if (e == LXW_NO_ERROR)
        nuevaHoja(1);

    const int ancho = columnas.empty() ? 1 : columnas.back().col + 1;
    std::vector<QStringView> celdas(static_cast<size_t>(ancho));
    bool cancelado = false;
    for (int f = 0; f < filas && e == LXW_NO_ERROR; ++f) {
        if (f % PasoProgreso == 0 && !progreso.avanzar(f)) {
            cancelado = true;
            break;
        }
        if (filaHoja > FilasPorHoja) {
            nuevaHoja(f / FilasPorHoja + 1);
            if (e != LXW_NO_ERROR)
                break;
        }
        m->celdasFila(f, celdas.data(), ancho);
        const auto r = static_cast<lxw_row_t>(filaHoja);
        bool escrita = false;
        for (size_t k = 0; k < columnas.size() && e == LXW_NO_ERROR; ++k) {
            const Columna &c = columnas[k];
            const auto x = static_cast<lxw_col_t>(k);
            const QStringView t = celdas[static_cast<size_t>(c.col)];
            switch (c.tipo) {
            case GrillaModelo::Tipo::Marca:
                e = worksheet_write_boolean(hoja, r, x, m->marcada(f, c.col), nullptr);
                escrita = true;
                continue;
            case GrillaModelo::Tipo::Numero: {
                double v = 0;
                if (c.conFormato ? FormatoGrilla::valorNumero(t, v) : numeroFiel(t, v)) {
                    e = worksheet_write_number(hoja, r, x, v, formatos[k]);
                    escrita = true;
                    continue;
                }
                break;
            }
            case GrillaModelo::Tipo::Fecha: {
                FormatoGrilla::Fecha d;
                if (FormatoGrilla::leerFecha(t, d)) {
                    lxw_datetime dt{d.anio, d.mes, d.dia, d.hora, d.minuto, d.segundo};
                    e = worksheet_write_datetime(hoja, r, x, &dt, formatos[k]);
                    escrita = true;
                    continue;
                }
                break;
            }
            case GrillaModelo::Tipo::Texto:
                break;
            }
            if (!t.isEmpty()) {
                e = worksheet_write_string(hoja, r, x, utf8(t, b), nullptr);
                escrita = true;
            }
        }
        if (escrita)
            ++filasEscritas.back();
        ++filaHoja;
    }
    if (cancelado || e != LXW_NO_ERROR) {
        lxw_workbook_free(libro);
        archivo.descartar();
        if (cancelado)
            return Resultado::Cancelado;
        *error = mensajeXlsx(e);
        return Resultado::Error;
    }
    progreso.avanzar(filas);
    // the workbook is compressed as it is closed: seconds for a long list
    // A work file the library could not write leaves its part empty or cut
    // short without an error: the workbook is read back whole before it
    // replaces anything.
    QString danado;
    const QString escrito = archivo.rutaEscritor();
    const auto cerrar = [&] {
        e = workbook_close(libro);
        if (e == LXW_NO_ERROR)
            danado = LibroXlsx::comprobar(escrito, filasEscritas);
    };
    if (!progreso.esperar(QStringLiteral("Comprimiendo el libro de Excel..."), cerrar)) {
        archivo.descartar();
        return Resultado::Cancelado;
    }
    if (e != LXW_NO_ERROR)
        archivo.fallar(mensajeXlsx(e));
    else if (!danado.isEmpty())
        archivo.fallar(danado);
    if (!archivo.confirmar()) {
        *error = archivo.error();
        return Resultado::Error;
    }
    return Resultado::Hecho;
}

Resultado csv(const Grilla &g, const QString &ruta, const QString &separador,
              Dialogos::Progreso &progreso, QString *error)
{
    const std::vector<Columna> columnas = columnasVisibles(g);
    const GrillaModelo *m = g.modelo();
    const int filas = g.rows() - 1;
    ArchivoSeguro archivo(ruta); // a temporary file, put in place by confirmar()
    if (!archivo.abrir()) {
        *error = archivo.error();
        return Resultado::Error;
    }
    std::string linea;
    std::string b;
    const std::string sep = separador.toStdString();
    auto campo = [&](QStringView t, bool numero) {
        // a text a spreadsheet would take for a formula is written as text
        const bool formula = !numero && !t.isEmpty()
                             && (t[0] == u'=' || t[0] == u'+' || t[0] == u'-' || t[0] == u'@' || t[0] == u'\t'
                                 || t[0] == u'\r');
        utf8(t, b);
        if (formula)
            b.insert(0, 1, '\'');
        const bool comillas = b.find_first_of("\"\r\n") != std::string::npos || b.find(sep) != std::string::npos;
        if (!comillas) {
            linea += b;
            return;
        }
        linea += '"';
        for (char c : b) {
            if (c == '"')
                linea += '"';
            linea += c;
        }
        linea += '"';
    };
    linea = "\xEF\xBB\xBF";
    for (size_t k = 0; k < columnas.size(); ++k) {
        if (k > 0)
            linea += sep;
        campo(columnas[k].encabezado, false);
    }
    linea += "\r\n";
    const int ancho = columnas.empty() ? 1 : columnas.back().col + 1;
    std::vector<QStringView> celdas(static_cast<size_t>(ancho));
    for (int f = 0; f < filas; ++f) {
        if (f % PasoProgreso == 0) {
            if (!progreso.avanzar(f)) {
                archivo.descartar();
                return Resultado::Cancelado;
            }
        }
        m->celdasFila(f, celdas.data(), ancho);
        for (size_t k = 0; k < columnas.size(); ++k) {
            if (k > 0)
                linea += sep;
            const Columna &c = columnas[k];
            if (c.tipo == GrillaModelo::Tipo::Marca) {
                campo(m->marcada(f, c.col) ? QStringLiteral("Sí") : QStringLiteral("No"), false);
                continue;
            }
            const QStringView t = celdas[static_cast<size_t>(c.col)];
            double v = 0;
            campo(t, FormatoGrilla::valorNumero(t, v));
        }
        linea += "\r\n";
        if (linea.size() > (1 << 16)) {
            if (archivo.write(linea.data(), static_cast<qint64>(linea.size())) < 0)
                break;
            linea.clear();
        }
    }
    archivo.write(linea.data(), static_cast<qint64>(linea.size()));
    progreso.avanzar(filas);
    if (!archivo.confirmar()) {
        *error = archivo.error();
        return Resultado::Error;
    }
    return Resultado::Hecho;
}

} // namespace ExportarGrilla
