#include "data/Ajustes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

namespace Ajustes {

QString carpetaPrograma()
{
    const QString env = qEnvironmentVariable("TARVIXWMS_PROGRAM_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

namespace {

// The settings file as last read. It is looked for again (the program's
// folder, the file's time and size) when the folder setting changes or a
// second has passed, and read again only when it changed: every statement
// asks for two settings, and the file may be edited while the program runs.
struct ArchivoLeido
{
    QByteArray carpetaEntorno; // TARVIXWMS_PROGRAM_DIR when last looked for
    QString ruta;
    bool existe = false;
    QDateTime modificado;
    qint64 tamano = -1;
    QHash<QString, QString> valores;
    QElapsedTimer revisado;
};

constexpr qint64 VigenciaMs = 1000;

} // namespace

QString valor(const char *variableEntorno, const QString &claveArchivo, const QString &porDefecto)
{
    if (qEnvironmentVariableIsSet(variableEntorno))
        return qEnvironmentVariable(variableEntorno);
    const QByteArray carpetaEntorno = qgetenv("TARVIXWMS_PROGRAM_DIR");
    static QMutex cerrojo;
    static ArchivoLeido leido;
    const QMutexLocker bloqueo(&cerrojo);
    if (!leido.revisado.isValid() || leido.revisado.hasExpired(VigenciaMs) || carpetaEntorno != leido.carpetaEntorno) {
        const QString archivo = QDir(carpetaPrograma()).filePath(QStringLiteral("tarvixwms.conf"));
        const QFileInfo info(archivo);
        const bool existe = info.exists();
        const QDateTime modificado = existe ? info.lastModified() : QDateTime();
        const qint64 tamano = existe ? info.size() : -1;
        if (leido.ruta != archivo || existe != leido.existe || modificado != leido.modificado || tamano != leido.tamano) {
            leido.valores.clear();
            if (existe) {
                const QSettings s(archivo, QSettings::IniFormat);
                for (const QString &clave : s.allKeys())
                    leido.valores.insert(clave, s.value(clave).toString());
            }
            leido.ruta = archivo;
            leido.existe = existe;
            leido.modificado = modificado;
            leido.tamano = tamano;
        }
        leido.carpetaEntorno = carpetaEntorno;
        leido.revisado.start();
    }
    const auto v = leido.valores.constFind(claveArchivo);
    return v == leido.valores.cend() ? porDefecto : *v;
}

const char *const VariableClaveIngreso = "TARVIXWMS_LOGIN_PASSWORD";

QString tomarClaveIngreso()
{
    const QString clave = qEnvironmentVariable(VariableClaveIngreso);
    qunsetenv(VariableClaveIngreso);
    return clave;
}

QString usuarioBd()
{
    return valor("TARVIXWMS_DB_USER", QStringLiteral("DbUser"), QStringLiteral("orv"));
}

QString claveBd()
{
    return valor("TARVIXWMS_DB_PASSWORD", QStringLiteral("DbPassword"), QStringLiteral("*~247581"));
}

QString controladorOdbc()
{
#ifdef Q_OS_WIN
    const QString porDefecto = QStringLiteral("ODBC Driver 18 for SQL Server");
#else
    const QString porDefecto = QStringLiteral("FreeTDS");
#endif
    return valor("TARVIXWMS_ODBC_DRIVER", QStringLiteral("OdbcDriver"), porDefecto);
}

QString extraOdbc()
{
    return valor("TARVIXWMS_ODBC_EXTRA", QStringLiteral("OdbcExtra"), QString());
}

int limiteSentencia()
{
    bool ok = false;
    const int segundos =
        valor("TARVIXWMS_STATEMENT_TIMEOUT", QStringLiteral("StatementTimeout"), QStringLiteral("60")).trimmed().toInt(&ok);
    return ok && segundos > 0 ? segundos : 60;
}

QString bitacoraSql()
{
    return valor("TARVIXWMS_SQL_LOG", QStringLiteral("SqlLog"), QString());
}

QString carpetaActualizacion()
{
    return valor("TARVIXWMS_UPDATE_DIR", QStringLiteral("UpdateDir"), QString());
}

QString archivoRegistro()
{
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return valor("TARVIXWMS_REGISTRY_FILE", QStringLiteral("RegistryFile"),
                 QDir(carpeta).filePath(QStringLiteral("TarvixWMS/registry.ini")));
}

QString claveRegistro()
{
    return valor("TARVIXWMS_REGISTRY_KEY", QStringLiteral("RegistryKey"), QString());
}

} // namespace Ajustes
