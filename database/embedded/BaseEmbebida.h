#pragma once

#include <QString>

// The embedded database: one SQLite file that answers the program's
// statements as the SQL Server procedures do.
namespace BaseEmbebida {

// Creates the file with schema and demo data when it does not exist, and
// brings an older schema up to date without losing data. Safe to call on
// every connection; cheap once the file is current.
void preparar(const QString &ruta);

// The schema version this build writes (PRAGMA user_version).
int versionEsquema();

} // namespace BaseEmbebida
