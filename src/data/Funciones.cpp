#include "data/Funciones.h"

#include "data/Bitacora.h"
#include "data/ErrorBd.h"
#include "startup/Sesion.h"

#include <QElapsedTimer>

#include <type_traits>

std::unique_ptr<Conexion> ConexionActiva;

void AbrirConexion(const QString &Tipo, int Tiempo)
{
    CerrarConexion();
    OpcionesConexion opciones;
    opciones.ubicacionCursor = (Tipo == QLatin1String("S")) ? 2 : 3;
    opciones.tiempoComando = Tiempo;
    opciones.tiempoConexion = Tiempo;
    auto conexion = CrearConexion(Sesion.CadenaConexion);
    conexion->abrir(Sesion.CadenaConexion, opciones);
    ConexionActiva = std::move(conexion);
}

std::unique_ptr<Conexion> AbrirConexionPropia()
{
    OpcionesConexion opciones;
    opciones.ubicacionCursor = 3;
    opciones.tiempoComando = 0;
    opciones.tiempoConexion = 0;
    auto conexion = CrearConexion(Sesion.CadenaConexion);
    conexion->abrir(Sesion.CadenaConexion, opciones);
    return conexion;
}

void CerrarConexion() noexcept
{
    if (ConexionActiva) {
        ConexionActiva->cerrar();
        ConexionActiva.reset();
    }
}

namespace {

// Runs one statement through `enviar` and writes it to the statement log
// with its duration and outcome (an error is logged, then passed on with
// the statement's passwords masked in its description).
template <typename Envio>
auto registrada(const QString &sentencia, Envio &&enviar)
{
    RegistroSentencia registro;
    registro.sentencia = sentencia;
    QElapsedTimer reloj;
    reloj.start();
    try {
        if constexpr (std::is_void_v<decltype(enviar())>) {
            enviar();
            registro.microsegundos = reloj.nsecsElapsed() / 1000;
            Bitacora::registrar(registro);
        } else {
            auto r = enviar();
            registro.microsegundos = reloj.nsecsElapsed() / 1000;
            Bitacora::registrar(registro);
            return r;
        }
    } catch (const ErrorBd &e) {
        registro.microsegundos = reloj.nsecsElapsed() / 1000;
        registro.ok = false;
        registro.numeroError = e.numero();
        registro.descripcionError = e.descripcion();
        Bitacora::registrar(registro);
        // What goes on to a message box or a console: a password the
        // statement carried and the server quoted back is masked.
        const QString enmascarada = Bitacora::enmascararError(e.descripcion(), sentencia);
        if (enmascarada == e.descripcion())
            throw;
        throw ErrorBd(e.numero(), enmascarada, e.clase(), e.sqlState());
    } catch (...) {
        // the reader stopped the answer (a cancelled list): sent all the same
        registro.microsegundos = reloj.nsecsElapsed() / 1000;
        registro.ok = false;
        registro.descripcionError = QStringLiteral("Lectura interrumpida");
        Bitacora::registrar(registro);
        throw;
    }
}

} // namespace

Resultado EjecutarSentencia(Conexion &conexion, const QString &sentencia)
{
    return registrada(sentencia, [&] { return conexion.ejecutar(sentencia); });
}

Resultado Consultar(const QString &sentencia)
{
    CierreConexion cierre;
    AbrirConexion(QString(), 0);
    return EjecutarSentencia(*ConexionActiva, sentencia);
}

void Ejecutar(const QString &sentencia)
{
    Consultar(sentencia);
}

void EjecutarLectura(Conexion &conexion, const QString &sentencia, ReceptorFilas &receptor)
{
    registrada(sentencia, [&] { conexion.leer(sentencia, receptor); });
}

void Leer(const QString &sentencia, ReceptorFilas &receptor)
{
    CierreConexion cierre;
    AbrirConexion(QString(), 0);
    EjecutarLectura(*ConexionActiva, sentencia, receptor);
}
