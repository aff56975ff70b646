// Start-up: command line, session values fixed at start, the login screen's
// caption and module label.
#include "support/Prueba.h"
#include "support/Sesiones.h"

#include "login/General.h"
#include "startup/Sesion.h"
#include "login/fLogin.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

#ifndef Q_OS_WIN
#include <csignal>
#endif

class tst_General : public QObject
{
    Q_OBJECT
private slots:
    void lineaDeComandos_data();
    void lineaDeComandos();
    void valoresFijosYPantallaDeIngreso();
    void claveDelActualizador_data();
    void claveDelActualizador();
    void finDelProgramaConIngresoAutomatico_data();
    void finDelProgramaConIngresoAutomatico();
    void informeDelActualizador();
    void copiaDetenidaNoDejaCerrojo_data();
    void copiaDetenidaNoDejaCerrojo();
};

void tst_General::lineaDeComandos_data()
{
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("conexion");
    QTest::addColumn<int>("automatico");

    QTest::newRow("sin argumentos") << "" << "" << "" << "" << 0;
    QTest::newRow("los tres con guion") << "-u admin -p admin123 -c 0" << "admin" << "admin123" << "0" << 1;
    QTest::newRow("mayusculas y barras, valores con su caja")
        << "/U Admin -P ClaVe /C 1" << "Admin" << "ClaVe" << "1" << 1;
    QTest::newRow("sin conexion no hay ingreso automatico") << "-u admin -p admin123" << "admin" << "admin123" << "" << 0;
    QTest::newRow("dos espacios dan una palabra vacia")
        << "-u  admin -p x -c 0" << "" << "x" << "0" << 0;
    QTest::newRow("el valor de un modificador nunca es otro modificador")
        << "-u -p x -c 0" << "-p" << "" << "0" << 0;
    QTest::newRow("repetido: vale el ultimo") << "-u uno -p x -u dos -c 0" << "dos" << "x" << "0" << 1;
    QTest::newRow("modificador al final queda vacio") << "-u a -p b -c" << "a" << "b" << "" << 0;
    QTest::newRow("repetido al final vacia el valor") << "-u a -p b -c 0 -u" << "" << "b" << "0" << 0;
    QTest::newRow("otras palabras se ignoran") << "hola -x y -u a extra -p b -c 2 fin" << "a" << "b" << "2" << 1;
    QTest::newRow("pegado no es modificador") << "-uadmin -p b -c 0" << "" << "b" << "0" << 0;
    QTest::newRow("espacio final") << "-u a -p b -c 0 " << "a" << "b" << "0" << 1;
    QTest::newRow("espacio inicial") << " -u a -p b -c 0" << "a" << "b" << "0" << 1;
}

void tst_General::lineaDeComandos()
{
    QFETCH(QString, linea);
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(QString, conexion);
    QFETCH(int, automatico);

    EntornoPrueba env; // no profile file: an automatic login stops before sending anything
    IniciarPrograma(linea);

    QCOMPARE(Sesion.ParamUsuario, usuario);
    QCOMPARE(Sesion.ParamClave, clave);
    QCOMPARE(Sesion.ParamConexion, conexion);
    QCOMPARE(Sesion.IngresoAutomatico, automatico);
    QVERIFY(env.sentencias().isEmpty());

    fLogin *login = fLogin::siExiste();
    QVERIFY(login);
    if (automatico == 1) {
        // The command-line values are put in the boxes as given, case kept.
        QCOMPARE(login->tUsuario->text(), usuario);
        QCOMPARE(login->tClave->text(), clave);
    } else {
        QVERIFY(login->tUsuario->text().isEmpty());
        QVERIFY(login->tClave->text().isEmpty());
        QVERIFY(env.cajas().isEmpty());
    }
}

void tst_General::valoresFijosYPantallaDeIngreso()
{
    EntornoPrueba env;
    IniciarPrograma(QString());

    QCOMPARE(Sesion.IdModulo, QStringLiteral("VJ"));
    QCOMPARE(Sesion.Version, QStringLiteral("1.0.0.001"));
    QCOMPARE(Sesion.FechaVersion, QStringLiteral("12-SEP-2019"));
    QCOMPARE(Sesion.IngresoAutomatico, 0);

    fLogin *login = fLogin::siExiste();
    QVERIFY(login);
    QVERIFY(login->isVisible());
    QVERIFY(!login->isModal());
    QCOMPARE(login->Modulo->text(), QStringLiteral("Tarvix WMS ®"));

    const QString titulo = login->windowTitle();
    const QString inicio = QStringLiteral("Tarvix WMS ®");
    QVERIFY(titulo.startsWith(inicio));
    QCOMPARE(titulo.mid(inicio.size(), 105), QString(105, QLatin1Char(' ')));
    QCOMPARE(titulo.mid(inicio.size() + 105), QStringLiteral("Version: 1.0.0.001 del 12-SEP-2019"));
    QVERIFY(env.cajas().isEmpty());
    QVERIFY(!env.terminado());
}

