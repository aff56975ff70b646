#include "menu/TablaPantallas.h"

#include "menu/frmMenu.h"
#include "login/frmSys_Password.h"
#include "movements/frmMov_Inicializar.h"
#include "movements/frmMov_Pendientes.h"
#include "warehouse/frmCat_AlmacenesCon.h"
#include "warehouse/frmCat_Auditoria.h"

#include <QHash>

// The screens the menu opens, by option code. Each entry creates the
// screen, sets what it needs and shows it with MostrarDesdeMenu. Screens
// still to come take their row here.
// A code without a row (an option of another module's client) is
// "Opción no disponible en este módulo" (AbrirOpcion).
namespace {

const QHash<QString, AbrirPantalla> &tabla()
{
    static const QHash<QString, AbrirPantalla> t = {
        // Warehouse list.
        {QStringLiteral("WC01"), [](frmMenu *menu) { MostrarDesdeMenu(menu, Unica<frmCat_AlmacenesCon>()); }},
        // Audit of the module's changes.
        {QStringLiteral("WC02"), [](frmMenu *menu) { MostrarDesdeMenu(menu, Unica<frmCat_Auditoria>()); }},
        // Warehouse initialisation.
        {QStringLiteral("WM01"), [](frmMenu *menu) { MostrarDesdeMenu(menu, Unica<frmMov_Inicializar>()); }},
        // Pending movements to put away and to dispatch: one screen, told
        // apart by Tag and caption.
        {QStringLiteral("WM02"),
         [](frmMenu *menu) {
             MostrarDesdeMenu(menu, Unica<frmMov_Pendientes>(), QStringLiteral("E"),
                              QStringLiteral("Movimientos Pendientes de Ubicar, Seleccione y Presione doble click "
                                             "para asignar a detalle"));
         }},
        {QStringLiteral("WM03"),
         [](frmMenu *menu) {
             MostrarDesdeMenu(menu, Unica<frmMov_Pendientes>(), QStringLiteral("S"),
                              QStringLiteral("Movimientos Pendientes de Despachar, Seleccione y Presione doble click "
                                             "para asignar a detalle"));
         }},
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
