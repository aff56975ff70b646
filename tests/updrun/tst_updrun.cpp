// Updrun on temporary folders: the new build is copied into the program's
// folder and the program starts again with the user's login; a missing or
// unsafe update folder, or a file that cannot be replaced, changes nothing,
// and the reason is left in Updrun.log for the program to show.
#include "Copia.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "support/Superusuario.h"

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

void escribir(const QString &ruta, const QByteArray &contenido, bool ejecutable = false)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenido);
    f.close();
    if (ejecutable)
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file and folder below a folder with its contents (a folder: "/"),
// to see that nothing changed.
QMap<QString, QByteArray> contenido(const QString &carpeta)
{
    QMap<QString, QByteArray> r;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        r.insert(QDir(carpeta).relativeFilePath(ruta), it.fileInfo().isDir() ? QByteArray("/") : leer(ruta));
    }
    return r;
}

// The report Updrun left in the program's folder, taken out of the
// folder's contents.
QString tomarInforme(QMap<QString, QByteArray> &contenidoPrograma)
{
    return QString::fromUtf8(contenidoPrograma.take(QStringLiteral("Updrun.log")));
}

// The program's file name, and a stand-in of it: writes the password it
// finds in its environment and the arguments it was started with.
#ifdef Q_OS_WIN
const QString nombrePrograma = QStringLiteral("/tarvixwms.exe");
#else
const QString nombrePrograma = QStringLiteral("/tarvixwms");
#endif
const QByteArray programaNuevo = leer(QStringLiteral(PROGRAMA_PRUEBA));

struct Corrida
{
    int codigo = -1;
    QString error;
};

Corrida correr(const QString &programa, const QString *actualizacion, const QStringList &argumentos,
               const QString &clave = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!clave.isEmpty())
        env.insert(QStringLiteral("TARVIXWMS_LOGIN_PASSWORD"), clave);
    env.insert(QStringLiteral("TARVIXWMS_PROGRAM_DIR"), programa);
    if (actualizacion)
        env.insert(QStringLiteral("TARVIXWMS_UPDATE_DIR"), *actualizacion);
    else
        env.remove(QStringLiteral("TARVIXWMS_UPDATE_DIR"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(programa);
    p.start(QStringLiteral(UPDRUN), argumentos);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

// As the program starts it: the password in the environment only.
const QStringList argumentosLogin = {QStringLiteral("/s"), QStringLiteral("srv-central"), QStringLiteral("/m"),
                                     QStringLiteral("4"), QStringLiteral("/u"), QStringLiteral("admin"),
                                     QStringLiteral("/c"), QStringLiteral("1")};
const QString claveLogin = QStringLiteral("clave con blancos; $(x)");

} // namespace

class TstUpdrun : public QObject
{
    Q_OBJECT
private slots:
    void actualizaYReinicia_data();
    void actualizaYReinicia();
    void rechazos_data();
    void rechazos();
    void rutasRelativas_data();
    void rutasRelativas();
    void todoONada_data();
    void todoONada();
};

void TstUpdrun::actualizaYReinicia_data()
{
    // The password arrives in the environment, or by hand after "/p"; either
    // way the new start gets it in its environment, never on its command line.
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("claveEntorno");
    QTest::newRow("clave en el entorno") << argumentosLogin << claveLogin;
    QStringList aMano = argumentosLogin;
    aMano.insert(6, QStringLiteral("/p"));
    aMano.insert(7, claveLogin);
    QTest::newRow("clave a mano con /p") << aMano << QString();
}

void TstUpdrun::actualizaYReinicia()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QString, claveEntorno);
    QTemporaryDir raiz;
    const QString programa = raiz.filePath(QStringLiteral("programa"));
    const QString actualizacion = raiz.filePath(QStringLiteral("nueva"));
    escribir(programa + nombrePrograma, "version vieja", true);
    escribir(programa + QStringLiteral("/Kavo.ini"), "[Conexiones]\r\n");
    escribir(programa + QStringLiteral("/Updrun.log"), "2024-01-02 10:00:00 No se pudo reemplazar ...\r\n");
    escribir(actualizacion + nombrePrograma, programaNuevo, true);
    escribir(actualizacion + QStringLiteral("/logos/logo01.png"), "png nuevo");

    const Corrida c = correr(programa, &actualizacion, argumentos, claveEntorno);
    QCOMPARE(c.codigo, 0);
    QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
    QVERIFY(!QFile::exists(programa + QStringLiteral("/Updrun.log"))); // an earlier failure is past

    QCOMPARE(leer(programa + nombrePrograma), programaNuevo);
    QCOMPARE(leer(programa + QStringLiteral("/logos/logo01.png")), QByteArray("png nuevo"));
    QCOMPARE(leer(programa + QStringLiteral("/Kavo.ini")), QByteArray("[Conexiones]\r\n"));
    QVERIFY(!QFile::exists(programa + nombrePrograma + QStringLiteral(".updrun-nuevo")));

    // The new build starts with the user's login, each value one argument,
    // the password in its environment.
    const QString archivo = programa + QStringLiteral("/argumentos.txt");
    QTRY_VERIFY_WITH_TIMEOUT(!leer(archivo).isEmpty(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(leer(archivo)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                              (QStringList{QStringLiteral("-u"), QStringLiteral("admin"), QStringLiteral("-c"),
                                           QStringLiteral("1")}),
                              20000);
    QCOMPARE(QString::fromUtf8(leer(programa + QStringLiteral("/clave.txt"))), claveLogin);
}

void TstUpdrun::rechazos_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensaje");

    QTest::newRow("sin carpeta configurada") << "sinAjuste" << "No está configurada la carpeta de actualización";
    QTest::newRow("carpeta inexistente") << "inexistente" << "No se encontró o no se puede leer la carpeta";
    QTest::newRow("carpeta ilegible") << "ilegible" << "No se encontró o no se puede leer la carpeta";
    QTest::newRow("enlace en la actualizacion") << "enlace" << "contiene un enlace";
    QTest::newRow("subcarpeta del programa enlazada afuera") << "destinoEnlazado" << "quedaría fuera de la carpeta";
    QTest::newRow("tuberia en la actualizacion") << "tuberia" << "no es un archivo común";
    QTest::newRow("una carpeta en lugar de un archivo")
        << "carpetaEnLugar" << "zz-datos.bin\": hay una carpeta con ese nombre. No se cambió ningún archivo.";
}

