#include "connections/Conexiones.h"

#include "connections/ArchivoIni.h"
#include "data/Ajustes.h"

#include <QDir>

namespace {
const QString kGeneral = QStringLiteral("GENERAL");
const QString kConexiones = QStringLiteral("CONEXIONES");

QString seccion(int numero)
{
    return QStringLiteral("CONEXION") + QString::number(numero);
}
} // namespace

QString RutaIniPrograma()
{
    return QDir(Ajustes::carpetaPrograma()).filePath(QStringLiteral("Kavo.ini"));
}

int CantidadConexiones(const QString &archivo)
{
    bool ok = false;
    const int n = LeerIni(archivo, kGeneral, kConexiones, QStringLiteral("0")).trimmed().toShort(&ok);
    return (ok && n > 0) ? n : 0;
}

QList<PerfilConexion> LeerPerfiles(const QString &archivo)
{
    QList<PerfilConexion> perfiles;
    const int n = CantidadConexiones(archivo);
    for (int k = 1; k <= n; ++k) {
        const QString s = seccion(k);
        PerfilConexion p;
        p.NOMBRE = LeerIni(archivo, s, QStringLiteral("NOMBRE"), QString());
        p.SERVER = LeerIni(archivo, s, QStringLiteral("SERVER"), QString());
        p.DATABASE = LeerIni(archivo, s, QStringLiteral("DATABASE"), QString());
        p.WS1 = LeerIni(archivo, s, QStringLiteral("WS1"), QString());
        p.WS2 = LeerIni(archivo, s, QStringLiteral("WS2"), QString());
        p.WEBSERVICE = LeerIni(archivo, s, QStringLiteral("WEBSERVICE"), QString());
        perfiles.append(p);
    }
    return perfiles;
}

bool GuardarPerfiles(const QString &archivo, const QList<PerfilConexion> &perfiles, QString *error)
{
    // Built whole and written once: a failure or a crash never leaves old
    // and new profiles mixed.
    QList<ValorIni> valores;
    int i = 0;
    for (const PerfilConexion &p : perfiles) {
        const QString s = seccion(++i);
        valores.append({s, QStringLiteral("NOMBRE"), p.NOMBRE});
        valores.append({s, QStringLiteral("SERVER"), p.SERVER});
        valores.append({s, QStringLiteral("DATABASE"), QStringLiteral("TarvixOne")});
        valores.append({s, QStringLiteral("WS1"), p.WS1});
        valores.append({s, QStringLiteral("WS2"), p.WS2});
        valores.append({s, QStringLiteral("WEBSERVICE"),
                        p.WEBSERVICE == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0")});
    }
    valores.append({kGeneral, kConexiones, QString::number(perfiles.size())});
    return EscribirIni(archivo, valores, error);
}
