#pragma once

#include "Controles.h"
#include "Entorno.h"
#include "controls/Mensajes.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <deque>

// One test's world with screens: the data world (EntornoDatos) plus every
// message box recorded and answered from a queue (Aceptar / Si by default),
// and the end of the program recorded instead of leaving the event loop.
// The destructor closes every window and undoes all.
class EntornoPrueba : public EntornoDatos
{
public:
    EntornoPrueba();
    ~EntornoPrueba() override;

    // Message boxes shown so far; the next answers to give (after the
    // queue is empty: Aceptar for OK boxes, Si for Yes/No boxes).
    QList<Mensajes::Caja> cajas() const;
    void limpiarCajas();
    void responder(Mensajes::Respuesta r);
    // Runs when a box is shown, before it is answered (to look at the screen
    // while the box is up).
    std::function<void(const Mensajes::Caja &)> alMostrarCaja;

    bool terminado() const;
    int codigoTerminacion() const;

private:
    QList<Mensajes::Caja> m_cajas;
    std::deque<Mensajes::Respuesta> m_respuestas;
    bool m_terminado = false;
    int m_codigo = 0;
};

// Reading grids, the tab order, pressing toolbar keys: see Controles.h.

// Thrown by control<T>() after it failed the test: a missing control
// leaves nothing to test, so the rest of the test function must not run.
struct ControlFaltante
{
    QByteArray nombre;
};

// Finds a control by its objectName below w. When there is none, the
// current test fails naming it, and ControlFaltante ends the run (a test
// that uses this ends with PRUEBA_MAIN, which takes it as a failed run).
template <typename T>
T *control(QWidget *w, const char *nombre)
{
    T *c = w->findChild<T *>(QString::fromLatin1(nombre));
    if (!c) {
        const QByteArray texto = QByteArrayLiteral("control \"") + nombre + QByteArrayLiteral("\" not found below ")
                                 + w->objectName().toUtf8();
        QTest::qFail(texto.constData(), __FILE__, __LINE__);
        throw ControlFaltante{nombre};
    }
    return c;
}

// Runs the test object as QTEST_MAIN does; a ControlFaltante ends the run
// with the failure already logged (exit status 1) instead of aborting it.
int correrPrueba(QObject *prueba, int argc, char **argv);
#define PRUEBA_MAIN(Clase)                                                                                             \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        Clase prueba;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return correrPrueba(&prueba, argc, argv);                                                                      \
    }

// With TARVIXWMS_CAPTURAS naming a folder, a picture of w as it is drawn
// now goes there as nombre.png, to look at a screen as a user sees it (run
// the test under Xvfb with QT_QPA_PLATFORM=xcb for the real platform's
// look). capturarCaja draws a message box as the program would show it.
void capturar(QWidget *w, const QString &nombre);
void capturarCaja(const Mensajes::Caja &caja, const QString &nombre);

// Sends a typed key to a widget the way a user types it.
void teclear(QWidget *w, const QString &texto);
void pulsarTecla(QWidget *w, int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier);

// Types into whatever control has the keyboard now, as a user does without
// clicking first. False (with a warning) when nothing of the program has it.
bool teclearAlFoco(const QString &texto);

// Message boxes that take the keyboard from the screen as real ones do: while
// a box is up a window of its own is active, and the screen gets the
// keyboard back only when volver() closes it and reactivates the screen (a
// focus the screen set meanwhile then arrives as a window activation).
// Works with the answers of EntornoPrueba; undone by its destructor.
class CajasEnPantalla
{
public:
    explicit CajasEnPantalla(EntornoPrueba &env);
    ~CajasEnPantalla();
    // Closes the box's window and waits until pantalla's window is active.
    bool volver(QWidget *pantalla);

private:
    EntornoPrueba &m_env;
    QPointer<QWidget> m_caja;
};