void tst_General::claveDelActualizador_data()
{
    // The updater hands the password over in the environment; a "-p" typed
    // by hand still counts and comes first.
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("entorno"); // empty: the variable is not set
    QTest::addColumn<QString>("clave");
    QTest::addColumn<int>("automatico");

    QTest::newRow("del entorno") << "-u admin -c 0" << "S3creto x" << "S3creto x" << 1;
    QTest::newRow("a mano gana") << "-u admin -p admin123 -c 0" << "S3creto x" << "admin123" << 1;
    QTest::newRow("sin ninguna") << "-u admin -c 0" << "" << "" << 0;
}

void tst_General::claveDelActualizador()
{
    QFETCH(QString, linea);
    QFETCH(QString, entorno);
    QFETCH(QString, clave);
    QFETCH(int, automatico);

    EntornoPrueba env; // no profile file: an automatic login stops before sending anything
    if (!entorno.isEmpty())
        qputenv("TARVIXWMS_LOGIN_PASSWORD", entorno.toUtf8());
    IniciarPrograma(linea);

    QCOMPARE(Sesion.ParamClave, clave);
    QCOMPARE(Sesion.IngresoAutomatico, automatico);
    // Taken out of the environment: no program started later inherits it.
    QVERIFY(!qEnvironmentVariableIsSet("TARVIXWMS_LOGIN_PASSWORD"));
}

// The updater's report of an update that did not happen (Updrun.log in the
// program's folder, UTF-8) is shown at the next start, once, through the
// message service; the login screen follows.
void tst_General::informeDelActualizador()
{
    EntornoPrueba env;
    const QString informe = QDir(env.carpeta()).filePath(QStringLiteral("Updrun.log"));
    const QString linea = QStringLiteral("2024-05-06 07:08:09 No se pudo reemplazar \"C:\\TarvixWMS\\Qt6Core.dll\": "
                                         "está abierto por otro programa. No se cambió ningún archivo.");
    {
        QFile f(informe);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(linea.toUtf8() + "\r\n");
    }
    IniciarPrograma(QString());
    QCOMPARE(env.cajas().size(), 1);
    const Mensajes::Caja caja = env.cajas().first();
    QCOMPARE(caja.titulo, QStringLiteral("Actualización"));
    QCOMPARE(caja.icono, Mensajes::Icono::Exclamacion);
    QCOMPARE(caja.texto, QStringLiteral("La última actualización del programa no se hizo:\n\n") + linea
                             + QStringLiteral("\n\nConsulte con el administrador del sistema."));
    QVERIFY(!QFile::exists(informe));
    QVERIFY(fLogin::siExiste() && fLogin::siExiste()->isVisible());

    // the next start has nothing more to tell
    env.limpiarCajas();
    IniciarPrograma(QString());
    QVERIFY(env.cajas().isEmpty());
}

void tst_General::finDelProgramaConIngresoAutomatico_data()
{
    // The real program with "-u/-p/-c", as the updater restarts it: when the
    // automatic login ends the program (here: a newer version, the updater
    // started) the process ends and lets go of its running-copy lock; when
    // it does not, the program goes on with its menu.
    QTest::addColumn<QString>("vjver");
    QTest::addColumn<bool>("termina");
    QTest::newRow("version nueva: se inicia el actualizador") << "9.9.9" << true;
    QTest::newRow("version al dia: sigue con el menu") << "1.0.0.001" << false;
}

