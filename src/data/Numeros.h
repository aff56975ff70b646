#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Text to number with the program's rules: NULL or empty -> 0; "," dropped
// (thousands separators); then the leading number of what remains ("."
// decimal point whatever the locale, optional sign and exponent, "&H" hex,
// "&O" octal); no leading number -> 0.
double ValorNumerico(const QVariant &valor);
double ValorNumerico(const QString &valor);

// A number written as the statements carry it: up to 15 significant digits,
// no thousands separators, no trailing zeros, "." as decimal point
// (2.5, 12, 0, -0.125).
QString TextoNumero(double valor);

// A number typed in a box of a screen, read strictly (nothing dropped,
// nothing cut): blanks around it do not count, an empty box is 0; then
// digits with at most one decimal mark, a point or a comma (the comma a
// Spanish speaker types for the decimals; there is no thousands
// separator), no sign. A comma followed by exactly three digits is
// refused: "1,234" may be read as 1.234 or as 1234. At most `enteros`
// whole digits and `decimales` decimals (trailing zeros not counted; 0:
// a whole number). On success the number as statements carry it
// (2.5, 12, 0); otherwise nothing, and *error says why in Spanish, naming
// the box by `campo` (its caption).
std::optional<QString> NumeroDeCampo(const QString &texto, const QString &campo, int enteros, int decimales,
                                     QString *error);
