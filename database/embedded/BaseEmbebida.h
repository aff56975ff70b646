#pragma once

#include "data/Lectura.h"
#include "data/Resultado.h"

#include <QDateTime>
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

// Runs plain SQLite SQL on the file (one or more statements) and returns the
// rows of the last statement that has columns. For tests and benchmarks;
// statement text sent through a connection never reaches this.
Resultado consultaDirecta(const QString &ruta, const QString &sql);

// The same with the rows streamed to a receiver, kept nowhere: every
// statement that has columns hands its columns and rows in turn.
void leerDirecta(const QString &ruta, const QString &sql, ReceptorFilas &receptor);

// Closes the idle database handles kept for reuse by this process.
void cerrarConexionesLibres();

// For tests: the embedded database's clock (GETDATE(): the dates it writes,
// the business hours it checks) reads this moment instead of the real time,
// for every file of this process; an invalid QDateTime gives the real clock
// back. Nothing a statement sends or a file holds can set it.
void fijarReloj(const QDateTime &momento);

// What an SQLite result code (codigo, its extended code and SQLite's own
// message) means, in Spanish, followed by SQLite's number: the words every
// error of the embedded engine shows.
QString textoError(int codigo, int extendido, const QString &mensaje);

} // namespace BaseEmbebida
