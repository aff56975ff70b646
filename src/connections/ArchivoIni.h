#pragma once

#include <QList>
#include <QString>

// The profile-string primitives over an INI file in Windows-1252.
//
// LeerIni: the value of key in section, or porDefecto when the file, the
// section or the key is missing; names without regard to case; surrounding
// blanks are not part of a value; a key with an empty value reads as empty;
// a value is cut to its first 254 characters.
QString LeerIni(const QString &archivo, const QString &seccion, const QString &clave, const QString &porDefecto);

// EscribirIni: CR and LF in the value become blanks; an existing key is
// replaced in place, a new key is appended to its section, a new section is
// appended at the end of the file, a missing file is created. The file is
// replaced whole through a temporary file, so a failed write leaves the old
// file as it was. Returns false (and leaves the reason in error) when the
// write failed.
bool EscribirIni(const QString &archivo, const QString &seccion, const QString &clave, const QString &valor,
                 QString *error = nullptr);

// One value to write: section, key, value.
struct ValorIni
{
    QString seccion;
    QString clave;
    QString valor;
};

// Writes several values, in order, with the rules of EscribirIni, and
// replaces the file once: all of them land or none (a refused name or a
// failed write leaves the file as it was).
bool EscribirIni(const QString &archivo, const QList<ValorIni> &valores, QString *error = nullptr);
