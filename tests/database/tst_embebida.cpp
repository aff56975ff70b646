// Rules of the embedded database behind the answers: passwords, restricted
// hours, schema versions, sharing the file, and hostile values carried by
// the program's own literals.

#include "Contrato.h"
#include "support/Entorno.h"
#include "support/LimiteArchivo.h"

#include "data/Funciones.h"
#include "data/Sql.h"
#include "database/embedded/BaseEmbebida.h"
#include "database/embedded/Clave.h"
#include "database/embedded/Interno.h"
#include "database/embedded/Procedimiento.h"
#include "startup/Sesion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {

// Builds the login call the way the program sends it: option '03' of orvGetUsuarios for module
// 'Ventas'. User and password each go through Sql::texto rather than being pasted raw, so the
// hostile-value rows further down reach the procedure exactly as a typed login would.
QString ingreso(const QString &usuario, const QString &clave)
{
    return QStringLiteral("Exec orvGetUsuarios @Opcion='03', @IdUsuario=") + Sql::texto(usuario)
           + QStringLiteral(", @Contrasena=") + Sql::texto(clave) + QStringLiteral(", @Modulo='Ventas'");
}

// Builds the password-change call, option '02' of orvSetUsuarios, with the current and the new
// password each quoted by Sql::texto. Callers read its ERROR column: 1 when the change was made, 0
// when it was refused.
QString cambio(const QString &usuario, const QString &anterior, const QString &nueva)
{
    return QStringLiteral("Exec orvSetUsuarios @IDUSUARIO=") + Sql::texto(usuario) + QStringLiteral(", @CLAVE=")
           + Sql::texto(anterior) + QStringLiteral(", @NUEVA=") + Sql::texto(nueva) + QStringLiteral(", @OPCION='02'");
}

// Runs the login and returns the Error column of its first row. The tests treat an empty text as a
// successful login, as the check comparing error.isEmpty() with "right password and active user"
// shows.
QString errorIngreso(const QString &usuario, const QString &clave)
{
    return Consultar(ingreso(usuario, clave)).texto(0, QStringLiteral("Error"));
}

// A raw SQLite handle on the file, as a second running copy would hold one.
struct Otra
{
    // sqlite3_open opens the file read/write and creates it when absent. The schema, version and
    // replacement tests rely on that to make vieja.db, otra.db, copia.db and compartida.db. Its
    // result code is not checked here.
    explicit Otra(const QString &ruta) { sqlite3_open(ruta.toUtf8().constData(), &db); }
    // Closes the handle when the object goes out of scope. Several tests depend on that scope
    // ending before they inspect or replace the file.
    ~Otra() { sqlite3_close(db); }
    // Runs a whole script, which may hold several statements, and returns only SQLite's result
    // code; callbacks and the error message are dropped. Tests therefore compare the return
    // against SQLITE_OK, SQLITE_CONSTRAINT and so on.
    int exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    // Returns the first column of the first row as text. The result is an empty QString when the
    // statement does not prepare or yields no row, so a failed query and an empty table read
    // alike.
    QString valor(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        QString r;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            r = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        // Reached on every path. sqlite3_finalize on a null statement does nothing, so it is
        // harmless when prepare failed.
        sqlite3_finalize(st);
        return r;
    }
    sqlite3 *db = nullptr;
};

} // namespace

// Windows lets no one remove or rename a file that a program holds open:
// the kept handles are let go first, and what tells the new file from the
// old one there is its identity (volume and file number) alone.
static void soltarSiWindows()
{
#ifdef Q_OS_WIN
    // Closes the session's active connection first. On other systems this function does nothing,
    // so archivoReemplazado there checks that a replaced file is noticed while handles are still
    // held.
    CerrarConexion();
    // Then asks BaseEmbebida to close the connections it keeps free. Only after both steps can the
    // test remove or rename the file.
    BaseEmbebida::cerrarConexionesLibres();
#endif
}

// Qt Test runs each private slot as a test. It calls init before and cleanup after every test
// function and every data row, so each row starts from a fresh EntornoDatos and never sees another
// row's changes.
class TstEmbebida : public QObject
{
    Q_OBJECT

    QString valor(const QString &sql) const { return m_entorno->valorSql(sql); }

private slots:
    // Builds the data environment that the tests reach through m_entorno: its folder, the database
    // path, the clock, the recorded statements and direct SQL.
    void init() { m_entorno = std::make_unique<EntornoDatos>(); }
    // Destroys the environment before the next test or row starts.
    void cleanup() { m_entorno.reset(); }

    // ---- passwords

    void clavesGuardadas()
    {
        // Reads the stored hashes straight from the table through consultaDirecta, without going
        // through any procedure.
        const Resultado r = BaseEmbebida::consultaDirecta(m_entorno->rutaBase(),
                                                          QStringLiteral("SELECT IdUsuario, ClaveHash FROM Usuarios"));
        QSet<QString> distintos;
        for (qsizetype i = 0; i < r.filas(); ++i) {
            const QString hash = r.texto(i, QStringLiteral("ClaveHash"));
            // Every stored hash must carry the algorithm prefix. The failure message prints the
            // offending value.
            QVERIFY2(hash.startsWith(QLatin1String("pbkdf2-sha256$")), qPrintable(hash));
            // No stored hash may contain "123", which appears in demo passwords such as
            // "cambio123" further down.
            QVERIFY(!hash.contains(QLatin1String("123")));
            // The hash text is '$'-separated. For "pbkdf2-sha256$64000$S$H", section 0 is the
            // algorithm, 1 is the iteration count and 2 is the salt S collected here.
            distintos.insert(hash.section(QLatin1Char('$'), 2, 2));
        }
        // A set smaller than the row count would mean two users ended up with the same salt.
        QCOMPARE(distintos.size(), r.filas()); // a salt of its own for each user
    }

    void verificarClave_data()
    {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<bool>("valida");
        // A hash made with 50 iterations. The altered rows below edit its "$50$" field or its
        // prefix.
        const QString buena = Clave::hash(QStringLiteral("secreta"), 50);
        QTest::newRow("correcta") << buena << true;
        // A count other than 50 still verifies, so verificar takes the iteration count from the
        // stored text rather than from any setting.
        QTest::newRow("otras iteraciones") << Clave::hash(QStringLiteral("secreta"), 7) << true;
        QTest::newRow("vacia") << QString() << false;
        QTest::newRow("texto plano") << QStringLiteral("secreta") << false;
        // Zero iterations must read as invalid, even though the rest of the text is untouched.
        QTest::newRow("iteraciones cero") << QString(buena).replace(QStringLiteral("$50$"), QStringLiteral("$0$")) << false;
        // Changing the count to 51 makes verificar recompute with 51 iterations, and the result no
        // longer matches the stored digest.
        QTest::newRow("iteraciones cambiadas") << QString(buena).replace(QStringLiteral("$50$"), QStringLiteral("$51$")) << false;
        QTest::newRow("iteraciones enormes") << QString(buena).replace(QStringLiteral("$50$"), QStringLiteral("$999999999$")) << false;
        // Dropping the last 4 characters shortens the digest field, which must fail rather than
        // compare a prefix.
        QTest::newRow("clave cortada") << buena.left(buena.size() - 4) << false;
        QTest::newRow("otro algoritmo") << QString(buena).replace(QStringLiteral("sha256"), QStringLiteral("sha1")) << false;
        // A fifth '$' field makes the text malformed, even though its first four fields are
        // intact.
        QTest::newRow("partes de mas") << buena + QStringLiteral("$x") << false;
    }
    void verificarClave()
    {
        QFETCH(QString, guardado);
        QFETCH(bool, valida);
        QCOMPARE(Clave::verificar(QStringLiteral("secreta"), guardado), valida);
        // A near-miss password ("secreto") must fail against every row, including the "correcta"
        // row.
        QVERIFY(!Clave::verificar(QStringLiteral("secreto"), guardado));
    }

