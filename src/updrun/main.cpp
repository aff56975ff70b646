// Updrun: started by the program when the database announces a newer
// version, with the switches /s server, /m module, /u user, /c profile
// position, and the user's password in the environment variable
// TARVIXWMS_LOGIN_PASSWORD (a "/p password" given by hand is still taken).
// Copies the new build from the update folder into the program's folder and
// starts the program again with -u and -c, the password again in its
// environment only, so that the user is logged in again. When the update folder is missing or
// holds something unsafe, nothing is changed and the program is not started.
#include "Copia.h"

#include "data/Ajustes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <cstdio>

namespace {

void informar(const QString &texto)
{
    std::fprintf(stderr, "Updrun: %s\n", texto.toLocal8Bit().constData());
}

// "/s valor" or "-s valor"; switch letters without regard to case.
QHash<QChar, QString> leerSwitches(const QStringList &argumentos)
{
    QHash<QChar, QString> r;
    for (int i = 1; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        if (a.size() == 2 && (a.at(0) == QLatin1Char('/') || a.at(0) == QLatin1Char('-'))) {
            const QChar letra = a.at(1).toLower();
            if (i + 1 < argumentos.size())
                r.insert(letra, argumentos.at(++i));
            else
                r.insert(letra, QString());
        }
    }
    return r;
}

QString nombrePrograma()
{
#ifdef Q_OS_WIN
    return QStringLiteral("tarvixwms.exe");
#else
    return QStringLiteral("tarvixwms");
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QHash<QChar, QString> sw = leerSwitches(app.arguments());
    // Taken out of this process's environment at once.
    const QString claveEntorno = Ajustes::tomarClaveIngreso();
    const QString clave = sw.value(QLatin1Char('p')).isEmpty() ? claveEntorno : sw.value(QLatin1Char('p'));

    const QString carpetaPrograma = Ajustes::carpetaPrograma();
    const QString carpetaActualizacion = Ajustes::carpetaActualizacion();
    if (carpetaActualizacion.isEmpty()) {
        informar(QStringLiteral("No está configurada la carpeta de actualización (UpdateDir); no se actualizó nada."));
        return 2;
    }

    const PlanCopia plan = PlanificarCopia(carpetaActualizacion, carpetaPrograma,
                                           {QCoreApplication::applicationFilePath()});
    if (!plan.error.isEmpty()) {
        informar(plan.error);
        return 2;
    }
    const QString error = EjecutarCopia(plan);
    if (!error.isEmpty()) {
        informar(error + QStringLiteral(" La actualización quedó incompleta."));
        return 3;
    }

    QStringList argumentos;
    const std::pair<QChar, QString> pasar[] = {{QLatin1Char('u'), QStringLiteral("-u")},
                                               {QLatin1Char('c'), QStringLiteral("-c")}};
    for (const auto &[letra, opcion] : pasar)
        if (sw.contains(letra))
            argumentos << opcion << sw.value(letra);

    const QString programa = QDir(carpetaPrograma).filePath(nombrePrograma());
    QProcess proceso;
    proceso.setProgram(programa);
    proceso.setArguments(argumentos);
    proceso.setWorkingDirectory(carpetaPrograma);
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    if (!clave.isEmpty())
        entorno.insert(QString::fromLatin1(Ajustes::VariableClaveIngreso), clave);
    proceso.setProcessEnvironment(entorno);
    if (!proceso.startDetached()) {
        informar(QStringLiteral("No se pudo iniciar \"%1\".").arg(QDir::toNativeSeparators(programa)));
        return 4;
    }
    return 0;
}
