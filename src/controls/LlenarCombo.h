#pragma once

#include <QString>

class TDBCombo;

// Fills a two-column drop-down from the answer of a statement: the list is
// emptied (text and Tag cleared, column 1 hidden), then, with a connection
// of its own (AbrirConexion("", 0) ... CerrarConexion, also on error), one
// row per answer row: the text column's value, ";", the code column's value
// (a NULL contributes nothing). No row is selected afterwards.
void LlenarCombo(TDBCombo *lista, const QString &columnaTexto, const QString &columnaCodigo,
                 const QString &sentencia);
