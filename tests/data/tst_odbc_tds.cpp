#include "ServidorTds.h"

#include "support/Recolector.h"

#include "data/Conexion.h"
#include "data/ErrorBd.h"
#include "data/Funciones.h"
#include "data/OdbcConexion.h"
#include "startup/Sesion.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QtTest>

#include <atomic>
#include <memory>

// Registers ErrorBd::Clase as a metatype so it can be a QTest data column and be read back with
// QFETCH in enlacePerdido, respuestas and their data functions.
Q_DECLARE_METATYPE(ErrorBd::Clase)

// SQL Server's driver (FreeTDS) through the driver manager, against a
// scripted server on 127.0.0.1, opened with the login's connection string.
class TstOdbcTds : public QObject
{
    Q_OBJECT

    // The scripted server through FreeTDS, with the login's connection string.
    static std::unique_ptr<OdbcConexion> abrirTds(const ServidorTds &servidor, int tiempoComando = 0,
                                                  const QString &clave = QStringLiteral("Clave*9"))
    {
        // The driver choice is set only around the call to abrir and unset on both the normal and
        // the throwing path. A later test that opens links through Consultar therefore sees it
        // only if it sets it itself.
        qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS");
        auto c = std::make_unique<OdbcConexion>();
        OpcionesConexion op;
        // 10 s bounds the connect. tiempoComando 0 gives no caller limit, which in
        // tiempoDeSentencia means the installation's setting or its default applies.
        op.tiempoConexion = 10;
        op.tiempoComando = tiempoComando;
        try {
            // clave is pasted into the string unescaped. login_data can therefore pass a password
            // exactly as a stored connection string would hold it, quotes and braces included.
            // Data Source carries host,port with the scripted server's port.
            c->abrir(QStringLiteral("Provider=SQLOLEDB.1;Password=") + clave
                         + QStringLiteral(";Persist Security Info=True;User ID=orv;Initial Catalog=TarvixOne;"
                                          "Data Source=127.0.0.1,%1;Network Library=dbmssocn")
                               .arg(servidor.puerto()),
                     op);
        } catch (...) {
            // Rethrown after the cleanup, so loginRechazado still receives the ErrorBd from abrir.
            qunsetenv("TARVIXWMS_ODBC_DRIVER");
            throw;
        }
        qunsetenv("TARVIXWMS_ODBC_DRIVER");
        return c;
    }

    // One operation as the program does it: open, one statement, close.
    static Resultado operacion(const ServidorTds &servidor, const QString &sentencia,
                               const QString &clave = QStringLiteral("Clave*9"))
    {
        // Each call opens its own OdbcConexion and drops it when the function returns. Whether the
        // driver's link under it survives between such operations is seen only through
        // servidor.logins() and servidor.enlaces().
        auto c = abrirTds(servidor, 0, clave);
        return c->ejecutar(sentencia);
    }

    // Builds an answer of an integer Id column and a text Nombre column followed by `filas` rows.
    // Row i holds i and "Ubicación i", so lista(3) gives rows 0, 1 and 2, each with a non-ASCII
    // character.
    static QByteArray lista(int filas)
    {
        const QList<QPair<char, QString>> v{{'i', QStringLiteral("Id")}, {'t', QStringLiteral("Nombre")}};
        QByteArray b = tds::columnas(v);
        for (int i = 0; i < filas; ++i)
            b += tds::fila(v, {qint64(i), QStringLiteral("Ubicación %1").arg(i)});
        return b;
    }

private slots:
    // Every test starts with no link kept from another.
    void init() { Odbc::cerrarEnlacesGuardados(); }
    // Closing again after the test keeps a link left by a failed test from reaching the next one.
    void cleanup() { Odbc::cerrarEnlacesGuardados(); }

