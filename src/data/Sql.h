#pragma once

#include <QString>

// The two ways a value enters a statement. Every statement of the program is
// built with them; nothing else is spliced into statement text.
namespace Sql {

// A text literal: single quotes around the value, inner quotes doubled.
// Sql::texto("O'Hara") == "'O''Hara'".
QString texto(const QString &valor);

// The inside of a text literal (quotes doubled, no surrounding quotes), for
// statements whose fixed text already holds the quotes.
QString dentroDeComillas(const QString &valor);

// A bare number: an optional sign, digits, an optional point and digits.
// Anything else (blanks, letters, a second point, an empty value) is refused
// with ErrorBd (NumeroError::ValorNoNumerico) before anything is sent.
QString numero(const QString &valor);

} // namespace Sql
