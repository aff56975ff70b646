/*
 * Tests the ODBC data layer in two ways: against pure functions of the Odbc namespace, and with
 * live statements through the SQLite ODBC driver. The pure functions covered are translation of
 * the login string into an ODBC connection string, default time limits read from the environment,
 * classification of driver diagnostics into ErrorBd classes, password masking and detection of
 * statements that leave session state. Most checks are data-driven: each _data slot builds rows
 * and the slot of the same name fetches and compares them. Live cases open a new database file per
 * connection inside one temporary directory through abrirSqlite. The last groups answer the
 * named-instance port query from a local UDP socket on a thread, and connect to a port that never
 * answers from a detached thread so that a hang fails the test. Environment variables are set per
 * row and cleared again before the checks, so one row cannot leak into the next.
 */
#include "data/Conexion.h"
#include "data/ErrorBd.h"
#include "data/OdbcConexion.h"
#include "support/PuertoMudo.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <link.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

// Registers the error class with Qt's meta-type system so it can be a QTest column type and be
// read back with QFETCH.
Q_DECLARE_METATYPE(ErrorBd::Clase)

namespace {

// True when the loaded driver library whose file name holds `nombre`
// exports the wide entry points.
bool controladorAncho(const QByteArray &nombre)
{
    // Carries the searched substring into the dl_iterate_phdr callback and the matching library
    // path back out, through the callback's void pointer.
    struct Busqueda
    {
        QByteArray nombre;
        QByteArray ruta;
    } b{nombre, {}};
    // Visits every object loaded in the process; a nonzero return from the callback stops the
    // walk, so the first loaded object whose path contains the name wins.
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *datos) {
            auto *b = static_cast<Busqueda *>(datos);
            // The name can be null or empty (the main program usually has an empty one), hence the
            // check before building the QByteArray.
            if (info->dlpi_name && QByteArray(info->dlpi_name).contains(b->nombre)) {
                b->ruta = info->dlpi_name;
                return 1;
            }
            return 0;
        },
        &b);
    // No loaded object matched: the driver library is not in the process, so nothing can be said
    // about its entry points and the answer is no.
    if (b.ruta.isEmpty())
        return false;
    // RTLD_NOLOAD only hands back a handle when the library is already loaded and never loads a
    // second copy; the handle still raises the library's reference count, which the dlclose below
    // returns.
    void *lib = dlopen(b.ruta.constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!lib)
        return false;
    // The wide variant of the execute call alone decides; a driver that exports it is taken to
    // accept wide text for every call.
    const bool ancho = dlsym(lib, "SQLExecDirectW") != nullptr;
    dlclose(lib);
    return ancho;
}

// Result of a connection attempt made on a detached thread; it is shared through a shared_ptr so
// it outlives the test function if the attempt never returns.
struct ResultadoEspera
{
    // Written last by the worker; its atomic store and the test's atomic load order the plain
    // fields below, so once the test sees true it also sees the error fields.
    std::atomic<bool> listo{false};
    // Stays false and the fields below keep their defaults when the connection opened without
    // error.
    bool fallo = false;
    ErrorBd::Clase clase = ErrorBd::Clase::General;
    long numero = 0;
    QString descripcion;
};

} // namespace

// Each test slot opens its own connection, so a failure in one slot leaves no open link behind for
// the next.
class TstOdbc : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the database files so each connection gets an empty database: the first call names
    // prueba1.db, the second prueba2.db.
    int m_archivo = 0;

    // A fresh SQLite database through the driver manager.
    QString cadenaSqlite()
    {
        // The connection string names the SQLite driver by its registered name and the database by
        // file path.
        return QStringLiteral("Driver=SQLite3;Database=")
               + m_dir.filePath(QStringLiteral("prueba%1.db").arg(++m_archivo));
    }

    // Zero for tiempoComando means the caller sets no statement limit of its own. The connection
    // string is given in ODBC form through abrirOdbc, so the login-string translation is not
    // involved here.
    std::unique_ptr<OdbcConexion> abrirSqlite(int tiempoComando = 0)
    {
        auto c = std::make_unique<OdbcConexion>();
        OpcionesConexion op;
        op.tiempoComando = tiempoComando;
        // A failure to open throws ErrorBd, so callers get either an open connection or an
        // exception.
        c->abrirOdbc(cadenaSqlite(), op);
        return c;
    }

