#pragma once

#include <QString>
#include <QStringList>

// What the updater (Updrun) tells the program. Started detached, with no
// console of its own on Windows, it has no one to tell why an update did
// not happen; it leaves the reason in "Updrun.log" (UTF-8) in the program's
// folder, and the program shows it at its next start and removes it.
namespace InformeActualizacion {

// The report's path in a program folder.
QString ruta(const QString &carpetaPrograma);

// Writes why an update stopped (its lines, each after the moment it is
// written), whole or not at all, in place of an older report; false when
// it could not be written.
bool escribir(const QString &carpetaPrograma, const QStringList &lineas);

// An update that ended well leaves no report: an older one goes.
void quitar(const QString &carpetaPrograma);

// The report the updater left, taken: its text (line breaks as "\n"), and
// the file is removed (renamed "Updrun.log.visto" where it cannot be), so
// that it is shown once. Empty when there is none.
QString tomar(const QString &carpetaPrograma);

} // namespace InformeActualizacion
