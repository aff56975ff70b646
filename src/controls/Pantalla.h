#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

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
    // once, then shows the window, then runs activar().
    void mostrar();
    // Runs alActivar() now, through the event guard.
    void activar();
    bool cargada() const { return m_cargada; }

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

    // Enables w, shows it, gives it the focus and, when it is a screen, runs
    // its activation.
    static void devolverControl(QWidget *w);

protected:
    virtual void alCargar() {}
    virtual void alActivar() {}
    // "Form_Unload": runs when the window closes; return false to stay open.
    virtual bool alDescargar() { return true; }

    void closeEvent(QCloseEvent *event) override;

private:
    bool m_cargada = false;
    QPointer<QWidget> m_retorno;
};

// The form that opened a child window (lookup, generator, password change).
extern QPointer<QWidget> FormularioOrigen;
// The form that opened the operators screen.
extern QPointer<QWidget> FormularioPadre;
