#pragma once

#include <QString>
#include <QStringList>

#include <span>

class Conexion;

// tarvixwms-sql --comprobar: what support staff run against a server before
// the first login. One line per check and a verdict; SQL Server is read
// through its catalogue (sys.*), the embedded database through its own
// (sqlite_master and the procedure registry).
namespace Comprobacion {

enum class Clase {
    Servidor,  // version, compatibility level, collation, session options
    Llamada,   // a procedure and option the program calls, with the parameters it sends
    Indice,    // an index of ours
    Marca,     // the mark of this module on an object
};

// One row of the check list. Meaning of the texts by class:
//   Servidor: nombre = what is checked ("version", "compatibilidad",
//             "intercalacion", or a SET option such as "QUOTED_IDENTIFIER").
//   Llamada:  nombre = procedure as the program writes it; opcion = its
//             @Opcion code (empty: none); parametros = the parameters it
//             sends, comma separated; servidor = the SQL Server procedure
//             that serves the option, when not the procedure itself;
//             lectura = a harmless call of a read-only option, or of a
//             write refused before it changes anything (empty: a write,
//             never run); columnas = the answer the screens read,
//             "Nombre:tipo" in order, tipo texto, entero, numero or fecha.
//   Indice:   nombre = table; opcion = its SQL Server name; parametros = its
//             embedded name (empty: the embedded database has none).
//   Marca:    nombre = object; opcion = "U" table, "P" procedure, "FN"
//             function; parametros = "compartido" when an existing business
//             database owns it (no mark there).
struct Punto
{
    Clase clase;
    const char *nombre;
    const char *opcion = "";
    const char *parametros = "";
    const char *servidor = "";
    const char *lectura = "";
    const char *columnas = "";
};

// The program's check list.
std::span<const Punto> lista();

// One check's outcome, as printed.
struct Linea
{
    bool ok = true;
    QString texto;
};

// Runs the list on an open connection. cadenaConexion tells the embedded
// database (its file) apart from SQL Server.
QList<Linea> comprobar(Conexion &conexion, const QString &cadenaConexion,
                       std::span<const Punto> puntos = lista());

// "ok     ..." / "FALLA  ..." lines and the verdict.
QString informe(const QList<Linea> &lineas);

} // namespace Comprobacion