private slots:
    // Runs once before all slots; the temporary directory must exist because every live case puts
    // its database there.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Both variables are cleared so values from the shell that runs the tests cannot reach the
        // rows below.
        qunsetenv("TARVIXWMS_ODBC_EXTRA");
        qunsetenv("TARVIXWMS_CONNECT_TIMEOUT");
    }

    // --- The login's connection string as ODBC reads it ------------------

    void traduccion_data()
    {
        // The login string as given by the installation.
        QTest::addColumn<QString>("ado");
        // ODBC driver name, or a path to its library.
        QTest::addColumn<QString>("controlador");
        // Text appended to the translated string as given.
        QTest::addColumn<QString>("extra");
        // The expected ODBC connection string.
        QTest::addColumn<QString>("odbc");

        // Builds a login string in which only the server and the password vary; provider, user and
        // catalog stay fixed so each row shows one rule.
        const auto ado = [](const QString &servidor, const QString &clave = QStringLiteral("*~247581")) -> QString {
            return QStringLiteral("Provider=SQLOLEDB.1;Password=") + clave
                   + QStringLiteral(";Persist Security Info=True;User ID=orv;Initial Catalog=TarvixOne;Data Source=")
                   + servidor + QStringLiteral(";Network Library=dbmssocn");
        };
        // FreeTDS rows expect colaTds appended at the end; rows for SQL Server's own driver expect
        // no such tail.
        const QString freetds = QStringLiteral("FreeTDS");
        const QString ms = QStringLiteral("ODBC Driver 18 for SQL Server");
        const QString colaTds = QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");

        // A bare host becomes Server= with the catalog, user, password and an APP name after it.
        QTest::newRow("freetds host") << ado(QStringLiteral("SRVBD")) << freetds << QString()
                                      << QStringLiteral("Driver={FreeTDS};Server=SRVBD;Database=TarvixOne;UID=orv;PWD=*~247581;APP=TarvixWMS")
                                             + colaTds;
        // With no port, FreeTDS keeps the instance in Server as host\instance.
        QTest::newRow("freetds instancia")
            << ado(QStringLiteral("SRVBD\\SQLEXPRESS")) << freetds << QString()
            << QStringLiteral("Driver={FreeTDS};Server=SRVBD\\SQLEXPRESS;Database=TarvixOne;UID=orv;PWD=*~247581;APP=TarvixWMS")
                   + colaTds;
        // For FreeTDS "host,port" is split: the host goes to Server and the number to Port.
        QTest::newRow("freetds puerto")
            << ado(QStringLiteral("10.0.0.5,14330")) << freetds << QString()
            << QStringLiteral("Driver={FreeTDS};Server=10.0.0.5;Port=14330;Database=TarvixOne;UID=orv;PWD=*~247581;APP=TarvixWMS")
                   + colaTds;
        // Instance and port together: FreeTDS gets the port and the instance name is dropped.
        QTest::newRow("freetds instancia y puerto")
            << ado(QStringLiteral("SRVBD\\SQLEXPRESS,1500")) << freetds << QString()
            << QStringLiteral("Driver={FreeTDS};Server=SRVBD;Port=1500;Database=TarvixOne;UID=orv;PWD=*~247581;APP=TarvixWMS")
                   + colaTds;
        // A driver named by its library path is still put in braces, and the expected tail shows
        // it is treated as FreeTDS.
        QTest::newRow("freetds por archivo")
            << ado(QStringLiteral("srv")) << QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so") << QString()
            << QStringLiteral("Driver={/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so};Server=srv;Database=TarvixOne;"
                              "UID=orv;PWD=*~247581;APP=TarvixWMS")
                   + colaTds;
        // SQL Server's own driver takes Server in the login string's form, as the next rows show.
        QTest::newRow("microsoft host") << ado(QStringLiteral("SRVBD")) << ms << QString()
                                        << QStringLiteral("Driver={ODBC Driver 18 for SQL Server};Server=SRVBD;"
                                                          "Database=TarvixOne;UID=orv;PWD=*~247581;APP=TarvixWMS");
        QTest::newRow("microsoft instancia") << ado(QStringLiteral("SRVBD\\SQLEXPRESS")) << ms << QString()
                                             << QStringLiteral("Driver={ODBC Driver 18 for SQL Server};"
                                                               "Server=SRVBD\\SQLEXPRESS;Database=TarvixOne;UID=orv;"
                                                               "PWD=*~247581;APP=TarvixWMS");
        // Unlike FreeTDS, this driver keeps "host,port" in Server unchanged, with no Port key.
        QTest::newRow("microsoft puerto") << ado(QStringLiteral("10.0.0.5,14330")) << ms << QString()
                                          << QStringLiteral("Driver={ODBC Driver 18 for SQL Server};"
                                                            "Server=10.0.0.5,14330;Database=TarvixOne;UID=orv;"
                                                            "PWD=*~247581;APP=TarvixWMS");
        // The extra text goes last, after APP, exactly as given including its leading semicolon.
        QTest::newRow("microsoft con extra")
            << ado(QStringLiteral("SRVBD")) << ms << QStringLiteral(";TrustServerCertificate=yes")
            << QStringLiteral("Driver={ODBC Driver 18 for SQL Server};Server=SRVBD;Database=TarvixOne;UID=orv;"
                              "PWD=*~247581;APP=TarvixWMS;TrustServerCertificate=yes");
        // A quoted password loses its outer quotes and is wrapped in braces; with FreeTDS the }
        // inside is not doubled (compare the next row).
        QTest::newRow("clave entre comillas con ; y }")
            << ado(QStringLiteral("SRVBD"), QStringLiteral("\"a;b}c\"")) << freetds << QString()
            << QStringLiteral("Driver={FreeTDS};Server=SRVBD;Database=TarvixOne;UID=orv;PWD={a;b}c};APP=TarvixWMS") + colaTds;
        // For SQL Server's own driver a } inside a braced value is doubled: x;y}z becomes
        // {x;y}}z}.
        QTest::newRow("clave sin comillas con ; y }")
            << ado(QStringLiteral("SRVBD"), QStringLiteral("x;y}z")) << ms << QString()
            << QStringLiteral("Driver={ODBC Driver 18 for SQL Server};Server=SRVBD;Database=TarvixOne;UID=orv;"
                              "PWD={x;y}}z};APP=TarvixWMS");
        // Inside a quoted login value a doubled quote stands for one quote, so "di""jo=" becomes
        // di"jo=.
        QTest::newRow("clave con comilla doblada")
            << ado(QStringLiteral("SRVBD"), QStringLiteral("\"di\"\"jo=\"")) << ms << QString()
            << QStringLiteral("Driver={ODBC Driver 18 for SQL Server};Server=SRVBD;Database=TarvixOne;UID=orv;"
                              "PWD={di\"jo=};APP=TarvixWMS");
        // A leading "." meaning this computer becomes localhost, and the instance is kept.
        QTest::newRow("freetds equipo local con instancia")
            << ado(QStringLiteral(".\\SQLEXPRESS")) << freetds << QString()
            << QStringLiteral("Driver={FreeTDS};Server=localhost\\SQLEXPRESS;Database=TarvixOne;UID=orv;PWD=*~247581;APP=TarvixWMS")
                   + colaTds;
        // The tcp: prefix is dropped before the host and port are split.
        QTest::newRow("freetds prefijo tcp")
            << ado(QStringLiteral("tcp:srv,1433")) << freetds << QString()
            << QStringLiteral("Driver={FreeTDS};Server=srv;Port=1433;Database=TarvixOne;UID=orv;PWD=*~247581;APP=TarvixWMS") + colaTds;
        // Keys are matched whatever their case and order, and spaces around a value are trimmed:
        // "srv2 " becomes srv2. A login string without Network Library is also accepted.
        QTest::newRow("claves en otro orden y caja")
            << QStringLiteral("data source=srv2 ; initial catalog=Otra;user id=u1;PASSWORD=p1") << ms << QString()
            << QStringLiteral("Driver={ODBC Driver 18 for SQL Server};Server=srv2;Database=Otra;UID=u1;PWD=p1;APP=TarvixWMS");
    }
    void traduccion()
    {
        QFETCH(QString, ado);
        QFETCH(QString, controlador);
        QFETCH(QString, extra);
        QFETCH(QString, odbc);
        // The pure translation; nothing is connected.
        QCOMPARE(Odbc::cadenaOdbc(ado, controlador, extra), odbc);
    }

    void limitePorDefecto_data()
    {
        // The installation's limits when the caller sets none: connecting
        // (30 s) and each statement (60 s); never "wait for ever".
        QTest::addColumn<QByteArray>("variable");
        // The value to put in the variable; a null QByteArray means the variable is left unset.
        QTest::addColumn<QByteArray>("ajuste");
        // The limit in seconds expected back.
        QTest::addColumn<int>("segundos");
        const QByteArray conectar("TARVIXWMS_CONNECT_TIMEOUT");
        const QByteArray sentencia("TARVIXWMS_STATEMENT_TIMEOUT");
        // Examples: unset gives 30, "12" gives 12, while "0", "-5" and "mucho" all fall back to
        // 30.
        QTest::newRow("conectar sin ajuste") << conectar << QByteArray() << 30;
        QTest::newRow("conectar ajustado") << conectar << QByteArray("12") << 12;
        QTest::newRow("conectar, cero no deja esperar sin fin") << conectar << QByteArray("0") << 30;
        QTest::newRow("conectar negativo") << conectar << QByteArray("-5") << 30;
        QTest::newRow("conectar texto") << conectar << QByteArray("mucho") << 30;
        // Same rules for statements with a default of 60: "5" gives 5, while "0" and text give 60.
        QTest::newRow("sentencia sin ajuste") << sentencia << QByteArray() << 60;
        QTest::newRow("sentencia ajustada") << sentencia << QByteArray("5") << 5;
        QTest::newRow("sentencia, cero no deja esperar sin fin") << sentencia << QByteArray("0") << 60;
        QTest::newRow("sentencia texto") << sentencia << QByteArray("mucho") << 60;
    }
    void limitePorDefecto()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, ajuste);
        QFETCH(int, segundos);
        // QByteArray() is null but QByteArray("0") is not, so only the "sin ajuste" rows unset the
        // variable.
        if (ajuste.isNull())
            qunsetenv(variable.constData());
        else
            qputenv(variable.constData(), ajuste);
        // One table serves both limits; the variable's name picks which function to call.
        const bool esConexion = variable == "TARVIXWMS_CONNECT_TIMEOUT";
        OpcionesConexion sinLimitePropio;
        // Options left at their defaults carry no limit of their own, so only the environment can
        // change the statement limit.
        const int limite = esConexion ? Odbc::limiteConexionPorDefecto() : LimiteSentencia(sinLimitePropio);
        // Cleared before the comparison, because a failing QCOMPARE returns from the slot and
        // would leave the variable set for later tests.
        qunsetenv(variable.constData());
        QCOMPARE(limite, segundos);
    }

    // FreeTDS cannot carry a value with "};" in it or ending in "}": the
    // connection is refused before anything is sent, naming no value.
    void valorImposibleParaFreeTds_data()
    {
        // The password as it appears in the login string, quotes included.
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("controlador");
        // Whether the translation should succeed.
        QTest::addColumn<bool>("admitida");
        // A quoted value holding }; cannot be braced for FreeTDS, which does not double }.
        QTest::newRow("}; con FreeTDS") << QStringLiteral("\"ab};cd\"") << QStringLiteral("FreeTDS") << false;
        QTest::newRow("} final con FreeTDS") << QStringLiteral("abc}") << QStringLiteral("FreeTDS") << false;
        // SQL Server's own driver doubles }, so the same value passes there.
        QTest::newRow("}; con Microsoft") << QStringLiteral("\"ab};cd\"")
                                          << QStringLiteral("ODBC Driver 18 for SQL Server") << true;
        // A } alone in the middle is harmless even for FreeTDS.
        QTest::newRow("} en medio con FreeTDS") << QStringLiteral("a}b") << QStringLiteral("FreeTDS") << true;
    }
    void valorImposibleParaFreeTds()
    {
        QFETCH(QString, clave);
        QFETCH(QString, controlador);
        QFETCH(bool, admitida);
        const QString ado = QStringLiteral("Provider=SQLOLEDB.1;Password=") + clave
                            + QStringLiteral(";User ID=orv;Initial Catalog=TarvixOne;Data Source=srv");
        // Exactly one branch runs; admitida decides which of the two may pass.
        try {
            const QString odbc = Odbc::cadenaOdbc(ado, controlador, QString());
            QVERIFY2(admitida, qPrintable(odbc));
        } catch (const ErrorBd &e) {
            QVERIFY2(!admitida, qPrintable(e.descripcion()));
            QCOMPARE(e.clase(), ErrorBd::Clase::ValorInvalido);
            // Both refused values contain "ab", so the message must not quote the refused value.
            QVERIFY(!e.descripcion().contains(QLatin1String("ab")));
        }
    }

    void clase_data()
    {
        // SQLSTATE of the diagnostic record.
        QTest::addColumn<QString>("estado");
        // Native error number of the record.
        QTest::addColumn<long>("nativo");
        QTest::addColumn<ErrorBd::Clase>("clase");
        // Both timeout states map to TiempoAgotado, whatever the number.
        QTest::newRow("tiempo de sentencia") << QStringLiteral("HYT00") << 0L << ErrorBd::Clase::TiempoAgotado;
        QTest::newRow("tiempo de conexion") << QStringLiteral("HYT01") << 0L << ErrorBd::Clase::TiempoAgotado;
        // States of class 08 are lost or refused links and map to Conexion.
        QTest::newRow("sin servidor") << QStringLiteral("08001") << 0L << ErrorBd::Clase::Conexion;
        QTest::newRow("enlace caido") << QStringLiteral("08S01") << 20004L << ErrorBd::Clase::Conexion;
        // FreeTDS's lost links under general states.
        QTest::newRow("freetds: fin inesperado") << QStringLiteral("01000") << 20017L << ErrorBd::Clase::Conexion;
        // FreeTDS's link numbers 20004, 20006, 20017 and 20047 count as a lost link even under the
        // general states 01000 and HY000.
        QTest::newRow("freetds: lectura fallida") << QStringLiteral("HY000") << 20004L << ErrorBd::Clase::Conexion;
        QTest::newRow("freetds: escritura fallida") << QStringLiteral("01000") << 20006L << ErrorBd::Clase::Conexion;
        QTest::newRow("freetds: enlace muerto") << QStringLiteral("HY000") << 20047L << ErrorBd::Clase::Conexion;
        // Microsoft's driver: the link states it documents.
        QTest::newRow("conexion no abierta") << QStringLiteral("08003") << 0L << ErrorBd::Clase::Conexion;
        QTest::newRow("caida durante una transaccion") << QStringLiteral("08007") << 0L << ErrorBd::Clase::Conexion;
        QTest::newRow("servidor rechazo la conexion") << QStringLiteral("08004") << 0L << ErrorBd::Clase::Conexion;
        QTest::newRow("sin enlace al servidor (driver 18)") << QStringLiteral("08S01") << 10054L
                                                            << ErrorBd::Clase::Conexion;
        // A general error without a number alone is not a lost link (the
        // link's dead attribute decides, see tst_odbc_tds).
        QTest::newRow("error general sin numero") << QStringLiteral("HY000") << 0L << ErrorBd::Clase::General;
        // A message of the server with one of those numbers is not either.
        QTest::newRow("mensaje del servidor con numero 20017")
            << QStringLiteral("42000") << 20017L << ErrorBd::Clase::General;
        // A rejected login is recognised by state 28000, or by number 18456 or 4060 under 42000.
        QTest::newRow("login") << QStringLiteral("28000") << 18456L << ErrorBd::Clase::Login;
        QTest::newRow("login por freetds") << QStringLiteral("42000") << 18456L << ErrorBd::Clase::Login;
        QTest::newRow("base no disponible") << QStringLiteral("42000") << 4060L << ErrorBd::Clase::Login;
        // Number 2812 marks a missing stored procedure as its own class.
        QTest::newRow("procedimiento inexistente")
            << QStringLiteral("42000") << 2812L << ErrorBd::Clase::ProcedimientoInexistente;
        // Messages raised by procedures, numbered 50000 or 50123 here, map to Procedimiento even
        // under HY000.
        QTest::newRow("raiserror") << QStringLiteral("42000") << 50000L << ErrorBd::Clase::Procedimiento;
        QTest::newRow("mensaje propio") << QStringLiteral("HY000") << 50123L << ErrorBd::Clase::Procedimiento;
        // Number 102 is a syntax error; 208 under 42S02 falls through to General.
        QTest::newRow("sintaxis") << QStringLiteral("42000") << 102L << ErrorBd::Clase::Sintaxis;
        QTest::newRow("otro") << QStringLiteral("42S02") << 208L << ErrorBd::Clase::General;
    }
    void clase()
    {
        QFETCH(QString, estado);
        QFETCH(long, nativo);
        QFETCH(ErrorBd::Clase, clase);
        // Classification uses only the state and the number, never the message text.
        QCOMPARE(Odbc::clase(estado, nativo), clase);
    }

    // The error a failed call's diagnostic records stand for.
    void error_data()
    {
        // Each record is one string that error() splits at '|' into state, native number and
        // message.
        QTest::addColumn<QStringList>("registros"); // "SQLSTATE|native|message"
        QTest::addColumn<bool>("alConectar");
        QTest::addColumn<ErrorBd::Clase>("clase");
        // Expected error number; NumeroError values stand in where the record gives none that is
        // used.
        QTest::addColumn<long>("numero");
        QTest::addColumn<QString>("descripcion");

        // An informational 01000 record comes before the real error; the error record decides the
        // class, number and text.
        QTest::newRow("aviso antes del error")
            << QStringList{QStringLiteral("01000|5701|Changed database context to 'TarvixOne'."),
                           QStringLiteral("42000|2812|Could not find stored procedure 'orvNoExiste'.")}
            << false << ErrorBd::Clase::ProcedimientoInexistente << 2812L
            << QStringLiteral("Could not find stored procedure 'orvNoExiste'.");
        QTest::newRow("raiserror de un procedimiento")
            << QStringList{QStringLiteral("42000|50000|La opcion 'Z' no es valida para orvGetMenu.")} << false
            << ErrorBd::Clase::Procedimiento << 50000L << QStringLiteral("La opcion 'Z' no es valida para orvGetMenu.");
        // A timeout gets its own message quoting the limit passed to Odbc::error (7 here), not the
        // driver's text.
        QTest::newRow("tiempo de sentencia")
            << QStringList{QStringLiteral("HYT00|0|Timeout expired")} << false << ErrorBd::Clase::TiempoAgotado
            << NumeroError::TiempoAgotado << QStringLiteral("Se agotó el tiempo de espera de 7 segundos para la sentencia.");
        // The timeout record decides even when it comes second, and while connecting the message
        // says the connection could not be made.
        QTest::newRow("tiempo al conectar detras de otro registro")
            << QStringList{QStringLiteral("08001|20009|Unable to connect: Adaptive Server is unavailable"),
                           QStringLiteral("HYT00|0|Login timeout expired")}
            << true << ErrorBd::Clase::TiempoAgotado << NumeroError::TiempoAgotado
            << QStringLiteral("No se pudo conectar con el servidor de base de datos: se agotó el tiempo de espera de "
                              "7 segundos.");
        // A rejected login wins over an earlier generic 08001 record, and the message points to
        // the installation's credentials instead of the driver's text.
        QTest::newRow("login rechazado antes que el enlace")
            << QStringList{QStringLiteral("08001|0|Unable to connect to data source"),
                           QStringLiteral("28000|18456|Login failed for user 'orv'.")}
            << true << ErrorBd::Clase::Login << 18456L
            << QStringLiteral("El servidor de base de datos rechazó la conexión de esta instalación (usuario o clave "
                              "de la base de datos no aceptados, o base de datos no disponible). Consulte con el "
                              "administrador del sistema.");
        // FreeTDS reports the same rejection under 42000; the class and message are the same as
        // above.
        QTest::newRow("login rechazado como lo informa FreeTDS")
            << QStringList{QStringLiteral("42000|18456|Login failed for user 'orv_prod'.")} << true
            << ErrorBd::Clase::Login << 18456L
            << QStringLiteral("El servidor de base de datos rechazó la conexión de esta instalación (usuario o clave "
                              "de la base de datos no aceptados, o base de datos no disponible). Consulte con el "
                              "administrador del sistema.");
        // A lost link keeps the driver's text after a fixed prefix.
        QTest::newRow("enlace caido en una sentencia")
            << QStringList{QStringLiteral("08S01|20004|Read from the server failed")} << false
            << ErrorBd::Clase::Conexion << 20004L
            << QStringLiteral("Se perdió la conexión con el servidor de base de datos. Read from the server failed");
        // An unknown data source while connecting is General with NumeroError::Conexion, and the
        // password is masked inside the driver's echo.
        QTest::newRow("la clave no aparece")
            << QStringList{QStringLiteral("IM002|0|Data source 'x;PWD=S3creta!' not found")} << true
            << ErrorBd::Clase::General << NumeroError::Conexion
            << QStringLiteral("No se pudo conectar con el servidor de base de datos. Data source 'x;PWD=***' not found");
        // No records at all still gives an error, with a fixed description.
        QTest::newRow("sin registros") << QStringList{} << false << ErrorBd::Clase::General << NumeroError::Conexion
                                       << QStringLiteral("El controlador ODBC informó un error sin descripción.");
        // FreeTDS's unexpected end of stream under 01000 is a lost link in a statement too.
        QTest::newRow("fin inesperado de FreeTDS en una sentencia")
            << QStringList{QStringLiteral("01000|20017|Unexpected EOF from the server")} << false << ErrorBd::Clase::Conexion << 20017L
            << QStringLiteral("Se perdió la conexión con el servidor de base de datos. Unexpected EOF from the server");
    }

    // The password is hidden where a driver echoes the connection string,
    // and nowhere else: a short password is also part of ordinary words.
    void sinClave_data()
    {
        // Driver message to mask.
        QTest::addColumn<QString>("texto");
        // Password to hide; empty means there is none.
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("esperado");
        // "ser" occurs inside "server" but not after a password key, so nothing changes.
        QTest::newRow("clave corta dentro de palabras")
            << QStringLiteral("Unexpected EOF from the server") << QStringLiteral("ser")
            << QStringLiteral("Unexpected EOF from the server");
        QTest::newRow("clave corta como palabra suelta")
            << QStringLiteral("Login failed: the server is in single user mode") << QStringLiteral("the")
            << QStringLiteral("Login failed: the server is in single user mode");
        // The same short password is masked when it follows PWD=, and only there.
        QTest::newRow("clave corta en la cadena")
            << QStringLiteral("Data source 'Server=db;PWD=ser;UID=orv' not found") << QStringLiteral("ser")
            << QStringLiteral("Data source 'Server=db;PWD=***;UID=orv' not found");
        // A braced value with a doubled } is masked whole: the braces stay and the value inside
        // becomes ***.
        QTest::newRow("entre llaves, } doblada")
            << QStringLiteral("Invalid attribute: PWD={a}}b;c}") << QStringLiteral("a}b;c")
            << QStringLiteral("Invalid attribute: PWD={***}");
        // The login form's Password key is matched too, with spaces around = and a quoted value;
        // the quotes stay.
        QTest::newRow("Password= entre comillas con espacios")
            << QStringLiteral("Provider=SQLOLEDB.1;Password = \"x;y\";User ID=orv") << QStringLiteral("x;y")
            << QStringLiteral("Provider=SQLOLEDB.1;Password = \"***\";User ID=orv");
        // The key must be whole: APWD is a different key, so its value is kept.
        QTest::newRow("otra clave con el mismo final no es la clave")
            << QStringLiteral("APWD=ser") << QStringLiteral("ser") << QStringLiteral("APWD=ser");
        // Keys match in any case, and each occurrence is masked.
        QTest::newRow("dos veces") << QStringLiteral("pwd=k9;PWD=k9") << QStringLiteral("k9")
                                   << QStringLiteral("pwd=***;PWD=***");
        // With no password nothing is masked, even after an empty PWD=.
        QTest::newRow("sin clave") << QStringLiteral("PWD=;x") << QString() << QStringLiteral("PWD=;x");
    }
    void sinClave()
    {
        QFETCH(QString, texto);
        QFETCH(QString, clave);
        QFETCH(QString, esperado);
        // Checks the masking function on its own first.
        QCOMPARE(Odbc::sinClave(texto, clave), esperado);
        // The error built from a driver's record gives the same text.
        if (!clave.isEmpty()) {
            // Builds an error from one plain 42000/208 record, a General error whose text is the
            // driver's, so the same masking must show in its description.
            const ErrorBd e = Odbc::error({Odbc::Diagnostico{QStringLiteral("42000"), 208, texto}}, false, 7, clave);
            QCOMPARE(e.descripcion(), esperado);
        }
    }

    // Statements that leave state on their session (their link is not kept
    // where the driver does not reset sessions) and those that do not.
    void dejaEstadoDeSesion_data()
    {
        // A statement as sent to the server.
        QTest::addColumn<QString>("sentencia");
        // Whether it leaves state on the session.
        QTest::addColumn<bool>("deja");
        // Procedure calls, with or without Exec, leave no state.
        QTest::newRow("procedimiento") << QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @IdAlmacen=3") << false;
        QTest::newRow("procedimiento sin Exec")
            << QStringLiteral("orvGetWMSAlmacenes @Opcion='03', @IdAlmacen=3") << false;
        // A SET that belongs to an UPDATE is not a session SET.
        QTest::newRow("update con su set") << QStringLiteral("UPDATE Usuarios SET LastLogin = GETDATE() WHERE IdUsuario = 'ana'")
                                           << false;
        QTest::newRow("consulta") << QStringLiteral("SELECT * FROM SYSDATA") << false;
        // Keywords inside a quoted string do not count.
        QTest::newRow("palabras dentro de un texto")
            << QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='02', @Nombre='SET BEGIN TRAN #1 USE'") << false;
        // Keywords in line and block comments do not count.
        QTest::newRow("palabras en un comentario")
            << QStringLiteral("-- SET NOCOUNT ON\nExec orvGetMenu @Opcion = 'A' /* BEGIN TRAN */") << false;
        // A SET at the start of a statement changes the session.
        QTest::newRow("set de sesion") << QStringLiteral("SET NOCOUNT ON") << true;
        // A SET after a semicolon also starts a statement, so it counts.
        QTest::newRow("set tras un update")
            << QStringLiteral("UPDATE t SET a = 1; SET XACT_ABORT ON") << true;
        // Opening a transaction, named or not and in any case, leaves state.
        QTest::newRow("transaccion abierta") << QStringLiteral("begin tran; Exec orvSetWMSTasks @Opcion='01'") << true;
        QTest::newRow("transaccion con nombre") << QStringLiteral("BEGIN TRANSACTION t1") << true;
        // Temporary tables, local (#) or global (##), leave state.
        QTest::newRow("tabla temporal") << QStringLiteral("SELECT * INTO #copia FROM Almacenes") << true;
        QTest::newRow("tabla temporal global") << QStringLiteral("CREATE TABLE ##t (a int)") << true;
        // Changing database, a global cursor and session context all leave state.
        QTest::newRow("cambio de base") << QStringLiteral("USE master") << true;
        QTest::newRow("cursor") << QStringLiteral("DECLARE c CURSOR GLOBAL FOR SELECT 1") << true;
        QTest::newRow("contexto de sesion") << QStringLiteral("EXEC sp_set_session_context 'k', 1") << true;
        // BEGIN opening a block, not a transaction, leaves none.
        QTest::newRow("begin sin transaccion")
            << QStringLiteral("IF 1 = 1 BEGIN SELECT 1 END") << false;
    }
    void dejaEstadoDeSesion()
    {
        QFETCH(QString, sentencia);
        QFETCH(bool, deja);
        QCOMPARE(Odbc::dejaEstadoDeSesion(sentencia), deja);
    }
    void error()
    {
        QFETCH(QStringList, registros);
        QFETCH(bool, alConectar);
        QFETCH(ErrorBd::Clase, clase);
        QFETCH(long, numero);
        QFETCH(QString, descripcion);
        QList<Odbc::Diagnostico> lista;
        for (const QString &r : registros) {
            const QStringList p = r.split(QLatin1Char('|'));
            // Splits a record into state, native number and message; toLong turns the number's
            // text into the native value.
            lista.append(Odbc::Diagnostico{p.at(0), p.at(1).toLong(), p.at(2)});
        }
        // 7 is the limit the timeout messages quote, and S3creta! is the password masked in the
        // "la clave no aparece" row.
        const ErrorBd e = Odbc::error(lista, alConectar, 7, QStringLiteral("S3creta!"));
        QCOMPARE(e.clase(), clase);
        QCOMPARE(e.numero(), numero);
        QCOMPARE(e.descripcion(), descripcion);
    }

    // --- Statements through a real driver (SQLite's) -----------------------

    void valores()
    {
        // A new database, so the table below does not exist yet.
        auto c = abrirSqlite();
        QVERIFY(c->abierta());
        // A CREATE gives a result without columns.
        QVERIFY(!c->ejecutar(QStringLiteral("CREATE TABLE t (Id INTEGER, Nombre TEXT, Precio DOUBLE, Foto BLOB, "
                                            "Alta TIMESTAMP)"))
                     .tieneColumnas());
        // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold, so it survives
        // only as a 64-bit integer; the date is a leap day.
        c->ejecutar(QStringLiteral("INSERT INTO t VALUES (9007199254740993, 'Ñandú á', 2.5, X'00FF10', "
                                   "'2024-02-29 13:45:07')"));
        // Empty text next to NULLs in the other columns.
        c->ejecutar(QStringLiteral("INSERT INTO t VALUES (-7, '', -0.125, NULL, NULL)"));
        // X'' is an empty blob, which is not NULL.
        c->ejecutar(QStringLiteral("INSERT INTO t VALUES (NULL, NULL, NULL, X'', NULL)"));

        const Resultado r = c->ejecutar(QStringLiteral("SELECT Id, Nombre, Precio, Foto, Alta FROM t ORDER BY rowid"));
        QCOMPARE(r.columnas(), (QStringList{QStringLiteral("Id"), QStringLiteral("Nombre"), QStringLiteral("Precio"),
                                            QStringLiteral("Foto"), QStringLiteral("Alta")}));
        QCOMPARE(r.filas(), qsizetype(3));

        // Integers whole (beyond what a double holds), by name in any case.
        QCOMPARE(r.valor(0, QStringLiteral("ID")).metaType().id(), QMetaType::LongLong);
        QCOMPARE(r.valor(0, QStringLiteral("id")).toLongLong(), Q_INT64_C(9007199254740993));
        QCOMPARE(r.valor(1, QStringLiteral("Id")).toLongLong(), Q_INT64_C(-7));
        QCOMPARE(r.valor(0, QStringLiteral("NOMBRE")).toString(), QStringLiteral("Ñandú á"));
        QCOMPARE(r.valor(0, QStringLiteral("precio")).metaType().id(), QMetaType::Double);
        QCOMPARE(r.valor(0, QStringLiteral("precio")).toDouble(), 2.5);
        QCOMPARE(r.valor(1, QStringLiteral("precio")).toDouble(), -0.125);
        // The explicit length keeps the leading zero byte in the expected value.
        QCOMPARE(r.valor(0, QStringLiteral("foto")).toByteArray(), QByteArray("\x00\xff\x10", 3));
        // The timestamp text comes back as a date and time, with no time zone added.
        QCOMPARE(r.valor(0, QStringLiteral("alta")).toDateTime(),
                 QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)));

        // Empty is not NULL; NULL is NULL whatever the column.
        QVERIFY(!r.esNulo(1, QStringLiteral("Nombre")));
        QCOMPARE(r.valor(1, QStringLiteral("Nombre")).toString(), QString());
        // The empty blob from the third row is not NULL either.
        QVERIFY(!r.esNulo(2, QStringLiteral("Foto")));
        for (const QString &col : {QStringLiteral("Id"), QStringLiteral("Nombre"), QStringLiteral("Precio")})
            QVERIFY2(r.esNulo(2, col), qPrintable(col));
        // NULL is reported for blob and timestamp columns alike.
        QVERIFY(r.esNulo(1, QStringLiteral("Foto")));
        QVERIFY(r.esNulo(1, QStringLiteral("Alta")));
    }

    // A bit column is a truth value, not the number 1: a caller that asks
    // "is it the number 1" gets no for true.
    void bitEsVerdadero()
    {
        // A new database with a BIT column holding 1, 0 and NULL in that order.
        auto c = abrirSqlite();
        c->ejecutar(QStringLiteral("CREATE TABLE b (Marca BIT)"));
        c->ejecutar(QStringLiteral("INSERT INTO b VALUES (1)"));
        c->ejecutar(QStringLiteral("INSERT INTO b VALUES (0)"));
        c->ejecutar(QStringLiteral("INSERT INTO b VALUES (NULL)"));
        const Resultado r = c->ejecutar(QStringLiteral("SELECT Marca FROM b ORDER BY rowid"));
        // The BIT value comes back as a Bool.
        QCOMPARE(r.valor(0, QStringLiteral("Marca")).metaType().id(), QMetaType::Bool);
        QCOMPARE(r.valor(0, QStringLiteral("Marca")).toBool(), true);
        // esNumerico says no for that Bool, so callers testing for a number do not take true for
        // 1.
        QVERIFY(!Resultado::esNumerico(r.valor(0, QStringLiteral("Marca"))));
        QCOMPARE(r.valor(1, QStringLiteral("Marca")).toBool(), false);
        QVERIFY(r.esNulo(2, QStringLiteral("Marca")));
    }

    // Text beyond Latin-1 needs a driver with wide entry points: through an
    // ANSI-only driver the driver manager narrows text to a single-byte code
    // page. Debian's SQLite driver is ANSI-only, so there this is skipped;
    // Latin-1 text is proved in valores(), and the whole range through
    // SQL Server's driver in tst_odbc_tds.
    void textoUnicode_data()
    {
        // Texts with characters outside Latin-1: a euro sign, an emoji, and both mixed with
        // Latin-1 letters.
        QTest::addColumn<QString>("texto");
        QTest::newRow("euro") << QStringLiteral("precio 5 €");
        QTest::newRow("emoji") << QStringLiteral("caja 📦 lista");
        QTest::newRow("mezcla") << QStringLiteral("Ñandú € 😀 ü");
    }
    void textoUnicode()
    {
        QFETCH(QString, texto);
        // Opened before the check so the driver manager has loaded the SQLite driver library that
        // controladorAncho looks for among loaded objects.
        auto c = abrirSqlite();
        if (!controladorAncho(QByteArrayLiteral("sqlite3odbc")))
            QSKIP("This system's SQLite ODBC driver has no wide entry points (SQLExecDirectW); the driver "
                  "manager narrows its text, so text beyond Latin-1 cannot round-trip through it.");
        c->ejecutar(QStringLiteral("CREATE TABLE u (t TEXT)"));
        // The text is spliced into the SQL literal; none of the rows holds a quote.
        c->ejecutar(QStringLiteral("INSERT INTO u VALUES ('") + texto + QStringLiteral("')"));
        QCOMPARE(c->ejecutar(QStringLiteral("SELECT t FROM u")).valor(0, QStringLiteral("t")).toString(), texto);
    }

    // Values longer than one read of the driver come back whole.
    void valoresLargos_data()
    {
        // Length in characters for the text and in bytes for the blob.
        QTest::addColumn<int>("largo");
        // Lengths around a 4096 boundary: one below, exactly on it, twice it and several times it.
        QTest::newRow("justo bajo una lectura") << 4095;
        QTest::newRow("justo sobre una lectura") << 4096;
        QTest::newRow("dos lecturas justas") << 8192;
        QTest::newRow("varias lecturas") << 30001;
    }
    void valoresLargos()
    {
        QFETCH(int, largo);
        QString texto;
        // Every seventh character is ñ (in Latin-1, so any driver carries it), the others cycle
        // through letters: i=0 gives ñ, i=1 gives b.
        for (int i = 0; i < largo; ++i)
            texto += (i % 7 == 0) ? QChar(0x00F1) : QChar(u'a' + i % 26);
        QByteArray datos;
        // Bytes cycle through i*31 mod 256 so all values, zero included, appear: i=0 gives 0, i=1
        // gives 31, i=9 gives 23.
        for (int i = 0; i < largo; ++i)
            datos += char(i * 31 % 256);

        auto c = abrirSqlite();
        c->ejecutar(QStringLiteral("CREATE TABLE l (t TEXT, b BLOB)"));
        // The blob is written as a hex literal, so its bytes reach the database unchanged.
        c->ejecutar(QStringLiteral("INSERT INTO l VALUES ('") + texto + QStringLiteral("', X'")
                    + QString::fromLatin1(datos.toHex()) + QStringLiteral("')"));
        const Resultado r = c->ejecutar(QStringLiteral("SELECT t, b FROM l"));
        // Both the text and the blob must come back whole and equal to what was written.
        QCOMPARE(r.valor(0, QStringLiteral("t")).toString(), texto);
        QCOMPARE(r.valor(0, QStringLiteral("b")).toByteArray(), datos);
    }

    void respuestaVacia()
    {
        // An empty table, so the select below finds no rows.
        auto c = abrirSqlite();
        c->ejecutar(QStringLiteral("CREATE TABLE v (a INTEGER)"));
        const Resultado r = c->ejecutar(QStringLiteral("SELECT a FROM v"));
        // A select that finds no rows still has columns, has zero rows and is already at its end.
        QVERIFY(r.tieneColumnas());
        QCOMPARE(r.filas(), qsizetype(0));
        QVERIFY(r.fin());
        // An update that touches nothing is not an error.
        QVERIFY(!c->ejecutar(QStringLiteral("UPDATE v SET a = 1 WHERE a = 2")).tieneColumnas());
    }

    void errores_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QString>("texto");
        // Each expected text only needs to appear within the description. In the last row,
        // -9223372036854775807 - 1 is the smallest 64-bit integer, whose absolute value does not
        // fit, so abs fails when x reaches 4.
        QTest::newRow("sintaxis") << QStringLiteral("SELEC 1") << QStringLiteral("syntax error");
        QTest::newRow("tabla inexistente") << QStringLiteral("SELECT * FROM NoExiste")
                                           << QStringLiteral("no such table: NoExiste");
        QTest::newRow("columna inexistente") << QStringLiteral("SELECT Falta FROM e") << QStringLiteral("Falta");
        // Three good rows, then the fourth fails: the rows read do not hide it.
        QTest::newRow("error tras filas")
            << QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5) "
                              "SELECT CASE WHEN x > 3 THEN abs(-9223372036854775807 - 1) ELSE x END AS v FROM n")
            << QStringLiteral("integer overflow");
    }
    void errores()
    {
        QFETCH(QString, sentencia);
        QFETCH(QString, texto);
        auto c = abrirSqlite();
        // Table e exists, so the "columna inexistente" row fails on the column and not on the
        // table.
        c->ejecutar(QStringLiteral("CREATE TABLE e (a INTEGER)"));
        try {
            c->ejecutar(sentencia);
            QFAIL("the statement was accepted");
        } catch (const ErrorBd &e) {
            // The description must contain the expected text and must not start with the driver's
            // bracketed prefix.
            QVERIFY2(e.descripcion().contains(texto), qPrintable(e.descripcion()));
            QVERIFY2(!e.descripcion().startsWith(QLatin1Char('[')), qPrintable(e.descripcion()));
            // The error carries a nonzero number and a five-character SQLSTATE.
            QVERIFY(e.numero() != 0);
            QCOMPARE(e.sqlState().size(), 5);
        }
        // The connection goes on serving statements after an error.
        QCOMPARE(c->ejecutar(QStringLiteral("SELECT COUNT(*) AS n FROM e")).valor(0, QStringLiteral("n")).toLongLong(),
                 qint64(0));
    }

    // A batch: the first answer with columns is returned; an error raised
    // by a later statement of the batch is still an error.
    void variasRespuestas()
    {
        // A new database for a batch of two statements.
        auto c = abrirSqlite();
        Resultado r;
        try {
            r = c->ejecutar(QStringLiteral("CREATE TABLE m (a INTEGER); SELECT 5 AS v"));
        } catch (const ErrorBd &e) {
            // Only the driver's refusal of batches skips; any other error is thrown again below
            // and fails the test.
            if (e.descripcion().contains(QLatin1String("only one SQL statement")))
                QSKIP("The SQLite ODBC driver refuses batches (\"only one SQL statement allowed\"); several "
                      "answers to one statement are shown with SQL Server's driver in tst_odbc_tds.");
            throw;
        }
        // A driver that runs only the first statement answers with no columns; that also skips.
        if (!r.tieneColumnas())
            QSKIP("The SQLite ODBC driver runs only the first statement of a batch; several answers to one "
                  "statement are shown with SQL Server's driver in tst_odbc_tds.");
        // Compared as text, so the check does not depend on the value's type.
        QCOMPARE(r.valor(0, QStringLiteral("v")).toString(), QStringLiteral("5"));
        // The error in the second statement must surface even though the first one produced rows.
        QVERIFY_THROWS_EXCEPTION(ErrorBd, c->ejecutar(QStringLiteral("SELECT 1 AS a; SELECT * FROM NoExiste")));
    }

    void tiempoDeSentenciaAceptado()
    {
        // A statement limit of 5 seconds is accepted by the driver, and statements still run under
        // it.
        auto c = abrirSqlite(5);
        c->ejecutar(QStringLiteral("CREATE TABLE s (a INTEGER)"));
        c->ejecutar(QStringLiteral("INSERT INTO s VALUES (1)"));
        QCOMPARE(c->ejecutar(QStringLiteral("SELECT a FROM s")).valor(0, QStringLiteral("a")).toLongLong(), qint64(1));
    }

    void cerrada()
    {
        auto c = abrirSqlite();
        // After closing, the connection reports itself closed.
        c->cerrar();
        QVERIFY(!c->abierta());
        c->cerrar(); // twice is fine
        // A statement on a closed connection throws with class Conexion instead of reaching a
        // driver.
        try {
            c->ejecutar(QStringLiteral("SELECT 1"));
            QFAIL("a closed connection sent a statement");
        } catch (const ErrorBd &e) {
            QCOMPARE(e.clase(), ErrorBd::Clase::Conexion);
        }
    }

    void controladorInexistente()
    {
        // A driver name that is not installed.
        OdbcConexion c;
        try {
            // The connection string carries a password that must not appear in the error.
            c.abrirOdbc(QStringLiteral("Driver={No Existe};Server=x;UID=orv;PWD=Secreto#123"), OpcionesConexion());
            QFAIL("connected without a driver");
        } catch (const ErrorBd &e) {
            QVERIFY(!e.descripcion().isEmpty());
            // The error has a description, and that description does not include the password.
            QVERIFY(!e.descripcion().contains(QLatin1String("Secreto#123")));
        }
        // A failed open leaves the connection closed.
        QVERIFY(!c.abierta());
    }

    // --- The port of a named instance -------------------------------------

    void puertoDeInstancia_data()
    {
        // The SQL Server Browser's answer (empty: it never answers).
        QTest::addColumn<QByteArray>("respuesta");
        // Port expected from the lookup.
        QTest::addColumn<int>("puerto"); // 0: an error is expected
        // Expected error class; General on success, because then claseObtenida keeps its starting
        // value.
        QTest::addColumn<ErrorBd::Clase>("clase");
        // A reply of semicolon-separated pairs whose tcp entry gives port 4321.
        QTest::newRow("responde") << QByteArray("ServerName;SRV;InstanceName;PRUEBA;IsClustered;No;Version;15.0;"
                                                "tcp;4321;;")
                                  << 4321 << ErrorBd::Clase::General;
        // A reply with no tcp entry, only a pipe, gives Conexion.
        QTest::newRow("sin tcp") << QByteArray("ServerName;SRV;InstanceName;PRUEBA;IsClustered;No;np;\\\\SRV\\pipe;;")
                                 << 0 << ErrorBd::Clase::Conexion;
        // No reply at all gives TiempoAgotado.
        QTest::newRow("no responde: el limite") << QByteArray() << 0 << ErrorBd::Clase::TiempoAgotado;
    }
    void puertoDeInstancia()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(int, puerto);
        QFETCH(ErrorBd::Clase, clase);

        // A stand-in of the SQL Server Browser on a UDP port of its own.
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        QVERIFY(::bind(s, reinterpret_cast<sockaddr *>(&dir), sizeof dir) == 0);
        QVERIFY(::getsockname(s, reinterpret_cast<sockaddr *>(&dir), &largo) == 0);
        // Written by the thread and read only after join.
        std::atomic<bool> pedidoCorrecto{false};
        std::thread browser([&] {
            char pedido[512];
            sockaddr_in cliente{};
            socklen_t l = sizeof cliente;
            // Waits at most 5 seconds, so the thread ends even if no request ever arrives.
            pollfd p{s, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                return;
            const ssize_t n = ::recvfrom(s, pedido, sizeof pedido, 0, reinterpret_cast<sockaddr *>(&cliente), &l);
            // The expected request is eight bytes: a byte 0x04, the instance name and a zero byte.
            pedidoCorrecto = n == 8 && QByteArray(pedido, 8) == QByteArray("\x04PRUEBA\0", 8);
            if (respuesta.isEmpty())
                return;
            // The reply is a byte 0x05, the text's length as two bytes low byte first (60 bytes
            // gives 0x3C then 0x00), then the text.
            QByteArray r(1, char(0x05));
            r.append(char(respuesta.size() & 0xFF)).append(char(respuesta.size() >> 8)).append(respuesta);
            ::sendto(s, r.constData(), size_t(r.size()), 0, reinterpret_cast<sockaddr *>(&cliente), l);
        });
        // Measures the whole lookup, checked below against 4 seconds.
        QElapsedTimer reloj;
        reloj.start();
        int obtenido = 0;
        ErrorBd::Clase claseObtenida = ErrorBd::Clase::General;
        try {
            // The port bound above is passed in, so the query reaches this socket.
            obtenido = Odbc::puertoDeInstancia(QStringLiteral("127.0.0.1"), QStringLiteral("PRUEBA"), 2,
                                               ntohs(dir.sin_port));
        } catch (const ErrorBd &e) {
            // On error the description must start with the connection-failure prefix.
            claseObtenida = e.clase();
            QVERIFY2(e.descripcion().startsWith(QLatin1String("No se pudo conectar con el servidor de base de datos")),
                     qPrintable(e.descripcion()));
        }
        // Joined before closing the socket and before reading pedidoCorrecto, so the thread has
        // finished with both.
        browser.join();
        ::close(s);
        QVERIFY(pedidoCorrecto);
        QCOMPARE(obtenido, puerto);
        QCOMPARE(claseObtenida, clase);
        // Success, error and no reply all return within 4 seconds.
        QVERIFY(reloj.elapsed() < 4000);
    }

    // --- A server that does not answer ------------------------------------

    void servidorSinRespuesta_data()
    {
        // Where the connection goes.
        QTest::addColumn<QString>("destino"); // "mudo", "cerrado" or "instancia" (nothing answers for it)
        // Caller's limit in seconds, 0 for none.
        QTest::addColumn<int>("tiempo");
        // Value for the connect-limit variable, empty to leave it unset.
        QTest::addColumn<QByteArray>("limiteInstalacion");
        QTest::addColumn<ErrorBd::Clase>("clase");
        // A port that accepts and never answers, with the caller's 2-second limit: a timeout.
        QTest::newRow("mudo, limite del llamador") << "mudo" << 2 << QByteArray() << ErrorBd::Clase::TiempoAgotado;
        // No caller limit, so the installation's 3 seconds decide.
        QTest::newRow("mudo, sin limite del llamador")
            << "mudo" << 0 << QByteArray("3") << ErrorBd::Clase::TiempoAgotado;
        // A closed port refuses the connection, which is Conexion and not a timeout.
        QTest::newRow("puerto cerrado") << "cerrado" << 3 << QByteArray() << ErrorBd::Clase::Conexion;
        // A named instance that nobody answers for ends as Conexion.
        QTest::newRow("instancia con nombre sin quien responda")
            << "instancia" << 2 << QByteArray() << ErrorBd::Clase::Conexion;
    }
    void servidorSinRespuesta()
    {
        QFETCH(QString, destino);
        QFETCH(int, tiempo);
        QFETCH(QByteArray, limiteInstalacion);
        QFETCH(ErrorBd::Clase, clase);

        PuertoMudo mudo;
        // Only the "mudo" rows use PuertoMudo's port; the others take a port from puertoCerrado().
        const int puerto = destino == QLatin1String("mudo") ? mudo.puerto() : puertoCerrado();
        QVERIFY(puerto > 0);
        // The instance row names host\instance; the others name host,port.
        const QString servidor = destino == QLatin1String("instancia") ? QStringLiteral("127.0.0.1\\PRUEBA")
                                                                        : QStringLiteral("127.0.0.1,%1").arg(puerto);
        // abrir translates the login string, and this variable names FreeTDS as its driver.
        qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS");
        if (limiteInstalacion.isEmpty())
            qunsetenv("TARVIXWMS_CONNECT_TIMEOUT");
        else
            qputenv("TARVIXWMS_CONNECT_TIMEOUT", limiteInstalacion);
        // The password text contains "Secreta", which must not appear in any error.
        const QString cadena = QStringLiteral("Provider=SQLOLEDB.1;Password=Clave;Secreta;User ID=orv;"
                                              "Initial Catalog=TarvixOne;Data Source=%1;"
                                              "Network Library=dbmssocn")
                                   .arg(servidor);

        // The attempt runs aside so that a hang fails the test instead of
        // stalling it; the bound is generous on purpose.
        auto espera = std::make_shared<ResultadoEspera>();
        // The thread takes copies of the string and limit and its own shared_ptr, so nothing it
        // touches belongs to the test's stack frame.
        std::thread([espera, cadena, tiempo] {
            OdbcConexion c;
            OpcionesConexion op;
            op.tiempoConexion = tiempo;
            op.tiempoComando = tiempo;
            try {
                c.abrir(cadena, op);
            } catch (const ErrorBd &e) {
                espera->fallo = true;
                espera->clase = e.clase();
                espera->numero = e.numero();
                espera->descripcion = e.descripcion();
            }
            // Set after the fields above so the test never reads half-written results.
            espera->listo = true;
        }).detach();
        QElapsedTimer reloj;
        reloj.start();
        // Polls every 50 ms for up to 90 seconds.
        while (!espera->listo && reloj.elapsed() < 90000)
            QThread::msleep(50);
        // Cleared before any check, because a failing check returns from the slot.
        qunsetenv("TARVIXWMS_ODBC_DRIVER");
        qunsetenv("TARVIXWMS_CONNECT_TIMEOUT");

        const qint64 duracion = reloj.elapsed();
        QVERIFY2(espera->listo, "connecting did not return");
        // Within the limit asked (the caller's, else the installation's).
        const int limite = tiempo > 0 ? tiempo : limiteInstalacion.toInt();
        QVERIFY2(duracion < (limite + 4) * 1000, qPrintable(QString::number(duracion)));
        QVERIFY2(espera->fallo, "connected to a server that does not answer");
        QCOMPARE(espera->clase, clase);
        // A failed connection carries a nonzero number, the connection-failure prefix and no trace
        // of the password.
        QVERIFY(espera->numero != 0);
        QVERIFY2(espera->descripcion.startsWith(QLatin1String("No se pudo conectar con el servidor de base de datos")),
                 qPrintable(espera->descripcion));
        QVERIFY(!espera->descripcion.contains(QLatin1String("Secreta")));
    }
};

// Creates a QCoreApplication with no GUI; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TstOdbc)
#include "tst_odbc.moc"
