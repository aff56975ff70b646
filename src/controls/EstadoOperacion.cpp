#include "controls/EstadoOperacion.h"

#include "controls/Mensajes.h"
#include "controls/TareaLarga.h"
#include "data/Conexion.h"
#include "data/ErrorBd.h"
#include "data/Funciones.h"
#include "data/Resultado.h"

#include <atomic>
#include <memory>

QString TextoEstado(const Resultado &r)
{
    if (r.filas() == 0)
        throw ErrorBd(NumeroError::SinRespuesta,
                      QStringLiteral("La base de datos no devolvió el estado de la operación."),
                      ErrorBd::Clase::General);
    return r.texto(0, QStringLiteral("Error"));
}

namespace {

// Shows a non-empty status text as an error; true when there was none.
bool sinError(const QString &error)
{
    if (error.isEmpty())
        return true;
    MensajeError(error);
    return false;
}

} // namespace

bool EjecutarConEstado(const QString &sentencia)
{
    return sinError(TextoEstado(Consultar(sentencia)));
}

bool EjecutarEstadoOpcional(const QString &sentencia)
{
    const Resultado r = Consultar(sentencia);
    if (r.filas() == 0 || r.indice(QStringLiteral("Error")) < 0)
        return true;
    return sinError(r.texto(0, QStringLiteral("Error")));
}

Resultado RespuestaAparte(QWidget *ventana, const QString &aviso, const QString &sentencia)
{
    Resultado respuesta;
    TareaLarga::ejecutar(ventana, [&] { return aviso; }, false, [&](const std::atomic_bool &) {
        std::unique_ptr<Conexion> conexion = AbrirConexionPropia();
        struct Cierre
        {
            Conexion &c;
            ~Cierre() { c.cerrar(); }
        } cierre{*conexion};
        respuesta = EjecutarSentencia(*conexion, sentencia);
        TextoEstado(respuesta);
    });
    return respuesta;
}

QString EstadoAparte(QWidget *ventana, const QString &aviso, const QString &sentencia)
{
    return TextoEstado(RespuestaAparte(ventana, aviso, sentencia));
}
