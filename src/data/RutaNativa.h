#pragma once

#include <QByteArray>
#include <QString>

// A path in the form a raw system call takes it.
namespace RutaNativa {

// A path for the wide Win32 file calls (CreateFileW, MoveFileExW,
// _wsopen_s...): backslashes, and an absolute path of 248 characters or more
// (the most a folder's path may hold) cleaned and under the long-path
// prefix, "\\?\C:\..." or "\\?\UNC\server\share\...", which lifts that
// limit. A relative path, or one already under a prefix, keeps its form.
// Text work only, the same on every system.
QString win32(const QString &ruta);

// A path for a C library that opens it through the C runtime's narrow
// calls (fopen, _open, stat): on Windows in the ANSI code page, or as the
// short (8.3) name when that code page cannot hold it; elsewhere as the
// file system takes it (UTF-8). Empty when nothing names it so. Backslashes
// on Windows.
QByteArray crt(const QString &ruta);

#ifdef Q_OS_WIN
// The text of a QString that outlives the call, as the wide calls take it.
inline const wchar_t *ancho(const QString &ruta)
{
    return reinterpret_cast<const wchar_t *>(ruta.utf16());
}
#endif

} // namespace RutaNativa
