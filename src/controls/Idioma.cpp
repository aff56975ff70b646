#include "controls/Idioma.h"

#include "data/Ajustes.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

QString CargarTraduccionesQt()
{
    static QPointer<QTranslator> instalado;
    if (instalado) {
        QCoreApplication::removeTranslator(instalado);
        delete instalado;
    }
    const QString carpetas[] = {Ajustes::carpetaPrograma(), QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString &carpeta : carpetas) {
        if (carpeta.isEmpty())
            continue;
        auto *t = new QTranslator(QCoreApplication::instance());
        if (t->load(QStringLiteral("qtbase_es"), carpeta)) {
            QCoreApplication::installTranslator(t);
            instalado = t;
            return t->filePath();
        }
        delete t;
    }
    return QString();
}
