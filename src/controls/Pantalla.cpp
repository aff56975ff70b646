#include "controls/Pantalla.h"

#include "controls/Programa.h"

#include "controls/BarraHerramientas.h"
#include "controls/Colocacion.h"
#include "controls/EstiloFoco.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include <memory>

QPointer<QWidget> FormularioOrigen;
QPointer<QWidget> FormularioPadre;

namespace {

const QString kMemoriaFoco = QStringLiteral("tarvix_ultimoFoco");

// Held by a window: the control of it that had the keyboard last. A window
// that is disabled loses its focus widget, so it is kept here.
class MemoriaFoco : public QObject
{
public:
    explicit MemoriaFoco(QWidget *ventana)
        : QObject(ventana)
    {
        setObjectName(kMemoriaFoco);
    }
    QPointer<QWidget> control;
};

MemoriaFoco *memoriaDe(QWidget *ventana)
{
    return static_cast<MemoriaFoco *>(ventana->findChild<QObject *>(kMemoriaFoco, Qt::FindDirectChildrenOnly));
}

void recordarFoco(QWidget *, QWidget *ahora)
{
    if (!ahora || ahora->isWindow())
        return;
    QWidget *ventana = ahora->window();
    MemoriaFoco *m = memoriaDe(ventana);
    if (!m)
        m = new MemoriaFoco(ventana);
    m->control = ahora;
}

void seguirFoco()
{
    static QPointer<QApplication> seguida;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || seguida == app)
        return;
    seguida = app;
    QObject::connect(app, &QApplication::focusChanged, app, &recordarFoco);
}

bool puedeTenerFoco(const QWidget *c, const QWidget *ventana, Qt::FocusPolicy politica)
{
    return c && c != ventana && c->window() == ventana && (c->focusPolicy() & politica) == politica
           && !c->focusProxy() && c->isVisibleTo(ventana) && c->isEnabled();
}

// The control that gets the keyboard when control comes back to a window:
// the one that had it last, else the first in tab order.
QWidget *controlDeRetorno(QWidget *ventana)
{
    if (MemoriaFoco *m = memoriaDe(ventana); m && puedeTenerFoco(m->control, ventana, Qt::ClickFocus))
        return m->control;
    for (QWidget *c = ventana->nextInFocusChain(); c && c != ventana; c = c->nextInFocusChain())
        if (puedeTenerFoco(c, ventana, Qt::TabFocus))
            return c;
    return nullptr;
}

} // namespace

Pantalla::Pantalla(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    seguirFoco();
    EstiloFoco::instalar();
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
    ManejarEvento([this] {
        cargar();
        if (!m_colocada) {
            // the opener, else the window that asked for this one
            QWidget *llamador = m_retorno ? m_retorno.data() : FormularioOrigen ? FormularioOrigen.data()
                                                                                : QApplication::activeWindow();
            Colocacion::colocar(this, llamador != this ? llamador : nullptr);
            m_colocada = true;
        }
        show();
        raise();
        activateWindow();
        activar();
    });
}

void Pantalla::activar()
{
    ManejarEvento([this] { alActivar(); });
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
    if (QWidget *control = controlDeRetorno(w))
        control->setFocus(Qt::OtherFocusReason);
    else
        w->setFocus();
    if (auto *p = qobject_cast<Pantalla *>(w))
        p->activar();
}

void Pantalla::closeEvent(QCloseEvent *event)
{
    bool cerrar = false; // an error while unloading keeps the window open
    bool termino = false;
    ManejarEvento([&] {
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
    Colocacion::recordar(this);
    m_cerrada = true;
    if (!termino && m_retorno) {
        QPointer<QWidget> destino = m_retorno;
        m_retorno = nullptr;
        devolverControl(destino);
    }
}

void Pantalla::botonesBarra(BarraHerramientas *barra, std::initializer_list<BotonBarra> botones)
{
    auto acciones = std::make_shared<QHash<QString, std::function<void()>>>();
    for (const BotonBarra &b : botones) {
        const QString clave = QString::fromUtf8(b.clave);
        QAction *a = barra->agregarBoton(clave, QString::fromUtf8(b.texto), QString::fromUtf8(b.ayuda),
                                         QString::fromUtf8(b.icono));
        if (b.accion) {
            acciones->insert(clave, b.accion);
        } else {
            a->setEnabled(false);
            a->setToolTip(b.sinAccion ? QString::fromUtf8(b.sinAccion)
                                      : QStringLiteral("Esta acción no está disponible en esta pantalla"));
        }
    }
    QObject::connect(barra, &BarraHerramientas::botonPulsado, this, [acciones](const QString &clave) {
        const auto it = acciones->constFind(clave);
        if (it != acciones->cend())
            ManejarEvento(*it);
    });
}

Pantalla::FilaGrabarSalir Pantalla::crearGrabarSalir()
{
    FilaGrabarSalir f;
    f.Picture1 = new QWidget(this);
    f.Picture1->setObjectName(QStringLiteral("Picture1"));
    f.btActualizar = new QPushButton(QStringLiteral("Grabar"), f.Picture1);
    f.btActualizar->setObjectName(QStringLiteral("btActualizar"));
    f.btRegresar = new QPushButton(QStringLiteral("Salir"), f.Picture1);
    f.btRegresar->setObjectName(QStringLiteral("btRegresar"));
    auto *l = new QHBoxLayout(f.Picture1);
    l->addStretch(1);
    l->addWidget(f.btActualizar);
    l->addWidget(f.btRegresar);
    alEvento(f.btRegresar, &QPushButton::clicked, [this] { close(); });
    return f;
}
