/*
 * Runs the command-line statement runner as a child process through correr and checks its exit
 * status, standard output and standard error exactly, usually against a fresh EntornoDatos built
 * for each test. Other tests call the output formatters (Salida::csv, Salida::tabla,
 * Salida::escritorTabla) directly on Resultado values or on cells. For SQL Server, a ServidorTds
 * is started whose callback maps each statement text to reply bytes, and the driver environment
 * variable is set just for that run. The expected statuses are 0 for an answer, 1 for a database
 * error and 2 for a usage error. Any variable set for a child is unset right after correr returns,
 * so the next test does not inherit it.
 */
#include "ServidorTds.h"
#include "support/Entorno.h"

#include "app/sql/Comprobacion.h"
#include "app/sql/Salida.h"
#include "data/Ajustes.h"
#include "database/embedded/BaseEmbebida.h"
#include "data/Funciones.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {

// Outcome of one run of the runner; when the process cannot start, hangs or crashes, estado stays
// -1, so a test expecting 0, 1 or 2 fails.
struct Corrida
{
    // The exit code after a normal exit; -1 otherwise, so a crash is never read as status 0.
    int estado = -1;
    QString salida;
    // Standard error decoded as UTF-8, or a short note from correr itself when the process did not
    // start or did not finish.
    QString errores;
    // bytesDeLaSalida compares these raw bytes, so CR and LF at line ends are checked without any
    // decoding step in between.
    QByteArray bytes; // the standard output as it arrived
};

// Runs the statement runner to its end (program folder and environment of
// the test), feeding entrada on standard input.
Corrida correr(const QStringList &argumentos, const QByteArray &entrada = QByteArray())
{
    // The child inherits this process's environment, which is why the tests call qputenv just
    // before correr.
    QProcess p;
    // TARVIXWMS_SQL_EXE is a path the build defines; with no arguments set here, the child gets
    // only what the test passes.
    p.setProgram(QStringLiteral(TARVIXWMS_SQL_EXE));
    p.setArguments(argumentos);
    p.start();
    Corrida c;
    if (!p.waitForStarted()) {
        c.errores = QStringLiteral("no arrancó");
        return c;
    }
    // Input is written, then the write channel is closed, so a runner that reads its statement
    // from standard input to the end gets end of file; with empty entrada it sees end of file at
    // once.
    p.write(entrada);
    p.closeWriteChannel();
    // A hang guard only: the runner ends in well under a second.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        c.errores = QStringLiteral("no terminó");
        return c;
    }
    // A crash gives -1 rather than an exit code that could happen to match the expected status.
    c.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Output is read only after the process has finished, so salida and bytes hold everything it
    // wrote.
    c.bytes = p.readAllStandardOutput();
    c.salida = QString::fromUtf8(c.bytes);
    c.errores = QString::fromUtf8(p.readAllStandardError());
    return c;
}

// Builds a profile file with two entries: the first points at a SQLite file that does not exist
// and the second at servidor. The tests pick servidor with -c 1 and have -c 2 refused, so the
// numbers -c takes count from 0.
QString kavoIni(const QString &servidor)
{
    return QStringLiteral("[GENERAL]\nCONEXIONES=2\n[CONEXION1]\nNOMBRE=Otra\nSERVER=sqlite:no-existe/otra.db\n"
                          "[CONEXION2]\nNOMBRE=Demo\nSERVER=%1\nDATABASE=TarvixOne\nWEBSERVICE=0\n")
        .arg(servidor);
}

} // namespace

// Qt Test class; each private slot is one test, and a slot ending in _data supplies the rows that
// its twin reads with QFETCH.
class TstTarvixwmsSql : public QObject
{
    Q_OBJECT
private slots:
    // The three ways to name the connection reach the same database.
    void conexion_data()
    {
        // forma chooses how conexion names the database: -S with the server text, -c with the
        // profile file that EntornoDatos writes, or -c with a file given by --ini.
        QTest::addColumn<QString>("forma");
        QTest::newRow("-S servidor") << QStringLiteral("S");
        QTest::newRow("-c perfil de Kavo.ini") << QStringLiteral("c");
        QTest::newRow("-c con --ini") << QStringLiteral("ini");
    }
    void conexion()
    {
        QFETCH(QString, forma);
        // A fresh data environment for this row; its servidor() text is what -S takes, and the
        // profile file written below embeds it.
        EntornoDatos env;
        QStringList args;
        if (forma == QLatin1String("S")) {
            args << QStringLiteral("-S") << env.servidor();
        } else if (forma == QLatin1String("c")) {
            env.escribirKavoIni(kavoIni(env.servidor()));
            args << QStringLiteral("-c") << QStringLiteral("1");
        } else {
            // The profile file is written to a different name in the test folder, so only --ini
            // can lead the runner to it.
            const QString otro = env.carpeta() + QStringLiteral("/perfiles.ini");
            QFile f(otro);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kavoIni(env.servidor()).toUtf8());
            f.close();
            args << QStringLiteral("--ini") << otro << QStringLiteral("-c") << QStringLiteral("1");
        }
        // The statement is the last positional argument, after every option.
        args << QStringLiteral("SELECT VJVER FROM SYSDATA");

