#include "Copia.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QThread>

#include "data/RutaNativa.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

bool dentroDe(const QString &ruta, const QString &carpeta)
{
    const QString c = QDir::cleanPath(carpeta);
    const QString r = QDir::cleanPath(ruta);
    return r.startsWith(c + QLatin1Char('/'));
}

// The canonical form of a path that may not exist yet: the nearest existing
// folder above it, resolved, with the rest appended.
QString canonicaDe(const QString &ruta)
{
    QFileInfo fi(ruta);
    QStringList resto;
    while (!fi.exists() && fi.absoluteFilePath() != fi.absolutePath()) {
        resto.prepend(fi.fileName());
        fi = QFileInfo(fi.absolutePath());
    }
    QString base = fi.canonicalFilePath();
    if (base.isEmpty())
        base = fi.absoluteFilePath();
    for (const QString &parte : resto)
        base += QLatin1Char('/') + parte;
    return QDir::cleanPath(base);
}

} // namespace

bool RutaRelativaSegura(const QString &relativa)
{
    if (relativa.isEmpty() || QDir::isAbsolutePath(relativa) || relativa.contains(QLatin1Char(':')))
        return false;
    const QString r = QString(relativa).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (r.startsWith(QLatin1Char('/')))
        return false;
    const auto partes = r.split(QLatin1Char('/'));
    for (const QString &p : partes)
        if (p == QLatin1String("..") || p.isEmpty())
            return false;
    return true;
}

PlanCopia PlanificarCopia(const QString &carpetaOrigen, const QString &carpetaDestino, const QStringList &excluir)
{
    PlanCopia plan;
    const QFileInfo origen(carpetaOrigen);
    if (carpetaOrigen.isEmpty() || !origen.isDir() || !origen.isReadable()
        || !QDir(carpetaOrigen).isReadable()) {
        plan.error = QStringLiteral("No se encontró o no se puede leer la carpeta de actualización \"%1\".")
                         .arg(QDir::toNativeSeparators(carpetaOrigen));
        return plan;
    }
    const QString destinoCanonico = canonicaDe(carpetaDestino);
    const QDir raiz(origen.absoluteFilePath());
    QDirIterator it(raiz.absolutePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo f = it.fileInfo();
        const QString relativa = raiz.relativeFilePath(f.absoluteFilePath());
        if (f.isSymLink() || f.isShortcut()) {
            plan.error = QStringLiteral("La carpeta de actualización contiene un enlace (\"%1\"); no se actualizó nada.")
                             .arg(relativa);
            return plan;
        }
        if (f.isDir())
            continue;
        // Only regular files are copied: reading a pipe, a socket or a
        // device would wait for ever or copy what is not part of a build.
        if (!f.isFile()) {
            plan.error = QStringLiteral("La carpeta de actualización contiene \"%1\", que no es un archivo común; no se "
                                        "actualizó nada.")
                             .arg(relativa);
            return plan;
        }
        if (!RutaRelativaSegura(relativa)) {
            plan.error = QStringLiteral("El archivo \"%1\" quedaría fuera de la carpeta del programa; no se "
                                        "actualizó nada.")
                             .arg(relativa);
            return plan;
        }
        const QString destino = QDir::cleanPath(destinoCanonico + QLatin1Char('/') + relativa);
        if (!dentroDe(destino, destinoCanonico) || !dentroDe(canonicaDe(destino), destinoCanonico)) {
            plan.error = QStringLiteral("El archivo \"%1\" quedaría fuera de la carpeta del programa; no se "
                                        "actualizó nada.")
                             .arg(relativa);
            return plan;
        }
        if (!f.isReadable()) {
            plan.error = QStringLiteral("No se puede leer el archivo \"%1\" de la carpeta de actualización; no se "
                                        "actualizó nada.")
                             .arg(relativa);
            return plan;
        }
        bool excluido = false;
        for (const QString &e : excluir)
            excluido = excluido || canonicaDe(e) == canonicaDe(destino);
        if (!excluido)
            plan.archivos.append({f.absoluteFilePath(), destino});
    }
    // One order on every system and every run.
    std::sort(plan.archivos.begin(), plan.archivos.end(),
              [](const ArchivoCopia &a, const ArchivoCopia &b) { return a.destino < b.destino; });
    return plan;
}

