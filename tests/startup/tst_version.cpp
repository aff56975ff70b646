// The version check at login, the updater's start, a second copy running,
// and the periodic check of timerVersion.
#include "support/Prueba.h"

#include "controls/Pantalla.h"
#include "controls/Programa.h"
#include "data/Funciones.h"
#include "login/Actualizacion.h"
#include "startup/InstanciaUnica.h"
#include "startup/Sesion.h"
#include "login/zCommon.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QScopeGuard>
#include <QTimer>

namespace {

// One updater start as captured by Caso's launcher: the program path, its arguments, and the
// password passed apart from them.
struct Llamada
{
    QString programa;
    QStringList argumentos;
    QString clave; // handed over in the updater's environment
};

// One test's setting: the session after a login, a stand-in of the login
// screen's boxes, the updater's start captured, the lock folder of its own.
class Caso
{
public:
    explicit Caso(EntornoPrueba &env)
        : m_env(env)
    {
        // Instance locks go under this test's own folder, so the lock files each test creates stay
        // there.
        qputenv("TARVIXWMS_INSTANCE_DIR", carpetaInstancias().toLocal8Bit());
        Sesion.IdModulo = QStringLiteral("VJ");
        Sesion.Version = QStringLiteral("1.0.0.001");
        Sesion.IdUsuario = QStringLiteral("admin");
        // Padded with blanks on purpose: the expected /s argument is srv-central, so the server
        // name has to be trimmed before it is passed on.
        Sesion.Servidor = QStringLiteral("  srv-central ");
        establecerLanzadorActualizador([this](const QString &programa, const QStringList &argumentos,
                                              const QString &clave) {
            llamadas.append({programa, argumentos, clave});
            return true;
        });
        login = new QWidget;
        login->setObjectName(QStringLiteral("fLogin"));
        auto *u = new QLineEdit(login);
        u->setObjectName(QStringLiteral("tUsuario"));
        u->setText(QStringLiteral("admin"));
        auto *c = new QLineEdit(login);
        c->setObjectName(QStringLiteral("tClave"));
        c->setText(QStringLiteral("admin123"));
        auto *p = new QComboBox(login);
        p->setObjectName(QStringLiteral("IdConexion"));
        p->addItems({QStringLiteral("Principal"), QStringLiteral("Pruebas")});
        // Index 1 is the value that the updater's /c argument carries.
        p->setCurrentIndex(1);
    }
    // Resets the launcher and the instance-folder variable so that later tests do not inherit
    // them; deleting login also deletes its child boxes.
    ~Caso()
    {
        establecerLanzadorActualizador({});
        qunsetenv("TARVIXWMS_INSTANCE_DIR");
        delete login;
    }

    QString carpetaInstancias() const { return QDir(m_env.carpeta()).filePath(QStringLiteral("instancias")); }
    QString actualizador() const
    {
#ifdef Q_OS_WIN
        return QDir(m_env.carpeta()).filePath(QStringLiteral("Updrun.exe"));
#else
        return QDir(m_env.carpeta()).filePath(QStringLiteral("Updrun"));
#endif
    }
    // Only the file's existence matters here, because the recording launcher never runs it.
    void ponerActualizador() const
    {
        QFile f(actualizador());
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n");
    }
    // Sets the version the database announces for module VJ, the value the login check reads with
    // consultaVersion.
    void versionBd(const QString &v) const
    {
        m_env.sql(QStringLiteral("UPDATE SYSDATA SET VJVER='%1';").arg(v));
    }

    QList<Llamada> llamadas;
    // Owned by Caso and deleted in its destructor; tests reach its boxes through findChild by
    // object name.
    QWidget *login;

private:
    EntornoPrueba &m_env;
};

// The statements the login check issues, in this order: first the version read, then the check
// procedure with the session's module and version.
const QString consultaVersion = QStringLiteral("SELECT VJVER FROM SYSDATA");
const QString chequeo = QStringLiteral("Exec orvGetVersion @IdModulo='VJ', @Version='1.0.0.001'");

// As the login runs it: inside its event handler.
void verificarActualizacion()
{
    ManejarEvento([] { VerificarActualizacion(); });
}

QTimer *timer()
{
    // The periodic timer is held by the zCommon instance; tests read its state and interval from
    // there.
    return zCommon::instancia()->timerVersion;
}

// One timed check, as when the interval elapses.
void dispararTimer()
{
    // Sending a QTimerEvent with the timer's own id makes QTimer emit timeout at once, without
    // waiting for the interval.
    QTimerEvent e(timer()->timerId());
    QCoreApplication::sendEvent(timer(), &e);
}

} // namespace

