#pragma once

#include <QString>

#include <functional>

class frmMenu;
class Pantalla;

// Opens the screen of one menu option; the menu is already hidden.
using AbrirPantalla = std::function<void(frmMenu *menu)>;

// The screen of an option code, from the one table that maps option codes
// to screens; empty when the code has none.
AbrirPantalla PantallaDeOpcion(const QString &codigo);

// Shows a screen opened from the menu, not modal: sets its Tag and caption
// when given, and makes the menu the window that gets control back when the
// screen closes.
void MostrarDesdeMenu(frmMenu *menu, Pantalla *pantalla, const QString &tag = QString(),
                      const QString &titulo = QString());
