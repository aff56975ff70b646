#pragma once

#include "Controles.h"
#include "Entorno.h"
#include "controls/Mensajes.h"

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

// Finds a control by its objectName below w; fails the test when missing.
template <typename T>
T *control(QWidget *w, const char *nombre)
{
    T *c = w->findChild<T *>(QString::fromLatin1(nombre));
    if (!c)
        qWarning("control %s not found", nombre);
    return c;
}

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
