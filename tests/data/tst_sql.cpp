/*
 * Checks statement quoting, password masking, statement logging, connection strings and result
 * reading through Qt Test data-driven slots. Each slot ending in _data fills a table of rows, and
 * the slot of the same name without it fetches one row at a time and checks a single call on it.
 * The log tests point an environment variable at a file in a fresh temporary directory, register a
 * record, and unset the variable right away so that no later slot writes there. The date test sets
 * TZ around one read and then puts back whatever was there before.
 */
#include "data/Bitacora.h"
#include "data/Conexion.h"
#include "data/ErrorBd.h"
#include "data/Resultado.h"
#include "data/Sql.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

// QtTest runs the private slots in the order they are declared, and a slot named X_data supplies
// the rows for slot X.
class TstSql : public QObject
{
    Q_OBJECT
private slots:
    // A password of the statement is hidden where the server echoes it, and
    // a short one does not garble the server's words.
    void mascaraDelError_data()
    {
        // sentencia supplies the passwords to look for, descripcion is the server's text, and
        // esperada is that text after masking.
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QString>("esperada");
        // The short passwords here also occur inside ordinary words of the first row's text, which
        // must come back unchanged; the second row shows that the same passwords are masked when
        // they stand quoted or as a whole word.
        const QString corta = QStringLiteral("Exec orvSetUsuarios @IDUSUARIO='ana', @CLAVE='ser', @NUEVA='on', @OPCION='02'");
        QTest::newRow("clave corta dentro de palabras")
            << corta << QStringLiteral("Se perdió la conexión con el servidor: Connection reset")
            << QStringLiteral("Se perdió la conexión con el servidor: Connection reset");
        QTest::newRow("clave corta citada")
            << corta << QStringLiteral("Conversion failed when converting 'ser' to int; nueva: on.")
            << QStringLiteral("Conversion failed when converting '***' to int; nueva: ***.");
        // A password made of signs is masked even between letters, so 'ab#9!c' becomes 'ab***c',
        // unlike the short alphabetic ones above.
        QTest::newRow("clave con signos dentro de un texto")
            << QStringLiteral("Exec orvSetUsuarios @CLAVE='#9!', @OPCION='02'") << QStringLiteral("valor ab#9!c")
            << QStringLiteral("valor ab***c");
        const QString login = QStringLiteral("Exec orvGetUsuarios @Opcion='03', @IdUsuario='ana', @Contrasena='Secreto99'");
        // The echo is matched without regard to case, so an upper-case copy of the password is
        // masked too.
        QTest::newRow("eco en mayusculas")
            << login << QStringLiteral("Conversion failed when converting the value 'SECRETO99'.")
            << QStringLiteral("Conversion failed when converting the value '***'.");
        // A quoted prefix of the password, as the server gives when it truncates a value, counts
        // as an echo and is replaced whole.
        QTest::newRow("eco cortado")
            << login << QStringLiteral("String or binary data would be truncated. Truncated value: 'Secr'.")
            << QStringLiteral("String or binary data would be truncated. Truncated value: '***'.");
        QTest::newRow("eco cortado en mayusculas entre comillas dobles")
            << login << QStringLiteral("valor \"SECRET\" no válido") << QStringLiteral("valor \"***\" no válido");
        // A quoted two-letter prefix is too short to count as a truncated echo, so 'Se' stays as
        // written.
        QTest::newRow("dos letras citadas no se toman por un eco cortado")
            << login << QStringLiteral("columna 'Se' desconocida") << QStringLiteral("columna 'Se' desconocida");
        // With positional arguments the password is found by its place in the call, and in a quote
        // that joins it to the next value only the password part is masked.
        QTest::newRow("eco de una clave por posicion")
            << QStringLiteral("Exec orvGetUsuarios '03', 'ana', 'Secreto99', 'VJ'")
            << QStringLiteral("Falta la comilla de cierre después de la cadena de caracteres 'Secreto99, VJ'.")
            << QStringLiteral("Falta la comilla de cierre después de la cadena de caracteres '***, VJ'.");
        // A password of 70 characters with no closing quote, echoed cut to 60, is replaced by a
        // single '***'.
        QTest::newRow("eco de una clave sin cerrar, cortado")
            << QStringLiteral("Exec orvGetUsuarios @Opcion='03', @Contrasena='") + QString(70, QLatin1Char('k'))
            << QStringLiteral("Falta la comilla de cierre después de la cadena de caracteres '") + QString(60, QLatin1Char('k'))
                   + QStringLiteral("'.")
            << QStringLiteral("Falta la comilla de cierre después de la cadena de caracteres '***'.");
    }
    void mascaraDelError()
    {
        QFETCH(QString, sentencia);
        QFETCH(QString, descripcion);
        QFETCH(QString, esperada);
        // The description comes first and the statement second; the statement only tells which
        // values to hide.
        QCOMPARE(Bitacora::enmascararError(descripcion, sentencia), esperada);
    }

