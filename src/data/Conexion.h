#pragma once

#include "data/Lectura.h"
#include "data/Resultado.h"

#include <QString>

#include <functional>
#include <memory>

// Options of one connection, as the program's callers set them.
struct OpcionesConexion
{
    // An explicit "wait without limit" (the statement runner's "-t 0").
    static constexpr int SinLimite = -1;

    int ubicacionCursor = 3;   // 2 = on the server, 3 = on the client
    // Seconds; 0 = the caller sets none: the installation's statement limit
    // (Ajustes::limiteSentencia); SinLimite = none at all.
    int tiempoComando = 0;
    // Seconds; 0 = the installation's connect limit; SinLimite = none at all.
    int tiempoConexion = 0;
};

// The statement time limit in force for these options, in seconds: the
// caller's own, else the installation's; 0 = none (SinLimite).
int LimiteSentencia(const OpcionesConexion &opciones);

// One database connection. Backends: the embedded SQLite database and SQL
// Server over ODBC. Every method reports failures by throwing ErrorBd.
class Conexion
{
public:
    virtual ~Conexion() = default;
    virtual void abrir(const QString &cadenaConexion, const OpcionesConexion &opciones) = 0;
    // Sends one statement; returns the first answer that has columns (an empty
    // Resultado when the statement returns none), read whole.
    virtual Resultado ejecutar(const QString &sentencia) = 0;
    // Sends one statement and hands the rows of its first answer that has
    // columns to the receiver as they come, keeping none (a statement
    // without such an answer hands nothing). Backends that cannot stream
    // read the answer whole and hand it over.
    virtual void leer(const QString &sentencia, ReceptorFilas &receptor);
    virtual void cerrar() noexcept = 0;
    virtual bool abierta() const = 0;
};

// The parts of a connection string the program reads ("Data Source" and so
// on), keys without regard to case.
struct CadenaConexion
{
    // Values may be quoted ("..." or '...', the quote doubled inside).
    static QString valor(const QString &cadena, const QString &clave);
    // A value as it must be written into a connection string so that it
    // reads back whole: unchanged when it can stand bare, otherwise in
    // double quotes (a ";" in a password or a server name cannot add keys).
    static QString citar(const QString &valor);
    // True when the Data Source names the embedded database ("sqlite:<path>").
    static bool esEmbebida(const QString &cadena);
    // Absolute path of the embedded database file; a relative path is taken
    // from the program's folder.
    static QString rutaEmbebida(const QString &cadena);
};

// The connection string the login builds for a profile's server: fixed
// provider, the database login and password of the installation's settings
// (Ajustes), catalog "TarvixOne", Data Source = servidor as given (each
// value quoted only when it would not read back whole).
QString CadenaConexionPara(const QString &servidor);

// Creates the backend that serves this connection string (not yet open).
std::unique_ptr<Conexion> CrearConexion(const QString &cadenaConexion);

// Tests put a backend of their own in front of the program's (a server
// that answers differently): while set, CrearConexion answers what it
// makes. An empty function goes back to the program's backends.
using FabricaConexion = std::function<std::unique_ptr<Conexion>(const QString &cadenaConexion)>;
void establecerFabricaConexion(FabricaConexion fabrica);

// Backend factories, one per backend.
std::unique_ptr<Conexion> CrearConexionEmbebida();
std::unique_ptr<Conexion> CrearConexionOdbc();
