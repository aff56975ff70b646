#pragma once

#include <QString>

class QDate;
class QDateEdit;
class QDateTime;
class QTime;

// Every date the program shows is written here, in the regional short date
// the program puts in place ("dd-MMM-yyyy", en-US: 13-Dec-2026), so grids,
// date boxes, audit blocks, the menu's clock and printed maps read alike.
namespace Fechas {
// "13-Dec-2026"
QString dia(const QDate &fecha);
// The time of day on the 24-hour clock: "22:51:55".
QString hora(const QTime &hora);
// A moment: "13-Dec-2026 22:51:55" (list grids, printed maps).
QString momento(const QDateTime &momento);
// A moment on the 12-hour clock, as the editors' audit block shows who
// changed a record and when: "13-Dec-2026 10:51:55 PM".
QString momentoDoceHoras(const QDateTime &momento);
// A date box as the program's date boxes are: the date written as dia()
// writes it, a drop-down calendar in Spanish (month and day names, weeks
// from Monday).
void prepararCaja(QDateEdit *caja);
} // namespace Fechas
