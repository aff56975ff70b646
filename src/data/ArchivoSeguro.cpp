#include "data/ArchivoSeguro.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QLatin1String Prefijo(".escribiendo-");
const QLatin1String Sufijo(".tmp");

QString carpetaDe(const QString &ruta)
{
    return QFileInfo(ruta).absolutePath();
}

QString nombreAlAzar()
{
    static const char letras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString r = Prefijo;
    for (int i = 0; i < 6; ++i)
        r += QLatin1Char(letras[QRandomGenerator::global()->bounded(int(sizeof(letras) - 1))]);
    return r + Sufijo;
}

const QString &textoDiscoLleno()
{
    static const QString t = QStringLiteral("no se pudo escribir el archivo (¿disco lleno?)");
    return t;
}

#ifndef Q_OS_WIN
// A file whose size would pass the process's limit is then refused with
// EFBIG (told as a full disk) instead of ending the program.
void sinSenalDeTamano()
{
    static std::once_flag una;
    std::call_once(una, [] { std::signal(SIGXFSZ, SIG_IGN); });
}
#endif

} // namespace

ArchivoSeguro::ArchivoSeguro(const QString &ruta)
    : m_ruta(ruta)
{
}

ArchivoSeguro::~ArchivoSeguro()
{
    descartar();
}

QString ArchivoSeguro::motivo(int numero, const QString &ruta, bool alCrear)
{
    if (QFileInfo(ruta).isDir())
        return QStringLiteral("ya hay una carpeta con ese nombre");
    if (!QFileInfo(carpetaDe(ruta)).isDir())
        return QStringLiteral("la carpeta no existe");
    switch (numero) {
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return textoDiscoLleno();
    case EACCES:
    case EPERM:
#ifdef EROFS
    case EROFS:
#endif
        return alCrear ? QStringLiteral("no tiene permiso para escribir en esa carpeta")
                       : QStringLiteral("no tiene permiso para escribir el archivo");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("la carpeta no existe");
    case EIO:
        return QStringLiteral("no se pudo escribir el archivo (error de lectura o escritura del disco)");
    default:
        return alCrear ? QStringLiteral("no se pudo crear el archivo") : QStringLiteral("no se pudo escribir el archivo");
    }
}

void ArchivoSeguro::fallar(const QString &motivo)
{
    if (!m_fallo) {
        m_fallo = true;
        m_error = motivo;
        setErrorString(motivo);
    }
}

void ArchivoSeguro::limpiarCarpeta(const QString &carpeta)
{
    const QDir d(carpeta);
    const QDateTime haceUnaHora = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QStringList nuestros =
        d.entryList({Prefijo + QLatin1String("??????") + Sufijo}, QDir::Files | QDir::Hidden | QDir::System);
    // The name earlier builds gave a workbook being written: empty until
    // it was finished, so only an empty one left for an hour is taken for
    // abandoned.
    const QStringList anteriores =
        d.entryList({QStringLiteral(".exportando-??????.xlsx")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : anteriores) {
        const QFileInfo f(d.filePath(n));
        if (f.size() == 0 && f.lastModified().toUTC() < haceUnaHora)
            QFile::remove(f.filePath());
    }
    for (const QString &n : nuestros) {
        const QString ruta = d.filePath(n);
#ifdef Q_OS_WIN
        QFile::remove(ruta); // refused while the copy that writes it has it open
#else
        const QByteArray nativa = QFile::encodeName(ruta);
        const int fd = ::open(nativa.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat abierto, enCarpeta;
        // The writer holds its lock from creation to the end: a file no
        // one holds is abandoned.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &abierto) == 0 && S_ISREG(abierto.st_mode)
            && ::lstat(nativa.constData(), &enCarpeta) == 0 && enCarpeta.st_dev == abierto.st_dev
            && enCarpeta.st_ino == abierto.st_ino)
            ::unlink(nativa.constData());
        ::close(fd);
#endif
    }
}

bool ArchivoSeguro::abrir()
{
    descartar();
    m_error.clear();
    m_fallo = false;
    if (QFileInfo(m_ruta).isDir()) {
        fallar(QStringLiteral("ya hay una carpeta con ese nombre"));
        return false;
    }
    const QString carpeta = carpetaDe(m_ruta);
    if (!QFileInfo(carpeta).isDir()) {
        fallar(QStringLiteral("la carpeta no existe"));
        return false;
    }
    limpiarCarpeta(carpeta);
#ifndef Q_OS_WIN
    sinSenalDeTamano();
#endif
    for (int intento = 0; intento < 100; ++intento) {
        const QString temporal = carpeta + QLatin1Char('/') + nombreAlAzar();
#ifdef Q_OS_WIN
        int fd = -1;
        const errno_t e = _wsopen_s(&fd, reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(temporal).utf16()),
                                    _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                                    _S_IREAD | _S_IWRITE);
        if (e == EEXIST)
            continue;
        if (e != 0) {
            fallar(motivo(e, m_ruta, true));
            return false;
        }
#else
        const QByteArray nativa = QFile::encodeName(temporal);
        const int fd = ::open(nativa.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            fallar(motivo(errno, m_ruta, true));
            return false;
        }
        // Held until the file is confirmed or dropped; the cleaning of the
        // folder by another copy waits for it. A name that copy took for
        // abandoned between the creation and the lock is not ours any more.
        struct stat abierto, enCarpeta;
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &abierto) != 0 || ::lstat(nativa.constData(), &enCarpeta) != 0
            || enCarpeta.st_dev != abierto.st_dev || enCarpeta.st_ino != abierto.st_ino) {
            ::close(fd);
            continue;
        }
        // An older file keeps its permissions.
        struct stat anterior;
        if (::stat(QFile::encodeName(m_ruta).constData(), &anterior) == 0)
            ::fchmod(fd, anterior.st_mode & 07777);
