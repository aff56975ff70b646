#pragma once

#include <QString>

class EntornoPrueba;
class fLogin;

// Helpers for tests that need a logged-in session or the login screen.
namespace Sesiones {

// Puts the six regional values the session set-up requires into the
// current user's settings, so a login goes through without ending.
void regionalRequerido();

// Writes Kavo.ini with one profile (position 0) that reaches the test's
// embedded database.
void perfilDemo(const EntornoPrueba &env);

// Runs the start-up routine with that command-line text and answers the
// login screen it shows (loaded and activated).
fLogin *arrancar(const QString &lineaComandos = QString());

// Logs a demo user in through the login screen, as a user would: the demo
// profile and the regional values are put in place first. Answers whether
// the menu window is shown afterwards.
bool ingresar(EntornoPrueba &env, const QString &usuario = QStringLiteral("admin"),
              const QString &clave = QStringLiteral("admin123"));

} // namespace Sesiones
