#pragma once

#include <QByteArray>
#include <QString>

// Company settings read from SYSDATA at session set-up.
struct EmpresaDatos
{
    QString NOMCORP;
    qint16 LOGO_INDEX = 0;
    qint16 IdCliente = 0;
    QByteArray LOGO;      // picture bytes, empty when the company has none
    bool cargada = false; // false until the session set-up has run
};

// The process-wide state of the one user session a run of the program holds.
struct SesionDatos
{
    QString IdModulo;
    QString Version;
    QString FechaVersion;
    int IngresoAutomatico = 0;
    QString ParamUsuario;
    QString ParamClave;
    QString ParamConexion;
    bool CambiarClave = false;
    QString CadenaConexion;
    QString IdUsuario;
    QString NombreUsuario;
    QString Servidor;
    EmpresaDatos Empresa;
};

extern SesionDatos Sesion;

// Process-wide values shared between screens.
extern bool Nuevo;
extern qint16 TipoConsulta;
extern QString AccionConsulta;
extern QString RutaIni;

// Puts every process-wide value back to its start-up state (tests use it
// between cases; the program itself never clears the session).
void ReiniciarEstadoGlobal();