void TstUpdrun::rechazos()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensaje);
    if (caso == QLatin1String("ilegible") && esSuperusuario())
        QSKIP("the superuser reads every folder");
#ifdef Q_OS_WIN
    if (caso == QLatin1String("ilegible") || caso == QLatin1String("tuberia"))
        QSKIP("no owner permissions on a folder, and no named pipe in one, on Windows");
    if (caso == QLatin1String("enlace") || caso == QLatin1String("destinoEnlazado"))
        QSKIP("a link made by a test on Windows is a shortcut (.lnk), which the file system does not follow");
#endif

    QTemporaryDir raiz;
    const QString programa = raiz.filePath(QStringLiteral("programa"));
    const QString afuera = raiz.filePath(QStringLiteral("afuera"));
    QString actualizacion = raiz.filePath(QStringLiteral("nueva"));
    escribir(programa + nombrePrograma, programaNuevo, true);
    escribir(afuera + QStringLiteral("/secreto.txt"), "no tocar");
    escribir(actualizacion + nombrePrograma, "#!/bin/sh\nexit 0\n", true);
    escribir(actualizacion + QStringLiteral("/datos.bin"), "nuevo");

    const QString *ajuste = &actualizacion;
    if (caso == QLatin1String("sinAjuste")) {
        ajuste = nullptr;
    } else if (caso == QLatin1String("inexistente")) {
        actualizacion = raiz.filePath(QStringLiteral("no-existe"));
    } else if (caso == QLatin1String("ilegible")) {
        QFile(actualizacion).setPermissions(QFileDevice::Permissions());
    } else if (caso == QLatin1String("enlace")) {
        QVERIFY(QFile::link(afuera + QStringLiteral("/secreto.txt"), actualizacion + QStringLiteral("/zz-enlace.txt")));
    } else if (caso == QLatin1String("tuberia")) {
#ifndef Q_OS_WIN
        // Nobody ever writes to it: reading it would wait for ever.
        QCOMPARE(::mkfifo(QFile::encodeName(actualizacion + QStringLiteral("/zz-tuberia")).constData(), 0600), 0);
#endif
    } else if (caso == QLatin1String("carpetaEnLugar")) {
        QVERIFY(QDir().mkpath(programa + QStringLiteral("/zz-datos.bin")));
        escribir(actualizacion + QStringLiteral("/zz-datos.bin"), "nuevo");
    } else if (caso == QLatin1String("destinoEnlazado")) {
        QVERIFY(QFile::link(afuera, programa + QStringLiteral("/sub")));
        escribir(actualizacion + QStringLiteral("/sub/secreto.txt"), "sobrescrito");
    }
    const auto antesPrograma = contenido(programa);
    const auto antesAfuera = contenido(afuera);

    const Corrida c = correr(programa, ajuste, argumentosLogin);
    QFile(actualizacion).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(c.codigo != 0);
    QVERIFY2(c.error.contains(mensaje), qPrintable(c.error));
    QVERIFY(!c.error.contains(QStringLiteral("clave con blancos")));
    // The reason is left for the program, in UTF-8, one line with its moment.
    auto despues = contenido(programa);
    const QString informe = tomarInforme(despues);
    QVERIFY2(informe.contains(mensaje), qPrintable(informe));
    QVERIFY(informe.endsWith(QLatin1String("\r\n")));
    QVERIFY(!informe.contains(QStringLiteral("clave con blancos")));
    // Nothing else changed and the program was not started.
    QCOMPARE(despues, antesPrograma);
    QCOMPARE(contenido(afuera), antesAfuera);
    QVERIFY(!QFile::exists(programa + QStringLiteral("/argumentos.txt")));
}

