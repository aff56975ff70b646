#include "startup/InstanciaUnica.h"

#include "data/Ajustes.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

namespace {
// Lock files held by this process as its own copy.
QSet<QString> &propias()
{
    static QSet<QString> s;
    return s;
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
    if (m_bloqueo->tryLock(0))
        propias().insert(QFileInfo(m_ruta).absoluteFilePath());
    else
        m_bloqueo.reset();
}

InstanciaUnica::~InstanciaUnica()
{
    if (m_bloqueo) {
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
    const auto archivos = carpeta.entryInfoList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden);
    bool otra = false;
    for (const QFileInfo &f : archivos) {
        if (propias().contains(f.absoluteFilePath()))
            continue;
        QLockFile l(f.absoluteFilePath());
        l.setStaleLockTime(0);
        if (l.tryLock(0)) {
            l.unlock(); // left by a copy that is gone: taking it removed it
            continue;
        }
        if (l.error() == QLockFile::LockFailedError)
            otra = true;
    }
    return otra;
}
