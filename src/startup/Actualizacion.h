#pragma once

#include <QString>

// Called once by the login after the session set-up: starts the updater and
// ends the program when the database holds a newer version; otherwise asks
// the database whether this version may run and starts the periodic check.
void VerificarActualizacion();

// Asks the database on a connection of its own whether this version may
// run; ends the program on an "Error" text, else (re)starts timerVersion.
void VerificarVersion(const QString &modulo, const QString &version);
