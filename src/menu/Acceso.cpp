#include "menu/Acceso.h"

#include "controls/EstadoOperacion.h"
#include "controls/Mensajes.h"
#include "controls/Programa.h"
#include "data/Funciones.h"
#include "data/Sql.h"
#include "controls/Pantalla.h"
#include "startup/Sesion.h"

bool VerificarPermiso(const QString &opcion, const QString &usuario, bool silencioso,
                      const QString &especial)
{
    const QString sentencia = QStringLiteral("Exec orvPermisos @USUARIO=") + Sql::texto(usuario)
                              + QStringLiteral(", @IDMENU=") + Sql::texto(opcion)
                              + QStringLiteral(", @Especial=") + Sql::texto(especial);
    const Resultado r = Consultar(sentencia);
    const auto permitido = static_cast<qint16>(r.entero(QStringLiteral("ERROR")));
    if (permitido != 0)
        return true;
    if (!silencioso) {
        Mensajes::mostrar({QStringLiteral("NO POSEE ACCESO A ESTA OPCION, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA"),
                           QStringLiteral("ERROR"), Mensajes::Icono::Informacion, Mensajes::Botones::Aceptar,
                           Mensajes::Respuesta::Aceptar});
    }
    return false;
}

QString MensajeRestringido()
{
    return QStringLiteral("La opcion que desea utilizar causa demasiada saturacion en sistema,\n"
                          "Esto hace que la venta de POS falle, al igual que la facturacion\n\n"
                          "Acceso Restringido de Lunes a Viernes de 7am a 6pm y Sabado de 7am a 1pm");
}

bool VerificarRestringido(const QString &opcion)
{
    const QString mensaje = MensajeRestringido();
    // Any "Error" text means restricted now; the user sees the fixed notice.
    if (TextoEstado(Consultar(QStringLiteral("Exec orvRepRestringido @IdMenu=") + Sql::texto(opcion))).isEmpty())
        return false;
    MensajeError(mensaje);
    return true;
}

QString CodigoCambioClave()
{
    return QStringLiteral("ZZZ");
}

QString MensajeNoDisponible()
{
    return QStringLiteral("Opción no disponible en este módulo");
}

void AbrirOpcion(Pantalla *menu, const QString &opcion, const std::function<void()> &abrirPantalla)
{
    if (!VerificarPermiso(opcion, Sesion.IdUsuario, false, QString())
        && opcion != CodigoCambioClave())
        return;
    if (VerificarRestringido(opcion))
        return;
    if (!abrirPantalla) {
        Mensajes::mostrar({MensajeNoDisponible(), QStringLiteral("Información"), Mensajes::Icono::Informacion,
                           Mensajes::Botones::Aceptar, Mensajes::Respuesta::Aceptar});
        return;
    }
    menu->hide();
    try {
        abrirPantalla();
    } catch (const ProgramaTerminado &) {
        throw;
    } catch (...) {
        // A screen that could not be opened must not leave the program
        // without a window.
        Pantalla::devolverControl(menu);
        throw;
    }
}
