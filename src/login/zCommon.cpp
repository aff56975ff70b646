#include "login/zCommon.h"

#include <QPointer>
#include <QTimer>

QPixmap ListaImagenes::imagen(int indice) const
{
    if (indice < 1 || indice > m_imagenes.size() || m_imagenes.at(indice - 1).isNull())
        return QPixmap(QStringLiteral(":/logos/sin-logo.png"));
    return m_imagenes.at(indice - 1);
}

void ListaImagenes::agregar(const QPixmap &imagen, const QString &clave)
{
    m_imagenes.append(imagen);
    m_claves.append(clave);
}

void ListaImagenes::poner(int indice, const QPixmap &imagen, const QString &clave)
{
    if (indice < 1)
        return;
    while (m_imagenes.size() < indice) {
        m_imagenes.append(QPixmap());
        m_claves.append(QString());
    }
    m_imagenes[indice - 1] = imagen;
    m_claves[indice - 1] = clave;
}

QString ListaImagenes::clave(int indice) const
{
    return (indice >= 1 && indice <= m_claves.size()) ? m_claves.at(indice - 1) : QString();
}

void ListaImagenes::limpiar()
{
    m_imagenes.clear();
    m_claves.clear();
}

namespace {
QPointer<zCommon> unico;
}

zCommon *zCommon::instancia()
{
    if (!unico)
        unico = new zCommon();
    return unico;
}

void zCommon::destruir()
{
    delete unico.data();
}

QList<QPixmap> zCommon::iconosIncorporados()
{
    QList<QPixmap> r;
    for (int i = 1; i <= 26; ++i)
        r.append(QPixmap(QStringLiteral(":/logos/logo%1.png").arg(i, 2, 10, QLatin1Char('0'))));
    return r;
}

zCommon::zCommon()
    : QWidget(nullptr)
    , timerVersion(new QTimer(this))
{
    setObjectName(QStringLiteral("zCommon"));
    timerVersion->setObjectName(QStringLiteral("timerVersion"));
    timerVersion->setInterval(0);
    for (const QPixmap &p : iconosIncorporados())
        ListaDeIconos.agregar(p);
}