namespace {

const QLatin1String SufijoNuevo(".updrun-nuevo");
const QLatin1String SufijoViejo(".updrun-viejo");

QString nativa(const QString &ruta)
{
    return QDir::toNativeSeparators(ruta);
}

// Renames a file whose new name is free, with the reason in Spanish when
// it cannot.
bool renombrar(const QString &desde, const QString &hasta, QString *motivo)
{
#ifdef Q_OS_WIN
    if (MoveFileExW(RutaNativa::ancho(RutaNativa::win32(QFileInfo(desde).absoluteFilePath())),
                    RutaNativa::ancho(RutaNativa::win32(QFileInfo(hasta).absoluteFilePath())), 0))
        return true;
    const DWORD codigo = GetLastError();
    switch (codigo) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        *motivo = QStringLiteral("está abierto por otro programa (¿otra copia de TarvixWMS en uso?)");
        break;
    case ERROR_ACCESS_DENIED:
        *motivo = QStringLiteral("no hay permiso para cambiarlo, o está abierto por otro programa");
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        *motivo = QStringLiteral("el disco está lleno");
        break;
    default:
        *motivo = QStringLiteral("error %1 de Windows").arg(codigo);
    }
    return false;
#else
    if (::rename(QFile::encodeName(desde).constData(), QFile::encodeName(hasta).constData()) == 0)
        return true;
    const int numero = errno;
    switch (numero) {
    case EACCES:
    case EPERM:
    case EROFS:
        *motivo = QStringLiteral("no hay permiso para cambiarlo");
        break;
    case EBUSY:
    case ETXTBSY:
        *motivo = QStringLiteral("está en uso");
        break;
    case ENOSPC:
        *motivo = QStringLiteral("el disco está lleno");
        break;
    default:
        *motivo = QStringLiteral("error %1 del sistema (%2)").arg(numero).arg(QString::fromLocal8Bit(std::strerror(numero)));
    }
    return false;
#endif
}

// What was done to one target, to undo it.
struct Paso
{
    QString destino;
    QString viejo;            // the name it is moved aside to
    bool apartado = false;    // the old file is under that name
    bool reemplazado = false; // the new file is under the target's name
};

// The old copies of a target left by earlier updates ("<name>.updrun-viejo",
// numbered when one was still held then).
QStringList copiasViejas(const QString &destino)
{
    const QFileInfo f(destino);
    QStringList r;
    for (const QString &n : f.dir().entryList({f.fileName() + SufijoViejo + QLatin1Char('*')},
                                              QDir::Files | QDir::Hidden | QDir::System))
        r << f.dir().filePath(n);
    return r;
}

// A free name to move a target aside to: "<name>.updrun-viejo", or one
// with a number when an old copy of that name is still held (loaded by a
// copy of the program that is still running).
QString nombreApartado(const QString &destino)
{
    QString r = destino + SufijoViejo;
    for (int i = 1; i < 100 && QFileInfo::exists(r) && !QFile::remove(r); ++i)
        r = destino + SufijoViejo + QLatin1Char('-') + QString::number(i);
    return r;
}

// Folders below which new folders are made, from the outermost down.
QStringList carpetasQueFaltan(const QString &carpeta)
{
    QStringList faltan;
    QFileInfo f(carpeta);
    while (!f.exists() && f.absoluteFilePath() != f.absolutePath()) {
        faltan.prepend(f.absoluteFilePath());
        f = QFileInfo(f.absolutePath());
    }
    return faltan;
}

} // namespace