        const Corrida c = correr(args);
        QVERIFY2(c.estado == 0, qPrintable(c.errores));
        // The table form is the header, a dash line as wide as the value, the value, a blank line
        // and the row count.
        QCOMPARE(c.salida, QStringLiteral("VJVER\n---------\n1.0.0.001\n\n(1 fila)\n"));
        // On success nothing at all reaches standard error.
        QCOMPARE(c.errores, QString());
    }

    void csv()
    {
        EntornoDatos env;
        // SELECT * returns every column of the single SYSDATA row, including the company name and
        // the empty picture.
        const Corrida c = correr({QStringLiteral("-S"), env.servidor(), QStringLiteral("--csv"),
                                  QStringLiteral("SELECT * FROM SYSDATA")});
        QVERIFY2(c.estado == 0, qPrintable(c.errores));
        // Splitting on CR LF leaves one empty piece after the final line break, so three pieces
        // mean exactly header plus one row.
        const QStringList lineas = c.salida.split(QStringLiteral("\r\n"));
        QCOMPARE(lineas.size(), 3); // header, the row, nothing after the last CRLF
        QCOMPARE(lineas.at(2), QString());
        // Splitting the header on plain commas works only because no column name holds a comma.
        const QStringList cabecera = lineas.at(0).split(QLatin1Char(','));
        QVERIFY(cabecera.contains(QStringLiteral("NOMCORP")));
        QVERIFY(cabecera.contains(QStringLiteral("LOGO")));
        // The company name holds a comma: quoted. No picture: an empty field.
        QVERIFY2(lineas.at(1).contains(QStringLiteral("\"Distribuidora Tarvix, S.A.\"")), qPrintable(lineas.at(1)));
        QVERIFY(lineas.at(1).contains(QStringLiteral(",1.0.0.001")));
        // A null reaches CSV as an empty field, never as the word NULL.
        QVERIFY(!lineas.at(1).contains(QStringLiteral("NULL")));
    }

    // The bytes of the answer are the same on every system: each CSV line
    // ends in CR LF (never CR CR LF, as a text-mode output makes of it on
    // Windows), a line break inside a value stays as it is, text is UTF-8;
    // the table's lines end in LF alone.
    void bytesDeLaSalida_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QByteArray>("esperado");
        // The value holds a line break, so CSV quotes it and keeps the CR LF inside the quotes;
        // every line then ends in a single CR LF.
        QTest::newRow("csv") << true << QByteArray("VJVER\r\n\"Pe\xC3\xB1" "a\r\nSur\"\r\n");
        // In the table the CR LF inside the value shows as two blanks, which keeps the row on one
        // line.
        QTest::newRow("tabla") << false << QByteArray("VJVER\n---------\nPe\xC3\xB1" "a  Sur\n\n(1 fila)\n");
    }
    void bytesDeLaSalida()
    {
        QFETCH(bool, csv);
        QFETCH(QByteArray, esperado);
        EntornoDatos env;
        // char(13, 10) builds a CR LF pair in SQL, putting a real line break into the stored
        // version text.
        env.sql(QStringLiteral("UPDATE SYSDATA SET VJVER = 'Peña' || char(13, 10) || 'Sur'"));
        QStringList args{QStringLiteral("-S"), env.servidor(), QStringLiteral("SELECT VJVER FROM SYSDATA")};
        // --csv goes in front of -S, so options are accepted before the connection as well.
        if (csv)
            args.prepend(QStringLiteral("--csv"));
        const Corrida c = correr(args);
        QVERIFY2(c.estado == 0, qPrintable(c.errores));
        QCOMPARE(c.bytes, esperado);
        // Checked again on its own so that a failure names the text-mode doubling directly.
        QVERIFY(!c.bytes.contains("\r\r\n"));
    }

    void tablaConNulos()
    {
        EntornoDatos env;
        const Corrida c = correr({QStringLiteral("-S"), env.servidor(), QStringLiteral("SELECT * FROM SYSDATA")});
        QVERIFY2(c.estado == 0, qPrintable(c.errores));
        // Splits on LF only, since table output has no CR.
        const QStringList lineas = c.salida.split(QLatin1Char('\n'));
        QVERIFY(lineas.size() >= 3);
        // The separator lines up with the header, column by column.
        const qsizetype inicio = lineas.at(0).indexOf(QRegularExpression(QStringLiteral("\\bLOGO\\b")));
        QVERIFY(inicio > 0);
        // A dash right under the first letter and a blank just before it show that the separator
        // starts each column exactly where its header does.
        QCOMPARE(lineas.at(1).at(inicio), QLatin1Char('-'));
        QCOMPARE(lineas.at(1).at(inicio - 1), QLatin1Char(' '));
        // The null picture prints as NULL starting at the column's first position, that is,
        // left-aligned like text.
        QCOMPARE(lineas.at(2).mid(inicio, 4), QStringLiteral("NULL"));
        QVERIFY(lineas.at(2).contains(QStringLiteral("Distribuidora Tarvix, S.A.")));
        QVERIFY(c.salida.endsWith(QStringLiteral("\n(1 fila)\n")));
    }

    // A statement without an answer, and one read from standard input.
    void sinRespuestaYEntrada()
    {
        EntornoDatos env;
        // A SQL Server style update with GetDate(), run here against the embedded database.
        const QString sentencia = QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario='admin'");
        // No statement argument is given, so the runner takes the statement from standard input,
        // trailing newline included.
        const Corrida c = correr({QStringLiteral("-S"), env.servidor()}, sentencia.toUtf8() + "\n");
        QVERIFY2(c.estado == 0, qPrintable(c.errores));
        // A statement that returns no result set prints only this marker line.
        QCOMPARE(c.salida, QStringLiteral("(sin filas)\n"));
        // The LastLogin column is now filled, so the statement from standard input really ran.
        QVERIFY(!env.valorSql(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario='admin'")).isEmpty());
    }

    // Each row gives a statement the database rejects and the start of the message expected on
    // standard error.
    void errorDeBase_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QString>("inicio");
        QTest::newRow("opcion de procedimiento") << QStringLiteral("Exec orvGetMenu @Opcion = 'Z', @IdModulo = 'VJ'")
                                                 << QStringLiteral("Error 50000: ");
        QTest::newRow("procedimiento inexistente") << QStringLiteral("Exec orvNoExiste @Opcion='01'")
                                                   << QStringLiteral("Error 2812: ");
        // The embedded database refuses DROP TABLE with the code given in this row, the one the
        // runner reports for syntax errors.
        QTest::newRow("sintaxis") << QStringLiteral("DROP TABLE Usuarios") << QStringLiteral("Error 102: ");
    }
    void errorDeBase()
    {
        QFETCH(QString, sentencia);
        QFETCH(QString, inicio);
        EntornoDatos env;
        const Corrida c = correr({QStringLiteral("-S"), env.servidor(), sentencia});
        // A database error ends with status 1, the message on standard error ending in a newline,
        // and nothing on standard output.
        QCOMPARE(c.estado, 1);
        QVERIFY2(c.errores.startsWith(inicio), qPrintable(c.errores));
        QVERIFY(c.errores.endsWith(QLatin1Char('\n')));
        QCOMPARE(c.salida, QString());
        // Nothing was dropped.
        QCOMPARE(env.valorSql(QStringLiteral("SELECT COUNT(*) FROM Usuarios WHERE IdUsuario='admin'")),
                 QStringLiteral("1"));
    }

    // A password the statement carries and the database quotes back (here
    // a literal left open: the embedded engine quotes its first 60
    // characters) never reaches the console or the statement log, whatever
    // form the statement gives it.
    void claveEnErrores_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QString>("inicio");
        // The password is 13 characters of prefix plus 70 'z', 83 in all, longer than the 60
        // characters the comment above says get quoted; the check for "zzz" below catches any
        // piece of the tail that leaks.
        const QString clave = QStringLiteral("ClaveSecreta-") + QString(70, QLatin1Char('z'));
        // The literal is never closed, so the database error quotes the statement text that
        // follows the open quote.
        QTest::newRow("por nombre, citada")
            << QStringLiteral("Exec orvGetUsuarios @Opcion='03', @IdUsuario='admin', @Contrasena='") + clave
            << QStringLiteral("Error 105: ");
        QTest::newRow("cambio de clave, citada")
            << QStringLiteral("Exec orvSetUsuarios @IDUSUARIO='admin', @CLAVE='admin123', @OPCION='02', @NUEVA='") + clave
            << QStringLiteral("Error 105: ");
        // Forms the embedded engine refuses as syntax: the log still
        // holds the statement, masked.
        QTest::newRow("por posicion") << QStringLiteral("EXEC orvGetUsuarios '03', 'admin', N'") + clave + QStringLiteral("'")
                                      << QStringLiteral("Error 102: ");
        // A block comment and a line comment with its line break sit between the parameter name
        // and its literal, so masking cannot rely on the name being right next to '='.
        QTest::newRow("con comentarios")
            << QStringLiteral("Exec orvGetUsuarios @Opcion='03', @Contrasena /* c */ = -- d\n'") + clave + QStringLiteral("'")
            << QStringLiteral("Error 102: ");
    }
    void claveEnErrores()
    {
        QFETCH(QString, sentencia);
        QFETCH(QString, inicio);
        EntornoDatos env;
        // The statement log lives in the test folder, so each row reads only what its own run
        // wrote.
        const QString bitacora = QDir(env.carpeta()).filePath(QStringLiteral("sentencias.log"));
        // Set just for this run so the child writes its statement log to bitacora.
        qputenv("TARVIXWMS_SQL_LOG", QFile::encodeName(bitacora));
        const Corrida c = correr({QStringLiteral("-S"), env.servidor(), sentencia});
        // Unset at once, so later tests run without a statement log.
        qunsetenv("TARVIXWMS_SQL_LOG");
        QCOMPARE(c.estado, 1);
        QVERIFY2(c.errores.startsWith(inicio), qPrintable(c.errores));
        QFile f(bitacora);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString registrado = QString::fromUtf8(f.readAll());
        // The log must hold the statement with the password replaced by '***', not just leave it
        // out.
        QVERIFY2(registrado.contains(QStringLiteral("'***'")), qPrintable(registrado));
        // Both standard error and the log are searched; the prefix check ignores case, and "zzz"
        // catches any cut part of the tail.
        for (const QString &texto : {c.errores, registrado}) {
            QVERIFY2(!texto.contains(QStringLiteral("ClaveSecreta"), Qt::CaseInsensitive), qPrintable(texto));
            QVERIFY2(!texto.contains(QStringLiteral("zzz")), qPrintable(texto));
        }
    }

    // Each row gives bad arguments and a piece of text the usage message must contain; every row
    // expects status 2.
    void uso_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("motivo");
        const QString S = QStringLiteral("-S");
        // Every row is refused while the arguments are checked, so this server text differs from
        // the environment's.
        const QString srv = QStringLiteral("sqlite:demo.db");
        const QString sel = QStringLiteral("SELECT VJVER FROM SYSDATA");
        QTest::newRow("opcion desconocida") << QStringList{S, srv, QStringLiteral("-x"), sel}
                                            << QStringLiteral("Opción desconocida: -x");
        // -t comes last, with no value after it.
        QTest::newRow("sin valor") << QStringList{S, srv, sel, QStringLiteral("-t")}
                                   << QStringLiteral("Falta el valor de la opción -t");
        // Only the option name is required in the message, so the exact wording of the number
        // error may change.
        QTest::newRow("tiempo no numerico") << QStringList{S, srv, QStringLiteral("-t"), QStringLiteral("x1"), sel}
                                            << QStringLiteral("-t");
        QTest::newRow("sin conexion") << QStringList{sel} << QStringLiteral("Indique la conexión");
        // -S and -c together name two connections, which is refused.
        QTest::newRow("dos conexiones") << QStringList{S, srv, QStringLiteral("-c"), QStringLiteral("0"), sel}
                                        << QStringLiteral("una sola conexión");
        // The profile file that uso writes has two entries, so 2 is past the last number -c
        // accepts.
        QTest::newRow("perfil inexistente") << QStringList{QStringLiteral("-c"), QStringLiteral("2"), sel}
                                            << QStringLiteral("no tiene el perfil 2");
        QTest::newRow("perfil negativo") << QStringList{QStringLiteral("-c"), QStringLiteral("-1"), sel}
                                         << QStringLiteral("-c");
        QTest::newRow("dos sentencias") << QStringList{S, srv, sel, sel} << QStringLiteral("Sobra el argumento");
        // A statement of only blanks counts as no statement.
        QTest::newRow("sentencia vacia") << QStringList{S, srv, QStringLiteral("  ")}
                                         << QStringLiteral("No hay sentencia");
        QTest::newRow("comprobar con sentencia") << QStringList{S, srv, QStringLiteral("--comprobar"), sel}
                                                 << QStringLiteral("--comprobar no lleva sentencia");
    }
    void uso()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, motivo);
        EntornoDatos env;
        // Writes the profile file so the -c rows fail for the reason in their row and not for lack
        // of a file.
        env.escribirKavoIni(kavoIni(env.servidor()));
        const Corrida c = correr(argumentos);
        QCOMPARE(c.estado, 2);
        QVERIFY2(c.errores.contains(motivo), qPrintable(c.errores));
        // Every usage error also prints the usage line on standard error.
        QVERIFY(c.errores.contains(QStringLiteral("Uso: tarvixwms-sql")));
        QCOMPARE(c.salida, QString());
    }

    // --comprobar on a new demo database: one line per check, all "ok", the
    // verdict last, status 0.
    void comprobarDemo()
    {
        EntornoDatos env;
        const Corrida c = correr({QStringLiteral("-S"), env.servidor(), QStringLiteral("--comprobar")});
        QVERIFY2(c.estado == 0, qPrintable(c.salida + c.errores));
        QCOMPARE(c.errores, QString());
        // SkipEmptyParts drops the empty piece after the final newline, so the last element is the
        // verdict line.
        const QStringList lineas = c.salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // More than 50 lines shows that the full list of checks ran, not just the server line.
        QVERIFY(lineas.size() > 50);
        // The first check reports the SQLite version of the library linked into the test and the
        // schema version of BaseEmbebida; "ok" is padded with blanks to seven characters.
        QCOMPARE(lineas.first(), QStringLiteral("ok     Servidor: base embebida (SQLite %1), esquema %2")
                                     .arg(QString::fromLatin1(sqlite3_libversion()))
                                     .arg(BaseEmbebida::versionEsquema()));
        // Every line except the last is an ok line; the loop stops one short so the verdict is not
        // tested here.
        for (qsizetype i = 0; i + 1 < lineas.size(); ++i)
            QVERIFY2(lineas.at(i).startsWith(QLatin1String("ok     ")), qPrintable(lineas.at(i)));
        // The count in the verdict equals the number of check lines, that is, all lines minus the
        // verdict.
        QCOMPARE(lineas.last(), QStringLiteral("Resultado: correcto (%1 comprobaciones)").arg(lineas.size() - 1));
        // One procedure option appears with its full parameter list, which shows that calls are
        // checked one option at a time.
        QVERIFY(lineas.contains(QStringLiteral("ok     orvSetWMSTasks '02' (@Opcion, @IdTask, @Seleccion, @IdOperario, "
                                               "@IdUsuario): existe")));
    }

    // SQL Server through its driver: a scripted server stands in for it.
    void sqlServer_data()
    {
        // Each row gives the arguments after -S and the exact status, output and error text the
        // scripted server should produce.
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("salida");
        QTest::addColumn<QString>("errores");
        QTest::newRow("respuesta") << QStringList{QStringLiteral("SELECT VJVER FROM SYSDATA")} << 0
                                   << QStringLiteral("VJVER\n---------\n1.0.0.001\n\n(1 fila)\n") << QString();
        QTest::newRow("error del servidor")
            << QStringList{QStringLiteral("Exec orvNoExiste @Opcion='01'")} << 1 << QString()
            << QStringLiteral("Error 2812: Could not find stored procedure 'orvNoExiste'.\n");
        // The server never replies to WAITFOR, so only the one-second -t limit can end the run,
        // with the code shown here and status 1.
        QTest::newRow("tiempo de la sentencia")
            << QStringList{QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("WAITFOR DELAY '00:10:00'")} << 1
            << QString() << QStringLiteral("Error -2147217871: Se agotó el tiempo de espera de 1 segundos para la sentencia.\n");
    }
    void sqlServer()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(int, estado);
        QFETCH(QString, salida);
        QFETCH(QString, errores);
        EntornoDatos env;
        // One text column ('t') named VJVER, used both for the column description and for the row.
        const QList<QPair<char, QString>> vjver{{'t', QStringLiteral("VJVER")}};
        // The callback gets each statement's text and returns the reply bytes; its branches are
        // tried in order.
        ServidorTds servidor([&](const QString &sql) -> QByteArray {
            if (sql == QLatin1String("SELECT VJVER FROM SYSDATA"))
                return tds::columnas(vjver) + tds::fila(vjver, {QStringLiteral("1.0.0.001")}) + tds::done(tds::ConCuenta, 1);
            if (sql.startsWith(QLatin1String("Exec orvNoExiste")))
                return tds::error(2812, 16, QStringLiteral("Could not find stored procedure 'orvNoExiste'."))
                       + tds::done(tds::ConError);
            // An empty reply sends nothing back, so the statement waits until the runner's time
            // limit.
            if (sql.startsWith(QLatin1String("WAITFOR")))
                return QByteArray();
            // Any other statement, such as connection setup, gets a bare done with no rows.
            return tds::done(0);
        });
        // Picks the ODBC driver for the child; it is removed right after the run.
        qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS");
        const Corrida c =
            correr(QStringList{QStringLiteral("-S"), QStringLiteral("127.0.0.1,%1").arg(servidor.puerto())} + argumentos);
        qunsetenv("TARVIXWMS_ODBC_DRIVER");
        QCOMPARE(c.estado, estado);
        QCOMPARE(c.salida, salida);
        QCOMPARE(c.errores, errores);
        // The installation's database login, catalog TarvixOne.
        QCOMPARE(servidor.login().usuario, Ajustes::usuarioBd());
        QCOMPARE(servidor.login().clave, Ajustes::claveBd());
        QCOMPARE(servidor.login().base, QStringLiteral("TarvixOne"));
    }

    // --comprobar against SQL Server: a scripted server answers the catalogue
    // (sys.*, SERVERPROPERTY, SESSIONPROPERTY) and each read with the columns
    // the program reads; each row plants one fault on it.
    void comprobarServidor_data()
    {
        // falla names the one fault the scripted server plants for this row; empty means none.
        QTest::addColumn<QString>("falla");
        QTest::addColumn<QStringList>("esperadas"); // the failing lines
        QTest::newRow("servidor en orden") << QString() << QStringList();
        QTest::newRow("servidor anterior a 2017")
            << QStringLiteral("version")
            << QStringList{QStringLiteral("Servidor: SQL Server 13.0.5026.0; se necesita SQL Server 2017 (version 14) o posterior")};
        QTest::newRow("nivel de compatibilidad bajo")
            << QStringLiteral("nivel")
            << QStringList{QStringLiteral("Nivel de compatibilidad de la base: 100; se necesita 110 o mayor")};
        QTest::newRow("intercalacion que distingue mayusculas")
            << QStringLiteral("intercalacion")
            << QStringList{QStringLiteral("Intercalacion de la base: Modern_Spanish_CS_AS; se necesita una que no "
                                          "distinga mayusculas (_CI_)")};
        QTest::newRow("QUOTED_IDENTIFIER apagado en la sesion")
            << QStringLiteral("sesion")
            << QStringList{QStringLiteral("Opcion de sesion QUOTED_IDENTIFIER: OFF; los indices filtrados necesitan ON")};
        QTest::newRow("tabla del modulo sin marca")
            << QStringLiteral("marca")
            << QStringList{QStringLiteral("dbo.Almacenes: sin la marca TarvixWMS; no lo instalaron estos scripts")};
        QTest::newRow("procedimiento creado sin QUOTED_IDENTIFIER")
            << QStringLiteral("modulo")
            << QStringList{QStringLiteral("dbo.orvSetWMSTasks: creado con QUOTED_IDENTIFIER o ANSI_NULLS en OFF; vuelva a "
                                          "instalarlo")};
        QTest::newRow("opcion sin su procedimiento")
            << QStringLiteral("opcion")
            << QStringList{QStringLiteral("orvSetWmsAlmacenes '05' (@Opcion, @Descripcion, @Tipo, @IdBodega, @IdAlmacen, "
                                          "@Alto, @Ancho, @Profundidad, @Niveles, @Columnas, @Particiones, @IdUsuario): el "
                                          "procedimiento no tiene la opcion '05' (falta dbo.wmsSetAlmacenes05)")};
        QTest::newRow("columna de una lectura renombrada")
            << QStringLiteral("columna")
            << QStringList{QStringLiteral("orvGetWMSAlmacenes '09' (@Opcion): responde las columnas Tipo, Nombre; el "
                                          "programa lee Tipo, Descripcion")};
    }
    void comprobarServidor()
    {
        QFETCH(QString, falla);
        QFETCH(QStringList, esperadas);
        EntornoDatos env;
        // The runner's own list of check points, used below to answer parameter and read queries
        // with exactly what the runner expects.
        const auto puntos = Comprobacion::lista();
        // Captures the object name in OBJECT_ID('dbo.name', so the replies below can tell which
        // object a catalogue query asks about.
        const QRegularExpression objetoRe(QStringLiteral("OBJECT_ID\\('dbo\\.(\\w+)'"));
        const QRegularExpression sesionRe(QStringLiteral("SESSIONPROPERTY\\('(\\w+)'\\)"));
        // uno builds a reply with one column "v" of the given type and a single row holding v, or
        // a null if v is empty.
        auto uno = [](char tipo, const QVariant &v) -> QByteArray {
            const QList<QPair<char, QString>> c{{tipo, QStringLiteral("v")}};
            return tds::columnas(c) + tds::fila(c, {v}) + tds::done(tds::ConCuenta, 1);
        };
        ServidorTds servidor([&](const QString &sql) -> QByteArray {
            const QString objeto = objetoRe.match(sql).captured(1);
            // Version 13.0 is reported only for the "version" fault; otherwise 16.0.
            if (sql.contains(QLatin1String("SERVERPROPERTY('ProductVersion')")))
                return uno('t', falla == QLatin1String("version") ? QStringLiteral("13.0.5026.0")
                                                                  : QStringLiteral("16.0.4105.2"));
            if (sql.contains(QLatin1String("compatibility_level")))
                return uno('i', falla == QLatin1String("nivel") ? 100 : 150);
            if (sql.contains(QLatin1String("DATABASEPROPERTYEX")))
                return uno('t', falla == QLatin1String("intercalacion") ? QStringLiteral("Modern_Spanish_CS_AS")
                                                                        : QStringLiteral("Modern_Spanish_CI_AS"));
            if (sql.contains(QLatin1String("SESSIONPROPERTY"))) {
                const QString opcion = sesionRe.match(sql).captured(1);
                // NUMERIC_ROUNDABORT and ARITHABORT always report 0; the check on ARITHABORT must
                // still pass (see the ok line tested at the end). QUOTED_IDENTIFIER reports 0 only
                // for the "sesion" fault.
                const bool apagada = opcion == QLatin1String("NUMERIC_ROUNDABORT") || opcion == QLatin1String("ARITHABORT")
                                     || (falla == QLatin1String("sesion") && opcion == QLatin1String("QUOTED_IDENTIFIER"));
                return uno('i', apagada ? 0 : 1);
            }
            // Parameters of a procedure: the names from the list of every Llamada point with that
            // object name, compared without case, with duplicates removed and each sent back as
            // "@name".
            if (sql.contains(QLatin1String("FROM sys.parameters"))) {
                const QList<QPair<char, QString>> c{{'t', QStringLiteral("name")}};
                QStringList nombres;
                for (const Comprobacion::Punto &p : puntos)
                    if (p.clase == Comprobacion::Clase::Llamada && objeto.compare(QLatin1String(p.nombre), Qt::CaseInsensitive) == 0)
                        nombres += QString::fromLatin1(p.parametros).split(QLatin1Char(','), Qt::SkipEmptyParts);
                nombres.removeDuplicates();
                QByteArray r = tds::columnas(c);
                for (const QString &n : std::as_const(nombres))
                    r += tds::fila(c, {QVariant(QStringLiteral("@") + n)});
                return r + tds::done(tds::ConCuenta, quint64(nombres.size()));
            }
            // OBJECT_ID answers a non-null id unless the "opcion" fault hides wmsSetAlmacenes05,
            // which then reads as missing.
            if (sql.startsWith(QLatin1String("SELECT OBJECT_ID(")))
                return uno('i', falla == QLatin1String("opcion") && objeto == QLatin1String("wmsSetAlmacenes05") ? QVariant()
                                                                                                                  : QVariant(7));
            if (sql.contains(QLatin1String("FROM sys.indexes")))
                return uno('i', 1);
            // The extended property returns "VJ" as the mark, or null for Almacenes under the
            // "marca" fault.
            if (sql.contains(QLatin1String("sys.extended_properties")))
                return uno('t', falla == QLatin1String("marca") && objeto == QLatin1String("Almacenes") ? QVariant()
                                                                                                          : QVariant(QStringLiteral("VJ")));
            // Returns 0 only for orvSetWMSTasks under the "modulo" fault; the runner reports that
            // as a procedure made with a session option off.
            if (sql.contains(QLatin1String("sys.sql_modules")))
                return uno('i', falla == QLatin1String("modulo") && objeto == QLatin1String("orvSetWMSTasks") ? 0 : 1);
            // Any other statement that exactly matches a point's read gets that point's column
            // layout with zero rows; the check compares names and types only.
            for (const Comprobacion::Punto &p : puntos) {
                if (sql != QLatin1String(p.lectura))
                    continue;
                QList<QPair<char, QString>> c;
                // Each column spec is "name:type"; section 1 is the type and section 0 the name.
                for (const QString &col : QString::fromLatin1(p.columnas).split(QLatin1Char(','))) {
                    const QString tipo = col.section(QLatin1Char(':'), 1);
                    QString nombre = col.section(QLatin1Char(':'), 0, 0);
                    // The "columna" fault renames Descripcion to Nombre in the '09' read only,
                    // which gives the column mismatch that row expects.
                    if (falla == QLatin1String("columna") && sql.contains(QLatin1String("'09'"))
                        && nombre == QLatin1String("Descripcion"))
                        nombre = QStringLiteral("Nombre");
                    // texto, entero and numero map to text, integer and real; any other type is
                    // sent as 'd'.
                    c.append({tipo == QLatin1String("texto")    ? 't'
                              : tipo == QLatin1String("entero") ? 'i'
                              : tipo == QLatin1String("numero") ? 'f'
                                                                : 'd',
                              nombre});
                }
                return tds::columnas(c) + tds::done(tds::ConCuenta, 0);
            }
            return tds::done(0);
        });
        qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS");
        const Corrida c = correr(QStringList{QStringLiteral("-S"), QStringLiteral("127.0.0.1,%1").arg(servidor.puerto()),
                                             QStringLiteral("--comprobar")});
        qunsetenv("TARVIXWMS_ODBC_DRIVER");
        // A run of checks writes its findings to standard output, even failed ones; standard error
        // stays empty.
        QCOMPARE(c.errores, QString());
        QStringList fallas;
        // Collects the failing lines without their seven-character "FALLA  " prefix, kept in
        // output order.
        for (const QString &l : c.salida.split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("FALLA  ")))
                fallas << l.mid(7);
        QCOMPARE(fallas, esperadas);
        // Any failing check gives status 1; a clean server gives 0.
        QCOMPARE(c.estado, esperadas.isEmpty() ? 0 : 1);
        // ARITHABORT off is accepted as ok, even though the session query above always reports it
        // as 0.
        QVERIFY2(c.salida.contains(QStringLiteral("ok     Opcion de sesion ARITHABORT: OFF (implicita con ANSI_WARNINGS ON)\n")),
                 qPrintable(c.salida));
        // Usuarios carries the mark on every row, so its ok line always shows the "VJ" value.
        QVERIFY2(c.salida.contains(QStringLiteral("ok     dbo.Usuarios: marca TarvixWMS (VJ)\n")), qPrintable(c.salida));
    }

    // The two output forms on answers the demo data does not hold.
    void formatos_data()
    {
        // Each row gives one value and how it must look in CSV and in the table.
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("tabla");
        // CSV wraps the value in quotes and doubles each quote inside it; the table prints it
        // unchanged.
        QTest::newRow("comillas") << QVariant(QStringLiteral("dijo \"sí\"")) << QStringLiteral("\"dijo \"\"sí\"\"\"")
                                  << QStringLiteral("dijo \"sí\"");
        QTest::newRow("salto de linea") << QVariant(QStringLiteral("a\r\nb")) << QStringLiteral("\"a\r\nb\"")
                                        << QStringLiteral("a  b");
        QTest::newRow("coma") << QVariant(QStringLiteral("1,5")) << QStringLiteral("\"1,5\"") << QStringLiteral("1,5");
        // A null is an empty CSV field but NULL in the table; an empty string below is empty in
        // both.
        QTest::newRow("nulo") << QVariant() << QString() << QStringLiteral("NULL");
        QTest::newRow("vacio") << QVariant(QString()) << QString() << QString();
        // Bytes print as 0x followed by uppercase hex in both forms.
        QTest::newRow("bytes") << QVariant(QByteArray("\x01\xAB", 2)) << QStringLiteral("0x01AB")
                               << QStringLiteral("0x01AB");
        QTest::newRow("entero") << QVariant(qint64(-42)) << QStringLiteral("-42")
                                << QStringLiteral("  -42"); // to the right of its column
        // widths count characters, not bytes
        QTest::newRow("acentos") << QVariant(QStringLiteral("Ñandú añejo")) << QStringLiteral("Ñandú añejo")
                                 << QStringLiteral("Ñandú añejo");
        QTest::newRow("fuera del plano basico")
            << QVariant(QStringLiteral("caja \U0001F4E6 x")) << QStringLiteral("caja \U0001F4E6 x")
            << QStringLiteral("caja \U0001F4E6 x");
        QTest::newRow("real") << QVariant(2.5) << QStringLiteral("2.5") << QStringLiteral("  2.5");
        // Dates print as year-month-day and hour:minute:second in both forms.
        QTest::newRow("fecha") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 5, 0)))
                               << QStringLiteral("2024-02-29 08:05:00") << QStringLiteral("2024-02-29 08:05:00");
    }
    void formatos()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, csv);
        QFETCH(QString, tabla);
        // A second row, with 1234, makes the Id column four wide, so "7" shows right-aligned as "
        // 7".
        Resultado r(QStringList{QStringLiteral("Id"), QStringLiteral("Valor")});
        r.agregarFila({QVariant(qint64(7)), valor});
        r.agregarFila({QVariant(qint64(1234)), QVariant(QStringLiteral("x"))});

        // The header, then each row, each ending in CR LF, including the last.
        QCOMPARE(Salida::csv(r), QStringLiteral("Id,Valor\r\n7,") + csv + QStringLiteral("\r\n1234,x\r\n"));

        // Numbers to the right, text to the left, no blanks at line ends.
        const qsizetype ancho = qMax<qsizetype>(5, qMax<qsizetype>(tabla.size(), 1));
        // Trailing blanks are cut because the table never ends a line with a blank, even after
        // padding a left-aligned value.
        const auto linea = [](const QString &l) -> QString {
            QString t = l;
            while (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
            return t + QLatin1Char('\n');
        };
        const QString esperado = linea(QStringLiteral("Id   ") + QStringLiteral("Valor").leftJustified(ancho))
                                 + linea(QStringLiteral("---- ") + QString(ancho, QLatin1Char('-')))
                                 + linea(QStringLiteral("   7 ") + tabla.leftJustified(ancho))
                                 + linea(QStringLiteral("1234 ") + QStringLiteral("x").leftJustified(ancho))
                                 + QStringLiteral("\n(2 filas)\n");
        QCOMPARE(Salida::tabla(r), esperado);
    }

    // A row whose only value is empty is "" in CSV: an empty line would be
    // skipped by CSV readers (a status answer with an empty "Error" would
    // read as no row at all).
    void unaColumnaVacia()
    {
        // One column, with an empty string, a null and a text value.
        Resultado r(QStringList{QStringLiteral("Error")});
        r.agregarFila({QVariant(QString())});
        r.agregarFila({QVariant()});
        r.agregarFila({QVariant(QStringLiteral("No existe"))});
        QCOMPARE(Salida::csv(r), QStringLiteral("Error\r\n\"\"\r\n\"\"\r\nNo existe\r\n"));
        // The dash line is 9 wide, the length of "No existe"; the empty string gives an empty line
        // and the null gives NULL.
        QCOMPARE(Salida::tabla(r), QStringLiteral("Error\n---------\n\nNULL\nNo existe\n\n(3 filas)\n"));
        // with a second column the empty field stays empty
        Resultado dos(QStringList{QStringLiteral("A"), QStringLiteral("B")});
        dos.agregarFila({QVariant(QString()), QVariant(QString())});
        // With two columns a row is at least one comma, so it is never an empty line and needs no
        // quotes.
        QCOMPARE(Salida::csv(dos), QStringLiteral("A,B\r\n,\r\n"));
    }

    // The same through the program, on a status answer of the database.
    void estadoVacio_data()
    {
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<QString>("salida");
        // The procedure's status answer has one column named Error holding an empty value, shown
        // as "" in CSV.
        QTest::newRow("csv") << QStringList{QStringLiteral("--csv")} << QStringLiteral("Error\r\n\"\"\r\n");
        // In the table it is the header, a dash line of 5 (the header's width) and an empty row
        // line.
        QTest::newRow("tabla") << QStringList() << QStringLiteral("Error\n-----\n\n\n(1 fila)\n");
    }
    void estadoVacio()
    {
        QFETCH(QStringList, opciones);
        QFETCH(QString, salida);
        EntornoDatos env;
        const Corrida c = correr(QStringList{QStringLiteral("-S"), env.servidor()} + opciones
                                 + QStringList{QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='05', @IdAlmacen=21")});
        QVERIFY2(c.estado == 0, qPrintable(c.errores));
        QCOMPARE(c.salida, salida);
    }

    // The table is aligned on widths known only after the last row: the
    // rows wait in a temporary file (beyond a few megabytes) and are aligned
    // from there. The widest values come last.
    void tablaLarga()
    {
        // 200000 rows of filler with the widest values only in the last row, so the widths are
        // unknown until the end.
        constexpr int filas = 200000;
        const QString largo(300, QLatin1Char('x'));
        QByteArray bytes;
        {
            // The destination writes into bytes; the writer sends header, rows and count there.
            Salida::Destino d(&bytes);
            const auto e = Salida::escritorTabla(d);
            e->columnas({QStringLiteral("Id"), QStringLiteral("Texto"), QStringLiteral("Fin")});
            const QByteArray fila("fila de relleno");
            for (int f = 0; f < filas; ++f) {
                const bool ultima = f == filas - 1;
                const QByteArray texto = ultima ? largo.toUtf8() : fila;
                // The last Id has 13 digits and the last text 300 characters; those set the column
                // widths of 13 and 300.
                const CeldaLeida celdas[] = {CeldaLeida::deEntero(ultima ? 1234567890123 : f),
                                             CeldaLeida::deUtf8(texto.constData(), texto.size()),
                                             CeldaLeida::deUtf8("z", 1)};
                e->fila(celdas, 3);
            }
            // terminar writes the aligned rows and the count line; the block then destroys the
            // writer and destination before bytes is read.
            e->terminar();
        }
        const QList<QByteArray> lineas = bytes.split('\n');
        // 2 header lines, 200000 rows, a blank line, the count line and the empty piece after the
        // last newline make filas + 5.
        QCOMPARE(lineas.size(), filas + 5); // header, dashes, rows, blank, count, nothing
        // "Id" plus 12 blanks fills 13 columns plus the separator blank; "Texto" plus 295 blanks
        // fills 300, plus one blank, hence 296.
        QCOMPARE(lineas.at(0), QByteArray("Id            Texto") + QByteArray(296, ' ') + QByteArray("Fin"));
        QCOMPARE(lineas.at(1), QByteArray(13, '-') + ' ' + QByteArray(300, '-') + " ---");
        // Row 0: "0" right-aligned in 13 columns (12 blanks), then the 15-character filler padded
        // by 285 blanks to 300, then " z".
        QCOMPARE(lineas.at(2), QByteArray(12, ' ') + "0 fila de relleno" + QByteArray(285, ' ') + " z");
        // Line index filas holds row filas - 2 = 199998, six digits after seven blanks.
        QCOMPARE(lineas.at(filas), QByteArray("       199998 fila de relleno") + QByteArray(285, ' ') + " z");
        QCOMPARE(lineas.at(filas + 1), QByteArray("1234567890123 ") + largo.toUtf8() + " z");
        // The count line sits after the last row and the blank line.
        QCOMPARE(lineas.at(filas + 3), QByteArray("(200000 filas)"));
    }

    // A long list through the program: written as it is read, the same
    // answer as read whole.
    void listaLarga_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::newRow("csv") << true;
        QTest::newRow("tabla") << false;
    }
    void listaLarga()
    {
        QFETCH(bool, csv);
        EntornoDatos env;
        // Enlarges rack 21 to 40 levels, 50 columns and 30 partitions; 40 × 50 × 30 = 60000, the
        // row count checked below.
        env.sql(QStringLiteral("UPDATE Racks SET Niveles = 40, Columnas = 50, Particiones = 30 WHERE IdRack = 21"));
        const QString lista = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=21");
        // Runs this setting statement first; only after it does the list below yield the 60000
        // rows checked.
        const Corrida g = correr({QStringLiteral("-S"), env.servidor(),
                                  QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=2, @IdRack=21,"
                                                 "@IdUsuario='admin'")});
        QVERIFY2(g.estado == 0, qPrintable(g.errores));
        QStringList args{QStringLiteral("-S"), env.servidor(), lista};
        if (csv)
            args.prepend(QStringLiteral("--csv"));
        const Corrida c = correr(args);
        QVERIFY2(c.estado == 0, qPrintable(c.errores));
        // Consultar reads the whole answer in this process, and Salida formats it in one piece, as
        // the reference the streamed output must match.
        const Resultado entero = Consultar(lista);
        QCOMPARE(entero.filas(), 60000);
        const QString esperado = csv ? Salida::csv(entero) : Salida::tabla(entero);
        // Sizes are compared first, and the full text is then checked with QVERIFY, so a failure
        // does not print two huge strings.
        QCOMPARE(c.salida.size(), esperado.size());
        QVERIFY(c.salida == esperado);
        QVERIFY(c.salida.contains(csv ? QStringLiteral(",Rack Recepcion 1,40,50,30,Reserva,1\r\n")
                                      : QStringLiteral("\n(60000 filas)\n")));
    }

    void sinColumnas()
    {
        // No columns gives the no-rows marker and empty CSV; a column with no rows gives its
        // header, a one-dash line and "(0 filas)".
        QCOMPARE(Salida::tabla(Resultado()), QStringLiteral("(sin filas)\n"));
        QCOMPARE(Salida::csv(Resultado()), QString());
        const Resultado vacia(QStringList{QStringLiteral("A")});
        QCOMPARE(Salida::tabla(vacia), QStringLiteral("A\n-\n\n(0 filas)\n"));
        QCOMPARE(Salida::csv(vacia), QStringLiteral("A\r\n"));
    }

    // -t on the embedded database: how long a statement waits for a lock
    // another copy holds. 0 is no limit (not the installation's), a huge
    // value is the longest the database can count.
    void limiteEmbebida_data()
    {
        // Each row gives the -t value, how long another connection holds the write lock, a setting
        // for the timeout variable and the expected status.
        QTest::addColumn<QString>("tiempo");
        QTest::addColumn<int>("bloqueoMs");   // how long the other copy holds its write lock
        QTest::addColumn<QByteArray>("ajuste"); // TARVIXWMS_STATEMENT_TIMEOUT
        QTest::addColumn<int>("estado");
        // A one-second limit against a three-second lock ends in status 1 with the timeout code.
        QTest::newRow("limite agotado") << "1" << 3000 << QByteArray() << 1;
        // The environment asks for one second, but -t 0 means no limit, so the runner outlasts the
        // three-second lock and succeeds.
        QTest::newRow("cero espera sin limite") << "0" << 3000 << QByteArray("1") << 0;
        // 2147484 × 1000 = 2147484000, just past 2147483647, the largest 32-bit int; the run must
        // still wait and succeed against a one-second lock.
        QTest::newRow("limite enorme") << "2147484" << 1000 << QByteArray() << 0;
    }
    void limiteEmbebida()
    {
        QFETCH(QString, tiempo);
        QFETCH(int, bloqueoMs);
        QFETCH(QByteArray, ajuste);
        QFETCH(int, estado);
        EntornoDatos env;
        // One read first, so the database file exists before it is opened directly below.
        env.valorSql(QStringLiteral("SELECT VJVER FROM SYSDATA")); // the file exists and is current
        if (!ajuste.isEmpty())
            qputenv("TARVIXWMS_STATEMENT_TIMEOUT", ajuste);

        sqlite3 *db = nullptr;
        // A second connection, opened straight through SQLite, to play the other copy holding the
        // lock.
        QCOMPARE(sqlite3_open(env.rutaBase().toUtf8().constData(), &db), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, so the runner's update must wait for it.
        QCOMPARE(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        // The thread commits after bloqueoMs, releasing the lock while the runner may still be
        // waiting.
        std::thread soltar([db, bloqueoMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(bloqueoMs));
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        });
        const Corrida c = correr({QStringLiteral("-S"), env.servidor(), QStringLiteral("-t"), tiempo,
                                  QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario='admin'")});
        // Joined before closing, since the thread still uses db for its COMMIT.
        soltar.join();
        sqlite3_close(db);
        // Unset in every row, which does nothing when the row set no value.
        qunsetenv("TARVIXWMS_STATEMENT_TIMEOUT");
        QVERIFY2(c.estado == estado, qPrintable(c.errores));
        if (estado == 1)
            QVERIFY2(c.errores.startsWith(QStringLiteral("Error -2147217871: ")), qPrintable(c.errores));
    }

    void ayuda()
    {
        // --help prints usage to standard output with status 0, unlike a usage error, which goes
        // to standard error with status 2.
        const Corrida c = correr({QStringLiteral("--help")});
        QCOMPARE(c.estado, 0);
        QVERIFY(c.salida.startsWith(QStringLiteral("Uso: tarvixwms-sql")));
        QCOMPARE(c.errores, QString());
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TstTarvixwmsSql)
#include "tst_tarvixwms_sql.moc"
