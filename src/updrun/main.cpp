// Updrun: started by the program when the database announces a newer
// version, with the switches /s server, /m module, /u user, /c profile
// position, and the user's password in the environment variable
// TARVIXWMS_LOGIN_PASSWORD (a "/p password" given by hand is still taken).
// Copies the new build from the update folder into the program's folder and
// starts the program again with -u and -c, the password again in its
// environment only, so that the user is logged in again. When the update folder is missing or
// holds something unsafe, or any file cannot be replaced, nothing is
// changed and the program is not started.
//
// Why an update did not happen goes to standard error and to "Updrun.log"
// in the program's folder, which the program shows at its next start (this
// updater runs detached, with no console on Windows); an update that ended
// well removes an older report.
#include "Copia.h"

#include "data/Ajustes.h"
#include "startup/InformeActualizacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <cstdio>

namespace {

// Why the update stopped: on standard error and in the program's folder.
int fallar(const QString &carpetaPrograma, const QString &texto, int codigo)
{
    std::fprintf(stderr, "Updrun: %s\n", texto.toLocal8Bit().constData());
    if (!InformeActualizacion::escribir(carpetaPrograma, {texto}))
        std::fprintf(stderr, "Updrun: no se pudo escribir %s\n",
                     QDir::toNativeSeparators(InformeActualizacion::ruta(carpetaPrograma)).toLocal8Bit().constData());
    return codigo;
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
    if (carpetaActualizacion.isEmpty())
        return fallar(carpetaPrograma,
                      QStringLiteral("No está configurada la carpeta de actualización (UpdateDir); no se actualizó nada."),
                      2);

    // This updater, which is running, and its report are never overwritten.
    const PlanCopia plan =
        PlanificarCopia(carpetaActualizacion, carpetaPrograma,
                        {QCoreApplication::applicationFilePath(), InformeActualizacion::ruta(carpetaPrograma)});
    if (!plan.error.isEmpty())
        return fallar(carpetaPrograma, plan.error, 2);
    const QString error = EjecutarCopia(plan);
    if (!error.isEmpty())
        return fallar(carpetaPrograma, error, 3);

    // Done: a report of an earlier failure is past (gone before the
    // program starts and would show it).
    InformeActualizacion::quitar(carpetaPrograma);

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
    if (!proceso.startDetached())
        return fallar(carpetaPrograma,
                      QStringLiteral("Se actualizó el programa, pero no se pudo iniciar \"%1\".")
                          .arg(QDir::toNativeSeparators(programa)),
                      4);
    return 0;
}
