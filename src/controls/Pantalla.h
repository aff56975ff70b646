#pragma once

#include "controls/Programa.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>

class BarraHerramientas;
class QPushButton;

// A screen of the program: a top-level window shown modeless.
//
// Activation is explicit. A screen's alActivar() ("Form_Activate") runs
// when it is first shown and whenever a screen it opened closes and hands
// control back (devolverControl). Focus moving to another program and back
// runs nothing.
class Pantalla : public QWidget
{
    Q_OBJECT
public:
    explicit Pantalla(QWidget *parent = nullptr);

    // The form's Tag: the parent record's identifier or a mode letter.
    QString Tag;

    // Shows the screen modeless. The first call runs alCargar() ("Form_Load")
    // once, places the window (see Colocacion: where the user last left it,
    // else centred on its opener's screen), then shows it, then runs
    // activar().
    void mostrar();
    // Runs alActivar() now, through the event guard.
    void activar();
    bool cargada() const { return m_cargada; }
    // True once a close of the window was accepted: the screen is being
    // destroyed and is never shown again.
    bool cerrada() const { return m_cerrada; }

    // Loads the screen without showing it (a first touch of a control of a
    // screen that is not loaded yet loads it).
    void cargar();

    // Where control goes when this screen closes: the opener is enabled,
    // shown, focused and activated. Screens set it when they open another.
    void establecerRetorno(QWidget *w) { m_retorno = w; }
    QWidget *retorno() const { return m_retorno; }

    // Opens another screen from this one: disables this one, makes it the
    // other's return target and shows the other.
    void abrir(Pantalla *otra);

    // Enables w, shows it, gives the keyboard to the control of it that had
    // it last (or, when that one cannot take it any more, to its first
    // control in tab order) and, when it is a screen, runs its activation.
    static void devolverControl(QWidget *w);

    // Runs handler through the event guard whenever emisor emits senal (the
    // signal's arguments are not passed on).
    template <typename Emisor, typename Senal, typename Manejador>
    void alEvento(Emisor *emisor, Senal senal, Manejador manejador)
    {
        QObject::connect(emisor, senal, this, [manejador]() { ManejarEvento(manejador); });
    }

    // One toolbar button: its key, caption, tooltip (empty: the caption),
    // picture (see BarraHerramientas::agregarBoton; empty: none) and what a
    // click does, through the event guard. A button without an action is
    // disabled, and its tooltip says why (sinAccion; a general text when
    // none is given): no key does nothing in silence. Texts are UTF-8.
    struct BotonBarra
    {
        const char *clave;
        const char *texto;
        const char *ayuda;
        const char *icono;
        std::function<void()> accion;
        const char *sinAccion = nullptr;
    };
    // Adds the buttons to the toolbar in this order, each declared once.
    void botonesBarra(BarraHerramientas *barra, std::initializer_list<BotonBarra> botones);

    // The editors' button row: a panel "Picture1" holding "btActualizar"
    // ("Grabar") and "btRegresar" ("Salir"); "Salir" closes the screen.
    struct FilaGrabarSalir
    {
        QWidget *Picture1 = nullptr;
        QPushButton *btActualizar = nullptr;
        QPushButton *btRegresar = nullptr;
    };
    FilaGrabarSalir crearGrabarSalir();

protected:
    virtual void alCargar() {}
    virtual void alActivar() {}
    // "Form_Unload": runs when the window closes; return false to stay open.
    virtual bool alDescargar() { return true; }

    void closeEvent(QCloseEvent *event) override;

private:
    bool m_cargada = false;
    bool m_cerrada = false;
    bool m_colocada = false;
    QPointer<QWidget> m_retorno;
};

// Keeps a window disabled for the life of the scope: enabled again however
// the scope ends.
class Deshabilitada
{
public:
    explicit Deshabilitada(QWidget *w)
        : m_w(w)
    {
        m_w->setEnabled(false);
    }
    ~Deshabilitada() { m_w->setEnabled(true); }
    Deshabilitada(const Deshabilitada &) = delete;
    Deshabilitada &operator=(const Deshabilitada &) = delete;

private:
    QWidget *m_w;
};

// The form that opened a child window (lookup, generator, password change).
extern QPointer<QWidget> FormularioOrigen;
// The form that opened the operators screen.
extern QPointer<QWidget> FormularioPadre;

// Every screen is had through these: each screen class has at most one
// instance, created when it is first asked for. A screen whose close was
// accepted is dropped at once (it is deleted later and never shown again),
// so the next request makes a fresh one.
template <typename T>
QPointer<T> &InstanciaDe()
{
    static QPointer<T> instancia;
    return instancia;
}
// The instance of T that is not closed, or nullptr.
template <typename T>
T *SiExiste()
{
    QPointer<T> &p = InstanciaDe<T>();
    if (p && p->cerrada())
        p = nullptr;
    return p.data();
}
// The instance of T that is not closed, or a new one (not yet shown).
template <typename T>
T *Unica()
{
    if (T *p = SiExiste<T>())
        return p;
    InstanciaDe<T>() = new T();
    return InstanciaDe<T>().data();
}
