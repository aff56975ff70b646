#pragma once

#include <QString>

// Settings of the installation. Each is read from an environment variable
// first, then from the settings file "tarvixwms.conf" (section [General])
// in the program's folder, then falls back to its default.
namespace Ajustes {

// The program's folder: TARVIXWMS_PROGRAM_DIR, or the folder of the executable.
QString carpetaPrograma();

// Database login of the connection string (TARVIXWMS_DB_USER / DbUser, default "orv").
QString usuarioBd();
// Its password (TARVIXWMS_DB_PASSWORD / DbPassword, default the installation's
// historical value). Never logged.
QString claveBd();
// ODBC driver name (TARVIXWMS_ODBC_DRIVER / OdbcDriver); FreeTDS on Linux,
// "ODBC Driver 18 for SQL Server" on Windows.
QString controladorOdbc();
// Extra ODBC attributes appended to every SQL Server connection
// (TARVIXWMS_ODBC_EXTRA / OdbcExtra), for example "TrustServerCertificate=yes".
QString extraOdbc();
// Seconds every statement may take when its caller sets no limit of its
// own (TARVIXWMS_STATEMENT_TIMEOUT / StatementTimeout, default 60; a value
// that is not a whole number above 0 counts as the default).
int limiteSentencia();
// Statement log file; empty = no log (TARVIXWMS_SQL_LOG / SqlLog).
QString bitacoraSql();
// Folder the updater takes new builds from (TARVIXWMS_UPDATE_DIR / UpdateDir).
QString carpetaActualizacion();
// File standing in for the current user's registry on systems without one
// (TARVIXWMS_REGISTRY_FILE / RegistryFile; default in the user's config folder).
QString archivoRegistro();
// Key under the current user's registry that stands for its root on
// Windows (TARVIXWMS_REGISTRY_KEY / RegistryKey; empty, the default, is the
// root itself). Tests point it at a key of their own, so that they never
// change the user's real settings.
QString claveRegistro();

// The environment variable that carries the user's password from the
// program to the updater and back to the new start. A process's environment
// is readable by its own user only, unlike its command line.
extern const char *const VariableClaveIngreso;
// Its value, taken out of this process's environment so that it goes no
// further than meant (empty when absent).
QString tomarClaveIngreso();

// Generic lookup, for settings added later.
QString valor(const char *variableEntorno, const QString &claveArchivo, const QString &porDefecto);

} // namespace Ajustes
