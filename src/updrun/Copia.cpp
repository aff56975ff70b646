#include "Copia.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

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
    return plan;
}

#ifdef Q_OS_WIN
namespace {

// Windows neither deletes nor overwrites a program or a library while a
// process has it loaded (this updater's own Qt and SQLite libraries, the
// program still ending), but it renames it: such a file is moved aside
// under this name and removed by the next update, when nothing holds it.
QString apartado(const QString &destino)
{
    return destino + QStringLiteral(".updrun-viejo");
}

bool apartar(const QString &destino)
{
    QFile::remove(apartado(destino));
    return QFile::rename(destino, apartado(destino));
}

} // namespace
#endif

QString EjecutarCopia(const PlanCopia &plan)
{
#ifdef Q_OS_WIN
    for (const ArchivoCopia &a : plan.archivos)
        QFile::remove(apartado(a.destino)); // left by the previous update
#endif
    for (const ArchivoCopia &a : plan.archivos) {
        QDir().mkpath(QFileInfo(a.destino).absolutePath());
        const QString temporal = a.destino + QStringLiteral(".updrun-nuevo");
        QFile::remove(temporal);
        if (!QFile::copy(a.origen, temporal))
            return QStringLiteral("No se pudo copiar \"%1\".").arg(QDir::toNativeSeparators(a.origen));
        // The program that just ended may still hold its files for a moment.
        bool reemplazado = false;
        for (int intento = 0; intento < 40 && !reemplazado; ++intento) {
            if (QFile::exists(a.destino) && !QFile::remove(a.destino)) {
#ifdef Q_OS_WIN
                if (!apartar(a.destino)) {
                    QThread::msleep(250);
                    continue;
                }
#else
                QThread::msleep(250);
                continue;
#endif
            }
            reemplazado = QFile::rename(temporal, a.destino);
            if (!reemplazado)
                QThread::msleep(250);
        }
        if (!reemplazado) {
            QFile::remove(temporal);
            return QStringLiteral("No se pudo reemplazar \"%1\".").arg(QDir::toNativeSeparators(a.destino));
        }
    }
#ifdef Q_OS_WIN
    for (const ArchivoCopia &a : plan.archivos)
        QFile::remove(apartado(a.destino)); // the program's own, free once it ended
#endif
    return QString();
}
