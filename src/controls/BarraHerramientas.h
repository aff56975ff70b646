#pragma once

#include <QHash>
#include <QString>
#include <QToolBar>

class QAction;

// The keyed toolbar of the screens ("Toolbar1"): every button has a key,
// and a click emits the key; a key a screen does not handle does nothing.
class BarraHerramientas : public QToolBar
{
    Q_OBJECT
public:
    explicit BarraHerramientas(QWidget *parent = nullptr);

    // icono: name of one of the program's toolbar pictures ("nuevo",
    // "modificar", "eliminar", "subir", "bajar", "salir", "buscar",
    // "bodegas", "infraestructura", "ubicaciones", "operarios",
    // "administradores", "asignar", "inicializar"); empty = none.
    QAction *agregarBoton(const QString &clave, const QString &texto,
                          const QString &ayuda = QString(), const QString &icono = QString());
    QAction *boton(const QString &clave) const;
    void setBotonVisible(const QString &clave, bool visible);
    bool botonVisible(const QString &clave) const;
    QStringList claves() const;

    // Same as a click on the button with that key (a missing or hidden key does nothing).
    void pulsar(const QString &clave);

    // A button whose key is a letter is pressed with Alt and that letter
    // (Alt+N "Nuevo") anywhere in its window; the tooltip the user sees
    // ends with that key ("Agregar registro (Alt+N)"), unless the button is
    // disabled (its tooltip then says why).
    static QString ayudaMostrada(const QAction *a);

protected:
    bool eventFilter(QObject *objeto, QEvent *event) override;

signals:
    void botonPulsado(const QString &clave);

private:
    QHash<QString, QAction *> m_botones;
    QStringList m_orden;
};
