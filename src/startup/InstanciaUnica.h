#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Marks this copy of the program as running for the current user while the
// object lives: a lock file of its own in a per-user folder. A copy that
// ends, normally or by a crash, leaves nothing that counts as running: one
// stopped by a signal (SIGTERM, SIGINT, SIGHUP, SIGQUIT) removes its file
// on the way out, and the files of copies killed outright are removed by
// the next copy that starts. The start-up creates one for the life of the
// program.
class InstanciaUnica
{
public:
    InstanciaUnica();
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica &) = delete;
    InstanciaUnica &operator=(const InstanciaUnica &) = delete;

    // False when the lock could not be taken (folder not writable).
    bool tomada() const;

private:
    std::unique_ptr<QLockFile> m_bloqueo;
    QString m_ruta;
};

// True when another copy of this program runs for the current user. Lock
// files left by copies that are no longer running are removed on the way.
bool OtraInstanciaEnEjecucion();

// The per-user folder of the lock files (TARVIXWMS_INSTANCE_DIR /
// InstanceDir, default a folder of the user's cache location).
QString CarpetaInstancias();
