#pragma once

#include <QString>

#include <vector>

// Reads a finished Excel workbook back before it takes an older one's
// place: a library that could not write one of its work files (a full
// disk, a quota) may still close the workbook without an error, leaving
// parts empty or cut short.
namespace LibroXlsx {

// Checks the workbook at ruta as a program that opens it would: a zip
// whose every part inflates whole to the size and checksum its directory
// gives, with one sheet (xl/worksheets/sheetN.xml) per entry of filas,
// each a whole XML document holding that many rows. Empty when it is
// whole; otherwise why not, in Spanish, in words a user acts on.
QString comprobar(const QString &ruta, const std::vector<qint64> &filasPorHoja);

} // namespace LibroXlsx
