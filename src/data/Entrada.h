#pragma once

#include <QString>
#include <QVariant>

// Key filters on one typed character, by its Windows-1252 code (8 Backspace,
// 13 Enter, 27 Escape, 46 ".", 48-57 digits, 65-90 "A"-"Z", 97-122 "a"-"z",
// 209 "Ñ", 241 "ñ"). Setting the code to 0 discards the key; changing it
// types another character instead.
bool SoloDecimal(int &tecla);
int UnSoloPunto(const QString &textoActual, int &tecla);
void SoloEntero(int &tecla);
void Mayusculas(int &tecla);
void Minusculas(int &tecla);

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

// Windows-1252 <-> Unicode (code page of key codes, profile file, registry text).
namespace Windows1252 {
QChar aUnicode(unsigned char codigo);
int desdeUnicode(QChar c); // -1 when the character has no Windows-1252 code
QString decodificar(const QByteArray &bytes);
QByteArray codificar(const QString &texto); // characters without a code become "?"
} // namespace Windows1252