    // The work factor of new hashes: about a quarter of a second by default;
    // a setting may change it (tests lower it), never below the minimum.
    void factorDeTrabajo_data()
    {
        QTest::addColumn<QByteArray>("ajuste"); // empty: not set
        QTest::addColumn<int>("iteraciones");
        // No setting gives the default count.
        QTest::newRow("por defecto") << QByteArray() << 64000;
        QTest::newRow("ajustado") << QByteArray("2000") << 2000;
        // A value under the minimum falls back to the default 64000, not to the minimum itself.
        QTest::newRow("por debajo del minimo") << QByteArray("10") << 64000;
        // A value that is not a number also gives the default.
        QTest::newRow("texto") << QByteArray("mucho") << 64000;
    }
    void factorDeTrabajo()
    {
        QFETCH(QByteArray, ajuste);
        QFETCH(int, iteraciones);
        // The iterations setting is unset or set before hashing, so Clave::hash reads it at call
        // time.
        if (ajuste.isEmpty())
            qunsetenv("TARVIXWMS_PASSWORD_ITERATIONS");
        else
            qputenv("TARVIXWMS_PASSWORD_ITERATIONS", ajuste);
        const QString guardado = Clave::hash(QStringLiteral("secreta"));
        // The setting goes back to 1000 before the checks. This shows iteracionesDe and verificar
        // read the count from the stored text, and it leaves later tests with the low factor.
        qputenv("TARVIXWMS_PASSWORD_ITERATIONS", "1000");
        QCOMPARE(Clave::iteracionesDe(guardado), iteraciones);
        // The count is written in decimal right after the prefix, e.g. "pbkdf2-sha256$2000$" for
        // the adjusted row.
        QVERIFY(guardado.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(iteraciones)));
        QVERIFY(Clave::verificar(QStringLiteral("secreta"), guardado));
    }

    // A successful login stores the password's hash again when it was made
    // with a lower work factor than the one in force; nothing else does.
    void rehacerHashAlIngresar_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<int>("guardadas"); // the stored factor before the login
        QTest::addColumn<int>("despues");
        // Stored 1000, in force 3000, right password: the stored factor becomes 3000.
        QTest::newRow("factor menor: se rehace") << "supervisor" << "bodega2024" << 1000 << 3000;
        // A wrong password leaves the stored hash as it was.
        QTest::newRow("clave errada: queda") << "supervisor" << "otra" << 1000 << 1000;
        // An inactive user keeps its old hash even with its right password.
        QTest::newRow("inactivo: queda") << "inactivo" << "inactivo1" << 1000 << 1000;
        // A stored factor already above the one in force (5000 > 3000) is never lowered.
        QTest::newRow("factor mayor: queda") << "supervisor" << "bodega2024" << 5000 << 5000;
    }
    void rehacerHashAlIngresar()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, clave);
        QFETCH(int, guardadas);
        QFETCH(int, despues);
        // The right password for the row's user. Only the "inactivo" row uses a different user
        // from the others.
        const QString correcta = usuario == QLatin1String("inactivo") ? QStringLiteral("inactivo1")
                                                                       : QStringLiteral("bodega2024");
        // Stores a hash of the right password made with the row's starting factor, replacing
        // whatever the demo data held.
        m_entorno->sql(QStringLiteral("UPDATE Usuarios SET ClaveHash='%1' WHERE IdUsuario='%2';")
                           .arg(Clave::hash(correcta, guardadas), usuario));
        // The raised factor is in force only around the login and is set back to 1000 straight
        // after.
        qputenv("TARVIXWMS_PASSWORD_ITERATIONS", "3000");
        const QString error = errorIngreso(usuario, clave);
        qputenv("TARVIXWMS_PASSWORD_ITERATIONS", "1000");
        // A login succeeds exactly when the password is right and the user is not the inactive
        // one.
        QCOMPARE(error.isEmpty(), clave == correcta && usuario != QLatin1String("inactivo"));
        const QString guardado = valor(QStringLiteral("SELECT ClaveHash FROM Usuarios WHERE IdUsuario='%1'").arg(usuario));
        QCOMPARE(Clave::iteracionesDe(guardado), despues);
        // Whatever happened to the factor, the stored hash still matches the right password, so
        // re-hashing never changes the password itself.
        QVERIFY(Clave::verificar(correcta, guardado));
    }

    // While another copy holds the file for writing, the login goes on at
    // once and the hash is made again at a later login (no wait for the
    // statement limit).
    void rehacerHashConArchivoOcupado()
    {
        // Starts supervisor from a stored factor of 1000, so a login with 3000 in force would
        // re-hash.
        m_entorno->sql(QStringLiteral("UPDATE Usuarios SET ClaveHash='%1' WHERE IdUsuario='supervisor';")
                           .arg(Clave::hash(QStringLiteral("bodega2024"), 1000)));
        // Reads supervisor's stored factor back from the table on each call.
        const auto iteracionesGuardadas = [&] {
            return Clave::iteracionesDe(valor(QStringLiteral("SELECT ClaveHash FROM Usuarios WHERE IdUsuario='supervisor'")));
        };
        qputenv("TARVIXWMS_PASSWORD_ITERATIONS", "3000");
        {
            Otra otra(m_entorno->rutaBase());
            // BEGIN IMMEDIATE takes the write lock on the file for the other handle, so no other
            // connection can write until it ends.
            QCOMPARE(otra.exec("BEGIN IMMEDIATE"), SQLITE_OK);
            QElapsedTimer reloj;
            reloj.start();
            // The login still succeeds while the other copy holds the write lock.
            QCOMPARE(errorIngreso(QStringLiteral("supervisor"), QStringLiteral("bodega2024")), QString());
            // a hang check, not a speed figure: the statement limit is 60 s
            QVERIFY2(reloj.elapsed() < 20000, qPrintable(QString::number(reloj.elapsed())));
            // Releases the write lock before the handle closes at the end of the block.
            otra.exec("ROLLBACK");
        }
        // The factor is still 1000: the re-hash was skipped rather than queued.
        QCOMPARE(iteracionesGuardadas(), 1000);
        QCOMPARE(errorIngreso(QStringLiteral("supervisor"), QStringLiteral("bodega2024")), QString());
        // With the file free, the next login makes the hash again with 3000.
        QCOMPARE(iteracionesGuardadas(), 3000);
        // Restores the low factor for the tests that follow.
        qputenv("TARVIXWMS_PASSWORD_ITERATIONS", "1000");
    }

    // The connection that skipped the re-hash waits for locks again in its
    // next statements: a write held up for a moment by another copy goes
    // through once that copy lets go.
    void conexionEsperaDeNuevoTrasElIngreso()
    {
        m_entorno->sql(QStringLiteral("UPDATE Usuarios SET ClaveHash='%1' WHERE IdUsuario='supervisor';")
                           .arg(Clave::hash(QStringLiteral("bodega2024"), 1000)));
        qputenv("TARVIXWMS_PASSWORD_ITERATIONS", "3000");
        // Opens the file with Embebida::abrirArchivo outside the session's connection. The handle
        // is closed by hand at the end, after the Base built on it is gone.
        sqlite3 *db = Embebida::abrirArchivo(m_entorno->rutaBase(), false, 0);
        {
            Embebida::Base base(db);
            // A lock wait of 30000 ms is given before the login. The test checks that this wait is
            // in force again once the login has skipped its re-hash.
            base.esperarBloqueo(30000);
            Otra otra(m_entorno->rutaBase());
            // The other copy takes the write lock before the login runs, so the re-hash cannot
            // write.
            QCOMPARE(otra.exec("BEGIN IMMEDIATE"), SQLITE_OK);
            // Parses the login text and runs it as a procedure directly on base, the same
            // connection used by the write below.
            const Resultado r = Embebida::ejecutarProcedimiento(
                Embebida::analizar(ingreso(QStringLiteral("supervisor"), QStringLiteral("bodega2024"))), base);
            QCOMPARE(r.texto(0, QStringLiteral("Error")), QString());
            // Releases the other copy's lock after 300 ms. That is well inside the 30000 ms wait,
            // so a connection that waits succeeds and one that does not fails at once.
            std::thread suelta([&otra] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                otra.exec("ROLLBACK");
            });
            int cambiadas = -1;
            try {
                // The no-op update touches one row once the lock is free. If the connection no
                // longer waited, it would throw a busy error instead.
                cambiadas = base.ejecutar("UPDATE Usuarios SET Nombre = Nombre WHERE IdUsuario = 'supervisor'");
            } catch (const ErrorBd &) {
            }
            suelta.join();
            QCOMPARE(cambiadas, 1);
        }
        // sqlite3_close_v2 runs after the Base's scope has ended.
        sqlite3_close_v2(db);
        qputenv("TARVIXWMS_PASSWORD_ITERATIONS", "1000");
    }

    // PBKDF2-HMAC-SHA256 against the published test vectors (RFC 7914).
    void pbkdf2Vectores()
    {
        // Checks the primitive itself against fixed vectors with 64-byte output, once with one
        // iteration and once with 80000, compared as lowercase hex.
        QCOMPARE(Clave::pbkdf2("passwd", "salt", 1, 64).toHex(),
                 QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
        QCOMPARE(Clave::pbkdf2("Password", "NaCl", 80000, 64).toHex(),
                 QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                            "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"));
    }

    void cambioDeClave()
    {
        // The stored hash before any attempt, kept to show that refused changes write nothing.
        const QString antes = valor(QStringLiteral("SELECT ClaveHash FROM Usuarios WHERE IdUsuario='cambio'"));
        // Refused: wrong current password, empty or blank new one; nothing changes.
        QCOMPARE(Consultar(cambio(QStringLiteral("cambio"), QStringLiteral("otra"), QStringLiteral("nueva1"))).entero(0, QStringLiteral("ERROR")), 0);
        // An empty new password is refused.
        QCOMPARE(Consultar(cambio(QStringLiteral("cambio"), QStringLiteral("cambio123"), QString())).entero(0, QStringLiteral("ERROR")), 0);
        // A new password of blanks only is refused as well.
        QCOMPARE(Consultar(cambio(QStringLiteral("cambio"), QStringLiteral("cambio123"), QStringLiteral("   "))).entero(0, QStringLiteral("ERROR")), 0);
        // An unknown user is refused, even though the current password given matches another
        // user's.
        QCOMPARE(Consultar(cambio(QStringLiteral("nadie"), QStringLiteral("cambio123"), QStringLiteral("x"))).entero(0, QStringLiteral("ERROR")), 0);
        QCOMPARE(valor(QStringLiteral("SELECT ClaveHash FROM Usuarios WHERE IdUsuario='cambio'")), antes);
        // The reset flag stays 1 after every refusal.
        QCOMPARE(valor(QStringLiteral("SELECT ResetPassword FROM Usuarios WHERE IdUsuario='cambio'")), QStringLiteral("1"));

        // Accepted (user code in another case): new hash, flag cleared.
        const QString nueva = QStringLiteral("N'ueva clave");
        // "Cambio" with a capital letter is accepted, so the user lookup ignores case. The new
        // password carries a quote, which has to survive Sql::texto and the procedure intact.
        QCOMPARE(Consultar(cambio(QStringLiteral("Cambio"), QStringLiteral("cambio123"), nueva)).entero(0, QStringLiteral("ERROR")), 1);
        const QString despues = valor(QStringLiteral("SELECT ClaveHash FROM Usuarios WHERE IdUsuario='cambio'"));
        QVERIFY(despues != antes);
        QVERIFY(despues.startsWith(QLatin1String("pbkdf2-sha256$")));
        // The stored hash contains no part of the new plain text.
        QVERIFY(!despues.contains(QLatin1String("ueva")));
        QCOMPARE(valor(QStringLiteral("SELECT ResetPassword FROM Usuarios WHERE IdUsuario='cambio'")), QStringLiteral("0"));

        // After the change, the old password gets the same generic message as any wrong login.
        QCOMPARE(errorIngreso(QStringLiteral("cambio"), QStringLiteral("cambio123")), QStringLiteral("Usuario o contraseña incorrectos"));
        const Resultado r = Consultar(ingreso(QStringLiteral("cambio"), nueva));
        QCOMPARE(r.texto(0, QStringLiteral("Error")), QString());
        // The login result reports ResetPassword 0 once the password has been changed.
        QCOMPARE(r.entero(0, QStringLiteral("ResetPassword")), 0);
    }

    void inactivoSoloConSuClave()
    {
        // With its right password, typed as "INACTIVO" in capitals, the inactive user gets the
        // inactive message rather than the generic one.
        QCOMPARE(errorIngreso(QStringLiteral("INACTIVO"), QStringLiteral("inactivo1")),
                 QStringLiteral("El usuario esta inactivo, consulte con el administrador del sistema"));
        // Turning Activo on is enough for the same login to succeed.
        m_entorno->sql(QStringLiteral("UPDATE Usuarios SET Activo = 1 WHERE IdUsuario = 'inactivo'"));
        QCOMPARE(errorIngreso(QStringLiteral("inactivo"), QStringLiteral("inactivo1")), QString());
        // Deactivating admin also makes orvPermisos answer ERROR 0 for WC01, so the permission
        // check reads Activo too.
        m_entorno->sql(QStringLiteral("UPDATE Usuarios SET Activo = 0 WHERE IdUsuario = 'admin'"));
        QCOMPARE(Consultar(QStringLiteral("Exec orvPermisos @USUARIO='admin', @IDMENU='WC01', @Especial=''")).entero(0, QStringLiteral("ERROR")), 0);
    }

    // ---- restricted hours

    void horarioRestringido_data()
    {
        QTest::addColumn<QString>("reloj");
        QTest::addColumn<QString>("opcion");
        QTest::addColumn<bool>("restringida");
        const QString wm04 = QStringLiteral("WM04");
        QTest::newRow("lunes 06:59") << QStringLiteral("2024-05-06 06:59:59") << wm04 << false;
        // The rows pin each edge by the second. On the weekday rows, 06:59:59 is free and 07:00:00
        // is restricted.
        QTest::newRow("lunes 07:00") << QStringLiteral("2024-05-06 07:00:00") << wm04 << true;
        QTest::newRow("miercoles 12:30") << QStringLiteral("2024-05-08 12:30:00") << wm04 << true;
        QTest::newRow("viernes 17:59") << QStringLiteral("2024-05-10 17:59:59") << wm04 << true;
        // 17:59:59 is still restricted and 18:00:00 is free: the window ends before 18:00.
        QTest::newRow("viernes 18:00") << QStringLiteral("2024-05-10 18:00:00") << wm04 << false;
        QTest::newRow("viernes 23:00") << QStringLiteral("2024-05-10 23:00:00") << wm04 << false;
        QTest::newRow("sabado 06:59") << QStringLiteral("2024-05-11 06:59:00") << wm04 << false;
        QTest::newRow("sabado 07:00") << QStringLiteral("2024-05-11 07:00:00") << wm04 << true;
        QTest::newRow("sabado 12:59") << QStringLiteral("2024-05-11 12:59:59") << wm04 << true;
        // The Saturday rows restrict from 07:00:00 up to 12:59:59, while 13:00:00 is free again.
        QTest::newRow("sabado 13:00") << QStringLiteral("2024-05-11 13:00:00") << wm04 << false;
        QTest::newRow("domingo 10:00") << QStringLiteral("2024-05-12 10:00:00") << wm04 << false;
        // A clock text with 'T' between date and time is read the same as one with a blank.
        QTest::newRow("con T") << QStringLiteral("2024-05-06T10:00:00") << wm04 << true;
        // WC01 is not a restricted option, so it is free even inside the window.
        QTest::newRow("opcion libre en horario") << QStringLiteral("2024-05-06 10:00:00") << QStringLiteral("WC01") << false;
        // The code compares as the server's "=" in a case-insensitive collation.
        QTest::newRow("codigo en minusculas") << QStringLiteral("2024-05-06 10:00:00") << QStringLiteral("wm04") << true;
        // "WM04 " with a trailing blank still matches, as the server's "=" ignores trailing
        // blanks.
        QTest::newRow("codigo con blanco al final") << QStringLiteral("2024-05-06 10:00:00") << QStringLiteral("WM04 ") << true;
    }
    void horarioRestringido()
    {
        QFETCH(QString, reloj);
        QFETCH(QString, opcion);
        QFETCH(bool, restringida);
        // Sets the clock the procedure reads, so the result does not depend on when the test runs.
        m_entorno->fijarReloj(reloj);
        const Resultado r = Consultar(QStringLiteral("Exec orvRepRestringido @IdMenu=") + Sql::texto(opcion));
        // The result always has the single Error column: empty when the option is allowed, the
        // message when it is not.
        QCOMPARE(r.columnas(), QStringList{QStringLiteral("Error")});
        QCOMPARE(r.texto(0, QStringLiteral("Error")),
                 restringida ? QStringLiteral("Opcion restringida en este horario") : QString());
    }

    // ---- schema versions

    void migracionConservaDatos()
    {
        // A file separate from the environment's database, built by hand at schema version 1.
        const QString ruta = m_entorno->carpeta() + QStringLiteral("/vieja.db");
        {
            Otra vieja(ruta);
            // Applies only the first migration's SQL, giving the tables a version-1 file had.
            QCOMPARE(vieja.exec(Embebida::migraciones[0].sql().constData()), SQLITE_OK);
            // Adds one user and one SYSDATA row, then marks the file as version 1, so preparar
            // must run every later migration over existing data.
            QCOMPARE(vieja.exec("INSERT INTO Usuarios (IdUsuario, Nombre) VALUES ('viejo', 'Usuario Viejo');"
                                "INSERT INTO SYSDATA (NOMCORP, LOGO_INDEX, VJVER) VALUES ('Vieja, S.A.', 2, '0.9');"
                                "PRAGMA user_version = 1;"),
                     SQLITE_OK);
        }
        // Without a current version above 1, preparar would have nothing to migrate and the test
        // would prove nothing.
        QVERIFY(BaseEmbebida::versionEsquema() > 1);
        BaseEmbebida::preparar(ruta);
        // Runs one query directly on the migrated file and returns its first value as text.
        const auto uno = [&](const char *sql) {
            return Resultado::aTexto(BaseEmbebida::consultaDirecta(ruta, QString::fromLatin1(sql)).valor(0, 0));
        };
        // After preparar, user_version equals the program's current schema version.
        QCOMPARE(uno("PRAGMA user_version"), QString::number(BaseEmbebida::versionEsquema()));
        // group_concat over every name gives only the old user, so migrating added no demo users.
        QCOMPARE(uno("SELECT group_concat(Nombre) FROM Usuarios"), QStringLiteral("Usuario Viejo"));
        QCOMPARE(uno("SELECT NOMCORP FROM SYSDATA"), QStringLiteral("Vieja, S.A."));
        QCOMPARE(uno("SELECT count(*) FROM Almacenes"), QStringLiteral("0")); // new tables, no demo rows
        QCOMPARE(uno("SELECT count(*) FROM TaskLineas"), QStringLiteral("0"));
        // The migrated file is switched to WAL journal mode.
        QCOMPARE(uno("PRAGMA journal_mode"), QStringLiteral("wal"));
    }

    void versionesDelArchivo_data()
    {
        QTest::addColumn<QByteArray>("preparacion");
        QTest::addColumn<long>("numero"); // of opening the file through a connection
        // An empty file gives no error: numeroError returns 0 when the call throws nothing.
        QTest::newRow("archivo vacio") << QByteArray() << 0L;
        // A file already marked far above the program's schema ends with number 208.
        QTest::newRow("version posterior") << QByteArray("CREATE TABLE Futura (x); PRAGMA user_version = 999;") << 208L;
        // Bytes that are not a SQLite file give the connection error.
        QTest::newRow("no es una base") << QByteArray("no es sqlite") << NumeroError::Conexion;
    }
    void versionesDelArchivo()
    {
        QFETCH(QByteArray, preparacion);
        QFETCH(long, numero);
        const QString ruta = m_entorno->carpeta() + QStringLiteral("/otra.db");
        // "no es sqlite" is 12 bytes, written 200 times, so the file holds 2400 bytes with no
        // SQLite header.
        if (preparacion.startsWith("no es")) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(preparacion.repeated(200));
        } else {
            // The other rows run their SQL through a real SQLite handle. For the empty row,
            // constData of an empty QByteArray is an empty string, which executes nothing.
            Otra o(ruta);
            o.exec(preparacion.constData());
        }
        // Points the session at the relative name "otra.db". The test expects it to reach the file
        // just prepared in the environment's folder.
        Sesion.CadenaConexion = CadenaConexionPara(QStringLiteral("sqlite:otra.db"));
        QCOMPARE(numeroError([] { Consultar(QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'")); }), numero);
    }

    // ---- the file itself

    // The file is made and found under a folder named in any letters: its
    // name reaches SQLite as it is (UTF-8, not the ANSI code page of
    // Windows), and nothing is left beside it under another name.
    void carpetaConNombre_data()
    {
        QTest::addColumn<QString>("carpeta");
        QTest::newRow("eñe") << QStringLiteral("Peña");
        QTest::newRow("blanco") << QStringLiteral("Datos de prueba");
        QTest::newRow("España") << QStringLiteral("España");
        QTest::newRow("todo junto") << QStringLiteral("Año 2024 en España");
    }
    void carpetaConNombre()
    {
        QFETCH(QString, carpeta);
        // The environment's folder, where the named subfolder is made.
        const QString raiz = m_entorno->carpeta();
        QVERIFY(QDir(raiz).mkdir(carpeta));
        // Hidden and system entries are included, so journal files and any stray copy are counted
        // as well.
        const QDir::Filters todo = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        // Taken after the mkdir, so any later change to the root's listing comes from opening the
        // database.
        const QStringList antes = QDir(raiz).entryList(todo, QDir::Name);
        // The file name itself holds non-ASCII letters and a blank, not just the folder.
        const QString ruta = raiz + QLatin1Char('/') + carpeta + QStringLiteral("/Almacén ñ.db");
        Sesion.CadenaConexion = CadenaConexionPara(QStringLiteral("sqlite:") + ruta);
        // More than zero menu rows means the file was created and filled with its data, not merely
        // opened.
        QVERIFY(Consultar(QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'")).filas() > 0);
        // Closes the session's connection before the file is opened and listed directly.
        CerrarConexion();

        QVERIFY(QFileInfo(ruta).isFile());
        sqlite3 *db = nullptr; // the very file, not made anew
        // Opened read-only without SQLITE_OPEN_CREATE, this fails unless the file exists under its
        // UTF-8 name.
        QCOMPARE(sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT count(*) FROM Usuarios WHERE IdUsuario = 'admin'", -1, &st, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        // Exactly one admin row in the directly opened file.
        QCOMPARE(sqlite3_column_int(st, 0), 1);
        sqlite3_finalize(st);
        sqlite3_close(db);
        // Every entry beside the file must start with its full name, as "-wal" and "-shm" do. A
        // copy under a wrongly encoded name would fail here.
        for (const QString &n : QDir(QFileInfo(ruta).absolutePath()).entryList(todo))
            QVERIFY2(n.startsWith(QStringLiteral("Almacén ñ.db")), qPrintable(n)); // the file and its journal
        // The root lists exactly what it did before, so nothing was made beside the new folder
        // under another spelling.
        QCOMPARE(QDir(raiz).entryList(todo, QDir::Name), antes);
    }

    // The schema steps and the demo data reach the program in pieces (no
    // compiler takes a string literal of any length; Microsoft's none over
    // 16,380 bytes); joined, each is its file as written.
    void textosEnTrozos_data()
    {
        QTest::addColumn<QByteArrayList>("trozos");
        QTest::addColumn<QString>("archivo");
        // The schema folder is found from TARVIX_RAIZ, so the test compares against the source
        // files.
        const QDir esquema(QStringLiteral(TARVIX_RAIZ "/database/embedded/esquema"));
        // Trozos is walked as a null-terminated array of C strings, and every piece up to the null
        // pointer is collected.
        const auto trozos = [](Embebida::Trozos t) {
            QByteArrayList r;
            for (; *t; ++t)
                r << QByteArray(*t);
            return r;
        };
        // Each migration's file is found by its version padded to three digits: version 7 matches
        // "007_*.sql".
        for (int i = 0; i < Embebida::numeroMigraciones; ++i) {
            const int v = Embebida::migraciones[i].version;
            const QStringList archivos =
                esquema.entryList({QStringLiteral("%1_*.sql").arg(v, 3, 10, QLatin1Char('0'))}, QDir::Files);
            // When no file matches, the row is named by the bare version number, so the report
            // still shows which migration it was.
            QTest::newRow(qPrintable(archivos.value(0, QString::number(v))))
                << trozos(Embebida::migraciones[i].trozos) << esquema.filePath(archivos.value(0));
        }
        // The demo data is checked the same way against DatosDemo.sql.
        QTest::newRow("DatosDemo.sql") << trozos(Embebida::datosDemo) << esquema.filePath(QStringLiteral("DatosDemo.sql"));
    }
    void textosEnTrozos()
    {
        QFETCH(QByteArrayList, trozos);
        QFETCH(QString, archivo);
        QFile f(archivo);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(archivo));
        // The joined pieces must equal the file's bytes exactly; any lost or doubled byte fails.
        QCOMPARE(trozos.join(), f.readAll());
        // Each piece stays within the 16,380-byte limit stated above.
        for (const QByteArray &t : trozos)
            QVERIFY(t.size() <= 16380);
    }

    // A new file (and its journal) is readable by its owner only: it holds
    // the password hashes.
    void archivoNuevoSoloDelDueno()
    {
#ifdef Q_OS_WIN
        QSKIP("a new Windows file takes its folder's access list (the user's own profile)");
#endif
        // A relative name the environment has not created yet, so the query below makes the file.
        Sesion.CadenaConexion = CadenaConexionPara(QStringLiteral("sqlite:nueva.db"));
        Consultar(QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'"));
        // Group and other read/write bits. None of them may be set on any of the three files.
        const QFileDevice::Permissions ajenos = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther;
        // The main file, "-wal" and "-shm" must all exist, as WAL mode makes them, and each is
        // checked on its own.
        for (const char *sufijo : {"", "-wal", "-shm"}) {
            const QString ruta = m_entorno->carpeta() + QStringLiteral("/nueva.db") + QLatin1String(sufijo);
            QVERIFY2(QFile::exists(ruta), qPrintable(ruta));
            QCOMPARE(QFile::permissions(ruta) & ajenos, QFileDevice::Permissions());
        }
    }

    // Foreign keys are enforced on every connection, and the demo data
    // keeps them.
    void clavesForaneas()
    {
        // foreign_key_check returns one row per broken reference, so zero rows means the demo data
        // is consistent.
        QVERIFY(BaseEmbebida::consultaDirecta(m_entorno->rutaBase(), QStringLiteral("PRAGMA foreign_key_check"))
                    .filas()
                == 0);
        sqlite3 *db = Embebida::abrirArchivo(m_entorno->rutaBase(), false, 1000);
        // SQLite leaves foreign keys off unless a connection turns them on. Getting
        // SQLITE_CONSTRAINT for option 987654 shows this directly opened handle has them on.
        QCOMPARE(sqlite3_exec(db, "INSERT INTO Favoritos (IdUsuario, IdOpcion) VALUES ('admin', 987654)", nullptr,
                              nullptr, nullptr),
                 SQLITE_CONSTRAINT);
        sqlite3_close(db);
    }

    // A new file while another copy is already writing to it: the creation
    // waits for the other copy like any other lock, then goes on.
    void nuevaConOtraCopiaEscribiendo()
    {
        const QString ruta = m_entorno->carpeta() + QStringLiteral("/compartida.db");
        // Opening the handle creates the still-empty file. BEGIN IMMEDIATE then holds its write
        // lock before preparar starts.
        Otra otra(ruta);
        QCOMPARE(otra.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        // Commits after 1500 ms, so preparar has to wait at least that long for the lock.
        std::thread soltar([&otra] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            otra.exec("COMMIT");
        });
        QString error;
        try {
            // The error is kept as text rather than failing at once, so the thread is joined
            // before any check.
            BaseEmbebida::preparar(ruta);
        } catch (const ErrorBd &e) {
            error = e.descripcion();
        }
        // Joined before otra goes out of scope, so the thread never uses a closed handle.
        soltar.join();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The version value proves preparar ran to its end on the shared file.
        QCOMPARE(Resultado::aTexto(BaseEmbebida::consultaDirecta(ruta, QStringLiteral("SELECT VJVER FROM SYSDATA")).valor(0, 0)),
                 QStringLiteral("1.0.0.001"));
    }

    // ---- sharing the file

    void lectorYEscritorALaVez()
    {
        Otra lector(m_entorno->rutaBase());
        // BEGIN followed by a read starts a read transaction, which fixes this handle's snapshot
        // at one favourite.
        QCOMPARE(lector.exec("BEGIN; SELECT count(*) FROM Favoritos;"), SQLITE_OK);
        // Adds a favourite through the session's connection while the reader's transaction is
        // open.
        Consultar(QStringLiteral("Exec orvSetMenu @Opcion='A', @IdUsuario='operario1', @IdTabla=3"));
        QCOMPARE(lector.valor("SELECT count(*) FROM Favoritos"), QStringLiteral("1")); // its own snapshot
        lector.exec("COMMIT");
        // After COMMIT the reader sees the write: 1 became 2.
        QCOMPARE(lector.valor("SELECT count(*) FROM Favoritos"), QStringLiteral("2"));
        const Resultado fav = Consultar(QStringLiteral("Exec orvGetMenu @Opcion = 'B', @IdPadre = 'FV', @IdUsuario='operario1', @IdModulo = 'VJ'"));
        QCOMPARE(fav.filas(), 1);
        // The new favourite is listed for operario1 under the favourites branch.
        QCOMPARE(fav.texto(0, QStringLiteral("IdMenu")), QStringLiteral("WM02"));
    }

    void escrituraEsperaSuLimite()
    {
        Otra escritor(m_entorno->rutaBase());
        // The other copy holds the write lock with an uncommitted row in Parametros.
        QCOMPARE(escritor.exec("BEGIN IMMEDIATE; INSERT INTO Parametros VALUES ('x', 'y');"), SQLITE_OK);
        // A read is not blocked by the other copy's write.
        QCOMPARE(Consultar(QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'")).filas(), 3);
        // A write gives up with a time-limit error after the connection's limit,
        // told as a statement's time-out is told on either engine.
        AbrirConexion(QString(), 1);
        CierreConexion cierre;
        try {
            // Option 'B' deletes a favourite, so it needs the write lock and must end in the
            // one-second limit.
            EjecutarSentencia(*ConexionActiva, QStringLiteral("Exec orvSetMenu @Opcion='B', @IdTabla=1"));
            QFAIL("the write did not wait for the lock");
        } catch (const ErrorBd &e) {
            QCOMPARE(e.clase(), ErrorBd::Clase::TiempoAgotado);
            QCOMPARE(e.descripcion(), QStringLiteral("Se agotó el tiempo de espera de 1 segundos para la sentencia."));
            QCOMPARE(e.numero(), NumeroError::TiempoAgotado);
        }
        // Discards the other copy's insert and releases its lock.
        escritor.exec("ROLLBACK");
        // Still the single demo favourite: the timed-out delete removed nothing.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Favoritos")), QStringLiteral("1"));
    }

    // The statement time limit covers the whole statement, not only a lock
    // wait: a generation that takes longer is interrupted, rolled back, and
    // fails as SQL Server's time-out does through ODBC; the connection goes
    // on working.
    void plazoDeLaSentencia()
    {
        // The location count before, to show that the interrupted generation leaves no rows
        // behind.
        const QString antes = valor(QStringLiteral("SELECT count(*) FROM Ubicaciones"));
        // Option '06' creates rack 4 sized 100 × 100 × 1000, i.e. 10,000,000
        // level/column/partition combinations. Option '07' below is expected not to finish
        // generating them within the one-second limit.
        QCOMPARE(Consultar(QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='06', @IdRack=4, @Descripcion='Rack Grande',"
                                          " @Tipo='SEL', @IdBodega='B01', @IdAlmacen=1, @Alto=1, @Ancho=1, @Profundidad=1,"
                                          " @Niveles=100, @Columnas=100, @Particiones=1000, @IdUsuario='admin'"))
                     .texto(0, QStringLiteral("Error")),
                 QString());
        // The audit count before, to show the interrupted statement leaves no audit row either.
        const QString auditadas = valor(QStringLiteral("SELECT count(*) FROM Auditoria"));
        // Opens the session's connection with a one-second statement limit.
        AbrirConexion(QString(), 1);
        CierreConexion cierre;
        QElapsedTimer reloj;
        reloj.start();
        try {
            // Option '07' generates the rack's locations. It must be stopped, not run to the end.
            EjecutarSentencia(*ConexionActiva,
                              QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=4, @IdUsuario='admin'"));
            QFAIL("the generation was not stopped at the time limit");
        } catch (const ErrorBd &e) {
            QCOMPARE(e.clase(), ErrorBd::Clase::TiempoAgotado);
            QCOMPARE(e.numero(), NumeroError::TiempoAgotado);
            QCOMPARE(e.descripcion(), QStringLiteral("Se agotó el tiempo de espera de 1 segundos para la sentencia."));
            // The SQL state is HYT00, the ODBC state for a time-out.
            QCOMPARE(e.sqlState(), QStringLiteral("HYT00"));
        }
        // Stopped well before 5 s, so the limit interrupts the work rather than being checked only
        // after it ends.
        QVERIFY2(reloj.elapsed() < 5000, qPrintable(QString::number(reloj.elapsed())));
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Ubicaciones")), antes);
        // No audit row survives either, so the whole statement was rolled back.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Auditoria")), auditadas);
        // the same connection: the next statement runs, and writes
        const Resultado r = EjecutarSentencia(
            *ConexionActiva, QStringLiteral("Exec orvSetMenu @Opcion='A', @IdUsuario='admin', @IdTabla=3"));
        // Only the absence of an exception matters; the count below checks the write.
        Q_UNUSED(r);
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Favoritos")), QStringLiteral("2")); // one of the demo data
    }

    // A file replaced at the same path is read anew, not through a kept handle.
    void archivoReemplazado()
    {
        // The name as the demo data sets it.
        QCOMPARE(Consultar(QStringLiteral("SELECT * FROM SYSDATA")).texto(0, QStringLiteral("NOMCORP")),
                 QStringLiteral("Distribuidora Tarvix, S.A."));
        const QString copia = m_entorno->carpeta() + QStringLiteral("/copia.db");
        // A byte copy of the database, changed below through its own handle.
        QVERIFY(QFile::copy(m_entorno->rutaBase(), copia));
        // The temporary Otra opens, updates and closes within this one statement, so the copy is
        // not held open afterwards.
        Otra(copia).exec("UPDATE SYSDATA SET NOMCORP = 'Reemplazo'");
        // On Windows the kept handles must be released before the original can be removed.
        soltarSiWindows();
        QVERIFY(QFile::remove(m_entorno->rutaBase()));
        // The copy now sits at the original path, with a different file identity.
        QVERIFY(QFile::rename(copia, m_entorno->rutaBase()));
        // The next query reads the replaced file's name, not the one a kept handle would still
        // see.
        QCOMPARE(Consultar(QStringLiteral("SELECT * FROM SYSDATA")).texto(0, QStringLiteral("NOMCORP")),
                 QStringLiteral("Reemplazo"));
        soltarSiWindows();
        // Removes the database outright, with nothing put in its place.
        QVERIFY(QFile::remove(m_entorno->rutaBase()));
        QCOMPARE(Consultar(QStringLiteral("SELECT * FROM SYSDATA")).texto(0, QStringLiteral("NOMCORP")),
                 QStringLiteral("Distribuidora Tarvix, S.A.")); // created again with demo data
    }

    // ---- SQLite's failures in our words

    // Every result code SQLite may end a statement with reads in Spanish,
    // with SQLite's number kept.
    void erroresDeSqlite_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("extendido");
        QTest::addColumn<QString>("mensaje"); // SQLite's own
        QTest::addColumn<QString>("texto");
        // Adds one row per SQLite failure: primary code, extended code, SQLite's message and the
        // expected Spanish text.
        const auto fila = [](const char *nombre, int codigo, int extendido, const char *mensaje, const char *texto) {
            QTest::newRow(nombre) << codigo << extendido << QString::fromUtf8(mensaje) << QString::fromUtf8(texto);
        };
        fila("ocupada", SQLITE_BUSY, SQLITE_BUSY, "database is locked",
             "la base de datos está ocupada por otra conexión (código SQLite 5)");
        // The number kept in the text is the extended code: SQLITE_LOCKED with
        // SQLITE_LOCKED_SHAREDCACHE reads 262, not 6.
        fila("tabla bloqueada", SQLITE_LOCKED, SQLITE_LOCKED_SHAREDCACHE, "database table is locked",
             "una tabla está bloqueada por otra sentencia (código SQLite 262)");
        fila("llena", SQLITE_FULL, SQLITE_FULL, "database or disk is full",
             "la base de datos o el disco están llenos (código SQLite 13)");
        // Likewise, SQLITE_IOERR with SQLITE_IOERR_WRITE reads 778.
        fila("entrada y salida", SQLITE_IOERR, SQLITE_IOERR_WRITE, "disk I/O error",
             "error de lectura o escritura en el disco de la base de datos (código SQLite 778)");
        fila("demasiado grande", SQLITE_TOOBIG, SQLITE_TOOBIG, "string or blob too big",
             "un texto o un valor es demasiado grande (código SQLite 18)");
        // Several rows share SQLITE_ERROR, so textoError picks its text from SQLite's message.
        fila("patron complejo", SQLITE_ERROR, SQLITE_ERROR, "LIKE or GLOB pattern too complex",
             "el texto de búsqueda es demasiado largo o complejo (código SQLite 1)");
        // The table name in SQLite's message is carried into the Spanish text.
        fila("tabla inexistente", SQLITE_ERROR, SQLITE_ERROR, "no such table: Racks2",
             "no existe la tabla Racks2 (código SQLite 1)");
        fila("columna inexistente", SQLITE_ERROR, SQLITE_ERROR, "no such column: x",
             "no existe la columna x (código SQLite 1)");
        // For a syntax error, the offending token is not repeated.
        fila("sintaxis", SQLITE_ERROR, SQLITE_ERROR, "near \"FROM\": syntax error",
             "error de sintaxis en la sentencia (código SQLite 1)");
        // A message matching none of the known ones gets the generic statement text.
        fila("otro error", SQLITE_ERROR, SQLITE_ERROR, "something else", "error en la sentencia (código SQLite 1)");
        // Constraint failures are told apart by their extended code, not by the message.
        fila("clave repetida", SQLITE_CONSTRAINT, SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: Almacenes.Codigo",
             "ya existe un registro con esa clave (código SQLite 2067)");
        fila("valor obligatorio", SQLITE_CONSTRAINT, SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: Racks.Tipo",
             "falta un valor obligatorio (código SQLite 1299)");
        fila("clave foranea", SQLITE_CONSTRAINT, SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed",
             "el registro hace referencia a otro que no existe, o otros dependen de él (código SQLite 787)");
        fila("regla", SQLITE_CONSTRAINT, SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: x",
             "un valor no cumple las reglas de la tabla (código SQLite 275)");
        fila("solo lectura", SQLITE_READONLY, SQLITE_READONLY, "attempt to write a readonly database",
             "la base de datos es de solo lectura (código SQLite 8)");
        fila("danada", SQLITE_CORRUPT, SQLITE_CORRUPT, "database disk image is malformed",
             "el archivo de la base de datos está dañado (código SQLite 11)");
        fila("no es una base", SQLITE_NOTADB, SQLITE_NOTADB, "file is not a database",
             "el archivo no es una base de datos (código SQLite 26)");
        fila("no se abre", SQLITE_CANTOPEN, SQLITE_CANTOPEN, "unable to open database file",
             "no se pudo abrir el archivo de la base de datos (código SQLite 14)");
        fila("sin memoria", SQLITE_NOMEM, SQLITE_NOMEM, "out of memory", "no hay memoria suficiente (código SQLite 7)");
        fila("interrumpida", SQLITE_INTERRUPT, SQLITE_INTERRUPT, "interrupted",
             "la sentencia fue interrumpida (código SQLite 9)");
        fila("permiso", SQLITE_PERM, SQLITE_PERM, "access permission denied",
             "no hay permiso para usar el archivo de la base de datos (código SQLite 3)");
        fila("esquema cambiado", SQLITE_SCHEMA, SQLITE_SCHEMA, "database schema has changed",
             "la estructura de la base de datos cambió durante la sentencia (código SQLite 17)");
    }
    void erroresDeSqlite()
    {
        QFETCH(int, codigo);
        QFETCH(int, extendido);
        QFETCH(QString, mensaje);
        QFETCH(QString, texto);
        // textoError alone is tested here; the other tests check that a statement's failure
        // reaches the session with this text.
        QCOMPARE(BaseEmbebida::textoError(codigo, extendido, mensaje), texto);
    }

    // The disk fills up under a generation (here: the process's file-size
    // limit): the statement fails in Spanish, with SQLite's number, and
    // nothing of it stays.
    void discoLlenoEnEspanol()
    {
        // The file's size now, the base for the cap set below.
        const qint64 tamano = QFileInfo(m_entorno->rutaBase()).size();
        // The location count before, to show the failed generation leaves nothing.
        const QString antes = valor(QStringLiteral("SELECT count(*) FROM Ubicaciones"));
        // Option '06' creates rack 4 sized 100 × 100 × 10, i.e. 100,000 combinations for option
        // '07' to generate under the cap.
        QCOMPARE(Consultar(QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='06', @IdRack=4, @Descripcion='Rack Grande',"
                                          " @Tipo='SEL', @IdBodega='B01', @IdAlmacen=1, @Alto=1, @Ancho=1, @Profundidad=1,"
                                          " @Niveles=100, @Columnas=100, @Particiones=10, @IdUsuario='admin'"))
                     .texto(0, QStringLiteral("Error")),
                 QString());
        QString descripcion;
        long numero = 0;
        {
            // Caps the process's file size at the current size plus 65,536 bytes. The cap holds
            // only inside this block.
            LimiteArchivo limite(static_cast<quint64>(tamano + 64 * 1024));
            LIMITE_PUESTO(limite);
            // Runs the generation under the cap and captures the error number and description.
            numero = numeroError(
                [] { Consultar(QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=4, @IdUsuario='admin'")); },
                &descripcion);
        }
        // The failure surfaces with number 3621.
        QCOMPARE(numero, 3621L);
        // Either SQLite text is accepted: the full-disk one exactly, or any disk read/write error.
        QVERIFY2(descripcion == QStringLiteral("Error de la base de datos: la base de datos o el disco están llenos (código SQLite 13)")
                     || descripcion.startsWith(QStringLiteral("Error de la base de datos: error de lectura o escritura en el disco")),
                 qPrintable(descripcion));
        // The count is unchanged, so the partial generation was rolled back.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Ubicaciones")), antes);
    }

    // A search text longer than the server's parameter (32,767 '%' pasted
    // in the search box) is refused in Spanish, not handed to SQLite's
    // pattern matching; one of 200 characters is searched.
    void busquedaDemasiadoLarga_data()
    {
        QTest::addColumn<QString>("opcion");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("rechazada");
        // The same limit is checked for each of the four search options.
        for (const char *opcion : {"01", "04", "13", "14"}) {
            const QString o = QString::fromLatin1(opcion);
            // 32767 '%' characters, refused before any pattern matching.
            QTest::newRow(qPrintable(o + QStringLiteral(" porcentajes"))) << o << QString(32767, u'%') << true;
            // 201 characters is one over the limit and is refused.
            QTest::newRow(qPrintable(o + QStringLiteral(" 201"))) << o << QString(201, u'x') << true;
            // Exactly 200, all wildcards, is accepted and searched.
            QTest::newRow(qPrintable(o + QStringLiteral(" 200"))) << o << QString(200, u'%') << false;
            // The limit counts characters: 32767 'ñ' is refused although each takes 2 bytes in
            // UTF-8.
            QTest::newRow(qPrintable(o + QStringLiteral(" unicode"))) << o << QString(32767, u'ñ') << true;
        }
    }
    void busquedaDemasiadoLarga()
    {
        QFETCH(QString, opcion);
        QFETCH(QString, texto);
        QFETCH(bool, rechazada);
        QString descripcion;
        const long numero = numeroError(
            [&] {
                Consultar(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion=%1, @Consulta=%2, @IdAlmacen=1")
                              .arg(Sql::texto(opcion), Sql::texto(texto)));
            },
            &descripcion);
        // A refusal carries number 50000 with the Spanish text; an accepted search throws nothing.
        QCOMPARE(numero, rechazada ? 50000L : 0L);
        QCOMPARE(descripcion, rechazada ? QStringLiteral("El texto de busqueda no puede pasar de 200 caracteres") : QString());
    }

    // ---- hostile values through Sql::texto / Sql::numero

    void valoresHostiles_data()
    {
        QTest::addColumn<QString>("v");
        QTest::newRow("comilla") << QStringLiteral("O'Hara");
        QTest::newRow("solo comilla") << QStringLiteral("'");
        QTest::newRow("dos comillas") << QStringLiteral("''");
        QTest::newRow("drop") << QStringLiteral("x'; DROP TABLE Usuarios;--");
        QTest::newRow("or") << QStringLiteral("' OR '1'='1");
        QTest::newRow("punto y coma") << QStringLiteral("a; DELETE FROM Permisos; --");
        QTest::newRow("parametro dentro") << QStringLiteral("VJ', @IdModulo='VJ");
        QTest::newRow("comentario") << QStringLiteral("/* x */ --");
        QTest::newRow("comodines") << QStringLiteral("%_[]");
        QTest::newRow("barras") << QStringLiteral("\\'\\\"");
        QTest::newRow("unicode") << QStringLiteral("Ñandú ☃ 𝄞 ß");
        QTest::newRow("control") << QStringLiteral("\n\t\r x");
        QTest::newRow("NULL") << QStringLiteral("NULL");
        QTest::newRow("vacio") << QString();
        QTest::newRow("mil caracteres") << QStringLiteral("ab'").repeated(333) + QLatin1Char('z');
    }
    void valoresHostiles()
    {
        QFETCH(QString, v);
        // The names of every schema object, compared again at the end to show nothing was dropped
        // or added.
        const QString esquema = valor(QStringLiteral("SELECT group_concat(name) FROM sqlite_master"));

        // Login: refused like any unknown user.
        QCOMPARE(errorIngreso(v, v), QStringLiteral("Usuario o contraseña incorrectos"));
        // Search: only options whose name or code holds the text.
        const Resultado busqueda = Consultar(QStringLiteral("Exec orvGetMenu @Opcion = 'C', @Consulta = ") + Sql::texto(v)
                                             + QStringLiteral(", @IdModulo = 'VJ'"));
        // An empty search text matches all 7 options of module VJ; every other value matches none.
        QCOMPARE(busqueda.filas(), v.isEmpty() ? 7 : 0);
        // Favourite of a user named v: stored and found under exactly that name;
        // a name the column (NVARCHAR(20)) cannot hold, blanks at its end aside,
        // is refused as SQL Server refuses it (8152) and nothing is stored.
        QString sinBlancos = v;
        // Only trailing blanks are removed. The "mil caracteres" row is 3 × 333 + 1 = 1000
        // characters, so it does not fit in 20.
        while (sinBlancos.endsWith(QLatin1Char(' ')))
            sinBlancos.chop(1);
        const bool cabe = sinBlancos.size() <= 20;
        // Adds favourite 2 for a user named v, with the number itself passed through Sql::numero.
        const long numeroFavorito = numeroError([&] {
            Consultar(QStringLiteral("Exec orvSetMenu @Opcion='A', @IdUsuario=") + Sql::texto(v) + QStringLiteral(", @IdTabla=")
                      + Sql::numero(QStringLiteral("2")));
        });
        QCOMPARE(numeroFavorito, cabe ? 0L : 8152L);
        // IdTabla > 1 leaves out the demo favourite and shows only the one just added.
        const Resultado fav = BaseEmbebida::consultaDirecta(
            m_entorno->rutaBase(), QStringLiteral("SELECT IdUsuario, IdOpcion FROM Favoritos WHERE IdTabla > 1"));
        // The stored user is v in lower case, e.g. "o'hara" for "O'Hara", and nothing is stored
        // when v does not fit.
        QCOMPARE(filasDe(fav), cabe ? (Filas{{v.toLower(), QStringLiteral("2")}}) : Filas{});
        const Resultado suyos = Consultar(QStringLiteral("Exec orvGetMenu @Opcion = 'B', @IdPadre = 'FV', @IdUsuario=")
                                          + Sql::texto(v) + QStringLiteral(", @IdModulo = 'VJ'"));
        // Listing favourites under exactly that name finds the one stored, WM01.
        QCOMPARE(suyos.filas(), cabe ? 1 : 0);
        if (cabe)
            QCOMPARE(suyos.texto(0, QStringLiteral("IdMenu")), QStringLiteral("WM01"));
        // Last login of v: nobody else touched.
        Ejecutar(QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario=") + Sql::texto(v));
        // No user got a last login, so no value matched an existing user or widened the update.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Usuarios WHERE LastLogin IS NOT NULL")), QStringLiteral("0"));
        // As a number: refused before anything is sent.
        if (v != QLatin1String("NULL")) {
            // Clears the recorded statements, so the next check sees only what this call sends.
            m_entorno->limpiarSentencias();
            // Sql::numero must throw before Consultar runs. This check covers every row except
            // "NULL".
            QCOMPARE(numeroError([&] { Consultar(QStringLiteral("Exec orvSetMenu @Opcion='B', @IdTabla=") + Sql::numero(v)); }),
                     NumeroError::ValorNoNumerico);
            // No statement was recorded, so nothing reached the database.
            QVERIFY(m_entorno->sentencias().isEmpty());
        }
        // Everything else intact.
        QCOMPARE(valor(QStringLiteral("SELECT group_concat(name) FROM sqlite_master")), esquema);
        // The demo counts are unchanged: 6 users and 19 permissions.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Usuarios")), QStringLiteral("6"));
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Permisos")), QStringLiteral("19"));
        // Favourites grew by one only when the name fitted.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Favoritos")), cabe ? QStringLiteral("2") : QStringLiteral("1"));
    }

    // Favourites: no duplicates, removal by the favourite's own number.
    void favoritos()
    {
        // Adds a favourite for supervisor; %1 is the option's number.
        const QString agregar = QStringLiteral("Exec orvSetMenu @Opcion='A', @IdUsuario='supervisor', @IdTabla=%1");
        QCOMPARE(Consultar(agregar.arg(4)).texto(0, QStringLiteral("Error")), QString());
        // A second add of the same option reports no error either, yet the list below still has
        // one row.
        QCOMPARE(Consultar(agregar.arg(4)).texto(0, QStringLiteral("Error")), QString());
        // An option number that does not exist is refused with a message.
        QCOMPARE(Consultar(agregar.arg(99)).texto(0, QStringLiteral("Error")), QStringLiteral("La opcion seleccionada no existe"));
        // The user given in capitals still finds favourites stored under "supervisor".
        const QString lista = QStringLiteral("Exec orvGetMenu @Opcion = 'B', @IdPadre = 'FV', @IdUsuario='SUPERVISOR', @IdModulo = 'VJ'");
        const Resultado r = Consultar(lista);
        QCOMPARE(r.filas(), 1);
        // The favourite's own IdTabla differs from the option number 4 it points to.
        const qint64 numero = r.entero(0, QStringLiteral("IdTabla"));
        QVERIFY(numero != 4);
        // Removal takes the favourite's own number, not the option's.
        QCOMPARE(Consultar(QStringLiteral("Exec orvSetMenu @Opcion='B', @IdTabla=%1").arg(numero)).texto(0, QStringLiteral("Error")), QString());
        QCOMPARE(Consultar(lista).filas(), 0);
        // Admin's demo favourite is untouched by supervisor's changes.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Favoritos WHERE IdUsuario='admin'")), QStringLiteral("1"));
    }

    // Version check: blocking text and the minimum version are the database's.
    void version()
    {
        // The program's version as this check sends it.
        const QString sentencia = QStringLiteral("Exec orvGetVersion @IdModulo='VJ', @Version='1.0.0.001'");
        // Intervalo 0 is set before the first check.
        m_entorno->sql(QStringLiteral("UPDATE Modulos SET Intervalo = 0"));
        // Allowed: a single row whose first value is empty and whose second is "0".
        QCOMPARE(filasDe(Consultar(sentencia)), (Filas{{QString(), QStringLiteral("0")}}));
        m_entorno->sql(QStringLiteral("UPDATE Modulos SET VersionMinima = '1.0.0.01'"));
        QCOMPARE(Consultar(sentencia).texto(0, QStringLiteral("Error")),
                 QStringLiteral("La version 1.0.0.001 ya no esta autorizada, debe actualizar el programa"));
        // A blocking message replaces the version text as the error.
        m_entorno->sql(QStringLiteral("UPDATE Modulos SET MensajeBloqueo = 'Sistema en mantenimiento'"));
        QCOMPARE(Consultar(sentencia).texto(0, QStringLiteral("Error")), QStringLiteral("Sistema en mantenimiento"));
    }

    // Generating locations checks its rack and type itself and writes its
    // rows without the per-row foreign key checks; whatever its end, the
    // handle (kept for the next statement) checks them again afterwards.
    void clavesForaneasTrasGenerar_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<bool>("falla");
        // Type 2 on rack 4 generates locations and ends normally.
        QTest::newRow("generadas") << QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=2, @IdRack=4,@IdUsuario='admin'")
                                   << false;
        // Type 9 is refused by the procedure itself, without throwing.
        QTest::newRow("rechazada") << QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=9, @IdRack=4,@IdUsuario='admin'")
                                   << false;
        // A rack of 'x' makes the procedure throw.
        QTest::newRow("fallida") << QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=2, @IdRack='x',@IdUsuario='admin'")
                                 << true;
        // A different procedure, the read side, for comparison.
        QTest::newRow("otra opcion") << QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='07'") << false;
    }
    void clavesForaneasTrasGenerar()
    {
        QFETCH(QString, sentencia);
        QFETCH(bool, falla);
        // A handle opened directly, standing for the one kept between statements.
        sqlite3 *db = Embebida::abrirArchivo(m_entorno->rutaBase(), false, 1000);
        {
            Embebida::Base base(db);
            // Reads the handle's foreign_keys setting: 1 when on.
            const auto claves = [&] { return base.valor("PRAGMA foreign_keys").toInt(); };
            QCOMPARE(claves(), 1);
            bool fallo = false;
            try {
                // Parses and runs the row's call on that same handle; any ErrorBd counts as a
                // failure.
                Embebida::ejecutarProcedimiento(Embebida::analizar(sentencia), base);
            } catch (const ErrorBd &) {
                fallo = true;
            }
            QCOMPARE(fallo, falla);
            // Foreign keys are back on after every kind of ending, including the throwing one.
            QCOMPARE(claves(), 1);
            // The setting is really enforced: a location pointing to rack 99 is rejected on the
            // same handle.
            QVERIFY_THROWS_EXCEPTION(ErrorBd, base.ejecutar("INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion,"
                                                            " Tipo) VALUES (99, 1, 1, 1, 1)"));
        }
        // Closed after the Base's scope has ended.
        sqlite3_close_v2(db);
        // Checked over the whole file through the session: the generation left no broken
        // references.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM pragma_foreign_key_check")), QStringLiteral("0"));
    }

private:
    // Owned here, created by init and destroyed by cleanup. valor and every test reach the
    // database's folder and path through it.
    std::unique_ptr<EntornoDatos> m_entorno;
};

// QTEST_MAIN creates the application and runs the slots in order. The moc file included after it
// is needed because this Q_OBJECT class is defined in the .cpp.
QTEST_MAIN(TstEmbebida)
#include "tst_embebida.moc"
