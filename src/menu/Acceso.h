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

// What the menu says of an option of the module that has no screen in
// this program (an option of another module's client): an information box.
QString MensajeNoDisponible();

// Opens an option picked in the menu: the permission check ("ZZZ" goes on
// despite a denial), the restricted-hours check, then the menu hides and
// abrirPantalla shows the option's screen; when it fails control goes back
// to the menu. An option without a screen here (abrirPantalla empty) says
// so (MensajeNoDisponible) and the menu stays.
void AbrirOpcion(Pantalla *menu, const QString &opcion, const std::function<void()> &abrirPantalla);