QString EjecutarCopia(const PlanCopia &plan, int esperaMs)
{
    // Old copies left by an earlier update that could not remove them then.
    for (const ArchivoCopia &a : plan.archivos)
        for (const QString &v : copiasViejas(a.destino))
            QFile::remove(v);

    QStringList carpetasNuevas;
    QStringList nuevos;
    std::vector<Paso> pasos;
    // Undoes everything: the replaced files get their old file back, the
    // new copies and the new folders go. Answers the reason given, with a
    // word on any file that could not be put back.
    auto deshacer = [&](const QString &razon) -> QString {
        QStringList sinVolver;
        for (auto p = pasos.rbegin(); p != pasos.rend(); ++p) {
            QString motivo;
            if (p->reemplazado && !QFile::remove(p->destino)) {
                sinVolver << nativa(p->destino);
                continue;
            }
            if (p->apartado && !renombrar(p->viejo, p->destino, &motivo))
                sinVolver << QStringLiteral("%1 (%2)").arg(nativa(p->destino), motivo);
        }
        for (const QString &n : nuevos)
            QFile::remove(n);
        for (auto c = carpetasNuevas.crbegin(); c != carpetasNuevas.crend(); ++c)
            QDir().rmdir(*c);
        if (!sinVolver.isEmpty())
            return razon
                   + QStringLiteral(" No se pudieron volver a dejar como estaban: %1; sus versiones anteriores "
                                    "quedaron con la terminación \"%2\".")
                         .arg(sinVolver.join(QStringLiteral(", ")), SufijoViejo);
        return razon + QStringLiteral(" No se cambió ningún archivo.");
    };

    // 1. Every new file beside its target.
    for (const ArchivoCopia &a : plan.archivos) {
        const QString carpeta = QFileInfo(a.destino).absolutePath();
        const QStringList faltan = carpetasQueFaltan(carpeta);
        if (!faltan.isEmpty() && !QDir().mkpath(carpeta))
            return deshacer(QStringLiteral("No se pudo crear la carpeta \"%1\".").arg(nativa(carpeta)));
        carpetasNuevas += faltan;
        const QString temporal = a.destino + SufijoNuevo;
        QFile::remove(temporal);
        QFile origen(a.origen);
        if (!origen.copy(temporal)) {
            QFile::remove(temporal);
            return deshacer(QStringLiteral("No se pudo copiar \"%1\" a \"%2\": %3.")
                                .arg(nativa(a.origen), nativa(temporal), origen.errorString()));
        }
        nuevos << temporal;
    }

    // 2. Each target aside, the new file in its place.
    QDeadlineTimer plazo(esperaMs);
    for (const ArchivoCopia &a : plan.archivos) {
        Paso paso{a.destino, nombreApartado(a.destino)};
        if (QFileInfo(a.destino).isDir())
            return deshacer(QStringLiteral("No se pudo reemplazar \"%1\": hay una carpeta con ese nombre.")
                                .arg(nativa(a.destino)));
        QString motivo;
        if (QFileInfo::exists(a.destino)) {
            // The program that just ended, or another user's copy, may
            // hold it for a while.
            while (!(paso.apartado = renombrar(a.destino, paso.viejo, &motivo)) && !plazo.hasExpired())
                QThread::msleep(250);
            if (!paso.apartado)
                return deshacer(
                    QStringLiteral("No se pudo reemplazar \"%1\": %2.").arg(nativa(a.destino), motivo));
        }
        pasos.push_back(paso);
        if (!renombrar(a.destino + SufijoNuevo, a.destino, &motivo))
            return deshacer(QStringLiteral("No se pudo poner la nueva versión de \"%1\": %2.")
                                .arg(nativa(a.destino), motivo));
        pasos.back().reemplazado = true;
        nuevos.removeOne(a.destino + SufijoNuevo);
    }

    // 3. The old files go; one still held stays for the next update.
    for (const Paso &p : pasos)
        if (p.apartado)
            QFile::remove(p.viejo);
    return QString();
}
