#pragma once

// For the life of the scope no file of this process may grow beyond
// `bytes` (RLIMIT_FSIZE), as on a nearly full disk: a write past it fails
// with EFBIG instead of ending the process (SIGXFSZ ignored). Files written
// before keep their size. POSIX only.

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>

class LimiteArchivo
{
public:
    explicit LimiteArchivo(quint64 bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_antes);
        rlimit nuevo = m_antes;
        nuevo.rlim_cur = rlim_t(bytes);
        m_puesto = setrlimit(RLIMIT_FSIZE, &nuevo) == 0;
    }
    ~LimiteArchivo() { setrlimit(RLIMIT_FSIZE, &m_antes); }
    LimiteArchivo(const LimiteArchivo &) = delete;
    LimiteArchivo &operator=(const LimiteArchivo &) = delete;

    bool puesto() const { return m_puesto; }

private:
    rlimit m_antes{};
    bool m_puesto = false;
};
#else
// Windows has no per-process file-size limit: the limit is never in place
// (puesto() is false), and the tests that need it are skipped there.
class LimiteArchivo
{
public:
    explicit LimiteArchivo(quint64) {}
    bool puesto() const { return false; }
};
#endif

// In a test function: the limit must be in place (on Windows, where it
// cannot be, the case is skipped and says why).
#ifdef Q_OS_WIN
#define LIMITE_PUESTO(limite)                                                                                     \
    do {                                                                                                          \
        if (!(limite).puesto())                                                                                   \
            QSKIP("Windows has no per-process file-size limit: the full disk is tried on Linux");                 \
    } while (false)
#else
#define LIMITE_PUESTO(limite) QVERIFY((limite).puesto())
#endif
