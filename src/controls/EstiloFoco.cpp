#include "controls/EstiloFoco.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

class Estilo : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement elemento, const QStyleOption *opcion, QPainter *p,
                     const QWidget *w) const override
    {
        QProxyStyle::drawControl(elemento, opcion, p, w);
        switch (elemento) {
        case CE_PushButton:
        case CE_CheckBox:
        case CE_RadioButton:
            marcar(opcion, p, w);
            break;
        default:
            break;
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *opcion, QPainter *p,
                            const QWidget *w) const override
    {
        QProxyStyle::drawComplexControl(control, opcion, p, w);
        if (control == CC_ComboBox || control == CC_ToolButton)
            marcar(opcion, p, w);
    }

private:
    // A frame just inside the control: dark on a light background, light
    // on a dark one.
    static void marcar(const QStyleOption *opcion, QPainter *p, const QWidget *w)
    {
        if (!(opcion->state & State_HasFocus) || !w || !w->hasFocus())
            return;
        const QColor fondo = opcion->palette.color(QPalette::Window);
        const QColor tinta = fondo.lightness() > 110 ? QColor(0, 0, 160) : QColor(255, 255, 120);
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(QPen(tinta, 2, Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(opcion->rect).adjusted(2, 2, -2, -2));
        p->restore();
    }
};

} // namespace

namespace EstiloFoco {

void instalar()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || dynamic_cast<Estilo *>(QApplication::style()))
        return;
    // the style in force underneath (the proxy takes it over)
    QApplication::setStyle(new Estilo(QApplication::style()->name()));
}

} // namespace EstiloFoco
