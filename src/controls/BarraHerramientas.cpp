#include "controls/BarraHerramientas.h"

#include <QAction>
#include <QFile>
#include <QIcon>

// The pictures are compiled into the GUI library; a static library must
// register them itself.
static void registrarIconos()
{
    static const bool hecho = [] {
        Q_INIT_RESOURCE(iconos);
        return true;
    }();
    Q_UNUSED(hecho);
}

BarraHerramientas::BarraHerramientas(QWidget *parent)
    : QToolBar(parent)
{
    registrarIconos();
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
}

QAction *BarraHerramientas::agregarBoton(const QString &clave, const QString &texto, const QString &ayuda,
                                         const QString &icono)
{
    QAction *a = m_botones.value(clave);
    if (!a) {
        a = addAction(texto);
        m_botones.insert(clave, a);
        m_orden.append(clave);
        connect(a, &QAction::triggered, this, [this, clave] { emit botonPulsado(clave); });
    } else {
        a->setText(texto);
    }
    a->setObjectName(QStringLiteral("boton") + clave);
    a->setData(clave);
    a->setToolTip(ayuda.isEmpty() ? texto : ayuda);
    if (!icono.isEmpty()) {
        const QString ruta = QStringLiteral(":/iconos/") + icono + QStringLiteral(".png");
        if (QFile::exists(ruta))
            a->setIcon(QIcon(ruta));
    }
    return a;
}

QAction *BarraHerramientas::boton(const QString &clave) const
{
    return m_botones.value(clave);
}

void BarraHerramientas::setBotonVisible(const QString &clave, bool visible)
{
    if (QAction *a = m_botones.value(clave))
        a->setVisible(visible);
}

bool BarraHerramientas::botonVisible(const QString &clave) const
{
    const QAction *a = m_botones.value(clave);
    return a && a->isVisible();
}

QStringList BarraHerramientas::claves() const
{
    return m_orden;
}

void BarraHerramientas::pulsar(const QString &clave)
{
    QAction *a = m_botones.value(clave);
    if (a && a->isVisible() && a->isEnabled())
        a->trigger();
}
