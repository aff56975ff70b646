#include "controls/Colocacion.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QHash<QString, QRect> &recordadas()
{
    static QHash<QString, QRect> r;
    return r;
}

QScreen *pantallaDe(const QWidget *llamador)
{
    if (llamador && llamador->isVisible())
        if (QScreen *s = llamador->screen())
            return s;
    if (QScreen *s = QGuiApplication::screenAt(QCursor::pos()))
        return s;
    return QGuiApplication::primaryScreen();
}

// The rectangle moved (and cut) to lie inside area.
QRect dentro(QRect r, const QRect &area)
{
    r.setWidth(std::min(r.width(), area.width()));
    r.setHeight(std::min(r.height(), area.height()));
    r.moveLeft(std::clamp(r.left(), area.left(), area.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), area.top(), area.bottom() - r.height() + 1));
    return r;
}

} // namespace

namespace Colocacion {

void colocar(QWidget *ventana, const QWidget *llamador)
{
    // a window that opens maximised (or full screen) takes the whole screen
    // as its own; moving or sizing it would undo that
    if (ventana->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const auto it = recordadas().constFind(ventana->objectName());
    if (it != recordadas().cend() && !ventana->objectName().isEmpty()) {
        if (QScreen *s = QGuiApplication::screenAt(it->center())) {
            const QRect r = dentro(*it, s->availableGeometry());
            if (r.size() != ventana->size())
                ventana->resize(r.size());
            ventana->move(r.topLeft());
            return;
        }
    }
    QScreen *s = pantallaDe(llamador);
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    QRect r(QPoint(0, 0), ventana->size());
    r.moveCenter(area.center());
    r = dentro(r, area);
    if (r.size() != ventana->size())
        ventana->resize(r.size());
    ventana->move(r.topLeft());
}

void recordar(const QWidget *ventana)
{
    if (!ventana->objectName().isEmpty() && ventana->isVisible())
        recordadas().insert(ventana->objectName(), QRect(ventana->pos(), ventana->size()));
}

void olvidar()
{
    recordadas().clear();
}

} // namespace Colocacion
