#pragma once

#include <QString>
#include <QStringList>

// Start-up of the program (module General).

// The values of the three command-line switches; empty when absent.
struct ParametrosLinea
{
    QString usuario; // "-u" / "/u"
    QString clave;   // "-p" / "/p"
    QString conexion; // "-c" / "/c": profile position in the login list, from 0
};

// Cuts the whole command-line text (without the program path) into words at
// every single space: two spaces in a row give an empty word.
QStringList CortarLineaComandos(const QString &lineaComandos);

// Reads the switches from the words of the command line: a switch (any
// letter case) takes the next word as its value, whatever it holds, and that
// word is not looked at again; a switch given twice keeps its last value; a
// switch that is the last word gets the empty value; other words are ignored.
ParametrosLinea LeerLineaComandos(const QString &lineaComandos);

// The login screen's window caption for the session's version.
QString TituloLogin();

// The program's module label.
QString NombreModulo();

// The start-up routine: fixes the module code, reads the command line into
// Sesion, fixes the version, shows the updater's report of an update that
// did not happen (once), and shows the login screen modeless. Without a
// "-p" switch the password comes from the updater's environment variable
// (Ajustes::VariableClaveIngreso), which is removed from the environment.
void IniciarPrograma(const QString &lineaComandos);
