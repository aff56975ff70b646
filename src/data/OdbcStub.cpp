#include "data/Conexion.h"
#include "data/ErrorBd.h"

// Placeholder until the ODBC backend lands.
std::unique_ptr<Conexion> CrearConexionOdbc()
{
    throw ErrorBd(0, QStringLiteral("no disponible"));
}
