/*
 * Defines the process-wide session and screen values and resets them all to their defaults.
 */
#include "startup/Sesion.h"

SesionDatos Sesion;
bool Nuevo = false;
qint16 TipoConsulta = 0;
QString AccionConsulta;
QString RutaIni;

void ReiniciarEstadoGlobal()
{
    Sesion = SesionDatos{};
    Nuevo = false;
    TipoConsulta = 0;
    AccionConsulta.clear();
    RutaIni.clear();
}
