#include "login/General.h"

#include "data/Ajustes.h"
#include "login/Actualizacion.h"
#include "startup/Sesion.h"
#include "login/fLogin.h"

#include <QLabel>

QStringList CortarLineaComandos(const QString &lineaComandos)
{
    return lineaComandos.split(QLatin1Char(' '));
}

ParametrosLinea LeerLineaComandos(const QString &lineaComandos)
{
    ParametrosLinea p;
    const QStringList palabras = CortarLineaComandos(lineaComandos);
    for (qsizetype i = 0; i < palabras.size(); ++i) {
        const QString w = palabras.at(i).toLower();
        QString *destino = nullptr;
        if (w == QLatin1String("-u") || w == QLatin1String("/u"))
            destino = &p.usuario;
        else if (w == QLatin1String("-p") || w == QLatin1String("/p"))
            destino = &p.clave;
        else if (w == QLatin1String("-c") || w == QLatin1String("/c"))
            destino = &p.conexion;
        if (!destino)
            continue;
        ++i; // the next word is the value, never a switch of its own
        *destino = i < palabras.size() ? palabras.at(i) : QString();
    }
    return p;
}

QString NombreModulo()
{
    return QStringLiteral("Tarvix WMS ®");
}

QString TituloLogin()
{
    return NombreModulo() + QString(105, QLatin1Char(' ')) + QStringLiteral("Version: ") + Sesion.Version
           + QStringLiteral(" del ") + Sesion.FechaVersion;
}

void IniciarPrograma(const QString &lineaComandos)
{
    Sesion.IdModulo = QStringLiteral("VJ");
    Sesion.IngresoAutomatico = 0;

    const ParametrosLinea p = LeerLineaComandos(lineaComandos);
    // The updater hands the password over in the environment, never on the
    // command line; a "-p" typed by hand still counts and comes first.
    const QString claveEntorno = Ajustes::tomarClaveIngreso();
    Sesion.ParamUsuario = p.usuario;
    Sesion.ParamClave = p.clave.isEmpty() ? claveEntorno : p.clave;
    Sesion.ParamConexion = p.conexion;
    if (!Sesion.ParamClave.isEmpty() && !Sesion.ParamUsuario.isEmpty() && !Sesion.ParamConexion.isEmpty())
        Sesion.IngresoAutomatico = 1;

    Sesion.Version = QStringLiteral("1.0.0.001");
    Sesion.FechaVersion = QStringLiteral("12-SEP-2019");

    // Why the last update did not happen, once, before anything else.
    MostrarInformeActualizacion();

    fLogin *login = fLogin::instancia();
    login->setWindowTitle(TituloLogin());
    login->Modulo->setText(NombreModulo());
    login->mostrar();
}