    void texto_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("simple") << QStringLiteral("NORTE") << QStringLiteral("'NORTE'");
        // A null QString gives an empty quoted literal, not NULL.
        QTest::newRow("vacio") << QString() << QStringLiteral("''");
        // Each single quote is doubled, as a SQL string literal requires.
        QTest::newRow("comilla") << QStringLiteral("O'Hara") << QStringLiteral("'O''Hara'");
        // The injection stays inside one literal because its quote is doubled.
        QTest::newRow("inyeccion") << QStringLiteral("x'; DROP TABLE Usuarios;--")
                                   << QStringLiteral("'x''; DROP TABLE Usuarios;--'");
        // Two quotes become four, and with the enclosing pair that makes six.
        QTest::newRow("solo comillas") << QStringLiteral("''") << QStringLiteral("''''''");
        QTest::newRow("unicode") << QStringLiteral("Ñandú ☃") << QStringLiteral("'Ñandú ☃'");
    }
    void texto()
    {
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        QCOMPARE(Sql::texto(valor), esperado);
    }

    void numero_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("valido");
        QTest::newRow("entero") << QStringLiteral("7") << true;
        QTest::newRow("negativo") << QStringLiteral("-12") << true;
        QTest::newRow("decimal") << QStringLiteral("2.5") << true;
        QTest::newRow("vacio") << QString() << false;
        // Leading blanks are rejected, so only a bare number with no padding passes.
        QTest::newRow("blanco") << QStringLiteral(" 7") << false;
        QTest::newRow("letras") << QStringLiteral("7 OR 1=1") << false;
        QTest::newRow("punto y coma") << QStringLiteral("7; DROP TABLE Usuarios") << false;
        // At most one decimal point is allowed, and a comma is not read as a decimal separator.
        QTest::newRow("dos puntos") << QStringLiteral("1.2.3") << false;
        QTest::newRow("solo signo") << QStringLiteral("-") << false;
        QTest::newRow("coma") << QStringLiteral("1,5") << false;
    }
    void numero()
    {
        QFETCH(QString, valor);
        QFETCH(bool, valido);
        // Accepted values come back unchanged. A rejected value must throw ErrorBd carrying
        // ValorNoNumerico, and QFAIL is reached only if no exception is thrown.
        if (valido) {
            QCOMPARE(Sql::numero(valor), valor);
        } else {
            try {
                Sql::numero(valor);
                QFAIL("accepted");
            } catch (const ErrorBd &e) {
                QCOMPARE(e.numero(), NumeroError::ValorNoNumerico);
            }
        }
    }

    void enmascarar_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QString>("esperado");
        // The doubled quote belongs to the password, so the whole 's3cr''eto' is replaced and not
        // just the part before the first quote.
        QTest::newRow("login") << QStringLiteral("Exec orvGetUsuarios @Opcion='03', @IdUsuario='ana', @Contrasena='s3cr''eto', @Modulo='Ventas'")
                               << QStringLiteral("Exec orvGetUsuarios @Opcion='03', @IdUsuario='ana', @Contrasena='***', @Modulo='Ventas'");
        // Both the old and the new password are masked, while the user and option values are kept.
        QTest::newRow("cambio") << QStringLiteral("Exec orvSetUsuarios @IDUSUARIO='ana', @CLAVE='uno', @NUEVA='dos', @OPCION='02'")
                                << QStringLiteral("Exec orvSetUsuarios @IDUSUARIO='ana', @CLAVE='***', @NUEVA='***', @OPCION='02'");
        QTest::newRow("sin clave") << QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'")
                                   << QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'");
        // Sixty thousand characters with a doubled quote in the middle check that the scan runs
        // through a very long value to its real closing quote.
        const QString larga = QString(30000, QLatin1Char('x')) + QStringLiteral("''") + QString(30000, QLatin1Char('y'));
        QTest::newRow("clave de 60000 caracteres")
            << QStringLiteral("Exec orvGetUsuarios @Opcion='03', @IdUsuario='ana', @Contrasena='") + larga
                   + QStringLiteral("', @Modulo='Ventas'")
            << QStringLiteral("Exec orvGetUsuarios @Opcion='03', @IdUsuario='ana', @Contrasena='***', @Modulo='Ventas'");
        // A parameter name written inside a quoted string is plain text, so nothing in it is
        // masked.
        QTest::newRow("nombre dentro de un texto no es parametro")
            << QStringLiteral("Exec orvGetMenu @Opcion = 'C', @Consulta = 'x @Clave=y', @IdModulo = 'VJ'")
            << QStringLiteral("Exec orvGetMenu @Opcion = 'C', @Consulta = 'x @Clave=y', @IdModulo = 'VJ'");
        // An unquoted value is replaced up to the next comma, and the mask is written with quotes.
        QTest::newRow("valor sin comillas") << QStringLiteral("Exec p @clave = abc,@Otra=1")
                                            << QStringLiteral("Exec p @clave = '***',@Otra=1");
        // Every other form the server reads a password in.
        const struct
        {
            // For the login procedure the third positional argument is masked, and for the change
            // procedure the second and third. An N prefix is dropped and an unquoted value gains
            // quotes. Comments are skipped when counting arguments, yet a call or parameter
            // written inside a comment, even a nested one, is still masked. An unclosed value runs
            // up to the next quote. Other procedures, and calls that sit inside a string, are left
            // as written.
            const char *nombre, *sentencia, *esperado;
        } formas[] = {
            {"por posicion", "Exec orvGetUsuarios '03', 'ana', 's3cr''eto', 'Ventas'",
             "Exec orvGetUsuarios '03', 'ana', '***', 'Ventas'"},
            {"por posicion con N y sin comillas", "EXECUTE dbo.orvGetUsuarios '03', N'ana', N'abc', 'VJ'",
             "EXECUTE dbo.orvGetUsuarios '03', N'ana', '***', 'VJ'"},
            {"por posicion, nombre entre corchetes y estado", "exec @r = [dbo].[ORVGETUSUARIOS] '03','ana',clave1",
             "exec @r = [dbo].[ORVGETUSUARIOS] '03','ana','***'"},
            {"cambio por posicion y luego por nombre", "Exec orvSetUsuarios 'ana', 'uno', 'dos', @OPCION='02'",
             "Exec orvSetUsuarios 'ana', '***', '***', @OPCION='02'"},
            {"por posicion con comentarios", "Exec orvGetUsuarios '03', /* 'x */ 'ana' -- y\n, 'tres'",
             "Exec orvGetUsuarios '03', /* 'x */ 'ana' -- y\n, '***'"},
            {"comentario entre nombre y valor", "Exec orvGetUsuarios @Contrasena /* c */ = -- d\n 'uno'",
             "Exec orvGetUsuarios @Contrasena /* c */ = -- d\n '***'"},
            {"llamada comentada", "Exec orvGetMenu @Opcion='A' -- Exec orvGetUsuarios '03', 'ana', 'uno'",
             "Exec orvGetMenu @Opcion='A' -- Exec orvGetUsuarios '03', 'ana', '***'"},
            {"parametro comentado", "Exec orvGetUsuarios @Opcion='03' /* , @Contrasena='uno' /* otro */ */",
             "Exec orvGetUsuarios @Opcion='03' /* , @Contrasena='***' /* otro */ */"},
            {"comilla dentro de un comentario", "Exec orvGetUsuarios @Opcion='03' /* it's */, @Contrasena='uno'",
             "Exec orvGetUsuarios @Opcion='03' /* it's */, @Contrasena='***'"},
            {"clave sin cerrar", "Exec orvGetUsuarios @Opcion='03', @Contrasena='uno, @Modulo='VJ'",
             "Exec orvGetUsuarios @Opcion='03', @Contrasena='***'VJ'"},
            {"otro procedimiento por posicion", "Exec orvGetMenu 'A', 'VJ', 'x'", "Exec orvGetMenu 'A', 'VJ', 'x'"},
            {"exec dentro de un texto", "Exec orvGetMenu @Consulta='exec orvGetUsuarios 1, 2, 3'",
             "Exec orvGetMenu @Consulta='exec orvGetUsuarios 1, 2, 3'"},
        };
        // Each C string is converted from UTF-8, and the row name is passed as the char pointer
        // that newRow takes.
        for (const auto &f : formas)
            QTest::newRow(f.nombre) << QString::fromUtf8(f.sentencia) << QString::fromUtf8(f.esperado);
    }
    void enmascarar()
    {
        QFETCH(QString, sentencia);
        QFETCH(QString, esperado);
        QCOMPARE(Bitacora::enmascarar(sentencia), esperado);
    }

    // The statement log file never holds a password: not in the statement,
    // not in an error description that quotes it back; a new log is
    // readable by its owner only.
    void archivoDeBitacora_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QString>("descripcion"); // empty: the statement succeeded
        QTest::addColumn<QString>("secreto");
        // The password is 25007 characters long: seven leading characters followed by 25000 'z'.
        const QString larga = QStringLiteral("S3creto") + QString(25000, QLatin1Char('z'));
        QTest::newRow("clave larguisima")
            << QStringLiteral("Exec orvGetUsuarios @Opcion='03', @IdUsuario='ana', @Contrasena='%1', @Modulo='Ventas'")
                   .arg(larga)
            << QString() << larga;
        // The secret column holds both passwords separated by '|'. The error quotes the first one,
        // and gives the second with its doubled quote undone, as the server would echo it.
        QTest::newRow("clave citada en el error")
            << QStringLiteral("Exec orvSetUsuarios @IDUSUARIO='ana', @CLAVE='S3cretoXYZ', @NUEVA='0tr''aClave', @OPCION='02'")
            << QStringLiteral("Error al convertir la cadena de caracteres 'S3cretoXYZ'; nueva: 0tr'aClave")
            << QStringLiteral("S3cretoXYZ|0tr'aClave");
    }
    void archivoDeBitacora()
    {
        QFETCH(QString, sentencia);
        QFETCH(QString, descripcion);
        QFETCH(QString, secreto);
        // The temporary directory and the log inside it are removed when dir leaves scope at the
        // end of the slot.
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("sentencias.log"));
        // registrar writes to the path named by this variable, which is set only around this one
        // call.
        qputenv("TARVIXWMS_SQL_LOG", QFile::encodeName(ruta));
        RegistroSentencia r;
        r.sentencia = sentencia;
        // A row with a description counts as a failed statement with error 245, and a success is
        // logged with error 0.
        r.ok = descripcion.isEmpty();
        r.numeroError = r.ok ? 0 : 245;
        r.descripcionError = descripcion;
        Bitacora::registrar(r);
        qunsetenv("TARVIXWMS_SQL_LOG");

        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        // Only the first 12 characters of each secret are searched for, which still catches a full
        // copy or a long prefix. On failure the first 300 characters of the log are shown.
        for (const QString &s : secreto.split(QLatin1Char('|')))
            QVERIFY2(!texto.contains(s.left(12)), qPrintable(texto.left(300)));
        // The masked form must appear, which shows the statement was logged and not dropped.
        QVERIFY(texto.contains(QStringLiteral("'***'")));
