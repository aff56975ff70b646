#pragma once

// The processor time the calling thread has used so far, in milliseconds:
// what a measurement counts on a machine shared with other work (the waits
// for the processor left out). On Windows in the scheduler's steps (about
// 16 ms).
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <ctime>
#endif

inline double tiempoCpuHiloMs()
{
#ifdef Q_OS_WIN
    FILETIME creado, terminado, nucleo, usuario;
    if (!GetThreadTimes(GetCurrentThread(), &creado, &terminado, &nucleo, &usuario))
        return 0;
    const auto centenasNs = [](const FILETIME &f) { return (quint64(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
    return double(centenasNs(nucleo) + centenasNs(usuario)) / 1e4;
#else
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
#endif
}
