#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class Grilla;
class QWidget;
namespace Dialogos {
class Progreso;
}

// Location labels: a PDF of labels, each with the location number as a
// Code 128 barcode (drawn as vectors), the number in text and the line
// "warehouse / rack / level-section-partition". Pages are written one after
// another, so memory does not grow with the number of labels.
namespace Etiquetas {

enum class Formato {
    A4_3x8,       // sheet of 24 labels, A4
    A4_2x5,       // sheet of 10 labels, A4
    Carta_3x8,    // sheet of 24 labels, Letter
    Carta_2x5,    // sheet of 10 labels, Letter
    Rollo100x50,  // one 100 x 50 mm label per page (label printers)
};
int porPagina(Formato f);
QString descripcion(Formato f); // as the options dialog lists it

struct Etiqueta
{
    QString numero;  // the location number, also in the barcode
    QString detalle; // "AL001 / RACK A / 1-2-1"
};

enum class Resultado { Hecho, Cancelado, Error };

// Writes cuantas labels (etiqueta(i) gives the i-th) to ruta; a cancelled
// or failed run leaves no file.
Resultado escribirPdf(const QString &ruta, Formato formato, qint64 cuantas,
                      const std::function<Etiqueta(qint64)> &etiqueta, Dialogos::Progreso &progreso,
                      QString *error);

// A location's code within its rack, as its label prints it:
// "level-section-partition" ("1-2-1").
QString codigoUbicacion(QStringView nivel, QStringView tramo, QStringView particion);

// The label of a row of a location grid (columns "Numero",
// "Infraestructura", "Nivel", "Tramo", "Particion").
Etiqueta deFila(const Grilla &g, int fila, const QString &codigoAlmacen);
// The warehouse code of a location list's caption "Ubicaciones - [code] [name]".
QString codigoDeTitulo(const QString &titulo);

struct Opciones
{
    Formato formato = Formato::A4_3x8;
    bool soloSeleccionadas = false; // otherwise every row shown
};
// Tests answer the options dialog: true = "Aceptar".
using SelectorOpciones = std::function<bool(Opciones &)>;
void establecerSelectorOpciones(SelectorOpciones s);

// "Imprimir etiquetas...": asks the layout and the rows (the selected ones
// or all shown), the file, and writes it with a progress dialog. True when
// written.
bool imprimir(Grilla *g, const QString &codigoAlmacen);

} // namespace Etiquetas
