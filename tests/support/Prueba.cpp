/*
 * Test support for driving the program's screens. For its lifetime EntornoPrueba replaces the
 * message-box responder and the program's terminator with recorders, and answers each box from a
 * queue of scripted replies. CajasEnPantalla adds a real window per box so keyboard focus leaves
 * the screen as a box would take it, and volver brings it back. The other functions type keys, run
 * a test object and save screenshots when a folder is set.
 */
#include "Prueba.h"

#include "controls/Programa.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <memory>

EntornoPrueba::EntornoPrueba()
{
    // Each box is recorded before alMostrarCaja sees it. Queued replies are used in order, and
    // once the queue is empty a Yes/No box gets Si and any other box gets Aceptar.
    Mensajes::establecerResponder([this](const Mensajes::Caja &c) {
        m_cajas.append(c);
        if (alMostrarCaja)
            alMostrarCaja(c);
        if (!m_respuestas.empty()) {
            const auto r = m_respuestas.front();
            m_respuestas.pop_front();
            return r;
        }
        return c.botones == Mensajes::Botones::SiNo ? Mensajes::Respuesta::Si : Mensajes::Respuesta::Aceptar;
    });
    // The process is not ended: only the request and its code are recorded, for terminado() and
    // codigoTerminacion().
    establecerTerminador([this](int codigo) {
        m_terminado = true;
        m_codigo = codigo;
    });
}

EntornoPrueba::~EntornoPrueba()
{
    // Windows are closed and their deferred deletions flushed before the hooks are reset, so none
    // outlives the environment.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        w->setAttribute(Qt::WA_DeleteOnClose, true);
        w->close();
        w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    Mensajes::establecerResponder({});
    establecerTerminador({});
}

QList<Mensajes::Caja> EntornoPrueba::cajas() const { return m_cajas; }
void EntornoPrueba::limpiarCajas() { m_cajas.clear(); }
void EntornoPrueba::responder(Mensajes::Respuesta r) { m_respuestas.push_back(r); }
int correrPrueba(QObject *prueba, int argc, char **argv)
{
    try {
        return QTest::qExec(prueba, argc, argv);
    } catch (const ControlFaltante &) {
        return 1; // the failure naming the control is in the log
    }
}

bool EntornoPrueba::terminado() const { return m_terminado; }
int EntornoPrueba::codigoTerminacion() const { return m_codigo; }

void teclear(QWidget *w, const QString &texto)
{
    QTest::keyClicks(w, texto);
}

void pulsarTecla(QWidget *w, int tecla, Qt::KeyboardModifiers mods)
{
    QTest::keyClick(w, static_cast<Qt::Key>(tecla), mods);
}

bool teclearAlFoco(const QString &texto)
{
    QWidget *w = QApplication::focusWidget();
    if (!w) {
        qWarning("no control has the keyboard");
        return false;
    }
    QTest::keyClicks(w, texto);
    return true;
}

CajasEnPantalla::CajasEnPantalla(EntornoPrueba &env)
    : m_env(env)
{
    // One window is reused for every box; not deleting on close keeps m_caja valid for the
    // destructor.
    m_env.alMostrarCaja = [this](const Mensajes::Caja &c) {
        if (!m_caja) {
            m_caja = new QWidget;
            m_caja->setAttribute(Qt::WA_DeleteOnClose, false);
            m_caja->resize(200, 80);
        }
        m_caja->setWindowTitle(c.titulo);
        m_caja->show();
        m_caja->activateWindow();
        if (!QTest::qWaitForWindowActive(m_caja))
            qWarning("the message box window did not become active");
    };
}

CajasEnPantalla::~CajasEnPantalla()
{
    // Cleared before the delete so a later box cannot reach the deleted window.
    m_env.alMostrarCaja = nullptr;
    delete m_caja;
}

bool CajasEnPantalla::volver(QWidget *pantalla)
{
    // The box window is hidden and the screen's window reactivated; the result says whether it
    // became active.
    if (m_caja)
        m_caja->hide();
    pantalla->window()->activateWindow();
    return QTest::qWaitForWindowActive(pantalla->window());
}

void capturar(QWidget *w, const QString &nombre)
{
    const QString carpeta = qEnvironmentVariable("TARVIXWMS_CAPTURAS");
    if (carpeta.isEmpty())
        return;
    w->grab().save(carpeta + u'/' + nombre + QStringLiteral(".png"));
}

void capturarCaja(const Mensajes::Caja &caja, const QString &nombre)
{
    if (qEnvironmentVariableIsEmpty("TARVIXWMS_CAPTURAS"))
        return;
    // The box is shown and events are processed so it is laid out before the grab.
    const std::unique_ptr<QMessageBox> m = Mensajes::crearCaja(caja);
    m->show();
    QCoreApplication::processEvents();
    capturar(m.get(), nombre);
}
