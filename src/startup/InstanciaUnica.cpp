#include "startup/InstanciaUnica.h"

#include "data/Ajustes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

#ifndef Q_OS_WIN
#include <csignal>
#include <cstring>
#include <unistd.h>
#endif

namespace {
// Lock files held by this process as its own copy.
QSet<QString> &propias()
{
    static QSet<QString> s;
    return s;
}

#ifndef Q_OS_WIN
// A copy stopped by a signal (the session ends, kill, Ctrl+C) runs no
// destructor: the handler removes its lock file itself, then lets the
// signal end the process as it would have. Only calls a signal handler may
// make: the path is kept ready as bytes.
char rutaParaSenal[4096];

extern "C" void soltarAlTerminar(int senal)
{
    if (rutaParaSenal[0] != '\0')
        ::unlink(rutaParaSenal);
    std::signal(senal, SIG_DFL);
    ::raise(senal);
}

void soltarConSenales(const QString &ruta)
{
    const QByteArray nativa = QFile::encodeName(ruta);
    if (nativa.size() >= qsizetype(sizeof(rutaParaSenal)))
        return;
    std::memcpy(rutaParaSenal, nativa.constData(), size_t(nativa.size()) + 1);
    for (const int senal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        struct sigaction a{};
        a.sa_handler = soltarAlTerminar;
        sigemptyset(&a.sa_mask);
        a.sa_flags = SA_RESETHAND;
        struct sigaction antes{};
        // A signal ignored by whoever started the program stays ignored.
        if (::sigaction(senal, nullptr, &antes) == 0 && antes.sa_handler != SIG_IGN)
            ::sigaction(senal, &a, nullptr);
    }
}

void noSoltarConSenales()
{
    rutaParaSenal[0] = '\0';
}
#endif

// Removes the lock files of copies that are gone (killed outright, or
// from before the signals were handled), so that none pile up.
void limpiarHuerfanos(const QDir &carpeta)
{
    const auto archivos = carpeta.entryInfoList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &f : archivos) {
        if (propias().contains(f.absoluteFilePath()))
            continue;
        QLockFile l(f.absoluteFilePath());
        l.setStaleLockTime(0);
        if (l.tryLock(0))
            l.unlock(); // taking a stale lock removes it; unlocking, the file
    }
}
} // namespace

QString CarpetaInstancias()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return Ajustes::valor("TARVIXWMS_INSTANCE_DIR", QStringLiteral("InstanceDir"),
                          QDir(cache).filePath(QStringLiteral("TarvixWMS/instancias")));
}

InstanciaUnica::InstanciaUnica()
{
    const QString carpeta = CarpetaInstancias();
    QDir().mkpath(carpeta);
    m_ruta = QDir(carpeta).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".lock"));
    m_bloqueo = std::make_unique<QLockFile>(m_ruta);
    // Held for the life of the program: never stale by age, only when the
    // process that holds it is gone.
    m_bloqueo->setStaleLockTime(0);
#ifndef Q_OS_WIN
    // Ready before the file exists: a signal at any moment after finds it.
    soltarConSenales(m_ruta);
#endif
    if (m_bloqueo->tryLock(0)) {
        propias().insert(QFileInfo(m_ruta).absoluteFilePath());
    } else {
#ifndef Q_OS_WIN
        noSoltarConSenales();
#endif
        m_bloqueo.reset();
    }
    limpiarHuerfanos(QDir(carpeta));
}

InstanciaUnica::~InstanciaUnica()
{
    if (m_bloqueo) {
#ifndef Q_OS_WIN
        noSoltarConSenales();
#endif
        propias().remove(QFileInfo(m_ruta).absoluteFilePath());
        m_bloqueo->unlock();
    }
}

bool InstanciaUnica::tomada() const
{
    return m_bloqueo != nullptr;
}

bool OtraInstanciaEnEjecucion()
{
    const QDir carpeta(CarpetaInstancias());
    limpiarHuerfanos(carpeta);
    const auto archivos = carpeta.entryInfoList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &f : archivos) {
        if (propias().contains(f.absoluteFilePath()))
            continue;
        QLockFile l(f.absoluteFilePath());
        l.setStaleLockTime(0);
        if (l.tryLock(0)) {
            l.unlock(); // its copy ended just now
            continue;
        }
        if (l.error() == QLockFile::LockFailedError)
            return true;
    }
    return false;
}
