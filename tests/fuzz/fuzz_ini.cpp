// libFuzzer target for the profile-file reader and writer: the input is the
// file's bytes. Any crash, sanitizer report or broken rule is a finding.
#include "connections/ArchivoIni.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    static QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("Kavo.ini"));
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(datos), qint64(largo));
    }
    for (const char *seccion : {"GENERAL", "CONEXION1", "conexion2", "A"}) {
        for (const char *clave : {"CONEXIONES", "NOMBRE", "K"}) {
            const QString v = LeerIni(ruta, QString::fromLatin1(seccion), QString::fromLatin1(clave), QStringLiteral("d"));
            if (v.size() > 254 || v.contains(QLatin1Char('\n')))
                std::abort();
        }
    }
    // A write keeps the file readable and its value found.
    if (!EscribirIni(ruta, QStringLiteral("FUZZ"), QStringLiteral("VALOR"), QStringLiteral("a\r\nb")))
        std::abort();
    if (LeerIni(ruta, QStringLiteral("fuzz"), QStringLiteral("valor"), QString()) != QStringLiteral("a  b"))
        std::abort();
    return 0;
}
