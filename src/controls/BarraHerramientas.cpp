#include "controls/BarraHerramientas.h"

#include <QAction>
#include <QFile>
#include <QHelpEvent>
#include <QIcon>
#include <QKeySequence>
#include <QToolButton>
#include <QToolTip>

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
    // Alt and the key's letter presses the button from anywhere in its
    // window; its tooltip says so (see event()).
    if (clave.size() == 1 && clave[0] >= u'A' && clave[0] <= u'Z') {
        a->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_A + (clave[0].unicode() - u'A'))));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    if (QWidget *w = widgetForAction(a))
        w->installEventFilter(this);
    if (!icono.isEmpty()) {
        const QString ruta = QStringLiteral(":/iconos/") + icono + QStringLiteral(".png");
        if (QFile::exists(ruta))
            a->setIcon(QIcon(ruta));
    }
    return a;
}

QString BarraHerramientas::ayudaMostrada(const QAction *a)
{
    if (!a)
        return {};
    if (!a->isEnabled() || a->shortcut().isEmpty())
        return a->toolTip();
    return a->toolTip() + QStringLiteral(" (") + a->shortcut().toString(QKeySequence::NativeText) + u')';
}

bool BarraHerramientas::eventFilter(QObject *objeto, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *boton = qobject_cast<QToolButton *>(objeto);
        if (boton && boton->defaultAction()) {
            const auto *ayuda = static_cast<QHelpEvent *>(event);
            QToolTip::showText(ayuda->globalPos(), ayudaMostrada(boton->defaultAction()), boton);
            return true;
        }
    }
    return QToolBar::eventFilter(objeto, event);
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
