#include "startup/InformeActualizacion.h"

#include "data/ArchivoSeguro.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace InformeActualizacion {

QString ruta(const QString &carpetaPrograma)
{
    return QDir(carpetaPrograma).filePath(QStringLiteral("Updrun.log"));
}

bool escribir(const QString &carpetaPrograma, const QStringList &lineas)
{
    const QString momento = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QByteArray texto;
    for (const QString &l : lineas)
        texto += (momento + QLatin1Char(' ') + l).toUtf8() + "\r\n"; // as Notepad reads it
    ArchivoSeguro archivo(ruta(carpetaPrograma));
    return archivo.abrir() && archivo.write(texto) == texto.size() && archivo.confirmar();
}

void quitar(const QString &carpetaPrograma)
{
    QFile::remove(ruta(carpetaPrograma));
}

QString tomar(const QString &carpetaPrograma)
{
    QFile f(ruta(carpetaPrograma));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString texto = QString::fromUtf8(f.readAll());
    f.close();
    if (!f.remove()) {
        const QString visto = f.fileName() + QStringLiteral(".visto");
        QFile::remove(visto);
        f.rename(visto);
    }
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return texto.trimmed();
}

} // namespace InformeActualizacion
