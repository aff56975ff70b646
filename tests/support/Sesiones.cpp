#include "Sesiones.h"

#include "Prueba.h"

#include "menu/frmMenu.h"
#include "login/ConfigurarSesion.h"
#include "login/General.h"
#include "startup/Registro.h"
#include "login/fLogin.h"

#include <QLineEdit>
#include <QPushButton>

namespace Sesiones {

void regionalRequerido()
{
    for (const ValorRegional &v : ValoresRegionales())
        EscribirRegistro(RaizRegistro::UsuarioActual, ClaveInternacional(), v.nombre, v.requerido);
}

void perfilDemo(const EntornoPrueba &env)
{
    env.escribirKavoIni(QStringLiteral("[GENERAL]\nCONEXIONES=1\n[CONEXION1]\nNOMBRE=Demostracion\nSERVER=")
                        + env.servidor() + QStringLiteral("\nDATABASE=TarvixOne\nWS1=\nWS2=\nWEBSERVICE=0\n"));
}

fLogin *arrancar(const QString &lineaComandos)
{
    IniciarPrograma(lineaComandos);
    return fLogin::siExiste();
}

bool ingresar(EntornoPrueba &env, const QString &usuario, const QString &clave)
{
    regionalRequerido();
    perfilDemo(env);
    fLogin *login = arrancar();
    if (!login)
        return false;
    login->tUsuario->setText(usuario);
    login->tClave->setText(clave);
    login->cLogIn->click();
    frmMenu *menu = frmMenu::siExiste();
    return menu && menu->isVisible();
}

} // namespace Sesiones
