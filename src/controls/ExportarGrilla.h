#pragma once

#include <QString>

class Grilla;
namespace Dialogos {
class Progreso;
}

// Writes the rows a grid shows, in the order shown, with its visible
// columns (the narrow column 0 left out) to a file. The file is written
// under a temporary name beside the destination and renamed when complete,
// so a cancelled or failed export leaves nothing behind (and an older file
// of that name untouched).
namespace ExportarGrilla {

enum class Resultado { Hecho, Cancelado, Error };

// Excel workbook (.xlsx), written row by row in constant memory: header row
// bold and frozen; number columns as numbers with the column's format,
// date columns as dates, tick columns as true/false, other cells as text.
// More rows than a sheet holds go on to further sheets.
Resultado excel(const Grilla &g, const QString &ruta, Dialogos::Progreso &progreso, QString *error);

// Text in UTF-8 with a byte-order mark, one line per row, the header first,
// fields split by separador; cells as held, ticks as "Si"/"No".
Resultado csv(const Grilla &g, const QString &ruta, const QString &separador,
              Dialogos::Progreso &progreso, QString *error);

} // namespace ExportarGrilla
