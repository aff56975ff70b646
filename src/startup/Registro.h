#pragma once

#include <QString>
#include <QVariant>

// The current user's settings store: the real registry on Windows, a file of
// our own elsewhere (Ajustes::archivoRegistro()). Root keys other than the
// current user's are not used by the program.
enum class RaizRegistro { UsuarioActual };

// A text value (up to its first NUL), a 32-bit number, or an invalid
// QVariant for any other type, a missing value or a missing key.
QVariant LeerRegistro(RaizRegistro raiz, const QString &ruta, const QString &nombre);
// Writes the value as text with surrounding blanks removed, creating the
// key when missing. Returns false when it could not be written, and then
// puts why in motivo (in Spanish, as the file writer tells it: a full disk,
// no permission, ...) when one is given.
bool EscribirRegistro(RaizRegistro raiz, const QString &ruta, const QString &nombre, const QString &valor,
                      QString *motivo = nullptr);

// valor, or porDefecto when valor is NULL.
QVariant SiNulo(const QVariant &valor, const QVariant &porDefecto);