// Each test builds its own EntornoPrueba and Caso, and Caso's destructor clears the launcher and
// the instance folder, so those settings do not carry from one test into the next.
class TstVersion : public QObject
{
    Q_OBJECT
private slots:
    void comparacion_data();
    void comparacion();
    void actualizador();
    void actualizadorAusente();
    void actualizadorComoPrograma();
    void otraCopia_data();
    void otraCopia();
    void copiasQueNoCuentan();
    void intervalo_data();
    void intervalo();
    void errorEnChequeoPeriodico();
    void chequeoPeriodicoFallido_data();
    void chequeoPeriodicoFallido();
    void chequeoConConexionPropia();
};

void TstVersion::comparacion_data()
{
    QTest::addColumn<QString>("vjver");
    QTest::addColumn<bool>("nueva");

    QTest::newRow("igual") << "1.0.0.001" << false;
    QTest::newRow("ultimo grupo 002") << "1.0.0.002" << true;
    QTest::newRow("ultimo grupo 01, texto mayor") << "1.0.0.01" << true;
    QTest::newRow("0.9 es anterior") << "0.9" << false;
    // An empty VJVER never triggers an update.
    QTest::newRow("vacia") << "" << false;
    // A longer string with the same beginning counts as newer.
    QTest::newRow("mas larga con el mismo comienzo") << "1.0.0.0010" << true;
}

void TstVersion::comparacion()
{
    QFETCH(QString, vjver);
    QFETCH(bool, nueva);
    EntornoPrueba env;
    Caso caso(env);
    caso.ponerActualizador();
    caso.versionBd(vjver);

    verificarActualizacion();

    if (nueva) {
        // The updater starts and the program ends before anything else.
        QCOMPARE(env.sentencias(), QStringList{consultaVersion});
        QCOMPARE(caso.llamadas.size(), 1);
        QVERIFY(env.terminado());
        // The periodic timer is not started when the program is about to end.
        QVERIFY(!timer()->isActive());
    } else {
        // With no newer version the program keeps running: the check procedure follows the version
        // read, and the periodic timer starts, here with 60000 ms.
        QCOMPARE(env.sentencias(), (QStringList{consultaVersion, chequeo}));
        QVERIFY(caso.llamadas.isEmpty());
        QVERIFY(!env.terminado());
        QVERIFY(timer()->isActive());
        QCOMPARE(timer()->interval(), 60000);
    }
    // Neither outcome shows a message box.
    QVERIFY(env.cajas().isEmpty());
}

void TstVersion::actualizador()
{
    EntornoPrueba env;
    Caso caso(env);
    caso.ponerActualizador();
    caso.versionBd(QStringLiteral("1.0.0.002"));

    verificarActualizacion();

    QCOMPARE(caso.llamadas.size(), 1);
    QCOMPARE(caso.llamadas.at(0).programa, caso.actualizador());
    // The password never goes on the command line, where every local user
    // could read it.
    QCOMPARE(caso.llamadas.at(0).argumentos,
             (QStringList{QStringLiteral("/s"), QStringLiteral("srv-central"), QStringLiteral("/m"), QStringLiteral("4"),
                          QStringLiteral("/u"), QStringLiteral("admin"), QStringLiteral("/c"), QStringLiteral("1")}));
    QCOMPARE(caso.llamadas.at(0).clave, QStringLiteral("admin123"));
    QVERIFY(env.terminado());
    // Starting the updater ends the program with exit code 0, as a normal exit.
    QCOMPARE(env.codigoTerminacion(), 0);
    QVERIFY(env.cajas().isEmpty());
}

void TstVersion::actualizadorAusente()
{
    // No updater file: nothing is started, one Error box names the missing path in native
    // separators, and the program still ends.
    EntornoPrueba env;
    Caso caso(env);
    caso.versionBd(QStringLiteral("1.0.0.002"));

    verificarActualizacion();

    QVERIFY(caso.llamadas.isEmpty());
    QCOMPARE(env.cajas().size(), 1);
    QCOMPARE(env.cajas().at(0).titulo, QStringLiteral("Error"));
    QVERIFY(env.cajas().at(0).texto.contains(QStringLiteral("no se encontró el programa de actualización")));
    QVERIFY(env.cajas().at(0).texto.contains(QDir::toNativeSeparators(caso.actualizador())));
    QVERIFY(env.terminado());
}