void tst_General::finDelProgramaConIngresoAutomatico()
{
    QFETCH(QString, vjver);
    QFETCH(bool, termina);

    EntornoPrueba env;
    Sesiones::perfilDemo(env);
    Sesiones::regionalRequerido();
    env.sql(QStringLiteral("UPDATE SYSDATA SET VJVER='%1'; UPDATE Usuarios SET LastLogin=NULL;").arg(vjver));
    const QDir carpeta(env.carpeta());
    // A stand-in of the updater, under the updater's name: writes its
    // arguments and the password it finds in its environment.
#ifdef Q_OS_WIN
    const QString nombreActualizador = QStringLiteral("Updrun.exe");
#else
    const QString nombreActualizador = QStringLiteral("Updrun");
#endif
    QVERIFY(QFile::copy(QStringLiteral(PROGRAMA_PRUEBA), carpeta.filePath(nombreActualizador)));
    const QString instancias = carpeta.filePath(QStringLiteral("instancias"));

    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TARVIXWMS_INSTANCE_DIR"), instancias);
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(entorno);
    p.start(QStringLiteral(TARVIXWMS_EXE),
            {QStringLiteral("-u"), QStringLiteral("admin"), QStringLiteral("-p"), QStringLiteral("admin123"),
             QStringLiteral("-c"), QStringLiteral("0")});
    QVERIFY(p.waitForStarted());
    // The login went through (the session set-up records it).
    QTRY_VERIFY_WITH_TIMEOUT(!env.valorSql(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario='admin'"))
                                  .isEmpty(),
                             30000);

    // The program may already have ended while the login was awaited above:
    // waiting then answers false, so its state is asked first.
    if (!termina) {
        QVERIFY2(p.state() != QProcess::NotRunning && !p.waitForFinished(2000), "the program ended");
        p.kill();
        p.waitForFinished();
        return;
    }
    QVERIFY2(p.state() == QProcess::NotRunning || p.waitForFinished(20000), "the program stayed alive after ending");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(QDir(instancias).entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden).isEmpty());
    const auto leer = [&carpeta](const char *nombre) {
        QFile f(carpeta.filePath(QString::fromLatin1(nombre)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // The updater got the login without the password on its command line.
    QTRY_COMPARE_WITH_TIMEOUT(leer("argumentos.txt").split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                              (QStringList{QStringLiteral("/s"), env.servidor(), QStringLiteral("/m"),
                                           QStringLiteral("4"), QStringLiteral("/u"), QStringLiteral("admin"),
                                           QStringLiteral("/c"), QStringLiteral("0")}),
                              20000);
    QCOMPARE(leer("clave.txt"), QStringLiteral("admin123"));
}

void tst_General::copiaDetenidaNoDejaCerrojo_data()
{
    // The real program, waiting at its login screen, is stopped: by the
    // session's end or kill (SIGTERM), Ctrl+C (SIGINT), a closed terminal
    // (SIGHUP), or killed outright (SIGKILL, which nothing can catch: the
    // next copy that starts removes what it left).
    QTest::addColumn<int>("senal");
    QTest::addColumn<bool>("dejaArchivo");
#ifndef Q_OS_WIN
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGKILL: la copia siguiente lo quita") << int(SIGKILL) << true;
#endif
}

void tst_General::copiaDetenidaNoDejaCerrojo()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no signals to stop a program with");
#else
    QFETCH(int, senal);
    QFETCH(bool, dejaArchivo);
    EntornoPrueba env;
    Sesiones::perfilDemo(env);
    const QDir instancias(QDir(env.carpeta()).filePath(QStringLiteral("instancias")));
    const auto cerrojos = [&instancias] {
        return instancias.entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden);
    };
    const auto iniciar = [&](QProcess &p) {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("TARVIXWMS_INSTANCE_DIR"), instancias.path());
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(entorno);
        p.start(QStringLiteral(TARVIXWMS_EXE), QStringList());
        return p.waitForStarted();
    };
    for (int vez = 1; vez <= 3; ++vez) {
        QProcess p;
        QVERIFY(iniciar(p));
        QTRY_COMPARE_WITH_TIMEOUT(cerrojos().size(), 1, 20000);
        ::kill(pid_t(p.processId()), senal);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit); // ended by the signal, as before
        QCOMPARE(cerrojos().size(), dejaArchivo ? 1 : 0);
    }
    if (dejaArchivo) {
        // The next copy takes the place of the one killed: only its own file.
        const QStringList delMuerto = cerrojos();
        QProcess p;
        QVERIFY(iniciar(p));
        QTRY_VERIFY_WITH_TIMEOUT(cerrojos().size() == 1 && cerrojos() != delMuerto, 20000);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(cerrojos(), QStringList());
    }
#endif
}

QTEST_MAIN(tst_General)
#include "tst_general.moc"
