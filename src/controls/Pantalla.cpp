#include "controls/Pantalla.h"

#include "controls/Programa.h"

#include <QCloseEvent>

QPointer<QWidget> FormularioOrigen;
QPointer<QWidget> FormularioPadre;

Pantalla::Pantalla(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void Pantalla::cargar()
{
    if (m_cargada)
        return;
    m_cargada = true;
    alCargar();
}

void Pantalla::mostrar()
{
    Evento([this] {
        cargar();
        show();
        raise();
        activateWindow();
        activar();
    });
}

void Pantalla::activar()
{
    Evento([this] { alActivar(); });
}

void Pantalla::abrir(Pantalla *otra)
{
    setEnabled(false);
    otra->establecerRetorno(this);
    otra->mostrar();
}

void Pantalla::devolverControl(QWidget *w)
{
    if (!w)
        return;
    w->setEnabled(true);
    w->show();
    w->raise();
    w->activateWindow();
    w->setFocus();
    if (auto *p = qobject_cast<Pantalla *>(w))
        p->activar();
}

void Pantalla::closeEvent(QCloseEvent *event)
{
    bool cerrar = false; // an error while unloading keeps the window open
    bool termino = false;
    Evento([&] {
        try {
            cerrar = alDescargar();
        } catch (const ProgramaTerminado &) {
            termino = true;
            throw;
        }
    });
    if (!cerrar && !termino) {
        event->ignore();
        return;
    }
    event->accept();
    if (!termino && m_retorno) {
        QPointer<QWidget> destino = m_retorno;
        m_retorno = nullptr;
        devolverControl(destino);
    }
}
