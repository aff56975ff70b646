#pragma once

#include "Controles.h"
#include "controls/Mensajes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <deque>

// One test's world: a temporary program folder holding a fresh copy of the
// demo database and a registry file, the session reset, every statement
// sent recorded, every message box recorded and answered from a queue
// (Aceptar / Si by default), and the end of the program recorded instead of
// leaving the event loop. The destructor closes every window and undoes all.
class EntornoPrueba
{
public:
    EntornoPrueba();
    ~EntornoPrueba();
    EntornoPrueba(const EntornoPrueba &) = delete;
    EntornoPrueba &operator=(const EntornoPrueba &) = delete;

    QString carpeta() const;        // the program's folder for this test
    QString rutaBase() const;       // the embedded database file
    QString servidor() const;       // a profile SERVER value that reaches it ("sqlite:...")
    // A connection string as the login builds it, for that server; also set
    // into Sesion.CadenaConexion by the constructor.
    QString cadenaConexion() const;

    // Statements sent since the start or the last limpiarSentencias().
    QStringList sentencias() const;
    void limpiarSentencias();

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

    // Runs SQLite statements straight on the database file (setting up a case).
    void sql(const QString &sentencias) const;
    // The first column of the first row of a query on the file, as text.
    QString valorSql(const QString &consulta) const;

    // Writes "Kavo.ini" in the program's folder (Windows-1252, CRLF).
    void escribirKavoIni(const QString &contenido) const;
    QString rutaKavoIni() const;

private:
    QTemporaryDir m_dir;
    QStringList m_sentencias;
    QList<Mensajes::Caja> m_cajas;
    std::deque<Mensajes::Respuesta> m_respuestas;
    bool m_terminado = false;
    int m_codigo = 0;
    int m_observador = 0;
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
