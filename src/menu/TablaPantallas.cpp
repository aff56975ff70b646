#include "menu/TablaPantallas.h"

#include "menu/frmMenu.h"
#include "login/frmSys_Password.h"

#include <QHash>

// The screens the menu opens, by option code. Each entry creates the
// screen, sets what it needs and shows it with MostrarDesdeMenu. Screens
// still to come take their row here:
//   "WC01" warehouse list frmCat_AlmacenesCon
//   "WM01" warehouse initialisation frmMov_Inicializar
//   "WM02" frmMov_Pendientes, Tag "E", caption "Movimientos Pendientes de
//          Ubicar, Seleccione y Presione doble click para asignar a detalle"
//   "WM03" frmMov_Pendientes, Tag "S", caption "Movimientos Pendientes de
//          Despachar, Seleccione y Presione doble click para asignar a detalle"
// A code without a row shows the menu again at once.
namespace {

const QHash<QString, AbrirPantalla> &tabla()
{
    static const QHash<QString, AbrirPantalla> t = {
        // "Cambiar Clave de Acceso": the password change, not required, so
        // leaving it without a change returns to the menu.
        {frmMenu::codigoCambioClave(),
         [](frmMenu *menu) {
             FormularioOrigen = menu;
             Unica<frmSys_Password>()->mostrar();
         }},
    };
    return t;
}

} // namespace

AbrirPantalla PantallaDeOpcion(const QString &codigo)
{
    return tabla().value(codigo);
}

void MostrarDesdeMenu(frmMenu *menu, Pantalla *pantalla, const QString &tag, const QString &titulo)
{
    if (!tag.isEmpty())
        pantalla->Tag = tag;
    if (!titulo.isEmpty())
        pantalla->setWindowTitle(titulo);
    pantalla->establecerRetorno(menu);
    pantalla->mostrar();
}