    // Operations that each open and close a connection log in once; a link
    // whose session may carry something over to the next use (a SET, a
    // transaction, a temporary table, a failed statement) is logged out.
    // Nothing but the statements themselves reaches the server.
    void reuso_data()
    {
        // Each statement is run as a separate operation, in order.
        QTest::addColumn<QStringList>("sentencias");
        QTest::addColumn<int>("logins");
        // The word SET appears only inside a string argument here. The first row also has an
        // UPDATE with a SET clause, yet expects one login: neither may be taken for a session SET.
        const QString proc = QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Nombre='SET'");
        QTest::newRow("operaciones seguidas")
            << QStringList{proc, proc, QStringLiteral("UPDATE Usuarios SET LastLogin = GETDATE()"), proc} << 1;
        // After SET NOCOUNT ON its link is logged out, and the two following calls share one new
        // link: 2 logins.
        QTest::newRow("un SET de la sesion") << QStringList{QStringLiteral("SET NOCOUNT ON"), proc, proc} << 2;
        // An open transaction on the first link forces a fresh login for the next statement,
        // giving 2.
        QTest::newRow("una transaccion abierta") << QStringList{QStringLiteral("BEGIN TRAN"), proc} << 2;
        // A temporary table lives in the session, so that link is not reused either: 2 logins.
        QTest::newRow("una tabla temporal") << QStringList{QStringLiteral("CREATE TABLE #t (a int)"), proc} << 2;
        // The first proc and orvDejaTransaccion share one link. The error answer to the latter
        // drops it, and the last two calls share a second link: 2 logins.
        QTest::newRow("un procedimiento que deja una transaccion abierta")
            << QStringList{proc, QStringLiteral("Exec orvDejaTransaccion"), proc, proc} << 2;
    }
    void reuso()
    {
        QFETCH(QStringList, sentencias);
        QFETCH(int, logins);
        // Any statement naming orvDejaTransaccion gets error 266 and a DONE with the error flag.
        // Every other statement gets three rows and a DONE counting 3.
        ServidorTds servidor([](const QString &sql) -> QByteArray {
            if (sql.contains(QLatin1String("orvDejaTransaccion")))
                return tds::error(266, 16,
                                  QStringLiteral("Transaction count after EXECUTE indicates a mismatching number of "
                                                 "BEGIN and COMMIT statements. Previous count = 0, current count = 1."))
                       + tds::done(tds::ConError);
            return lista(3) + tds::done(tds::ConCuenta, 3);
        });
        for (const QString &sentencia : sentencias) {
            try {
                // Either the three rows come back or ErrorBd is thrown. Only number 266 is
                // accepted in the catch, so any other error fails the row.
                QCOMPARE(operacion(servidor, sentencia).filas(), qsizetype(3));
            } catch (const ErrorBd &e) {
                QCOMPARE(e.numero(), 266L);
            }
        }
        QCOMPARE(servidor.logins(), logins);
        // The exact list shows the program sent nothing of its own around the statements and
        // repeated none.
        QCOMPARE(servidor.recibidas(), sentencias);
        // One link stays kept after the last operation. Links logged out may take a moment to
        // disappear, hence the retrying compare.
        QTRY_COMPARE(servidor.enlaces(), 1); // a link logged out may take a moment to end on the server
        Odbc::cerrarEnlacesGuardados();
        // Closing the kept links ends the last one on the server too.
        QTRY_COMPARE(servidor.enlaces(), 0);
    }

    // Links are kept by their whole connection string: another password is
    // another link, and each goes on being used by its own string.
    void reusoPorCadena()
    {
        // Every statement is answered with one row.
        ServidorTds servidor([](const QString &) -> QByteArray { return lista(1) + tds::done(tds::ConCuenta, 1); });
        const QString sentencia = QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'");
        operacion(servidor, sentencia, QStringLiteral("uno"));
        operacion(servidor, sentencia, QStringLiteral("dos"));
        // The last login carried "dos", so the second password opened its own link instead of
        // reusing the first.
        QCOMPARE(servidor.login().clave, QStringLiteral("dos"));
        operacion(servidor, sentencia, QStringLiteral("uno"));
        operacion(servidor, sentencia, QStringLiteral("dos"));
        // Repeating both strings adds no login: each string finds its own kept link, giving 2
        // logins and 2 live links.
        QCOMPARE(servidor.logins(), 2);
        QCOMPARE(servidor.enlaces(), 2);
    }

    // A kept link the server closed or reset while it rested is found dead
    // before anything is sent, and replaced by a new one: the statement
    // reaches the server once and the operation succeeds.
    void enlaceCaidoEnReposo_data()
    {
        QTest::addColumn<bool>("reiniciar");
        QTest::newRow("cerrado (FIN)") << false;
        QTest::newRow("reiniciado (RST)") << true;
    }
    void enlaceCaidoEnReposo()
    {
        QFETCH(bool, reiniciar);
        ServidorTds servidor([](const QString &) -> QByteArray { return lista(2) + tds::done(tds::ConCuenta, 2); });
        operacion(servidor, QStringLiteral("Exec orvUno"));
        QCOMPARE(servidor.enlaces(), 1);
        // Per the data rows' names, the server ends each link's server side with FIN, or with RST
        // when reiniciar is true.
        servidor.cerrarEnlaces(reiniciar);
        // Waits until the server counts no link, so the kept one is already dead when the next
        // operation starts.
        QTRY_COMPARE(servidor.enlaces(), 0);
        QCOMPARE(operacion(servidor, QStringLiteral("Exec orvDos")).filas(), qsizetype(2));
        // orvDos appears once. The dead link was recognised before sending, not by a failed send
        // followed by a retry.
        QCOMPARE(servidor.recibidas(), (QStringList{QStringLiteral("Exec orvUno"), QStringLiteral("Exec orvDos")}));
        // The second login is the replacement link.
        QCOMPARE(servidor.logins(), 2);
        QCOMPARE(operacion(servidor, QStringLiteral("Exec orvTres")).filas(), qsizetype(2));
        // orvTres reuses that replacement, so the count stays at 2.
        QCOMPARE(servidor.logins(), 2);
    }

