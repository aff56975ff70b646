#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Called once by the login after the session set-up: starts the updater and
// ends the program when the database holds a newer version; otherwise asks
// the database whether this version may run and starts the periodic check.
void VerificarActualizacion();

// At the start of the program: when the updater left a report of an update
// that did not happen (InformeActualizacion), shows it once (a message box
// through the message service) and removes it.
void MostrarInformeActualizacion();

// Asks the database on a connection of its own whether this version may
// run; ends the program on an "Error" text, else (re)starts timerVersion.
void VerificarVersion(const QString &modulo, const QString &version);

// The timer's event: VerificarVersion(Sesion.IdModulo, Sesion.Version).
void timerVersion_Timer();

// Starts the updater program with its argument list ("/s", "/m", "/u", "/c")
// and the user's password in its environment (Ajustes::VariableClaveIngreso),
// without a shell and without waiting; false when it could not be started.
// Tests install their own to capture the call (an empty function restores
// the real start).
using LanzadorActualizador =
    std::function<bool(const QString &programa, const QStringList &argumentos, const QString &clave)>;
void establecerLanzadorActualizador(LanzadorActualizador lanzador);

// True when the database's version is newer than ours: the texts compared
// character by character by character code.
bool VersionMasNueva(const QString &versionBd, const QString &versionPrograma);