void TstVersion::actualizadorComoPrograma()
{
    // The real start: a program with its argument list, no shell between,
    // and the password in its environment, so a password with blanks or
    // shell characters arrives as it is and is on no command line.
    EntornoPrueba env;
    Caso caso(env);
    // Clearing the launcher that Caso set restores the real start, so the script written below
    // actually runs.
    establecerLanzadorActualizador({});
    const QString salida = QDir(env.carpeta()).filePath(QStringLiteral("argumentos.txt"));
    {
        QFile f(caso.actualizador());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script writes its arguments to a temporary file and then renames it, so
        // argumentos.txt appears only when complete and the wait below never reads half a file.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/argumentos.tmp\"\n"
                "printf '%s' \"$TARVIXWMS_LOGIN_PASSWORD\" > \"$(dirname \"$0\")/clave.txt\"\n"
                "mv \"$(dirname \"$0\")/argumentos.tmp\" \"$(dirname \"$0\")/argumentos.txt\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    // A password with a blank, a quote, a semicolon and a command substitution, any of which a
    // shell would split or run.
    caso.login->findChild<QLineEdit *>(QStringLiteral("tClave"))->setText(QStringLiteral("a b'c;$(x)"));
    caso.versionBd(QStringLiteral("1.0.0.002"));

    verificarActualizacion();

    QVERIFY(env.terminado());
    QVERIFY(env.cajas().isEmpty());
    // The script runs in its own process, so the test polls for its output for up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(salida), 20000);
    QFile f(salida);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("/s"), QStringLiteral("srv-central"), QStringLiteral("/m"), QStringLiteral("4"),
                          QStringLiteral("/u"), QStringLiteral("admin"), QStringLiteral("/c"), QStringLiteral("1")}));
    QFile clave(QDir(env.carpeta()).filePath(QStringLiteral("clave.txt")));
    QVERIFY(clave.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(clave.readAll()), QStringLiteral("a b'c;$(x)"));
    // This program's own environment does not keep it.
    QVERIFY(!qEnvironmentVariableIsSet("TARVIXWMS_LOGIN_PASSWORD"));
}

void TstVersion::otraCopia_data()
{
    QTest::addColumn<int>("respuesta");
    QTest::newRow("Aceptar") << int(Mensajes::Respuesta::Aceptar);
    QTest::newRow("Cancelar") << int(Mensajes::Respuesta::Cancelar);
}

void TstVersion::otraCopia()
{
    QFETCH(int, respuesta);
    EntornoPrueba env;
    Caso caso(env);
    caso.ponerActualizador();
    caso.versionBd(QStringLiteral("1.0.0.002"));
    InstanciaUnica esta; // this copy: never counts as "another"
    QVERIFY(esta.tomada());
    QDir().mkpath(caso.carpetaInstancias());
    // A second lock in the same folder, held by this test, is what the check sees as another
    // running copy.
    QLockFile otra(QDir(caso.carpetaInstancias()).filePath(QStringLiteral("otra.lock")));
    otra.setStaleLockTime(0);
    // tryLock(0) either takes the lock at once or fails without waiting.
    QVERIFY(otra.tryLock(0));

    // The row's answer is set before the box appears; both answers lead to the same end.
    env.responder(Mensajes::Respuesta(respuesta));
    verificarActualizacion();

    // Whether the user accepts or cancels, the program ends without starting the updater and
    // without running the check procedure.
    QCOMPARE(env.cajas().size(), 1);
    const Mensajes::Caja c = env.cajas().at(0);
    QCOMPARE(c.texto, QStringLiteral("Hay una nueva version disponible, Debe cerrar todas las ventanas de Tarvix "
                                     "Inventario antes de hacer el update"));
    QCOMPARE(c.titulo, QStringLiteral("Error al Actualizar"));
    QCOMPARE(c.icono, Mensajes::Icono::Informacion);
    QCOMPARE(c.botones, Mensajes::Botones::AceptarCancelar);
    QVERIFY(caso.llamadas.isEmpty());
    QVERIFY(env.terminado());
    QCOMPARE(env.sentencias(), QStringList{consultaVersion});
}