    // A link unused for TARVIXWMS_CONNECTION_IDLE seconds is logged out,
    // without waiting for another operation; 0 logs every link out at once.
    void reposo_data()
    {
        QTest::addColumn<QByteArray>("segundos");
        QTest::newRow("un segundo") << QByteArray("1");
        QTest::newRow("sin reuso") << QByteArray("0");
    }
    void reposo()
    {
        QFETCH(QByteArray, segundos);
        // Set before the operation. The scope guard unsets it even when a failed compare returns
        // early.
        qputenv("TARVIXWMS_CONNECTION_IDLE", segundos);
        auto restaurar = qScopeGuard([] { qunsetenv("TARVIXWMS_CONNECTION_IDLE"); });
        ServidorTds servidor([](const QString &) -> QByteArray { return lista(1) + tds::done(tds::ConCuenta, 1); });
        operacion(servidor, QStringLiteral("Exec orvUno"));
        // With "0" the link may already be gone at this point, so only the one-second row asserts
        // it is still there.
        if (segundos != "0")
            QCOMPARE(servidor.enlaces(), 1);
        // Up to 5 s for the link to end with no further operation. For "1" that covers the idle
        // second plus margin.
        QTRY_COMPARE_WITH_TIMEOUT(servidor.enlaces(), 0, 5000);
        operacion(servidor, QStringLiteral("Exec orvDos"));
        // The second operation has to log in again, since the first link was logged out.
        QCOMPARE(servidor.logins(), 2);
    }

    // A link lost under a statement, as FreeTDS reports it, whatever the
    // moment: the program's lost-connection message (a stall, its time
    // limit), no connection left open, the link never kept, and the next
    // operation connects again.
    void enlacePerdido_data()
    {
        // Failure kind, stored as an int and cast back to ServidorTds::Falla in the callback.
        QTest::addColumn<int>("falla");
        // Index 0 to 2 into momentos below, which becomes the callback's fase.
        QTest::addColumn<int>("momento");
        QTest::addColumn<ErrorBd::Clase>("clase");
        QTest::addColumn<QString>("inicio"); // how the description starts
        // The trailing space separates the program's sentence from the driver's own text.
        // enlacePerdido checks that some of that text follows.
        const QString perdida = QStringLiteral("Se perdió la conexión con el servidor de base de datos. ");
        // The exact message for a 1-second limit, matching TARVIXWMS_STATEMENT_TIMEOUT=1 set in
        // enlacePerdido. A stalled server ends only by that limit.
        const QString tiempo = QStringLiteral("Se agotó el tiempo de espera de 1 segundos para la sentencia.");
        const struct
        {
            const char *nombre;
            ServidorTds::Falla falla;
            ErrorBd::Clase clase;
            QString inicio;
        } fallas[] = {{"cerrado", ServidorTds::Falla::Cerrar, ErrorBd::Clase::Conexion, perdida},
                      {"reiniciado", ServidorTds::Falla::Reiniciar, ErrorBd::Clase::Conexion, perdida},
                      {"colgado", ServidorTds::Falla::Colgar, ErrorBd::Clase::TiempoAgotado, tiempo}};
        // Three failures times three moments give nine rows. 0 fails before any byte of the
        // answer, 1 inside a row, 2 after every row but before the closing DONE.
        const char *momentos[] = {"al inicio", "entre filas", "tras las filas antes del DONE final"};
        for (const auto &f : fallas)
            for (int m = 0; m < 3; ++m)
                QTest::addRow("%s %s", f.nombre, momentos[m]) << int(f.falla) << m << f.clase << f.inicio;
    }
    void enlacePerdido()
    {
        QFETCH(int, falla);
        QFETCH(int, momento);
        QFETCH(ErrorBd::Clase, clase);
        QFETCH(QString, inicio);
        const QString sentencia = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=1");
        // Written by the test body and read in the server's callback, so it is atomic. Setting it
        // to -1 below turns the server back to normal answers.
        std::atomic<int> fase{momento};
        ServidorTds servidor([&](const QString &sql) -> ServidorTds::Respuesta {
            const int ahora = fase.load();
            // Other statements, and every statement once fase is negative, get two ordinary rows.
            // That is why the first Consultar and the later retries succeed.
            if (sql != sentencia || ahora < 0)
                return lista(2) + tds::done(tds::ConCuenta, 2);
            QByteArray parte;
            // For moment 0 the answer is empty. From moment 1 on, 3000 rows are sent so the answer
            // spans several packets.
            if (ahora >= 1)
                parte = lista(3000); // several packets
            // Dropping the last 7 bytes leaves the stream ending inside a row. Moment 2 keeps
            // every row but never sends a DONE.
            if (ahora == 1)
                parte.chop(7); // within a row
            // Pairs the bytes to send with the failure the server applies after them.
            return ServidorTds::Respuesta(parte, ServidorTds::Falla(falla));
        });
        qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS");
        qputenv("TARVIXWMS_STATEMENT_TIMEOUT", "1");
        // Consultar uses the global Sesion.CadenaConexion, so it is saved here and restored by the
        // guard together with both variables.
        const QString antes = Sesion.CadenaConexion;
        auto restaurar = qScopeGuard([&] {
            qunsetenv("TARVIXWMS_ODBC_DRIVER");
            qunsetenv("TARVIXWMS_STATEMENT_TIMEOUT");
            Sesion.CadenaConexion = antes;
        });
        // The login's connection string, pointed at the scripted server's host,port.
        Sesion.CadenaConexion = CadenaConexionPara(QStringLiteral("127.0.0.1,%1").arg(servidor.puerto()));

        // This statement is answered normally and leaves one link kept: logins becomes 1.
        QCOMPARE(Consultar(QStringLiteral("Exec orvGetMenu @Opcion = 'A'")).filas(), qsizetype(2));
        try {
            Consultar(sentencia);
            QFAIL("the lost link was not reported");
        } catch (const ErrorBd &e) {
            QCOMPARE(e.clase(), clase);
            // On failure the actual description is printed.
            QVERIFY2(e.descripcion().startsWith(inicio), qPrintable(e.descripcion()));
            // A timeout gives exactly the program's message. A lost link keeps the driver's text
            // after the program's sentence, so it must be longer.
            if (clase == ErrorBd::Clase::TiempoAgotado)
                QCOMPARE(e.descripcion(), inicio);
            else
                QVERIFY2(e.descripcion().size() > inicio.size(), "the driver's own text is kept");
        }
        // Nothing stays open after the failure.
        QVERIFY(!ConexionActiva);
        // Still one login: the failed statement was not retried on a new link.
        QCOMPARE(servidor.logins(), 1);
        fase = -1; // the server answers again
        // The next call connects again, showing the failed link was not kept.
        QCOMPARE(Consultar(sentencia).filas(), qsizetype(2));
        QCOMPARE(servidor.logins(), 2);
        // The new link is kept: the count stays at 2.
        QCOMPARE(Consultar(sentencia).filas(), qsizetype(2));
        QCOMPARE(servidor.logins(), 2);
        // 3 is the failed attempt plus the two successes. None of them was a resend by the
        // program.
        QCOMPARE(servidor.recibidas().count(sentencia), 3); // never sent again by the program itself
    }
    // The login's user, password and catalog reach the server as written,
    // whatever characters the password holds.
    void login_data()
    {
        // Written here as a connection string would hold it, quotes included.
        QTest::addColumn<QString>("enCadena"); // the password as the connection string holds it
        QTest::addColumn<QString>("clave");    // the password the server must receive
        QTest::newRow("simple") << QStringLiteral("Clave*9") << QStringLiteral("Clave*9");
        QTest::newRow("historica") << QStringLiteral("*~247581") << QStringLiteral("*~247581");
        // The quotes belong to the string's syntax and are removed: the server gets a;b}c.
        QTest::newRow("entre comillas con ; y }") << QStringLiteral("\"a;b}c\"") << QStringLiteral("a;b}c");
        // Without quotes, the ; that the string uses as a separator still has to reach the server
        // as part of the password.
        QTest::newRow("sin comillas con ;") << QStringLiteral("x;y}z") << QStringLiteral("x;y}z");
        // Braces, an equals sign and the trailing space inside the quotes are all kept.
        QTest::newRow("llave y espacio") << QStringLiteral("\"{abre = cierra} \"") << QStringLiteral("{abre = cierra} ");
        // Doubled braces arrive as written, not collapsed.
        QTest::newRow("} en medio") << QStringLiteral("a}b}}c") << QStringLiteral("a}b}}c");
        QTest::newRow("acentos") << QStringLiteral("contraseña€") << QStringLiteral("contraseña€");
    }
    void login()
    {
        QFETCH(QString, enCadena);
        QFETCH(QString, clave);
        // Only the login matters here: every statement gets an empty DONE.
        ServidorTds servidor([](const QString &) -> QByteArray { return tds::done(0); });
        auto c = abrirTds(servidor, 0, enCadena);
        QVERIFY(c->abierta());
        QCOMPARE(servidor.login().usuario, QStringLiteral("orv"));
        QCOMPARE(servidor.login().clave, clave);
        QCOMPARE(servidor.login().base, QStringLiteral("TarvixOne"));
        // The application name comes from the program; the connection string names none.
        QCOMPARE(servidor.login().programa, QStringLiteral("TarvixWMS"));
    }