#ifndef Q_OS_WIN
        // Windows has no such bits: who reads a file is the folder's rights.
        QCOMPARE(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                    | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
#endif
    }

    // A pasted value cannot forge a line (or a field) of the statement log:
    // each statement is one line of four fields, whatever its values hold.
    void bitacoraUnaLinea_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QString>("descripcion"); // empty: the statement succeeded
        QTest::addColumn<QString>("escrito");     // as the log shows the value
        // The pasted value holds a line break followed by text shaped like a whole log line with
        // tabs. It must show escaped as \n and \t, so that it cannot pass for a second record.
        QTest::newRow("salto de linea")
            << QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='01', @Consulta='x\n2026-12-13T09:00:00.000\t0.100 "
                              "ms\tOK\tExec orvSetWmsAlmacenes @Opcion=''03''', @IdUsuario='ana'")
            << QString() << QStringLiteral("x\\n2026-12-13T09:00:00.000\\t0.100 ms\\tOK\\tExec");
        QTest::newRow("retorno y tabulador") << QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='01', @Consulta='a\r\tb'")
                                             << QString() << QStringLiteral("'a\\r\\tb'");
        QTest::newRow("otros de control")
            << QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='01', @Consulta='a\x1b[2Jb\x7f\u0085\u2028'") << QString()
            << QStringLiteral("'a\\x1b[2Jb\\x7f\\x85\\u2028'");
        // A backslash already present is doubled, so a typed "\n" cannot be mistaken for an
        // escaped line break.
        QTest::newRow("barra invertida") << QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='01', @Consulta='a\\nb'")
                                         << QString() << QStringLiteral("'a\\\\nb'");
        // The same escaping applies to the error description, which is the record's own field.
        QTest::newRow("en el error") << QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='01', @Consulta='a\nb'")
                                     << QStringLiteral("No se encontro 'a\nb'\n2026-12-13T09:00:00.000\t1 ms\tOK")
                                     << QStringLiteral("No se encontro 'a\\nb'\\n2026");
    }
    void bitacoraUnaLinea()
    {
        QFETCH(QString, sentencia);
        QFETCH(QString, descripcion);
        QFETCH(QString, escrito);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("sentencias.log"));
        qputenv("TARVIXWMS_SQL_LOG", QFile::encodeName(ruta));
        RegistroSentencia r;
        r.sentencia = sentencia;
        r.ok = descripcion.isEmpty();
        r.numeroError = r.ok ? 0 : 50000;
        r.descripcionError = descripcion;
        // Registering the same record twice checks that each record ends with its own single line
        // break.
        Bitacora::registrar(r);
        Bitacora::registrar(r);
        qunsetenv("TARVIXWMS_SQL_LOG");

        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        const QStringList lineas = texto.split(QLatin1Char('\n'));
        QCOMPARE(lineas.size(), 3); // two lines and the empty rest after the last break
        QVERIFY(lineas.last().isEmpty());
        for (qsizetype i = 0; i < 2; ++i) {
            QVERIFY2(!lineas.at(i).contains(QLatin1Char('\r')), qPrintable(lineas.at(i)));
            // Each line has exactly four tab-separated fields, so an unescaped tab in any value
            // would fail here.
            QCOMPARE(lineas.at(i).split(QLatin1Char('\t')).size(), 4);
            QVERIFY2(lineas.at(i).contains(escrito), qPrintable(lineas.at(i)));
        }
    }

    void cadenaDelLogin()
    {
        // With both variables unset, the default user and password are used, and the server text
        // goes into Data Source exactly as given, backslash included.
        qunsetenv("TARVIXWMS_DB_PASSWORD");
        qunsetenv("TARVIXWMS_DB_USER");
        QCOMPARE(CadenaConexionPara(QStringLiteral("SRV01\\PROD")),
                 QStringLiteral("Provider=SQLOLEDB.1;Password=*~247581;Persist Security Info=True;User ID=orv;"
                                "Initial Catalog=TarvixOne;Data Source=SRV01\\PROD;Network Library=dbmssocn"));
    }

    // Whatever a profile's server or the configured password holds, each
    // value reads back whole and adds no key of its own.
    void cadenaValoresCompletos_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("clave");
        QTest::newRow("simple") << QStringLiteral("host,1433") << QStringLiteral("*~247581");
        // A semicolon in the server would otherwise start a new key. Reading back all four keys
        // with CadenaConexion::valor shows that each value came back whole and that none of them
        // overrode another key.
        QTest::newRow("servidor con punto y coma") << QStringLiteral("host;User ID=sa") << QStringLiteral("x");
        QTest::newRow("clave con punto y coma") << QStringLiteral("host") << QStringLiteral("a;b=c;Initial Catalog=otra");
        QTest::newRow("comillas") << QStringLiteral("\"host\"") << QStringLiteral("'q'\"");
        // Leading and trailing blanks must survive inside the value.
        QTest::newRow("blancos") << QStringLiteral(" host ") << QStringLiteral(" x ");
        QTest::newRow("embebida") << QStringLiteral("sqlite:demo.db") << QStringLiteral("x");
    }
    void cadenaValoresCompletos()
    {
        QFETCH(QString, servidor);
        QFETCH(QString, clave);
        // User ID is expected at its default, which relies on cadenaDelLogin, declared and run
        // earlier, having unset the user variable.
        qputenv("TARVIXWMS_DB_PASSWORD", clave.toUtf8());
        const QString cadena = CadenaConexionPara(servidor);
        qunsetenv("TARVIXWMS_DB_PASSWORD");
        QCOMPARE(CadenaConexion::valor(cadena, QStringLiteral("Data Source")), servidor);
        QCOMPARE(CadenaConexion::valor(cadena, QStringLiteral("Password")), clave);
        QCOMPARE(CadenaConexion::valor(cadena, QStringLiteral("User ID")), QStringLiteral("orv"));
        QCOMPARE(CadenaConexion::valor(cadena, QStringLiteral("Initial Catalog")), QStringLiteral("TarvixOne"));
    }

    // Numbers read as text: whole numbers plainly, others with up to fifteen
    // significant digits and no trailing zeros, an exponent only far from 1.
    void textoDeNumero_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("entero") << 42.0 << QStringLiteral("42");
        // Negative zero is whole, so it is printed through the integer 0, which has no sign.
        QTest::newRow("cero negativo") << -0.0 << QStringLiteral("0");
        QTest::newRow("medio") << 2.5 << QStringLiteral("2.5");
        QTest::newRow("negativo") << -3.75 << QStringLiteral("-3.75");
        // The sum is 0.30000000000000004, which rounds to 0.3 at fifteen significant digits.
        QTest::newRow("suma inexacta") << 0.1 + 0.2 << QStringLiteral("0.3");
        QTest::newRow("tercio") << 1.0 / 3 << QStringLiteral("0.333333333333333");
        QTest::newRow("diezmilesimo") << 0.0001 << QStringLiteral("0.0001");
        // The 'g' form switches to an exponent once it falls below -4: 0.0001 has exponent -4 and
        // stays fixed, while 0.00001 has -5.
        QTest::newRow("pequeno") << 0.00001 << QStringLiteral("1e-05");
        // The value is not whole, so it takes the fifteen-digit path, and its sixteenth digit
        // rounds the last kept digit up to 6.
        QTest::newRow("dieciseis cifras") << 123456789012345.6 << QStringLiteral("123456789012346");
        // 1e15 is whole but not below 1e15, so it uses 'g' with 15 digits, where an exponent of 15
        // is not below the precision and gives 1e+15.
        QTest::newRow("grande entero") << 1e15 << QStringLiteral("1e+15");
        QTest::newRow("grande") << 2.5e20 << QStringLiteral("2.5e+20");
        // Infinity fails the magnitude test and goes through 'g', which prints "inf".
        QTest::newRow("infinito") << std::numeric_limits<double>::infinity() << QStringLiteral("inf");
    }
    void textoDeNumero()
    {
        QFETCH(double, valor);
        QFETCH(QString, esperado);
        QCOMPARE(Resultado::aTexto(QVariant(valor)), esperado);
    }
    // Server date-times read from their text and written back: the forms the
    // databases send, a time the local clock skips at a daylight-saving
    // change kept as written (under a zone that has such a change), and
    // texts that are not dates.
    void fechaServidor_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado"); // aTexto of what was read; empty: not a date
        QTest::addColumn<int>("milisegundos");
        QTest::newRow("con espacio") << "2026-12-13 10:20:30" << "2026-12-13 10:20:30" << 0;
        // A one-digit fraction .5 means 500 ms, and aTexto leaves the fraction out.
        QTest::newRow("con T y decimales") << "2026-12-13T10:20:30.5" << "2026-12-13 10:20:30" << 500;
        QTest::newRow("con milesimas") << "2026-12-13 10:20:30.007" << "2026-12-13 10:20:30" << 7;
        // A date alone is read as midnight.
        QTest::newRow("solo el dia") << "2026-12-13" << "2026-12-13 00:00:00" << 0;
        QTest::newRow("hora que el reloj local salta") << "2026-03-29 02:30:00" << "2026-03-29 02:30:00" << 0;
        QTest::newRow("mes trece") << "2026-13-01 00:00:00" << "" << 0;
        QTest::newRow("sin segundos") << "2026-12-13 10:20" << "" << 0;
        // Four fractional digits are rejected, whereas the one and three digits above are
        // accepted.
        QTest::newRow("cuatro decimales") << "2026-12-13 10:20:30.1234" << "" << 0;
        QTest::newRow("texto") << "ayer por la tarde" << "" << 0;
    }
    void fechaServidor()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QFETCH(int, milisegundos);
        // The old TZ is saved so it can be restored; qgetenv returns a null array when the
        // variable is unset, and isNull then chooses unsetting over restoring.
        const QByteArray tz = qgetenv("TZ");
        qputenv("TZ", "Europe/Madrid");
        const QByteArray u = texto.toUtf8();
        // The reader takes a byte pointer and a length, so u must outlive the call.
        const QDateTime d = Resultado::leerFechaServidor(u.constData(), u.size());
        // TZ is restored before any check, because a failing QCOMPARE returns from the slot and
        // would otherwise leave the zone changed for later slots.
        if (tz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", tz);
        QCOMPARE(d.isValid(), !esperado.isEmpty());
        if (d.isValid()) {
            QCOMPARE(Resultado::aTexto(QVariant(d)), esperado);
            QCOMPARE(d.time().msec(), milisegundos);
        }
    }
    // Any number gives the text of the general fifteen-digit form.
    void textoDeNumeroComoFormaGeneral()
    {
        // A fixed seed makes every run test the same sequence of numbers, so a failure can be
        // reproduced.
        QRandomGenerator azar(20261213);
        // The reference prints whole values below 1e15 in magnitude as integers, and every other
        // value through 'g' with 15 significant digits.
        const auto general = [](double d) {
            if (std::floor(d) == d && std::fabs(d) < 1e15)
                return QString::number(static_cast<qint64>(d));
            return QString::number(d, 'g', 15);
        };
        // Two hundred thousand values are drawn, with the five kinds cycling on i % 5.
        for (int i = 0; i < 200000; ++i) {
            double d;
            switch (i % 5) {
            case 0: d = azar.generateDouble() * 1000; break;                        // quantities
            // Whole cents from 0 to 999.99, plus 0, 0.005 or 0.01 chosen by i % 3, put values on
            // and next to rounding halves.
            case 1: d = double(azar.bounded(100000)) / 100 + 0.005 * (i % 3); break; // prices
            // A value in [0,1) is scaled by 2 to a power from -30 to 59, reaching from tiny to
            // large magnitudes.
            case 2: d = std::ldexp(azar.generateDouble(), azar.bounded(-30, 60)); break;
            case 3: // one to eight decimals
                // Integers below 1e8 in magnitude are divided by a power of ten from 10 to 1e8.
                d = double(azar.bounded(-100000000, 100000000)) / std::pow(10.0, azar.bounded(1, 9));
                break;
            default: {
                // The 64 random bits are read as a double, reaching subnormal and huge values;
                // patterns that are NaN are skipped.
                quint64 bits = azar.generate64();
                std::memcpy(&d, &bits, sizeof d);
                if (std::isnan(d))
                    continue;
            }
            }
            // Odd i are negated, and because 5 is odd, each kind gets checked with both signs.
            if (i % 2)
                d = -d;
            QCOMPARE(Resultado::aTexto(QVariant(d)), general(d));
        }
    }

    // A column is found by its name without regard to case; of two names
    // that differ only in case the first wins, whichever spelling is asked,
    // in short answers and in wide ones alike.
    void indicePorNombre_data()
    {
        QTest::addColumn<QStringList>("columnas");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("indice");
        // In the short list, "Nombre" is at index 1 and "NOMBRE" at index 2.
        const QStringList corta{QStringLiteral("IdAlmacen"), QStringLiteral("Nombre"), QStringLiteral("NOMBRE"),
                                QStringLiteral("Estado")};
        // The wide list has twenty columns, C0 to C19, with the two clashing spellings placed at
        // indexes 5 and 12.
        QStringList ancha;
        for (int i = 0; i < 20; ++i)
            ancha << QStringLiteral("C%1").arg(i);
        ancha[5] = QStringLiteral("Nombre");
        ancha[12] = QStringLiteral("NOMBRE");
        QTest::newRow("como se escribe") << corta << "IdAlmacen" << 0;
        QTest::newRow("en otro caso") << corta << "idalmacen" << 0;
        QTest::newRow("repetida: la primera") << corta << "Nombre" << 1;
        QTest::newRow("repetida, pedida como la segunda") << corta << "NOMBRE" << 1;
        QTest::newRow("repetida, en un tercer caso") << corta << "nombre" << 1;
        // A name that is not there gives -1.
        QTest::newRow("falta") << corta << "Nombres" << -1;
        QTest::newRow("ancha: como se escribe") << ancha << "C19" << 19;
        // Asking for the later spelling still returns the first match, at index 5.
        QTest::newRow("ancha, repetida como la segunda") << ancha << "NOMBRE" << 5;
        QTest::newRow("ancha: falta") << ancha << "C20" << -1;
    }
    void indicePorNombre()
    {
        QFETCH(QStringList, columnas);
        QFETCH(QString, nombre);
        QFETCH(int, indice);
        QCOMPARE(Resultado(columnas).indice(nombre), indice);
    }

    void resultadoPorNombre()
    {
        Resultado r({QStringLiteral("Error"), QStringLiteral("Timer"), QStringLiteral("Nada")});
        // The only row holds an empty string, an integer and a null QVariant, one for each column.
        r.agregarFila({QVariant(QString()), QVariant(60000), QVariant()});
        // Column names are matched here without regard to case.
        QCOMPARE(r.texto(QStringLiteral("ERROR")), QString());
        QCOMPARE(r.entero(QStringLiteral("timer")), 60000);
        QCOMPARE(r.texto(QStringLiteral("Nada")), QString()); // NULL reads as empty text
        QCOMPARE(r.numero(QStringLiteral("Nada")), 0.0);      // and as 0
        // An unknown column throws ErrorBd instead of reading as empty.
        QVERIFY_THROWS_EXCEPTION(ErrorBd, r.texto(QStringLiteral("Falta")));
        // siguiente moves past the only row, so fin becomes true and reading any column then
        // throws.
        r.siguiente();
        QVERIFY(r.fin());
        QVERIFY_THROWS_EXCEPTION(ErrorBd, r.texto(QStringLiteral("Error")));
    }
};

// This expands to a main that runs TstSql without a GUI application, and the .moc include supplies
// the meta-object code for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TstSql)
#include "tst_sql.moc"
