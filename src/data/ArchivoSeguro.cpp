#include "data/ArchivoSeguro.h"

#include "data/RutaNativa.h"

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
// The name beside it for a writer that writes to a path of its own.
const QLatin1String SufijoOtro(".otro.tmp");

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
    // The file another writer wrote beside one of ours is made after it and
    // put in place or removed before it: once ours is gone it is abandoned.
    const QStringList otros =
        d.entryList({Prefijo + QLatin1String("??????") + SufijoOtro}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : otros) {
        if (!QFileInfo::exists(d.filePath(n.chopped(SufijoOtro.size()) + Sufijo)))
            QFile::remove(d.filePath(n));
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
        const errno_t e = _wsopen_s(&fd, RutaNativa::ancho(RutaNativa::win32(temporal)),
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

QString ArchivoSeguro::rutaEscritor()
{
    if (m_temporal.isEmpty())
        return QString();
    if (m_escritor.isEmpty()) {
        m_escritor = m_temporal.chopped(Sufijo.size()) + SufijoOtro;
        QFile::remove(m_escritor); // left by a copy killed before it cleaned up
    }
    return m_escritor;
}

void ArchivoSeguro::descartar()
{
    if (isOpen())
        QIODevice::close();
    if (!m_escritor.isEmpty()) {
        QFile::remove(m_escritor);
        m_escritor.clear();
    }
    // The temporary file goes last: while it is there, the other writer's
    // file beside it is not taken for abandoned.
    cerrarTemporal();
    if (!m_temporal.isEmpty()) {
        QFile::remove(m_temporal);
        m_temporal.clear();
    }
}

// What the other writer left reaches the disk (with an older file's
// permissions elsewhere than on Windows) before its name is changed.
bool ArchivoSeguro::asentarEscrito()
{
    const QString sinArchivo = QStringLiteral("no se pudo escribir el archivo");
#ifdef Q_OS_WIN
    int fd = -1;
    const errno_t e = _wsopen_s(&fd, RutaNativa::ancho(RutaNativa::win32(m_escritor)), _O_RDWR | _O_BINARY | _O_NOINHERIT,
                                _SH_DENYNO, 0);
    if (e != 0) {
        fallar(e == ENOENT ? sinArchivo : motivo(e, m_ruta, false));
        return false;
    }
    const bool asentado = _commit(fd) == 0;
    const int numero = errno;
    _close(fd);
    if (!asentado) {
        fallar(motivo(numero, m_ruta, false));
        return false;
    }
    return true;
#else
    const QByteArray nativa = QFile::encodeName(m_escritor);
    const int fd = ::open(nativa.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        fallar(errno == ENOENT ? sinArchivo : motivo(errno, m_ruta, false));
        return false;
    }
    struct stat escrito;
    if (::fstat(fd, &escrito) != 0 || !S_ISREG(escrito.st_mode)) {
        ::close(fd);
        fallar(sinArchivo);
        return false;
    }
    struct stat anterior;
    if (::stat(QFile::encodeName(m_ruta).constData(), &anterior) == 0)
        ::fchmod(fd, anterior.st_mode & 07777);
    if (::fsync(fd) != 0 && errno != EINVAL) {
        const int numero = errno;
        ::close(fd);
        fallar(motivo(numero, m_ruta, false));
        return false;
    }
    ::close(fd);
    return true;
#endif
}

// One step that replaces an older file: if it fails, that file is intact.
bool ArchivoSeguro::ponerEnSuLugar(const QString &desde)
{
#ifdef Q_OS_WIN
    const bool hecho = MoveFileExW(RutaNativa::ancho(RutaNativa::win32(desde)),
                                   RutaNativa::ancho(RutaNativa::win32(QFileInfo(m_ruta).absoluteFilePath())),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    const DWORD codigo = hecho ? 0 : GetLastError();
    const bool lleno = codigo == ERROR_DISK_FULL || codigo == ERROR_HANDLE_DISK_FULL;
#else
    const bool hecho = ::rename(QFile::encodeName(desde).constData(), QFile::encodeName(m_ruta).constData()) == 0;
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
        return false;
    }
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

bool ArchivoSeguro::confirmar()
{
    if (m_temporal.isEmpty() && !m_fallo)
        fallar(QStringLiteral("no se pudo crear el archivo"));
    if (m_fallo) {
        descartar();
        return false;
    }
    if (!m_escritor.isEmpty()) {
        // The other writer's file takes the place; this device's own,
        // unused, goes after it.
        const bool hecho = asentarEscrito() && ponerEnSuLugar(m_escritor);
        if (hecho)
            m_escritor.clear();
        descartar();
        return hecho;
    }
    // Everything written reaches the disk before the name points at it:
    // a full disk, a quota or a failing disk is told now, not after.
#ifdef Q_OS_WIN
    if (_commit(m_fd) != 0) {
        fallar(motivo(errno, m_ruta, false));
        descartar(); // closes the file too
        return false;
    }
    const int cerrado = _close(m_fd);
    const int errorAlCerrar = errno;
    m_fd = -1;
    if (cerrado != 0) {
        fallar(motivo(errorAlCerrar, m_ruta, false));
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
    if (!ponerEnSuLugar(m_temporal)) {
        descartar();
        return false;
    }
    m_temporal.clear();
    return true;
}
