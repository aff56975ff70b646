#pragma once

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

// Whether this process runs as the superuser, whom the owner's permission
// bits do not bind. Windows has no such user: there a file's permissions
// through Qt are its read-only attribute, and a folder's are access lists
// Qt does not change.
inline bool esSuperusuario()
{
#ifdef Q_OS_WIN
    return false;
#else
    return ::geteuid() == 0;
#endif
}