    // Every kind of value, text beyond Latin-1 both ways through the wide calls.
    void valores()
    {
        // The values below give each letter's kind: integer, text, double, bytes and date-time.
        const QList<QPair<char, QString>> cols{{'i', QStringLiteral("Id")},   {'t', QStringLiteral("Nombre")},
                                               {'f', QStringLiteral("Precio")}, {'b', QStringLiteral("Foto")},
                                               {'d', QStringLiteral("Alta")}};
        // February 29 of a leap year checks that the date passes through unchanged.
        const QDateTime alta(QDate(2024, 2, 29), QTime(13, 45, 7));
        ServidorTds servidor([&](const QString &sql) -> QByteArray {
            if (!sql.contains(QLatin1String("FROM Tipos")))
                return tds::done(0);
            // 9007199254740993 is 2^53+1, which no double holds exactly, so the value must not
            // pass through a double. The text has a character outside the BMP, and the bytes
            // include 0x00 and 0xff. Row 1 is all NULL; row 2 has an empty text, empty bytes and
            // negative numbers.
            return tds::columnas(cols)
                   + tds::fila(cols, {qint64(9007199254740993LL), QStringLiteral("Ñandú € 😀"), 2.5,
                                      QByteArray("\x00\xff\x10", 3), alta})
                   + tds::fila(cols, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()})
                   + tds::fila(cols, {qint64(-7), QString(), -0.125, QByteArray(), alta})
                   + tds::done(tds::ConCuenta, 3);
        });
        auto c = abrirTds(servidor);
        // The statement itself holds non-Latin-1 text. The check below shows it reached the server
        // unchanged.
        const QString sentencia = QStringLiteral("SELECT * FROM Tipos WHERE Nombre = N'Ñandú € 😀'");
        const Resultado r = c->ejecutar(sentencia);
        QVERIFY(servidor.recibidas().contains(sentencia));

