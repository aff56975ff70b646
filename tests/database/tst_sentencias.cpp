// The statement forms the embedded database accepts, and the numbered
// refusals of everything else, sent through the program's own data path.

#include "Contrato.h"
#include "support/Entorno.h"

#include "data/Funciones.h"
#include "database/embedded/BaseEmbebida.h"

#include <QtTest>

// Sends statements through Consultar, the program's data path, against a fresh EntornoDatos for
// each test row. It checks both what comes back and what the database holds afterwards.
class TstSentencias : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each row of a data-driven test, so one row's inserts,
    // clock or refused statements never reach the next.
    void init() { m_entorno = std::make_unique<EntornoDatos>(); }
    // The environment is dropped before the next init builds a new one, so two never exist at
    // once.
    void cleanup() { m_entorno.reset(); }

    // Spellings of the same group query: all give the three groups.
    void formasAceptadas_data()
    {
        // Every row is the same request, Opcion A for module VJ, written another way: Exec,
        // Execute or neither, any letter case, N or n before a literal, tabs and CR/LF, a trailing
        // semicolon, or parameters in another order.
        QTest::addColumn<QString>("sentencia");
        QTest::newRow("como la envia el menu") << QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'");
        QTest::newRow("sin Exec ni blancos") << QStringLiteral("orvGetMenu @Opcion='A',@IdModulo='VJ'");
        QTest::newRow("mayusculas") << QStringLiteral("EXEC ORVGETMENU @OPCION = 'A' , @IDMODULO = 'VJ'");
        QTest::newRow("minusculas") << QStringLiteral("exec orvgetmenu @opcion='A', @idmodulo='VJ'");
        QTest::newRow("Execute") << QStringLiteral("Execute orvGetMenu @Opcion='A', @IdModulo='VJ'");
        QTest::newRow("N delante") << QStringLiteral("Exec orvGetMenu @Opcion=N'A', @IdModulo=n'VJ'");
        QTest::newRow("saltos y tabuladores") << QStringLiteral("  Exec\torvGetMenu\r\n @Opcion='A',\n\t@IdModulo='VJ'  ");
        QTest::newRow("punto y coma final") << QStringLiteral("Exec orvGetMenu @Opcion='A', @IdModulo='VJ';");
        QTest::newRow("otro orden") << QStringLiteral("Exec orvGetMenu @IdModulo='VJ', @Opcion='A'");
    }
    // Each spelling must give exactly the columns IdMenu and Nombre, three rows, and "Catalogos"
    // as the first name. A spelling that parses but reaches the wrong option therefore fails too.
    void formasAceptadas()
    {
        QFETCH(QString, sentencia);
        const Resultado r = Consultar(sentencia);
        QCOMPARE(r.columnas(), (QStringList{QStringLiteral("IdMenu"), QStringLiteral("Nombre")}));
        QCOMPARE(r.filas(), 3);
        QCOMPARE(r.texto(0, QStringLiteral("Nombre")), QStringLiteral("Catalogos"));
    }

    // Values: doubled quotes, NULL, numbers in their written forms.
    void valores_data()
    {
        // A doubled quote inside a literal stands for one quote, so 'O''Hara' arrives as O'Hara
        // and '''' as a single quote. Those searches, NULL in either case and an empty module all
        // give no rows. An unquoted 01 passed for the text parameter @Consulta is accepted and
        // gives the three options listed.
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<Filas>("filas");
        const Filas ninguna;
        QTest::newRow("comillas dobladas") << QStringLiteral("Exec orvGetMenu @Opcion = 'C', @Consulta = 'O''Hara', @IdModulo = 'VJ'") << ninguna;
        QTest::newRow("solo una comilla") << QStringLiteral("Exec orvGetMenu @Opcion = 'C', @Consulta = '''', @IdModulo = 'VJ'") << ninguna;
        QTest::newRow("NULL") << QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = NULL") << ninguna;
        QTest::newRow("null en minusculas") << QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = null") << ninguna;
        QTest::newRow("texto vacio") << QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = ''") << ninguna;
        QTest::newRow("numero por texto")
            << QStringLiteral("Exec orvGetMenu @Opcion = 'C', @Consulta = 01, @IdModulo = 'VJ'")
            << Filas{{QStringLiteral("2"), QStringLiteral("WM01"), QStringLiteral("Inicializar Almacenes")},
                     {QStringLiteral("1"), QStringLiteral("WC01"), QStringLiteral("Almacenes")},
                     {QStringLiteral("6"), QStringLiteral("VA01"), QStringLiteral("Consulta de Existencias")}};
    }
    // Rows are joined with | and both lists are sorted before comparing, so only the set of rows
    // matters, not the procedure's row order.
    void valores()
    {
        QFETCH(QString, sentencia);
        QFETCH(Filas, filas);
        QStringList esperadas;
        for (const QStringList &f : filas)
            esperadas << f.join(QLatin1Char('|'));
        QStringList obtenidas;
        for (const QStringList &f : filasDe(Consultar(sentencia)))
            obtenidas << f.join(QLatin1Char('|'));
        esperadas.sort();
        obtenidas.sort();
        QCOMPARE(obtenidas, esperadas);
    }

    // Whole-number parameters in their written forms: which favourite goes.
    void numerosEnteros_data()
    {
        // Before each row, a favourite with IdTabla 7 is added beside the one already there;
        // quedan lists the IdTabla values left after orvSetMenu option B runs with the written
        // value. 7, +7, '7', ' 7 ', 0007 and 7.9 (cut to 7) remove favourite 7, leaving "1". -7
        // matches none, leaving "1,7". 1. reads as 1 and removes the other favourite, leaving "7".
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("quedan");
        QTest::newRow("entero") << QStringLiteral("7") << QStringLiteral("1");
        QTest::newRow("con signo") << QStringLiteral("+7") << QStringLiteral("1");
        QTest::newRow("negativo") << QStringLiteral("-7") << QStringLiteral("1,7");
        QTest::newRow("como texto") << QStringLiteral("'7'") << QStringLiteral("1");
        QTest::newRow("texto con blancos") << QStringLiteral("' 7 '") << QStringLiteral("1");
        QTest::newRow("decimal se corta") << QStringLiteral("7.9") << QStringLiteral("1");
        QTest::newRow("punto final") << QStringLiteral("1.") << QStringLiteral("7");
        QTest::newRow("ceros delante") << QStringLiteral("0007") << QStringLiteral("1");
    }
    void numerosEnteros()
    {
        QFETCH(QString, valor);
        QFETCH(QString, quedan);
        m_entorno->sql(QStringLiteral("INSERT INTO Favoritos (IdTabla, IdUsuario, IdOpcion) VALUES (7, 'admin', 2)"));
        // Option B must answer with an empty Error column in its first row.
        QCOMPARE(Consultar(QStringLiteral("Exec orvSetMenu @Opcion='B', @IdTabla=") + valor).texto(0, QStringLiteral("Error")), QString());
        // The subquery orders by IdTabla, so the comma-joined list has a fixed order such as
        // "1,7".
        QCOMPARE(m_entorno->valorSql(QStringLiteral("SELECT group_concat(IdTabla) FROM (SELECT IdTabla FROM Favoritos ORDER BY 1)")), quedan);
    }

    void sysdataYUltimoIngreso_data()
    {
        // Accepted spellings of the SYSDATA read: any blanks or letter case, a trailing semicolon,
        // or no blanks around *. Each must give one row whose named column is not empty. The "otra
        // columna" refusal below shows a column other than these is refused.
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QString>("columna");
        QTest::newRow("select") << QStringLiteral("select   *   from   sysdata") << QStringLiteral("NOMCORP");
        QTest::newRow("select VJVER") << QStringLiteral("Select VJVER From SysData ;") << QStringLiteral("VJVER");
        QTest::newRow("select pegado") << QStringLiteral("SELECT*FROM SYSDATA") << QStringLiteral("NOMCORP");
    }
    void sysdataYUltimoIngreso()
    {
        QFETCH(QString, sentencia);
        QFETCH(QString, columna);
        const Resultado r = Consultar(sentencia);
        QCOMPARE(r.filas(), 1);
        QVERIFY(!r.texto(0, columna).isEmpty());
    }

    void ultimoIngreso_data()
    {
        // The only UPDATE accepted sets LastLogin to GetDate() for one quoted IdUsuario.
        // 'SUPERVISOR' still updates the user stored as supervisor. An unknown id updates nobody,
        // and so does the quoted text x' OR '1'='1, which its doubled quotes keep as one literal.
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QString>("usuario"); // whose LastLogin is set; empty = nobody
        QTest::newRow("como la envia el programa") << QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario='admin'") << QStringLiteral("admin");
        QTest::newRow("blancos y letra") << QStringLiteral("update usuarios set lastlogin = getdate ( ) where idusuario = 'SUPERVISOR'") << QStringLiteral("supervisor");
        QTest::newRow("usuario desconocido") << QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario='nadie'") << QString();
        QTest::newRow("inyeccion citada") << QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario='x'' OR ''1''=''1'") << QString();
    }
    void ultimoIngreso()
    {
        QFETCH(QString, sentencia);
        QFETCH(QString, usuario);
        // Fixing the clock makes GetDate() give a known time, so the stored LastLogin can be
        // compared exactly.
        m_entorno->fijarReloj(QStringLiteral("2024-05-06 10:11:12"));
        const Resultado r = Consultar(sentencia);
        // The update answers without any columns.
        QVERIFY(!r.tieneColumnas());
        // Read with BaseEmbebida::consultaDirecta on the database file, because Consultar itself
        // refuses SELECT * FROM Usuarios (see the "otra tabla" refusal).
        const Resultado cambiados = BaseEmbebida::consultaDirecta(
            m_entorno->rutaBase(), QStringLiteral("SELECT IdUsuario, LastLogin FROM Usuarios WHERE LastLogin IS NOT NULL"));
        // Only users whose LastLogin is not null are listed, so an empty usuario means the
        // statement changed no row at all.
        if (usuario.isEmpty()) {
            QCOMPARE(cambiados.filas(), 0);
        } else {
            QCOMPARE(filasDe(cambiados), (Filas{{usuario, QStringLiteral("2024-05-06 10:11:12")}}));
        }
    }

    // Everything else is refused with the server's number.
    void rechazos_data()
    {
        // Each row gives the error number Consultar must raise and, when not empty, its exact
        // text. The rows show 102 for syntax that is not accepted, 105 for an unclosed quote, 2812
        // for an unknown procedure, 201 for a missing parameter, 8145 for an unknown one, 8143 for
        // a repeated one (names match in any case), 50000 for an option the procedure lacks, and
        // 8114 for text that does not convert to a whole number.
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<long>("numero");
        QTest::addColumn<QString>("mensaje"); // empty: not compared
        QTest::newRow("vacia") << QString() << 102L << QString();
        QTest::newRow("blancos") << QStringLiteral("   \n") << 102L << QString();
        QTest::newRow("solo Exec") << QStringLiteral("Exec") << 102L << QStringLiteral("Sintaxis incorrecta cerca de 'Exec'.");
        QTest::newRow("Exec sin nombre") << QStringLiteral("Exec @Opcion='A'") << 102L << QString();
        QTest::newRow("otra tabla") << QStringLiteral("SELECT * FROM Usuarios") << 102L << QStringLiteral("Sintaxis incorrecta cerca de 'Usuarios'.");
        QTest::newRow("otra columna") << QStringLiteral("SELECT NOMCORP FROM SYSDATA") << 102L << QString();
        // A trailing semicolon is accepted, but anything after it is refused at its first word,
        // here DROP.
        QTest::newRow("segunda sentencia") << QStringLiteral("Exec orvGetMenu @Opcion='A', @IdModulo='VJ'; DROP TABLE Usuarios") << 102L << QStringLiteral("Sintaxis incorrecta cerca de 'DROP'.");
        QTest::newRow("comentario") << QStringLiteral("Exec orvGetMenu @Opcion='A', @IdModulo='VJ' --") << 102L << QString();
        QTest::newRow("sin coma") << QStringLiteral("Exec orvGetMenu @Opcion = 'A' @IdModulo = 'VJ'") << 102L << QString();
        QTest::newRow("coma final") << QStringLiteral("Exec orvGetMenu @Opcion='A', ") << 102L << QString();
        QTest::newRow("valor sin comillas") << QStringLiteral("Exec orvGetMenu @Opcion=A, @IdModulo='VJ'") << 102L << QStringLiteral("Sintaxis incorrecta cerca de 'A'.");
        QTest::newRow("numero con letras") << QStringLiteral("Exec orvSetMenu @Opcion='B', @IdTabla=12abc") << 102L << QString();
        QTest::newRow("dos puntos decimales") << QStringLiteral("Exec orvSetMenu @Opcion='B', @IdTabla=1.2.3") << 102L << QString();
        QTest::newRow("parentesis") << QStringLiteral("Exec orvGetMenu(@Opcion='A')") << 102L << QString();
        QTest::newRow("parametro sin nombre") << QStringLiteral("Exec orvGetMenu @='A'") << 102L << QString();
        QTest::newRow("sin blanco antes de @") << QStringLiteral("Exec orvGetMenu@Opcion='A'") << 102L << QString();
        QTest::newRow("comilla sin cerrar") << QStringLiteral("Exec orvGetMenu @Opcion='A', @IdModulo='VJ") << 105L << QString();
        QTest::newRow("update con OR") << QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario='a' OR 1=1") << 102L << QString();
        QTest::newRow("update de otra columna") << QStringLiteral("Update Usuarios Set Nombre='x' Where IdUsuario='a'") << 102L << QString();
        QTest::newRow("update sin comillas") << QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario=admin") << 102L << QString();
        QTest::newRow("DROP") << QStringLiteral("DROP TABLE Usuarios") << 102L << QString();
        QTest::newRow("nombre solo") << QStringLiteral("Usuarios") << 2812L << QStringLiteral("No se encontró el procedimiento almacenado 'Usuarios'.");
        QTest::newRow("procedimiento desconocido") << QStringLiteral("Exec orvGetNada @Opcion='01'") << 2812L << QStringLiteral("No se encontró el procedimiento almacenado 'orvGetNada'.");
        QTest::newRow("falta parametro") << QStringLiteral("Exec orvGetVersion @IdModulo='VJ'") << 201L << QStringLiteral("El procedimiento 'orvGetVersion' espera el parámetro '@Version', que no se proporcionó.");
        QTest::newRow("falta la opcion") << QStringLiteral("Exec orvGetMenu @IdModulo='VJ'") << 201L << QStringLiteral("El procedimiento 'orvGetMenu' espera el parámetro '@Opcion', que no se proporcionó.");
        QTest::newRow("parametro desconocido") << QStringLiteral("Exec orvGetVersion @IdModulo='VJ', @Version='1', @Extra='x'") << 8145L << QStringLiteral("@Extra no es un parámetro del procedimiento orvGetVersion.");
        QTest::newRow("parametro repetido") << QStringLiteral("Exec orvGetMenu @Opcion='A', @opcion='B', @IdModulo='VJ'") << 8143L << QString();
        QTest::newRow("opcion desconocida") << QStringLiteral("Exec orvSetMenu @Opcion='C', @IdTabla=1") << 50000L << QStringLiteral("La opcion 'C' no es valida para orvSetMenu.");
        // Option values are not trimmed: ' a' is refused as written, while whole-number text such
        // as ' 7 ' is accepted.
        QTest::newRow("opcion con blanco delante") << QStringLiteral("Exec orvGetMenu @Opcion=' a', @IdModulo='VJ'") << 50000L << QStringLiteral("La opcion ' a' no es valida para orvGetMenu.");
        // Quoted '1.5' is refused with 8114 for a whole-number parameter, although the unquoted
        // 7.9 is cut to 7.
        QTest::newRow("texto decimal por entero") << QStringLiteral("Exec orvSetMenu @Opcion='B', @IdTabla='1.5'") << 8114L << QString();
        QTest::newRow("texto por numero") << QStringLiteral("Exec orvSetMenu @Opcion='B', @IdTabla='1 OR 1=1'") << 8114L << QStringLiteral("Error al convertir el tipo de datos varchar a int.");
        QTest::newRow("texto NULL por numero") << QStringLiteral("Exec orvSetMenu @Opcion='B', @IdTabla='NULL'") << 8114L << QString();
    }
    // Runs the statement and expects the row's error number, plus its text when the row gives one.
    // The Usuarios and Favoritos counts must then still be the fresh environment's 6 and 1, so no
    // refused statement, such as the DROP after a semicolon, changed anything.
    void rechazos()
    {
        QFETCH(QString, sentencia);
        QFETCH(long, numero);
        QFETCH(QString, mensaje);
        QString descripcion;
        // The number raised inside the lambda is compared; descripcion receives its text, which is
        // compared only when the row gives one.
        QCOMPARE(numeroError([&] { Consultar(sentencia); }, &descripcion), numero);
        if (!mensaje.isEmpty())
            QCOMPARE(descripcion, mensaje);
        QCOMPARE(m_entorno->valorSql(QStringLiteral("SELECT count(*) FROM Usuarios")), QStringLiteral("6"));
        QCOMPARE(m_entorno->valorSql(QStringLiteral("SELECT count(*) FROM Favoritos")), QStringLiteral("1"));
    }

private:
    // One environment per row, created in init and destroyed in cleanup.
    std::unique_ptr<EntornoDatos> m_entorno;
};

QTEST_MAIN(TstSentencias)
#include "tst_sentencias.moc"