void TstUpdrun::rutasRelativas_data()
{
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<bool>("segura");

    QTest::newRow("archivo") << "tarvixwms" << true;
    QTest::newRow("subcarpeta") << "logos/logo01.png" << true;
    QTest::newRow("nombre con puntos") << "a..b/c...txt" << true;
    QTest::newRow("vacia") << "" << false;
    QTest::newRow("sube") << "../tarvixwms" << false;
    QTest::newRow("sube en medio") << "logos/../../x" << false;
    QTest::newRow("sube con barra invertida") << "logos\\..\\..\\x" << false;
    QTest::newRow("absoluta") << "/etc/passwd" << false;
    QTest::newRow("unidad de Windows") << "C:/Windows/x.dll" << false;
    QTest::newRow("red") << "\\\\servidor\\x" << false;
}

void TstUpdrun::rutasRelativas()
{
    QFETCH(QString, ruta);
    QFETCH(bool, segura);
    QCOMPARE(RutaRelativaSegura(ruta), segura);
}

// One file that cannot be replaced, met after others were already
// replaced (the plan goes in name order) or before: every file is as it
// was, no new or old copy is left, a folder made for a new file is gone,
// and the reason names the file.
void TstUpdrun::todoONada_data()
{
    QTest::addColumn<QString>("bloqueado"); // the target that cannot be replaced
    QTest::addColumn<QString>("caso");      // "carpeta": a folder of that name; "abierto": held open
    QTest::addColumn<QString>("motivo");
    QTest::newRow("carpeta, el ultimo") << "zz-datos.bin" << "carpeta" << "hay una carpeta con ese nombre";
    QTest::newRow("carpeta, el primero") << "Kavo.dll" << "carpeta" << "hay una carpeta con ese nombre";
    QTest::newRow("abierto por otro programa") << "zz-datos.bin" << "abierto" << "está abierto por otro programa";
}

void TstUpdrun::todoONada()
{
    QFETCH(QString, bloqueado);
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
#ifndef Q_OS_WIN
    if (caso == QLatin1String("abierto"))
        QSKIP("only Windows keeps a file held open from being renamed");
#endif
    QTemporaryDir raiz;
    const QString programa = raiz.filePath(QStringLiteral("programa"));
    const QString actualizacion = raiz.filePath(QStringLiteral("nueva"));
    for (const char *n : {"Kavo.dll", "tarvixwms", "zz-datos.bin"}) {
        escribir(programa + QLatin1Char('/') + QLatin1String(n), "viejo");
        escribir(actualizacion + QLatin1Char('/') + QLatin1String(n), "nuevo");
    }
    escribir(actualizacion + QStringLiteral("/logos/logo01.png"), "png nuevo"); // a folder the program lacks
    const QString destino = programa + QLatin1Char('/') + bloqueado;
    QFile abierto(destino);
    if (caso == QLatin1String("carpeta")) {
        QVERIFY(QFile::remove(destino));
        QVERIFY(QDir().mkpath(destino + QStringLiteral("/dentro")));
    } else {
        QVERIFY(abierto.open(QIODevice::ReadOnly)); // shares reading and writing, not renaming
    }
    const auto antes = contenido(programa);

    const PlanCopia plan = PlanificarCopia(actualizacion, programa);
    QVERIFY2(plan.error.isEmpty(), qPrintable(plan.error));
    const QString error = EjecutarCopia(plan, 0);
    abierto.close();

    QVERIFY2(error.contains(QDir::toNativeSeparators(QFileInfo(destino).canonicalFilePath())), qPrintable(error));
    QVERIFY2(error.contains(motivo), qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral("No se cambió ningún archivo.")), qPrintable(error));
    QCOMPARE(contenido(programa), antes);
}

QTEST_GUILESS_MAIN(TstUpdrun)
#include "tst_updrun.moc"
