#pragma once

#include <QLabel>
#include <QList>
#include <QStatusBar>

// A status bar of numbered text panels (1-based), as the menu window uses.
class BarraEstado : public QStatusBar
{
    Q_OBJECT
public:
    explicit BarraEstado(int paneles, QWidget *parent = nullptr);
    int paneles() const { return static_cast<int>(m_paneles.size()); }
    void setTexto(int panel, const QString &texto);
    QString texto(int panel) const;
    void setAyuda(int panel, const QString &ayuda);
    QLabel *panel(int panel) const;

private:
    QList<QLabel *> m_paneles;
};
