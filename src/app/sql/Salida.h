#pragma once

#include "data/Resultado.h"

#include <QString>

// How tarvixwms-sql writes an answer.
namespace Salida {

// The text of one value: NULL as "NULL" (tabla) or nothing (CSV), bytes as
// 0x followed by hexadecimal digits, the rest as the program shows values.
QString textoValor(const QVariant &valor, bool csv);

// Aligned columns: a header line, a line of dashes, one line per row
// (numbers to the right), then the number of rows. A statement without an
// answer gives "(sin filas)".
QString tabla(const Resultado &r);

// RFC 4180: a header line and one line per row, CRLF at the end of each; a
// field holding a comma, a double quote, CR or LF goes between double
// quotes with its quotes doubled. A statement without an answer gives
// nothing.
QString csv(const Resultado &r);

} // namespace Salida
