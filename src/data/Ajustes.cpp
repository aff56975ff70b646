#include "data/Ajustes.h"

#include <QCoreApplication>
#include <QDir>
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

QString valor(const char *variableEntorno, const QString &claveArchivo, const QString &porDefecto)
{
    if (qEnvironmentVariableIsSet(variableEntorno))
        return qEnvironmentVariable(variableEntorno);
    const QString archivo = QDir(carpetaPrograma()).filePath(QStringLiteral("tarvixwms.conf"));
    if (QFile::exists(archivo)) {
        QSettings s(archivo, QSettings::IniFormat);
        if (s.contains(claveArchivo))
            return s.value(claveArchivo).toString();
    }
    return porDefecto;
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

} // namespace Ajustes