#endif
        m_fd = fd;
        m_temporal = temporal;
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        return true;
    }
    fallar(QStringLiteral("no se pudo crear el archivo"));
    return false;
}

qint64 ArchivoSeguro::writeData(const char *datos, qint64 cuantos)
{
    if (m_fallo || m_fd < 0)
        return -1;
    qint64 hecho = 0;
    while (hecho < cuantos) {
        const qint64 parte = std::min<qint64>(cuantos - hecho, qint64(1) << 30);
#ifdef Q_OS_WIN
        const qint64 n = _write(m_fd, datos + hecho, static_cast<unsigned int>(parte));
#else
        const qint64 n = ::write(m_fd, datos + hecho, static_cast<size_t>(parte));
        if (n < 0 && errno == EINTR)
            continue;
#endif
        if (n <= 0) {
            fallar(motivo(n == 0 ? ENOSPC : errno, m_ruta, false));
            return -1;
        }
        hecho += n;
    }
    return cuantos;
}

void ArchivoSeguro::cerrarTemporal()
{
    if (m_fd >= 0) {
#ifdef Q_OS_WIN
        _close(m_fd);
#else
        ::close(m_fd);
#endif
        m_fd = -1;
    }
}

void ArchivoSeguro::descartar()
{
    if (isOpen())
        QIODevice::close();
    cerrarTemporal();
    if (!m_temporal.isEmpty()) {
        QFile::remove(m_temporal);
        m_temporal.clear();
    }
}

bool ArchivoSeguro::confirmar()
{
    if (m_temporal.isEmpty() && !m_fallo)
        fallar(QStringLiteral("no se pudo crear el archivo"));
    if (m_fallo) {
        descartar();
        return false;
    }
    // Everything written reaches the disk before the name points at it:
    // a full disk, a quota or a failing disk is told now, not after.
#ifdef Q_OS_WIN
    if (_commit(m_fd) != 0 || _close(m_fd) != 0) {
        m_fd = -1;
        fallar(motivo(errno, m_ruta, false));
        descartar();
        return false;
    }
#else
    if (::fsync(m_fd) != 0 && errno != EINVAL) {
        fallar(motivo(errno, m_ruta, false));
        descartar();
        return false;
    }
    const int cerrado = ::close(m_fd);
    const int errorAlCerrar = errno;
    if (cerrado != 0 && errorAlCerrar != EINTR) {
        m_fd = -1;
        fallar(motivo(errorAlCerrar, m_ruta, false));
        descartar();
        return false;
    }
#endif
    m_fd = -1;
    QIODevice::close();

    // One step that replaces an older file: if it fails, that file is intact.
#ifdef Q_OS_WIN
    const bool hecho =
        MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(m_temporal).utf16()),
                    reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(m_ruta).utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    const DWORD codigo = hecho ? 0 : GetLastError();
    const bool lleno = codigo == ERROR_DISK_FULL || codigo == ERROR_HANDLE_DISK_FULL;
#else
    const bool hecho = ::rename(QFile::encodeName(m_temporal).constData(), QFile::encodeName(m_ruta).constData()) == 0;
    const int codigo = hecho ? 0 : errno;
#ifdef EDQUOT
    const bool lleno = codigo == ENOSPC || codigo == EDQUOT;
#else
    const bool lleno = codigo == ENOSPC;
#endif
#endif
    if (!hecho) {
        fallar(QFileInfo(m_ruta).isDir()    ? QStringLiteral("ya hay una carpeta con ese nombre")
               : lleno                      ? textoDiscoLleno()
               : QFileInfo::exists(m_ruta) ? QStringLiteral("el archivo existente no se puede reemplazar (¿está abierto?)")
                                            : QStringLiteral("no se pudo escribir el archivo"));
        descartar();
        return false;
    }
    m_temporal.clear();
#ifndef Q_OS_WIN
    // The new name itself reaches the disk (a failure here leaves the new
    // file in place: nothing to undo).
    const int carpeta = ::open(QFile::encodeName(carpetaDe(m_ruta)).constData(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (carpeta >= 0) {
        ::fsync(carpeta);
        ::close(carpeta);
    }
#endif
    return true;
}
