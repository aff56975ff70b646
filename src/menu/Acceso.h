#pragma once

#include <QString>

#include <functional>

class Pantalla;

// Asks the database whether the user may use an option. When the answer is
// no and silencioso is false, shows "NO POSEE ACCESO A ESTA OPCION, ..."
// (caption "ERROR"). True when allowed.
bool VerificarPermiso(const QString &opcion, const QString &usuario, bool silencioso,
                      const QString &especial);

// Asks the database whether the option is closed at this time of day; when
// it is, shows the restricted-hours message and answers true.
bool VerificarRestringido(const QString &opcion);

// The restricted-hours message (three lines, single line feeds).
QString MensajeRestringido();

// The option code of the password change ("ZZZ").
QString CodigoCambioClave();

// Opens an option picked in the menu: the permission check ("ZZZ" goes on
// despite a denial), the restricted-hours check, then the menu hides and
// abrirPantalla(opcion) shows the option's screen; when it answers false
// (a code without a screen) the menu shows again, and when it fails control
// goes back to the menu.
void AbrirOpcion(Pantalla *menu, const QString &opcion, const std::function<bool(const QString &)> &abrirPantalla);
