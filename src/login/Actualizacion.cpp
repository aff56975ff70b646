#include "login/Actualizacion.h"

#include "controls/EstadoOperacion.h"
#include "controls/Mensajes.h"
#include "controls/Programa.h"
#include "data/Ajustes.h"
#include "data/Funciones.h"
#include "data/Sql.h"
#include "startup/InformeActualizacion.h"
#include "startup/InstanciaUnica.h"
#include "startup/Sesion.h"
#include "login/zCommon.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

LanzadorActualizador &lanzador()
{
    static LanzadorActualizador l;
    return l;
}

bool lanzarProceso(const QString &programa, const QStringList &argumentos, const QString &clave)
{
    QProcess proceso;
    // The password goes in the updater's own environment, readable by this
    // user only; the command line is visible to every local user.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(Ajustes::VariableClaveIngreso), clave);
    proceso.setProcessEnvironment(entorno);
    proceso.setProgram(programa);
    proceso.setArguments(argumentos);
    proceso.setWorkingDirectory(QFileInfo(programa).absolutePath());
#ifdef Q_OS_WIN
    // Its window opens minimized.
    proceso.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *a) {
        a->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        a->startupInfo->wShowWindow = SW_SHOWMINIMIZED;
    });
#endif
    return proceso.startDetached();
}

QString nombreActualizador()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Updrun.exe");
#else
    return QStringLiteral("Updrun");
#endif
}

// The values on the login screen that the updater passes on to the next
// start: user, password and profile position.
struct DatosIngreso
{
    QString usuario;
    QString clave;
    int posicion = -1;
};

DatosIngreso datosIngreso()
{
    DatosIngreso d;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("fLogin"))
            continue;
        if (auto *u = w->findChild<QLineEdit *>(QStringLiteral("tUsuario")))
            d.usuario = u->text();
        if (auto *c = w->findChild<QLineEdit *>(QStringLiteral("tClave")))
            d.clave = c->text();
        if (auto *p = w->findChild<QComboBox *>(QStringLiteral("IdConexion")))
            d.posicion = p->currentIndex();
        break;
    }
    return d;
}

void iniciarActualizador()
{
    const QString programa = QDir(Ajustes::carpetaPrograma()).filePath(nombreActualizador());
    if (!QFileInfo(programa).isFile()) {
        MensajeFallo(QStringLiteral("Hay una nueva versión disponible, pero no se encontró el programa de "
                                    "actualización \"%1\". Consulte con el administrador del sistema.")
                         .arg(QDir::toNativeSeparators(programa)));
        TerminarPrograma(1);
    }
    const DatosIngreso d = datosIngreso();
    const QStringList argumentos = {QStringLiteral("/s"), Sesion.Servidor.trimmed(),
                                    QStringLiteral("/m"), QStringLiteral("4"),
                                    QStringLiteral("/u"), d.usuario,
                                    QStringLiteral("/c"), QString::number(d.posicion)};
    const bool iniciado =
        lanzador() ? lanzador()(programa, argumentos, d.clave) : lanzarProceso(programa, argumentos, d.clave);
    if (!iniciado) {
        MensajeFallo(QStringLiteral("Hay una nueva versión disponible, pero no se pudo iniciar el programa de "
                                    "actualización \"%1\". Consulte con el administrador del sistema.")
                         .arg(QDir::toNativeSeparators(programa)));
        TerminarPrograma(1);
    }
    TerminarPrograma(0);
}

void conectarTimer(QTimer *timer)
{
    if (timer->property("tarvixVerificacion").toBool())
        return;
    timer->setProperty("tarvixVerificacion", true);
    QObject::connect(timer, &QTimer::timeout, timer, [] { ManejarEvento([] { timerVersion_Timer(); }); });
}

} // namespace

void establecerLanzadorActualizador(LanzadorActualizador l)
{
    lanzador() = std::move(l);
}

bool VersionMasNueva(const QString &versionBd, const QString &versionPrograma)
{
    return QString::compare(versionBd, versionPrograma, Qt::CaseSensitive) > 0;
}

void VerificarActualizacion()
{
    const Resultado r = Consultar(QStringLiteral("SELECT VJVER FROM SYSDATA"));
    const QString versionBd = r.texto(QStringLiteral("VJVER"));
    if (!VersionMasNueva(versionBd, Sesion.Version)) {
        VerificarVersion(Sesion.IdModulo, Sesion.Version);
        return;
    }
    if (OtraInstanciaEnEjecucion()) {
        Mensajes::mostrar({QStringLiteral("Hay una nueva version disponible, Debe cerrar todas las ventanas de "
                                          "Tarvix Inventario antes de hacer el update"),
                           QStringLiteral("Error al Actualizar"), Mensajes::Icono::Informacion,
                           Mensajes::Botones::AceptarCancelar, Mensajes::Respuesta::Aceptar});
        TerminarPrograma(0);
    }
    iniciarActualizador();
}

void MostrarInformeActualizacion()
{
    const QString informe = InformeActualizacion::tomar(Ajustes::carpetaPrograma());
    if (informe.isEmpty())
        return;
    Mensajes::mostrar({QStringLiteral("La última actualización del programa no se hizo:\n\n%1\n\nConsulte con el "
                                      "administrador del sistema.")
                           .arg(informe),
                       QStringLiteral("Actualización"), Mensajes::Icono::Exclamacion});
}

void VerificarVersion(const QString &modulo, const QString &version)
{
    QTimer *timer = zCommon::instancia()->timerVersion;
    conectarTimer(timer);
    // A check that fails (server unreachable, statement refused) is shown
    // as any database error and the program goes on; the checks go on too,
    // with the last interval the database gave, so that a block it sends
    // later is still enforced.
    const int ultimoIntervalo = timer->interval();
    auto reanudar = [timer, ultimoIntervalo] {
        if (ultimoIntervalo > 0)
            timer->start(ultimoIntervalo);
    };

    // A connection of its own: the check may run while another operation
    // of the program waits in a message box.
    OpcionesConexion opciones;
    opciones.ubicacionCursor = 3;
    std::unique_ptr<Conexion> conexion;
    QString error;
    qint64 intervalo = 0;
    try {
        conexion = CrearConexion(Sesion.CadenaConexion);
        conexion->abrir(Sesion.CadenaConexion, opciones);
        timer->stop();
        const Resultado r = EjecutarSentencia(*conexion, QStringLiteral("Exec orvGetVersion @IdModulo=")
                                                             + Sql::texto(modulo) + QStringLiteral(", @Version=")
                                                             + Sql::texto(version));
        error = TextoEstado(r);
        intervalo = error.isEmpty() ? r.entero(QStringLiteral("Timer")) : 0;
    } catch (...) {
        if (conexion)
            conexion->cerrar();
        reanudar();
        throw;
    }
    conexion->cerrar();

    if (!error.isEmpty()) {
        MensajeError(error);
        TerminarPrograma(0);
    }
    // 0 means no further checks: a Qt timer of interval 0 would fire without
    // pause, so it stays stopped. Below 0 counts as 0; above the timer's
    // range of 65535 ms the longest interval is used.
    timer->setInterval(static_cast<int>(qBound(qint64(0), intervalo, qint64(65535))));
    if (intervalo > 0)
        timer->start();
}

void timerVersion_Timer()
{
    VerificarVersion(Sesion.IdModulo, Sesion.Version);
}
