#include "controls/Fechas.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDateTime>
#include <QLocale>

namespace {

// The regional settings the session puts in place (en-US, short date
// "dd-MMM-yyyy"): the month abbreviation is theirs, on any machine.
const QLocale &regional()
{
    static const QLocale enUs(QLocale::English, QLocale::UnitedStates);
    return enUs;
}

const QString formatoDia = QStringLiteral("dd-MMM-yyyy");

} // namespace

namespace Fechas {

QString dia(const QDate &fecha)
{
    return regional().toString(fecha, formatoDia);
}

QString hora(const QTime &h)
{
    return regional().toString(h, QStringLiteral("HH:mm:ss"));
}

QString momento(const QDateTime &m)
{
    return dia(m.date()) + u' ' + hora(m.time());
}

QString momentoDoceHoras(const QDateTime &m)
{
    return dia(m.date()) + u' ' + regional().toString(m.time(), QStringLiteral("hh:mm:ss AP"));
}

void prepararCaja(QDateEdit *caja)
{
    caja->setLocale(regional());
    caja->setDisplayFormat(formatoDia);
    caja->setCalendarPopup(true);
    QCalendarWidget *calendario = caja->calendarWidget();
    calendario->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    calendario->setFirstDayOfWeek(Qt::Monday);
    calendario->setGridVisible(true);
}

} // namespace Fechas
