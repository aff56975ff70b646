#pragma once

#include "data/Conexion.h"
#include "data/Resultado.h"

#include <QString>

#include <memory>

// The one process-wide current connection, opened around a single operation.
extern std::unique_ptr<Conexion> ConexionActiva;

// Opens a fresh connection with Sesion.CadenaConexion into ConexionActiva
// (a connection still held there is dropped). Tipo "S" asks for a server-side
// cursor, anything else a client-side one; Tiempo is the command and the
// connection time limit in seconds (0 = no limit of the caller's own).
void AbrirConexion(const QString &Tipo = QString(), int Tiempo = 0);

// A connection of the caller's own, opened as AbrirConexion("", 0) opens
// ConexionActiva, for an operation run off the user-interface thread (which
// leaves ConexionActiva alone). The caller closes it.
std::unique_ptr<Conexion> AbrirConexionPropia();

// Closes ConexionActiva and empties it; never fails.
void CerrarConexion() noexcept;

// Sends one statement on a connection, timing it and passing it to the
// statement log. Every statement of the program goes through here.
Resultado EjecutarSentencia(Conexion &conexion, const QString &sentencia);

// The whole operation pattern in one call: AbrirConexion("", 0), send the
// statement on ConexionActiva, read the whole answer, CerrarConexion (also
// when the statement fails).
Resultado Consultar(const QString &sentencia);

// The same with the answer streamed to a receiver, not kept (large lists).
void Leer(const QString &sentencia, ReceptorFilas &receptor);
// Sends one statement on a connection streaming its answer, timed and
// logged as EjecutarSentencia does.
void EjecutarLectura(Conexion &conexion, const QString &sentencia, ReceptorFilas &receptor);

// The same for a statement whose answer is not read.
void Ejecutar(const QString &sentencia);

// Closes ConexionActiva when the scope ends, whatever happens in it.
class CierreConexion
{
public:
    CierreConexion() = default;
    ~CierreConexion() { CerrarConexion(); }
    CierreConexion(const CierreConexion &) = delete;
    CierreConexion &operator=(const CierreConexion &) = delete;
};