        QCOMPARE(r.columnas(), (QStringList{QStringLiteral("Id"), QStringLiteral("Nombre"), QStringLiteral("Precio"),
                                            QStringLiteral("Foto"), QStringLiteral("Alta")}));
        QCOMPARE(r.filas(), qsizetype(3));
        // Columns are looked up case-insensitively: id, NOMBRE and precio all match.
        QCOMPARE(r.valor(0, QStringLiteral("id")).metaType().id(), QMetaType::LongLong);
        QCOMPARE(r.valor(0, QStringLiteral("id")).toLongLong(), Q_INT64_C(9007199254740993));
        QCOMPARE(r.valor(0, QStringLiteral("NOMBRE")).toString(), QStringLiteral("Ñandú € 😀"));
        QCOMPARE(r.valor(0, QStringLiteral("precio")).metaType().id(), QMetaType::Double);
        QCOMPARE(r.valor(0, QStringLiteral("precio")).toDouble(), 2.5);
        QCOMPARE(r.valor(0, QStringLiteral("foto")).toByteArray(), QByteArray("\x00\xff\x10", 3));
        QCOMPARE(r.valor(0, QStringLiteral("alta")).toDateTime(), alta);
        // Every column of the all-NULL row must read as null.
        for (const QString &col : r.columnas())
            QVERIFY2(r.esNulo(1, col), qPrintable(col));
        // Empty text and empty bytes are values, not NULL.
        QVERIFY(!r.esNulo(2, QStringLiteral("Nombre")));
        QCOMPARE(r.valor(2, QStringLiteral("Nombre")).toString(), QString());
        QVERIFY(!r.esNulo(2, QStringLiteral("Foto")));
    }

    // A streamed answer gives the texts of the answer read whole: in blocks
    // of rows when every column can be bound (many blocks here), one row at
    // a time when one cannot (binary).
    void lectura_data()
    {
        QTest::addColumn<QString>("tipos");
        QTest::addColumn<int>("filas");
        // 2500 rows of bindable columns need many blocks.
        QTest::newRow("en bloques") << "itfd" << 2500;
        // The zero-row case checks that a header with no rows still streams correctly.
        QTest::newRow("en bloques, sin filas") << "itfd" << 0;
        // A 'b' column stops block binding, so the rows are fetched one by one.
        QTest::newRow("fila por fila (binario)") << "itb" << 300;
    }
    void lectura()
    {
        QFETCH(QString, tipos);
        QFETCH(int, filas);
        QList<QPair<char, QString>> cols;
        // Column names are "c" plus the letter, e.g. "ci" and "ct".
        for (QChar t : tipos)
            cols.append({char(t.unicode()), QStringLiteral("c") + t});
        const QDateTime alta(QDate(2024, 2, 29), QTime(13, 45, 7));
        ServidorTds servidor([&](const QString &sql) -> QByteArray {
            if (!sql.contains(QLatin1String("FROM Lista")))
                return tds::done(0);
            QByteArray b = tds::columnas(cols);
            for (int f = 0; f < filas; ++f) {
                QVariantList v;
                for (const auto &[tipo, nombre] : cols) {
                    // Rows 3, 10, 17 and so on are NULL in every column.
                    const bool nulo = f % 7 == 3;
                    switch (tipo) {
                    // From f = 2148 on, f*1000003-5 passes 2^31-1 (2148*1000003-5 = 2148006439),
                    // so 64-bit values are read in blocks too.
                    case 'i': v << (nulo ? QVariant() : QVariant(qint64(f) * 1000003 - 5)); break;
                    // Repeating the text 1 to 3 times by f%3 makes neighbouring rows differ in
                    // length.
                    case 't': v << (nulo ? QVariant() : QVariant(QStringLiteral("Ubicación %1 Ñ 😀").arg(f).repeated(1 + f % 3))); break;
                    // f/8.0 is an exact binary fraction, so both readings produce the same text.
                    case 'f': v << (nulo ? QVariant() : QVariant(f / 8.0)); break;
                    case 'd': v << (nulo ? QVariant() : QVariant(alta.addSecs(f))); break;
                    case 'b': v << (nulo ? QVariant() : QVariant(QByteArray::number(f))); break;
                    }
                }
                b += tds::fila(cols, v);
            }
            return b + tds::done(tds::ConCuenta, filas);
        });
        auto c = abrirTds(servidor);
        const QString sentencia = QStringLiteral("SELECT * FROM Lista");
        // The whole reading serves as the reference for the streamed one.
        const Resultado entera = c->ejecutar(sentencia);
        Recolector leida;
        c->leer(sentencia, leida);
        // The collector received the column list once.
        QCOMPARE(leida.columnasRecibidas, 1);
        QCOMPARE(leida.respuesta.columnas(), entera.columnas());
        QCOMPARE(leida.respuesta.filas(), qsizetype(filas));
        for (qsizetype f = 0; f < entera.filas(); ++f)
            for (int col = 0; col < entera.columnas().size(); ++col) {
                QCOMPARE(leida.respuesta.esNulo(f, entera.columnas()[col]), entera.esNulo(f, entera.columnas()[col]));
                // Cells are compared by null-ness and by text, row by row.
                QCOMPARE(leida.respuesta.texto(f, entera.columnas()[col]), entera.texto(f, entera.columnas()[col]));
            }
        // the connection is usable again afterwards
        QCOMPARE(c->ejecutar(sentencia).filas(), qsizetype(filas));
    }

    // Answers of a batch: results without columns skipped, the first with
    // columns read, the rest drained; an error anywhere is an error.
    void respuestas_data()
    {
        // The raw answer the server sends to the batch.
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<long>("numero"); // 0: no error
        QTest::addColumn<ErrorBd::Clase>("clase");
        QTest::addColumn<QString>("texto"); // value of column "v", or the error's text

        const QList<QPair<char, QString>> v{{'t', QStringLiteral("v")}};
        const QList<QPair<char, QString>> w{{'t', QStringLiteral("w")}};
        const auto general = ErrorBd::Clase::General;
        // Counts from earlier statements, marked as having more to follow, are skipped until the
        // result with columns.
        QTest::newRow("cuentas antes de la respuesta")
            << tds::done(tds::ConCuenta | tds::HayMas, 3) + tds::done(tds::ConCuenta | tds::HayMas, 1)
                   + tds::columnas(v) + tds::fila(v, {QStringLiteral("uno")}) + tds::done(tds::ConCuenta, 1)
            << 0L << general << QStringLiteral("uno");
        // Only the first result is read. The second is drained, so column "w" is absent.
        QTest::newRow("dos respuestas: la primera")
            << tds::columnas(v) + tds::fila(v, {QStringLiteral("uno")}) + tds::done(tds::ConCuenta | tds::HayMas, 1)
                   + tds::columnas(w) + tds::fila(w, {QStringLiteral("dos")}) + tds::done(tds::ConCuenta, 1)
            << 0L << general << QStringLiteral("uno");
        // An error after a complete first result still fails the whole call, with class
        // Procedimiento.
        QTest::newRow("error tras las filas")
            << tds::columnas(v) + tds::fila(v, {QStringLiteral("uno")}) + tds::done(tds::ConCuenta | tds::HayMas, 1)
                   + tds::error(50000, 16, QStringLiteral("Stock insuficiente en la bodega 01")) + tds::done(tds::ConError)
            << 50000L << ErrorBd::Clase::Procedimiento << QStringLiteral("Stock insuficiente en la bodega 01");
        // Number 2812 with this text is expected as ProcedimientoInexistente.
        QTest::newRow("procedimiento inexistente")
            << tds::error(2812, 16, QStringLiteral("Could not find stored procedure 'orvNoExiste'."))
                   + tds::done(tds::ConError)
            << 2812L << ErrorBd::Clase::ProcedimientoInexistente
            << QStringLiteral("Could not find stored procedure 'orvNoExiste'.");
        // An error between two results fails the call even though a result came before it.
        QTest::newRow("error entre dos respuestas")
            << tds::columnas(v) + tds::fila(v, {QStringLiteral("uno")}) + tds::done(tds::ConCuenta | tds::HayMas, 1)
                   + tds::error(8134, 16, QStringLiteral("Divide by zero error encountered."))
                   + tds::done(tds::ConError | tds::HayMas) + tds::columnas(w) + tds::fila(w, {QStringLiteral("dos")})
                   + tds::done(tds::ConCuenta, 1)
            << 8134L << general << QStringLiteral("Divide by zero error encountered.");
        // A message with zero number and severity before the result is not an error.
        QTest::newRow("aviso antes de la respuesta")
            << tds::mensaje(char(0xAB), 0, 1, 0, QStringLiteral("Procesando")) + tds::done(tds::HayMas)
                   + tds::columnas(v) + tds::fila(v, {QStringLiteral("uno")}) + tds::done(tds::ConCuenta, 1)
            << 0L << general << QStringLiteral("uno");
        // Number 102 at severity 15 is expected as Sintaxis.
        QTest::newRow("sintaxis") << tds::error(102, 15, QStringLiteral("Incorrect syntax near 'Exce'."))
                                         + tds::done(tds::ConError)
                                  << 102L << ErrorBd::Clase::Sintaxis << QStringLiteral("Incorrect syntax near 'Exce'.");
    }
    void respuestas()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(long, numero);
        QFETCH(ErrorBd::Clase, clase);
        QFETCH(QString, texto);
        const QList<QPair<char, QString>> ok{{'t', QStringLiteral("ok")}};
        ServidorTds servidor([&](const QString &sql) -> QByteArray {
            if (sql == QLatin1String("Exec orvPrueba @Opcion='01'"))
                return respuesta;
            if (sql == QLatin1String("SELECT 'sigue'"))
                return tds::columnas(ok) + tds::fila(ok, {QStringLiteral("sigue")}) + tds::done(tds::ConCuenta, 1);
            return tds::done(0);
        });
        auto c = abrirTds(servidor);
        try {
            const Resultado r = c->ejecutar(QStringLiteral("Exec orvPrueba @Opcion='01'"));
            // Reaching this line in an error row means the error was lost.
            QVERIFY2(numero == 0, "the error was not reported");
            QCOMPARE(r.filas(), qsizetype(1));
            QCOMPARE(r.texto(0, QStringLiteral("v")), texto);
            // -1 shows nothing of the second result was merged into the first.
            QCOMPARE(r.indice(QStringLiteral("w")), -1);
        } catch (const ErrorBd &e) {
            QVERIFY2(numero != 0, qPrintable(e.descripcion()));
            QCOMPARE(e.numero(), numero);
            QCOMPARE(e.clase(), clase);
            QCOMPARE(e.descripcion(), texto);
        }
        // Nothing of the answer is left pending on the connection.
        QCOMPARE(c->ejecutar(QStringLiteral("SELECT 'sigue'")).texto(0, QStringLiteral("ok")), QStringLiteral("sigue"));
    }

    // An error that arrives after some rows fails the statement, whatever
    // the layout of the answer (every column bound, read in blocks; or one
    // row at a time) and whether it is read whole or streamed; a warning
    // among the rows does not.
    void errorEntreFilas_data()
    {
        // 't' columns allow reading in blocks; a 'b' column forces one row at a time.
        QTest::addColumn<QString>("tipos"); // column kinds: 't' binds, 'b' is read row by row
        QTest::addColumn<QString>("caso");
        // Streamed with leer into a Recolector, or read whole with ejecutar.
        QTest::addColumn<bool>("enFlujo");
        QTest::addColumn<long>("numero"); // 0: no error, every row read
        QTest::addColumn<QString>("texto");

        // The same text is sent by the server and expected as the description, so the error's text
        // must reach the caller unchanged.
        const QString bloqueo = QStringLiteral("Transaction (Process ID 52) was deadlocked on lock resources with "
                                               "another process and has been chosen as the deadlock victim. Rerun "
                                               "the transaction.");
        const QString division = QStringLiteral("Divide by zero error encountered.");
        const QString espera = QStringLiteral("Lock request time out period exceeded.");
        // Two layouts times two read modes times four cases give 16 rows.
        for (const QString &tipos : {QStringLiteral("it"), QStringLiteral("itb")}) {
            for (const bool enFlujo : {false, true}) {
                const QString como = (tipos.contains(QLatin1Char('b')) ? QStringLiteral("fila por fila")
                                                                       : QStringLiteral("en bloques"))
                                     + (enFlujo ? QStringLiteral(", en flujo") : QStringLiteral(", entera"));
                QTest::addRow("bloqueo mutuo entre filas, %s", qPrintable(como))
                    << tipos << "bloqueo" << enFlujo << 1205L << bloqueo;
                QTest::addRow("division por cero entre filas, %s", qPrintable(como))
                    << tipos << "division" << enFlujo << 8134L << division;
                QTest::addRow("tiempo de bloqueo tras la ultima fila, %s", qPrintable(como))
                    << tipos << "espera" << enFlujo << 1222L << espera;
                QTest::addRow("aviso 8153 entre filas, %s", qPrintable(como))
                    << tipos << "aviso" << enFlujo << 0L << QString();
            }
        }
    }
    void errorEntreFilas()
    {
        QFETCH(QString, tipos);
        QFETCH(QString, caso);
        QFETCH(bool, enFlujo);
        QFETCH(long, numero);
        QFETCH(QString, texto);
        QList<QPair<char, QString>> cols;
        for (QChar t : tipos)
            cols.append({char(t.unicode()), QStringLiteral("c") + t});
        // The error cases break off after 1250 rows, past the first block.
        const int filas = 2500; // more than one block
        const auto fila = [&](int f) {
            QVariantList v;
            for (const auto &[tipo, nombre] : cols)
                v << (tipo == 'i' ? QVariant(qint64(f)) : tipo == 't' ? QVariant(QStringLiteral("Ubicación %1").arg(f))
                                                                      : QVariant(QByteArray::number(f)));
            return tds::fila(cols, v);
        };
        const QList<QPair<char, QString>> ok{{'t', QStringLiteral("ok")}};
        ServidorTds servidor([&](const QString &sql) -> QByteArray {
            if (sql == QLatin1String("SELECT 'sigue'"))
                return tds::columnas(ok) + tds::fila(ok, {QStringLiteral("sigue")}) + tds::done(tds::ConCuenta, 1);
            if (!sql.contains(QLatin1String("FROM Lista")))
                return tds::done(0);
            QByteArray b = tds::columnas(cols);
            for (int f = 0; f < filas / 2; ++f)
                b += fila(f);
            // A deadlock: the error follows row 1250, with no further rows and a DONE carrying no
            // count.
            if (caso == QLatin1String("bloqueo"))
                return b + tds::error(1205, 13, texto) + tds::done(tds::ConError);
            // Division by zero: the error follows row 1250, and the DONE carries both the error
            // flag and a count of 1250.
            if (caso == QLatin1String("division"))
                return b + tds::error(8134, 16, texto) + tds::done(tds::ConError | tds::ConCuenta, filas / 2);
            // A warning between rows 1249 and 1250; the remaining rows follow, and all 2500 must
            // be read.
            if (caso == QLatin1String("aviso"))
                b += tds::mensaje(char(0xAB), 8153, 1, 10,
                                  QStringLiteral("Warning: Null value is eliminated by an aggregate or other SET "
                                                 "operation."));
            for (int f = filas / 2; f < filas; ++f)
                b += fila(f);
            // Every row arrives and the result closes with more to follow. The error comes in the
            // next result, yet it still fails the statement.
            if (caso == QLatin1String("espera"))
                return b + tds::done(tds::ConCuenta | tds::HayMas, filas) + tds::error(1222, 16, texto)
                       + tds::done(tds::ConError);
            return b + tds::done(tds::ConCuenta, filas);
        });
        auto c = abrirTds(servidor);
        const QString sentencia = QStringLiteral("SELECT * FROM Lista");
        try {
            qsizetype leidas = 0;
            if (enFlujo) {
                Recolector r;
                c->leer(sentencia, r);
                leidas = r.respuesta.filas();
            } else {
                leidas = c->ejecutar(sentencia).filas();
            }
            // Only the warning rows have numero 0.
            QVERIFY2(numero == 0, "an error among the rows was lost");
            // A warning must not cut the reading short.
            QCOMPARE(leidas, qsizetype(filas));
        } catch (const ErrorBd &e) {
            QVERIFY2(numero != 0, qPrintable(e.descripcion()));
            QCOMPARE(e.numero(), numero);
            QCOMPARE(e.descripcion(), texto);
        }
        // Nothing of the answer is left pending on the connection.
        QCOMPARE(c->ejecutar(QStringLiteral("SELECT 'sigue'")).texto(0, QStringLiteral("ok")), QStringLiteral("sigue"));
    }

    void tiempoDeSentencia_data()
    {
        // The caller's own limit, else the installation's (default 60 s).
        QTest::addColumn<int>("tiempoComando");
        // An empty value unsets the variable, so nothing overrides the default.
        QTest::addColumn<QByteArray>("ajuste"); // TARVIXWMS_STATEMENT_TIMEOUT; empty: not set
        QTest::addColumn<int>("segundos");
        // Caller's 1 s with nothing set gives 1.
        QTest::newRow("limite del llamador") << 1 << QByteArray() << 1;
        // No caller limit, so the installation's 2 s applies.
        QTest::newRow("sin limite del llamador: el de la instalacion") << 0 << QByteArray("2") << 2;
        // The caller's 1 s wins over the installation's 30.
        QTest::newRow("limite del llamador antes que el de la instalacion") << 1 << QByteArray("30") << 1;
    }
    void tiempoDeSentencia()
    {
        QFETCH(int, tiempoComando);
        QFETCH(QByteArray, ajuste);
        QFETCH(int, segundos);
        if (ajuste.isEmpty())
            qunsetenv("TARVIXWMS_STATEMENT_TIMEOUT");
        else
            qputenv("TARVIXWMS_STATEMENT_TIMEOUT", ajuste);
        auto restaurar = qScopeGuard([] { qunsetenv("TARVIXWMS_STATEMENT_TIMEOUT"); });
        const QList<QPair<char, QString>> ok{{'t', QStringLiteral("ok")}};
        ServidorTds servidor([&](const QString &sql) -> QByteArray {
            // Answered with no bytes, so the statement can end only by its time limit.
            if (sql.startsWith(QLatin1String("WAITFOR")))
                return QByteArray(); // busy for ever
            return tds::columnas(ok) + tds::fila(ok, {QStringLiteral("sigue")}) + tds::done(tds::ConCuenta, 1);
        });
        // The caller's limit travels in OpcionesConexion.tiempoComando.
        auto c = abrirTds(servidor, tiempoComando);
        QElapsedTimer reloj;
        reloj.start();
        try {
            c->ejecutar(QStringLiteral("WAITFOR DELAY '01:00:00'"));
            QFAIL("the statement outlived its time limit");
        } catch (const ErrorBd &e) {
            QCOMPARE(e.clase(), ErrorBd::Clase::TiempoAgotado);
            // The program's own number for a timeout, not one from the server.
            QCOMPARE(e.numero(), NumeroError::TiempoAgotado);
            QCOMPARE(e.descripcion(),
                     QStringLiteral("Se agotó el tiempo de espera de %1 segundos para la sentencia.").arg(segundos));
        }
        // 5 s of margin over the limit: the call returned because of the limit, not because the
        // server answered.
        QVERIFY(reloj.elapsed() < (segundos + 5) * 1000);
        // After the timeout the same connection answers a new statement, so nothing of the stalled
        // one is left pending.
        QCOMPARE(c->ejecutar(QStringLiteral("SELECT 'sigue'")).texto(0, QStringLiteral("ok")), QStringLiteral("sigue"));
    }

    void loginRechazado()
    {
        // Per this test's expectations, the true argument makes the server refuse the login.
        ServidorTds servidor([](const QString &) -> QByteArray { return tds::done(0); }, true);
        try {
            abrirTds(servidor);
            QFAIL("a refused login connected");
        } catch (const ErrorBd &e) {
            QCOMPARE(e.clase(), ErrorBd::Clase::Login);
            QCOMPARE(e.numero(), 18456L);
            // Names neither the database login nor its password.
            QVERIFY2(e.descripcion().startsWith(QStringLiteral("El servidor de base de datos rechazó la conexión")),
                     qPrintable(e.descripcion()));
            // Neither the user name nor the password from abrirTds may appear in the message.
            QVERIFY(!e.descripcion().contains(QLatin1String("orv")));
            QVERIFY(!e.descripcion().contains(QLatin1String("Clave*9")));
        }
    }
};

// The tests need only a core application, no GUI.
QTEST_GUILESS_MAIN(TstOdbcTds)
#include "tst_odbc_tds.moc"
