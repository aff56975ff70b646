#include "data/RutaNativa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <string>
#endif

namespace RutaNativa {

namespace {

// MAX_PATH less the 12 characters Windows keeps for a file name in a folder.
constexpr qsizetype LargoSinPrefijo = 260 - 12;

bool letraDeUnidad(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

QString win32(const QString &ruta)
{
    QString r = ruta;
    r.replace(u'\\', u'/');
    if (r.startsWith(QLatin1String("//?/")) || r.startsWith(QLatin1String("//./")))
        return r.replace(u'/', u'\\');
    const bool unidad = r.size() >= 3 && letraDeUnidad(r.at(0)) && r.at(1) == u':' && r.at(2) == u'/';
    const bool red = !unidad && r.startsWith(QLatin1String("//")) && r.size() > 2 && r.at(2) != u'/';
    if (!unidad && !red)
        return r.replace(u'/', u'\\');
    // Under the prefix Windows takes every character as written: "." and
    // ".." parts, doubled or forward slashes are resolved here instead.
    r = red ? QStringLiteral("//") + QDir::cleanPath(r.mid(2)) : QDir::cleanPath(r);
    r.replace(u'/', u'\\');
    if (r.size() < LargoSinPrefijo)
        return r;
    return red ? QStringLiteral("\\\\?\\UNC\\") + r.mid(2) : QStringLiteral("\\\\?\\") + r;
}

QByteArray crt(const QString &ruta)
{
    const QString nativa = QDir::toNativeSeparators(ruta);
#ifdef Q_OS_WIN
    // The ANSI code page is what QString's local 8-bit form is on Windows:
    // a name it holds comes back the same.
    const auto enCodigo = [](const QString &t) {
        const QByteArray b = t.toLocal8Bit();
        return QString::fromLocal8Bit(b) == t ? b : QByteArray();
    };
    QByteArray r = enCodigo(nativa);
    if (!r.isEmpty() || nativa.isEmpty())
        return r;
    const QString larga = win32(QFileInfo(nativa).absoluteFilePath());
    const DWORD n = GetShortPathNameW(ancho(larga), nullptr, 0);
    if (n == 0)
        return {};
    std::wstring corta(n, L'\0');
    const DWORD escritos = GetShortPathNameW(ancho(larga), corta.data(), n);
    if (escritos == 0 || escritos >= n)
        return {};
    QString c = QString::fromWCharArray(corta.data(), int(escritos));
    if (c.startsWith(QLatin1String("\\\\?\\UNC\\")))
        c = QStringLiteral("\\\\") + c.mid(8);
    else if (c.startsWith(QLatin1String("\\\\?\\")))
        c = c.mid(4);
    return enCodigo(c);
#else
    return QFile::encodeName(nativa);
#endif
}

} // namespace RutaNativa
