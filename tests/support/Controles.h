#pragma once

#include "controls/Mensajes.h"

#include <QList>
#include <QString>
#include <QStringList>

class Grilla;
class QWidget;

// Reading and driving a screen's controls in tests, as a user sees and
// touches them.

// The data rows of a grid (row 1 on), each row its cells joined by '|'.
// filasGrilla: the visible columns 1..n, each cell as drawn (its column's
// format applied). filasGrillaTodas: every column 1..n, hidden ones
// included, each cell as stored. In both, a check cell reads "X" when
// ticked and "-" when not.
QStringList filasGrilla(const Grilla *g);
QStringList filasGrillaTodas(const Grilla *g);
// Header texts of the visible columns 1..n.
QStringList encabezadosGrilla(const Grilla *g);

// The objectNames of the controls the Tab key visits on a screen, from the
// first one, once round (visible, enabled, taking Tab focus).
QStringList ordenTabulacion(QWidget *pantalla);

// Clicks the button with that key on the screen's toolbar ("Toolbar1").
// Answers false (with a warning) when there is no such visible, enabled button.
bool pulsarBoton(QWidget *pantalla, const QString &clave);

// Double-clicks data row fila (grid numbering, 1 = first data row) on its
// first visible column that is not a check column.
void dobleClicFila(Grilla *g, int fila);

// Clicks a check cell (toggles its tick).
void clicCelda(Grilla *g, int fila, int col);
// Clicks a check cell when its tick is not already as wanted.
void marcarCelda(Grilla *g, int fila, int col, bool marcada = true);

// Message boxes as "caption|text", in the order shown.
QStringList textosCajas(const QList<Mensajes::Caja> &cajas);
