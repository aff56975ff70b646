/*
 * Tests the screen base class Pantalla through a subclass that counts its load and activation
 * hooks, can refuse to close and can throw while activating. Each test builds a fresh
 * EntornoPrueba and then reads from it the message boxes that would have been shown, queues
 * answers for them and checks whether the program ended. Screens are chained with abrir: the
 * caller is disabled until the opened screen closes, and then it is re-enabled and activated once,
 * while the closed screen is deleted later through a deferred delete. Handler bodies run through
 * ManejarEvento, which turns thrown errors into an error box and runs nothing more once
 * TerminarPrograma has been called.
 */
#include "support/Prueba.h"

#include "controls/Colocacion.h"
#include "controls/Mensajes.h"
#include "controls/Pantalla.h"
#include "controls/Programa.h"
#include "data/ErrorBd.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

// A screen that counts its load and activation and can fail in them.
class PantallaPrueba : public Pantalla
{
public:
    // The object name tells screens apart, and the child line edit gives each screen a control
    // that can take focus.
    explicit PantallaPrueba(const QString &nombre)
    {
        setObjectName(nombre);
        caja = new QLineEdit(this);
        resize(200, 80);
    }
    // The tests read these counters to check how many times Pantalla calls each hook.
    int cargas = 0;
    int activaciones = 0;
    // Returned by alDescargar; when it is false, close() fails and the screen stays open, as
    // cierreRechazado checks.
    bool permitirCierre = true;
    // Optional code run inside alActivar; errorAlActivar uses it to throw during activation.
    std::function<void()> alActivarExtra;
    QLineEdit *caja;

    // A handler of the screen: its body runs through the event guard.
    void manejador(const std::function<void()> &cuerpo) { ManejarEvento(cuerpo); }

protected:
    void alCargar() override { ++cargas; }
    void alActivar() override
    {
        ++activaciones;
        if (alActivarExtra)
            alActivarExtra();
    }
    bool alDescargar() override { return permitirCierre; }
};

} // namespace

// The activation mechanism of the screens, the event guard and the
// message service as tests see it.
class TstPantalla : public QObject
{
    Q_OBJECT
private slots:
    void cargaYActivacion()
    {
        EntornoPrueba env;
        auto *p = new PantallaPrueba(QStringLiteral("lista"));
        // The first mostrar loads and activates the screen; the second call, on a screen that is
        // already visible, activates it again without loading it a second time.
        p->mostrar();
        QVERIFY(p->isVisible());
        QCOMPARE(p->cargas, 1);
        QCOMPARE(p->activaciones, 1);
        p->mostrar();
        QCOMPARE(p->cargas, 1);
        QCOMPARE(p->activaciones, 2);
    }

    void abrirYVolver()
    {
        EntornoPrueba env;
        auto *lista = new PantallaPrueba(QStringLiteral("lista"));
        lista->mostrar();
        QVERIFY(QTest::qWaitForWindowActive(lista));
        auto *editor = new PantallaPrueba(QStringLiteral("editor"));
        // abrir disables the caller, shows the opened screen and records the caller as the
        // screen's retorno.
        lista->abrir(editor);
        QVERIFY(!lista->isEnabled());
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->retorno(), lista);
        QCOMPARE(editor->activaciones, 1);
        QCOMPARE(lista->activaciones, 1);

