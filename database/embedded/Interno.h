#pragma once

// Pieces shared by the files of the embedded database; not for other callers.

#include "data/Lectura.h"
#include "data/Resultado.h"

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace Embebida {

// A text the build wrote as several literals (no compiler need take one
// literal of any length): the pieces in order, then a null.
using Trozos = const char *const *;
// The pieces joined into the whole text.
QByteArray unirTrozos(Trozos trozos);

// One schema step: the SQL that brings version-1 files to `version`.
struct Migracion
{
    int version;
    Trozos trozos;
    QByteArray sql() const { return unirTrozos(trozos); }
};

// Written by the build from esquema/NNN_*.sql and esquema/DatosDemo.sql.
extern const Migracion migraciones[];
extern const int numeroMigraciones;
extern const char *const datosDemo[];

// Opens the file (read-write; creating it only when crear) with the busy
// time limit in milliseconds and the helper functions the procedures use.
// Throws ErrorBd (Conexion) on failure.
sqlite3 *abrirArchivo(const QString &ruta, bool crear, int esperaMs);

// Hands the rows of a prepared statement to a receiver as they come,
// keeping none (columns declared DATETIME come as dates). *error is set when
// stepping failed.
void entregarRespuesta(sqlite3_stmt *st, ReceptorFilas &receptor, bool *error);
// The same answer kept whole (entregarRespuesta and RecolectorResultado).
Resultado leerRespuesta(sqlite3_stmt *st, bool *error);

// What identifies a file on its disk: the volume and the file's number on
// it (device and inode elsewhere), its size and its last-write time (in the
// system's own units). -1 where unknown.
struct MarcaArchivo
{
    qint64 dispositivo = -1, nodo = -1, largo = -1, tiempo = -1;
    bool operator==(const MarcaArchivo &o) const
    {
        return dispositivo == o.dispositivo && nodo == o.nodo && largo == o.largo && tiempo == o.tiempo;
    }
};
// False when the file cannot be examined (missing, no access).
bool marcaArchivo(const QString &ruta, MarcaArchivo *m);

// SQLite's last error on db in our Spanish words, with SQLite's number.
QString textoErrorSqlite(sqlite3 *db);

// Throws ErrorBd with SQLite's last error on db.
[[noreturn]] void errorSqlite(sqlite3 *db, const QString &contexto);

} // namespace Embebida
