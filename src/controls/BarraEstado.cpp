#include "controls/BarraEstado.h"

BarraEstado::BarraEstado(int paneles, QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 1; i <= paneles; ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("Panel%1").arg(i));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        addPermanentWidget(l, i <= 2 ? 1 : 0);
        m_paneles.append(l);
    }
}

QLabel *BarraEstado::panel(int panel) const
{
    return (panel >= 1 && panel <= m_paneles.size()) ? m_paneles.at(panel - 1) : nullptr;
}

void BarraEstado::setTexto(int panel, const QString &texto)
{
    if (auto *l = this->panel(panel))
        l->setText(texto);
}

QString BarraEstado::texto(int panel) const
{
    auto *l = this->panel(panel);
    return l ? l->text() : QString();
}

void BarraEstado::setAyuda(int panel, const QString &ayuda)
{
    if (auto *l = this->panel(panel))
        l->setToolTip(ayuda);
}