        // QPointer becomes null when the editor is deleted, so the test can watch the deferred
        // deletion without touching freed memory.
        QPointer<PantallaPrueba> vigilado(editor);
        QVERIFY(editor->close());
        QVERIFY(lista->isEnabled());
        QVERIFY(lista->isVisible());
        // Checking again after the window system activates the list shows that this later
        // activation adds no second call to alActivar.
        QCOMPARE(lista->activaciones, 2); // once on return, not more
        QVERIFY(QTest::qWaitForWindowActive(lista));
        QCOMPARE(QApplication::activeWindow(), lista);
        QCOMPARE(lista->activaciones, 2);
        // Delivers pending deleteLater events now, because the closed screen is not deleted inside
        // close itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(vigilado.isNull()); // unloaded
    }

    // When control comes back, the keyboard goes to the control that had it
    // last, or to the first one in tab order when that one cannot take it.
    void focoAlVolver_data()
    {
        QTest::addColumn<QString>("enfocada");  // box focused before opening ("" = none)
        QTest::addColumn<QString>("mientras");  // what happens to it while the other is open
        QTest::addColumn<QString>("recibe");    // box that gets the typed text

        QTest::newRow("the last one focused") << "segunda" << "" << "segunda";
        QTest::newRow("the first one focused") << "primera" << "" << "primera";
        QTest::newRow("none focused: the first in tab order") << "" << "" << "primera";
        QTest::newRow("the last one hidden meanwhile") << "segunda" << "ocultar" << "primera";
        QTest::newRow("the last one disabled meanwhile") << "segunda" << "deshabilitar" << "primera";
    }
    void focoAlVolver()
    {
        QFETCH(QString, enfocada);
        QFETCH(QString, mientras);
        QFETCH(QString, recibe);
        EntornoPrueba env;
        auto *lista = new PantallaPrueba(QStringLiteral("lista"));
        lista->caja->setObjectName(QStringLiteral("primera"));
        auto *segunda = new QLineEdit(lista);
        segunda->setObjectName(QStringLiteral("segunda"));
        // Moved below the first box so both are visible; the default tab order follows creation
        // order, which puts "primera", made in the constructor, first.
        segunda->move(0, 40);
        lista->mostrar();
        QVERIFY(QTest::qWaitForWindowActive(lista));
        // Either gives a box focus before opening the editor or leaves the window with no focus
        // widget at all.
        if (!enfocada.isEmpty())
            lista->findChild<QLineEdit *>(enfocada)->setFocus(Qt::MouseFocusReason);
        else if (QApplication::focusWidget())
            QApplication::focusWidget()->clearFocus();
        auto *editor = new PantallaPrueba(QStringLiteral("editor"));
        lista->abrir(editor);
        QVERIFY(QTest::qWaitForWindowActive(editor));
        // The editor takes the focus, so whatever the list gets on return must come from restoring
        // focus rather than from Qt keeping it.
        editor->caja->setFocus();
        // A hidden or disabled box cannot take focus, so in these rows focus must fall to the
        // first box in tab order.
        if (mientras == QLatin1String("ocultar"))
            segunda->hide();
        else if (mientras == QLatin1String("deshabilitar"))
            segunda->setEnabled(false);

        QVERIFY(editor->close());
        QVERIFY(QTest::qWaitForWindowActive(lista));
        // Typing into whatever holds focus shows which box received it when control came back.
        QVERIFY(teclearAlFoco(QStringLiteral("abc")));
        QCOMPARE(lista->findChild<QLineEdit *>(recibe)->text(), QStringLiteral("abc"));
    }

    void cierreRechazado()
    {
        EntornoPrueba env;
        auto *lista = new PantallaPrueba(QStringLiteral("lista"));
        lista->mostrar();
        auto *editor = new PantallaPrueba(QStringLiteral("editor"));
        editor->permitirCierre = false;
        lista->abrir(editor);
        // A refused close undoes nothing: the editor stays shown, the caller stays disabled and
        // gets no second activation.
        QVERIFY(!editor->close());
        QVERIFY(editor->isVisible());
        QVERIFY(!lista->isEnabled());
        QCOMPARE(lista->activaciones, 1);
    }

    void focoDeOtroPrograma_data()
    {
        QTest::addColumn<bool>("ventanaReal");
        QTest::newRow("events of the window manager") << false;
        QTest::newRow("another window takes the focus") << true;
    }
    void focoDeOtroPrograma()
    {
        QFETCH(bool, ventanaReal);
        EntornoPrueba env;
        auto *p = new PantallaPrueba(QStringLiteral("lista"));
        p->mostrar();
        QVERIFY(QTest::qWaitForWindowActive(p));
        p->caja->setFocus();
        QCOMPARE(p->activaciones, 1);
        // The real path hands activation to another top-level window and then takes it back.
        if (ventanaReal) {
            QWidget otra;
            otra.show();
            otra.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&otra));
            p->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(p));
        } else {
            // The simulated path sends, in order, the deactivation, focus-out, activation and
            // focus-in events that the window system would deliver.
            QEvent desactivar(QEvent::WindowDeactivate);
            QFocusEvent salida(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QEvent activar(QEvent::WindowActivate);
            QFocusEvent entrada(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(p, &desactivar);
            QCoreApplication::sendEvent(p->caja, &salida);
            QCoreApplication::sendEvent(p, &activar);
            QCoreApplication::sendEvent(p->caja, &entrada);
        }
        // In neither path does getting the focus back from outside the program call alActivar.
        QCOMPARE(p->activaciones, 1);
    }

    void guardiaDeEventos_data()
    {
        QTest::addColumn<bool>("errorBd");
        QTest::addColumn<QString>("texto");
        // The database row expects the text built from the error's number and message; the other
        // row expects code 0 with the exception's text.
        QTest::newRow("database error")
            << true << TextoErrorNoControlado(2812, QStringLiteral("No se encontró el procedimiento almacenado 'orvX'."));
        QTest::newRow("other run-time error") << false << TextoErrorNoControlado(0, QStringLiteral("vector"));
    }
    void guardiaDeEventos()
    {
        QFETCH(bool, errorBd);
        QFETCH(QString, texto);
        EntornoPrueba env;
        auto *lista = new PantallaPrueba(QStringLiteral("lista"));
        lista->mostrar();
        bool despues = false;
        lista->manejador([&] {
            // Disabling the screen first checks that the guard enables it again after the
            // exception, leaving the screen usable.
            lista->setEnabled(false); // as a screen does before opening another
            if (errorBd)
                throw ErrorBd(2812, QStringLiteral("No se encontró el procedimiento almacenado 'orvX'."));
            throw std::out_of_range("vector");
            despues = true;
        });
        QVERIFY(!despues);
        // Exactly one box with the caption Error and the information icon, and the program keeps
        // running: the error is reported and absorbed.
        QCOMPARE(env.cajas().size(), 1);
        const Mensajes::Caja caja = env.cajas().first();
        QCOMPARE(caja.titulo, QStringLiteral("Error"));
        QCOMPARE(caja.texto, texto);
        QVERIFY(caja.texto.contains(errorBd ? QStringLiteral("2812") : QStringLiteral("vector")));
        QCOMPARE(caja.icono, Mensajes::Icono::Informacion);
        QVERIFY(lista->isEnabled());
        QVERIFY(lista->isVisible());
        QVERIFY(!env.terminado());
        // The program keeps running: the next handler runs as usual.
        bool siguiente = false;
        // Shows that the earlier exception left nothing in the guard that would block later
        // handlers.
        lista->manejador([&] { siguiente = true; });
        QVERIFY(siguiente);
    }

    void errorAlActivar()
    {
        EntornoPrueba env;
        auto *p = new PantallaPrueba(QStringLiteral("lista"));
        // The error is thrown during mostrar's activation; the screen still ends up visible and
        // the error appears as a box.
        p->alActivarExtra = [] { throw ErrorBd(-2147467259, QStringLiteral("No se puede conectar al servidor")); };
        p->mostrar();
        QVERIFY(p->isVisible());
        QCOMPARE(env.cajas().size(), 1);
        QCOMPARE(env.cajas().first().titulo, QStringLiteral("Error"));
        QVERIFY(env.cajas().first().texto.contains(QStringLiteral("No se puede conectar al servidor")));
        QVERIFY(!env.terminado());
    }

    void terminarPrograma()
    {
        EntornoPrueba env;
        auto *p = new PantallaPrueba(QStringLiteral("lista"));
        p->mostrar();
        bool despues = false;
        p->manejador([&] {
            // TerminarPrograma leaves the body at once, so the next line never runs, and it is not
            // reported as an error, since no box appears.
            TerminarPrograma(3);
            despues = true;
        });
        QVERIFY(!despues);
        QVERIFY(env.terminado());
        QCOMPARE(env.codigoTerminacion(), 3);
        QVERIFY(env.cajas().isEmpty());
        bool otro = false;
        p->manejador([&] { otro = true; });
        // Once the program has ended, the guard skips every later body.
        QVERIFY(!otro); // nothing runs once the program has ended
    }

    void terminarAntesDelBucle_data()
    {
        // Ending the program before its event loop runs (from the start-up
        // routine, or from a message box's own loop before it) still ends
        // it: the loop stops as soon as it starts, with the code given.
        QTest::addColumn<bool>("dentroDeOtroBucle");
        QTest::newRow("dentro del bucle de una caja") << true;
        QTest::newRow("antes de todo bucle") << false;
    }
    void terminarAntesDelBucle()
    {
        QFETCH(bool, dentroDeOtroBucle);
        EntornoPrueba env;
        establecerTerminador({}); // what the program itself does
        auto *p = new PantallaPrueba(QStringLiteral("lista"));
        p->mostrar();
        if (dentroDeOtroBucle) {
            QEventLoop caja;
            // Because the timer's context is caja, the handler runs only once caja's loop is
            // spinning, as it would inside a message box's loop.
            QTimer::singleShot(0, &caja, [&] { p->manejador([] { TerminarPrograma(5); }); });
            caja.exec();
        } else {
            p->manejador([] { TerminarPrograma(5); });
        }
        // The program already counts as ended and its screen is hidden before BuclePrincipal ever
        // runs.
        QVERIFY(programaTerminado());
        QVERIFY(!p->isVisible());

        QTimer reserva; // a loop that never stops fails here instead of hanging
        reserva.setSingleShot(true);
        QObject::connect(&reserva, &QTimer::timeout, [] { QCoreApplication::exit(-99); });
        reserva.start(10000);
        // BuclePrincipal must return the code passed to TerminarPrograma, 5, at once; a result of
        // -99 means the ten-second fallback timer stopped the loop instead.
        QCOMPARE(BuclePrincipal(), 5);

        // Leaves the application able to run loops again for the next cases.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        // The zero-delay exit fires inside this exec, so the loop returns at once with code 0.
        QCoreApplication::exec();
    }

    void mensajes_data()
    {
        QTest::addColumn<int>("botones");
        QTest::addColumn<int>("respuestaEnCola"); // -1 = none queued
        QTest::addColumn<int>("esperada");
        using M = Mensajes::Respuesta;
        QTest::newRow("ok box answered by default") << int(Mensajes::Botones::Aceptar) << -1 << int(M::Aceptar);
        QTest::newRow("yes/no answered by default") << int(Mensajes::Botones::SiNo) << -1 << int(M::Si);
        QTest::newRow("yes/no answered no") << int(Mensajes::Botones::SiNo) << int(M::No) << int(M::No);
        QTest::newRow("ok/cancel answered cancel") << int(Mensajes::Botones::AceptarCancelar) << int(M::Cancelar)
                                                   << int(M::Cancelar);
    }
    void mensajes()
    {
        QFETCH(int, botones);
        QFETCH(int, respuestaEnCola);
        QFETCH(int, esperada);
        EntornoPrueba env;
        // With an answer queued, the environment returns it for the next box; with none, the rows
        // expect Aceptar for an OK box and Si for yes/no.
        if (respuestaEnCola >= 0)
            env.responder(static_cast<Mensajes::Respuesta>(respuestaEnCola));
        bool visto = false;
        // The hook receives the box as it is shown, letting the test confirm that the text reached
        // the display step.
        env.alMostrarCaja = [&](const Mensajes::Caja &c) { visto = c.texto == QStringLiteral("¿Seguro?"); };
        Mensajes::Caja caja;
        caja.texto = QStringLiteral("¿Seguro?");
        caja.titulo = QStringLiteral("Eliminar?");
        caja.icono = Mensajes::Icono::Pregunta;
        caja.botones = static_cast<Mensajes::Botones>(botones);
        QCOMPARE(int(Mensajes::mostrar(caja)), esperada);
        QVERIFY(visto);
        QCOMPARE(env.cajas().size(), 1);
        QCOMPARE(env.cajas().first().titulo, QStringLiteral("Eliminar?"));
        QCOMPARE(env.cajas().first().icono, Mensajes::Icono::Pregunta);
    }

    void mensajeError()
    {
        EntornoPrueba env;
        MensajeError(QStringLiteral("La descripcion debe ser mayor a 5 caracteres"));
        QCOMPARE(env.cajas().size(), 1);
        const Mensajes::Caja c = env.cajas().first();
        QCOMPARE(c.texto, QStringLiteral("La descripcion debe ser mayor a 5 caracteres"));
        QCOMPARE(c.titulo, QStringLiteral("Error"));
        QCOMPARE(c.icono, Mensajes::Icono::Informacion);
        QCOMPARE(c.botones, Mensajes::Botones::Aceptar);
        QCOMPARE(Mensajes::tituloPrograma(), QStringLiteral("TarvixWMS"));
    }

    // The caption and the icon say the same thing: a failure is an error
    // with the critical icon, "nothing to do" is information.
    void mensajesPorClase_data()
    {
        QTest::addColumn<int>("clase");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("icono");
        // Class 0 selects MensajeError, 1 selects MensajeFallo and 2 selects MensajeAviso,
        // following the choice made in the test body.
        QTest::newRow("rechazo") << 0 << "Error" << int(Mensajes::Icono::Informacion);
        QTest::newRow("fallo") << 1 << "Error" << int(Mensajes::Icono::Critico);
        QTest::newRow("aviso") << 2 << "Información" << int(Mensajes::Icono::Informacion);
    }

    void mensajesPorClase()
    {
        QFETCH(int, clase);
        QFETCH(QString, titulo);
        QFETCH(int, icono);
        EntornoPrueba env;
        const QString texto = QStringLiteral("Texto del aviso");
        (clase == 0 ? MensajeError : clase == 1 ? MensajeFallo : MensajeAviso)(texto);
        QCOMPARE(env.cajas().size(), 1);
        const Mensajes::Caja c = env.cajas().first();
        QCOMPARE(c.texto, texto);
        QCOMPARE(c.titulo, titulo);
        QCOMPARE(int(c.icono), icono);
        QCOMPARE(c.botones, Mensajes::Botones::Aceptar);
    }

    // A window opens centred on the screen of the window that opens it,
    // fitting it; closed somewhere else by the user, it opens there next
    // time, unless that place is on no screen any more.
    void colocacion_data()
    {
        QTest::addColumn<QSize>("tamano");
        QTest::addColumn<QPoint>("dejada"); // where the user leaves it before closing; (-1,-1): not moved
        QTest::newRow("centrada") << QSize(200, 80) << QPoint(-1, -1);
        QTest::newRow("donde la dejo") << QSize(200, 80) << QPoint(30, 40);
        QTest::newRow("fuera de toda pantalla") << QSize(200, 80) << QPoint(-20000, -20000);
        // The centring check also requires the window to lie inside the available area, so a
        // 5000×4000 window must be reduced to fit.
        QTest::newRow("mayor que la pantalla") << QSize(5000, 4000) << QPoint(-1, -1);
    }

    void colocacion()
    {
        QFETCH(QSize, tamano);
        QFETCH(QPoint, dejada);
        EntornoPrueba env;
        // Clears remembered positions so each row starts centred; the call at the end keeps later
        // tests from inheriting a position.
        Colocacion::olvidar();
        auto *lista = new PantallaPrueba(QStringLiteral("lista"));
        lista->mostrar();
        // availableGeometry leaves out panels and taskbars, and it is the area that a centred
        // window must fit in.
        const QRect area = lista->screen()->availableGeometry();
        const auto abrirEditor = [&] {
            auto *editor = new PantallaPrueba(QStringLiteral("editor"));
            editor->resize(tamano);
            lista->abrir(editor);
            return editor;
        };
        const auto centrada = [&](const QWidget *w) {
            const QRect r(w->pos(), w->size());
            QVERIFY2(area.contains(r), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
            // A one-pixel tolerance allows for integer halving: an area 1920 wide and a window 201
            // wide leave 1719 spare pixels, which split as 859 and 860.
            QVERIFY(std::abs(r.center().x() - area.center().x()) <= 1);
            QVERIFY(std::abs(r.center().y() - area.center().y()) <= 1);
        };
        PantallaPrueba *editor = abrirEditor();
        centrada(editor);
        if (dejada != QPoint(-1, -1))
            editor->move(dejada);
        QVERIFY(editor->close());
        editor = abrirEditor();
        // Only the on-screen place (30,40) is reused; (-20000,-20000) lies on no screen, so that
        // row falls back to centring, like the unmoved rows.
        if (dejada == QPoint(30, 40))
            QCOMPARE(editor->pos(), dejada);
        else
            centrada(editor);
        QVERIFY(editor->close());
        lista->close();
        Colocacion::olvidar();
    }
};

QTEST_MAIN(TstPantalla)
#include "tst_pantalla.moc"