void TstVersion::copiasQueNoCuentan()
{
    EntornoPrueba env;
    Caso caso(env);
    QDir().mkpath(caso.carpetaInstancias());
    // The program's own name, as the start-up sets it.
    const QString nombre = QCoreApplication::applicationName();
    // The name is set as at start-up and put back by the scope guard when the test leaves, so
    // later tests keep the original.
    QCoreApplication::setApplicationName(QStringLiteral("TarvixWMS"));
    auto restaurar = qScopeGuard([&] { QCoreApplication::setApplicationName(nombre); });
    {
        InstanciaUnica esta;
        QVERIFY(esta.tomada());
        // This copy's own lock does not count as another copy.
        QVERIFY(!OtraInstanciaEnEjecucion());

        // A lock left by a copy that crashed: its process is gone.
        const QString huerfano = QDir(caso.carpetaInstancias()).filePath(QStringLiteral("huerfano.lock"));
        QFile f(huerfano);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written in QLockFile's text layout (process id, application name, host) with a high
        // process id; the check must ignore this lock and delete it.
        f.write("2147480000\ntarvixwms\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        f.close();
        QVERIFY(!OtraInstanciaEnEjecucion());
        QVERIFY(!QFile::exists(huerfano));

        // A second copy that starts now counts for the first, and the other way round.
        InstanciaUnica segunda;
        // Two copies in one process: each InstanciaUnica takes a lock of its own.
        QVERIFY(segunda.tomada());
        QLockFile ajena(QDir(caso.carpetaInstancias()).filePath(QStringLiteral("ajena.lock")));
        ajena.setStaleLockTime(0);
        QVERIFY(ajena.tryLock(0));
        QVERIFY(OtraInstanciaEnEjecucion());
        // Released inside the block so the final check finds no running copy.
        ajena.unlock();
    }
    // Copies that ended leave nothing behind.
    QVERIFY(!OtraInstanciaEnEjecucion());
    // Destroying both InstanciaUnica objects removed their lock files, and unlock removed
    // ajena.lock.
    QVERIFY(QDir(caso.carpetaInstancias()).entryList({QStringLiteral("*.lock")}, QDir::Files).isEmpty());
}

void TstVersion::intervalo_data()
{
    QTest::addColumn<int>("valor");
    QTest::addColumn<bool>("activo");
    QTest::addColumn<int>("intervalo");

    // An interval of 0 leaves the timer stopped with interval 0, so there are no periodic checks
    // after login.
    QTest::newRow("cero: ninguna verificacion mas") << 0 << false << 0;
    QTest::newRow("un segundo") << 1000 << true << 1000;
    // 65535 ms is used unchanged.
    QTest::newRow("el mayor") << 65535 << true << 65535;
}

void TstVersion::intervalo()
{
    QFETCH(int, valor);
    QFETCH(bool, activo);
    QFETCH(int, intervalo);
    EntornoPrueba env;
    Caso caso(env);
    env.sql(QStringLiteral("UPDATE Modulos SET Intervalo=%1 WHERE IdModulo='VJ';").arg(valor));

    verificarActualizacion();

    QCOMPARE(timer()->isActive(), activo);
    QCOMPARE(timer()->interval(), intervalo);
    QVERIFY(!env.terminado());

    // Each check takes the newest interval.
    env.sql(QStringLiteral("UPDATE Modulos SET Intervalo=30000 WHERE IdModulo='VJ';"));
    env.limpiarSentencias();
    // A check run directly rather than by the timer issues only the check procedure and restarts
    // the timer with the new interval.
    ManejarEvento([] { VerificarVersion(Sesion.IdModulo, Sesion.Version); });
    QCOMPARE(env.sentencias(), QStringList{chequeo});
    QVERIFY(timer()->isActive());
    QCOMPARE(timer()->interval(), 30000);
}

void TstVersion::errorEnChequeoPeriodico()
{
    EntornoPrueba env;
    Caso caso(env);
    verificarActualizacion();
    QVERIFY(timer()->isActive());

    // The user works on another screen when the database stops every copy.
    auto *otra = new Pantalla();
    otra->setObjectName(QStringLiteral("otraPantalla"));
    // The block has to reach the user even while another screen is open.
    otra->mostrar();
    env.sql(QStringLiteral("UPDATE Modulos SET MensajeBloqueo='Sistema en mantenimiento, intente mas tarde' "
                           "WHERE IdModulo='VJ';"));
    env.limpiarSentencias();
    bool activoDuranteCaja = true;
    // Records whether the timer was still running at the moment the block's box appeared.
    env.alMostrarCaja = [&](const Mensajes::Caja &) { activoDuranteCaja = timer()->isActive(); };

    dispararTimer();

    QCOMPARE(env.sentencias(), QStringList{chequeo});
    QCOMPARE(env.cajas().size(), 1);
    QCOMPARE(env.cajas().at(0).texto, QStringLiteral("Sistema en mantenimiento, intente mas tarde"));
    QCOMPARE(env.cajas().at(0).titulo, QStringLiteral("Error"));
    QCOMPARE(env.cajas().at(0).icono, Mensajes::Icono::Informacion);
    QVERIFY(!activoDuranteCaja); // no second check while the first one is up
    // A block message from the database ends the program once its box has been shown.
    QVERIFY(env.terminado());
}

void TstVersion::chequeoPeriodicoFallido_data()
{
    // A timed check that fails shows the error, the program goes on, and
    // the checks go on with the last interval, so a later block is enforced.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("texto");
    QTest::newRow("base inalcanzable") << "inalcanzable" << "No se pudo abrir la base de datos";
    QTest::newRow("error de la sentencia") << "sentencia" << "no existe la tabla";
}

void TstVersion::chequeoPeriodicoFallido()
{
    QFETCH(QString, caso);
    QFETCH(QString, texto);
    EntornoPrueba env;
    Caso c(env);
    env.sql(QStringLiteral("UPDATE Modulos SET Intervalo=45000 WHERE IdModulo='VJ';"));
    verificarActualizacion();
    QVERIFY(timer()->isActive());
    // Saved so that the second half of the test can restore the connection.
    const QString cadena = Sesion.CadenaConexion;
    if (caso == QLatin1String("inalcanzable"))
        Sesion.CadenaConexion = QStringLiteral("Data Source=sqlite:")
                                + QDir(env.carpeta()).filePath(QStringLiteral("no-existe/demo.db"));
    else
        env.sql(QStringLiteral("ALTER TABLE Modulos RENAME TO ModulosAparte;"));

    dispararTimer();

    QCOMPARE(env.cajas().size(), 1);
    QVERIFY2(env.cajas().at(0).texto.contains(texto), qPrintable(env.cajas().at(0).texto));
    QVERIFY(!env.terminado());
    QVERIFY(timer()->isActive());
    // After the failure the timer keeps running with the interval it already had, 45000 ms.
    QCOMPARE(timer()->interval(), 45000);

    // Once the database answers again, a block it sends ends the program.
    Sesion.CadenaConexion = cadena;
    if (caso == QLatin1String("sentencia"))
        env.sql(QStringLiteral("ALTER TABLE ModulosAparte RENAME TO Modulos;"));
    env.sql(QStringLiteral("UPDATE Modulos SET MensajeBloqueo='Sistema en mantenimiento' WHERE IdModulo='VJ';"));
    dispararTimer();
    QVERIFY(env.terminado());
}

void TstVersion::chequeoConConexionPropia()
{
    EntornoPrueba env;
    Caso caso(env);
    verificarActualizacion();
    // An operation of a screen is under way with the current connection.
    AbrirConexion(QString(), 0);
    Conexion *enCurso = ConexionActiva.get();
    QVERIFY(enCurso);
    env.limpiarSentencias();

    dispararTimer();

    QCOMPARE(env.sentencias(), QStringList{chequeo});
    // Same object and still open: the periodic check did not replace or close the connection that
    // was in use.
    QCOMPARE(ConexionActiva.get(), enCurso);
    QVERIFY(ConexionActiva->abierta());
    QVERIFY(timer()->isActive());
    QVERIFY(!env.terminado());
    // Closes the connection this test opened.
    CerrarConexion();
}

// QTEST_MAIN creates a full application, which Caso and the tests need because they build widgets.
QTEST_MAIN(TstVersion)
#include "tst_version.moc"
