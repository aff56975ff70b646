// The client half of SQL Server: the program's ODBC connection through the
// FreeTDS driver against the embedded database behind its TDS front
// (tests/support/FrenteTds): the login as SQL Server answers it, every
// column type the scripts use, streamed reads in blocks and row by row,
// errors, messages, cancels and the link's faults.

#include "Contrato.h"
#include "support/Entorno.h"
#include "support/FrenteTds.h"
#include "support/Recolector.h"

#include "data/Ajustes.h"
#include "data/Conexion.h"
#include "data/ErrorBd.h"
#include "data/OdbcConexion.h"

#include <QElapsedTimer>
#include <QtTest>

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <atomic>
#include <memory>

// These enums are QFETCH columns of the data tables, which needs them registered as metatypes.
Q_DECLARE_METATYPE(FrenteTds::Tipo)
Q_DECLARE_METATYPE(FrenteTds::Falla)
Q_DECLARE_METATYPE(FrenteTds::Momento)

// The program's calls of two driver-manager functions pass through here
// first (the executable's own definition wins over the library's): the
// fetches are counted, the rows each one brought are noted, and a driver
// that refuses a row array can be played.
namespace {
// Counts every SQLFetch, including the last call that finds no more rows.
std::atomic<int> g_lecturas{0};       // SQLFetch calls
// Largest number of rows reported in one successful SQLFetch. A fetch without a fetched-rows
// pointer counts as 1.
std::atomic<qulonglong> g_mayorBloque{0}; // most rows one SQLFetch brought
// When set, any request for a row array larger than 1 fails without reaching the driver.
std::atomic<bool> g_rechazarArreglo{false};
std::atomic<qulonglong> g_arregloPropio{0}; // > 0: the driver takes this many rows instead (01S02)
// Rows-fetched pointer the program last gave the statement. It is read after each fetch to learn
// how many rows that fetch brought.
SQLULEN *g_obtenidas = nullptr;

// Clears the counts and forgets the rows-fetched pointer. Called before a streamed read, so that
// only that read's fetches are measured.
void reiniciarCuentas()
{
    g_lecturas = 0;
    g_mayorBloque = 0;
    g_obtenidas = nullptr;
}
} // namespace

// Requests for a row array of 1 pass straight through. Turning the array back off is never
// refused, so the row-by-row fallback can still be set.
extern "C" SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT st, SQLINTEGER atributo, SQLPOINTER valor, SQLINTEGER largo)
{
    using Funcion = SQLRETURN(SQL_API *)(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    // RTLD_NEXT finds the next definition after this executable, which is the driver manager's.
    // The static local looks it up only once.
    static const auto real = reinterpret_cast<Funcion>(dlsym(RTLD_NEXT, "SQLSetStmtAttrW"));
    if (atributo == SQL_ATTR_ROW_ARRAY_SIZE && reinterpret_cast<SQLULEN>(valor) > 1) {
        if (g_rechazarArreglo)
            return SQL_ERROR;
        // The driver is given g_arregloPropio rows instead of the size asked for. Success becomes
        // SQL_SUCCESS_WITH_INFO, the answer for a changed option value, so the program must read
        // back the size actually used.
        if (g_arregloPropio > 0) {
            const SQLRETURN rc = real(st, atributo, reinterpret_cast<SQLPOINTER>(SQLULEN(g_arregloPropio)), largo);
            return SQL_SUCCEEDED(rc) ? SQL_SUCCESS_WITH_INFO : rc;
        }
    }
    // The pointer is noted before the call goes on, whatever the driver answers.
    if (atributo == SQL_ATTR_ROWS_FETCHED_PTR)
        g_obtenidas = static_cast<SQLULEN *>(valor);
    return real(st, atributo, valor, largo);
}

extern "C" SQLRETURN SQL_API SQLFetch(SQLHSTMT st)
{
    using Funcion = SQLRETURN(SQL_API *)(SQLHSTMT);
    static const auto real = reinterpret_cast<Funcion>(dlsym(RTLD_NEXT, "SQLFetch"));
    // The real fetch runs first; the count and the block size are taken from its result.
    const SQLRETURN rc = real(st);
    ++g_lecturas;
    if (SQL_SUCCEEDED(rc)) {
        // The driver has just written the number of rows fetched through g_obtenidas, so this is
        // the size of the block just brought.
        const qulonglong filas = g_obtenidas ? qulonglong(*g_obtenidas) : 1;
        if (filas > g_mayorBloque)
            g_mayorBloque = filas;
    }
    return rc;
}

namespace {

using Tipo = FrenteTds::Tipo;

// Opens a link to the front through its server name. A 10-second login timeout bounds a login that
// hangs. tiempoComando 0 leaves the command time unset, and the fallas test passes 1.
std::unique_ptr<OdbcConexion> abrir(const FrenteTds &frente, int tiempoComando = 0)
{
    auto c = std::make_unique<OdbcConexion>();
    OpcionesConexion op;
    op.tiempoConexion = 10;
    op.tiempoComando = tiempoComando;
    c->abrir(CadenaConexionPara(frente.servidor()), op);
    return c;
}

// Streams a statement and checks that it gives the texts of the same answer read whole.
void compararLeida(OdbcConexion &c, const QString &sentencia, const Resultado &entera)
{
    // The streamed read is collected into a Resultado of its own, so it can be compared cell by
    // cell with the whole read.
    Recolector leida;
    c.leer(sentencia, leida);
    QCOMPARE(leida.respuesta.columnas(), entera.columnas());
    QCOMPARE(leida.respuesta.filas(), entera.filas());
    for (qsizetype f = 0; f < entera.filas(); ++f)
        for (int col = 0; col < entera.columnas().size(); ++col) {
            // NULL is compared on its own, since a NULL and an empty text could give the same
            // text.
            QCOMPARE(leida.respuesta.valor(f, col).isNull(), entera.valor(f, col).isNull());
            QCOMPARE(Resultado::aTexto(leida.respuesta.valor(f, col)), Resultado::aTexto(entera.valor(f, col)));
        }
}

} // namespace

class TstFrenteTds : public QObject
{
    Q_OBJECT

private slots:
    // Set once, before any test opens a link.
    void initTestCase() { qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS"); }
    // Each test gets a fresh database environment, and the driver play is switched off. Counts or
    // a refused array left by a failed test cannot reach the next one.
    void init()
    {
        m_entorno = std::make_unique<EntornoDatos>();
        reiniciarCuentas();
        g_rechazarArreglo = false;
        g_arregloPropio = 0;
    }
    // Releases the environment after every test, so each test starts from a newly built one.
    void cleanup() { m_entorno.reset(); }

    // The login goes through as against SQL Server (its messages and
    // changes taken in stride); every link logs in once; the front sees
    // links close; a login it does not accept is refused as SQL Server does.
    void login()
    {
        FrenteTds frente(m_entorno->cadenaConexion(), Ajustes::usuarioBd(), Ajustes::claveBd());
        {
            auto a = abrir(frente);
            auto b = abrir(frente);
            // The front counts one login per link opened, here two.
            QCOMPARE(frente.logins(), 2);
            QCOMPARE(frente.enlacesAbiertos(), 2);
            QCOMPARE(a->ejecutar(QStringLiteral("SELECT VJVER FROM SYSDATA")).texto(0, QStringLiteral("VJVER")),
                     QStringLiteral("1.0.0.001"));
            QCOMPARE(b->ejecutar(QStringLiteral("Exec orvGetVersion @IdModulo='VJ', @Version='1.0.0.001'"))
                         .entero(0, QStringLiteral("Timer")),
                     60000);
        }
        // The links are only closed by this call, after a and b are gone. The front learns of the
        // close from its side of the socket, so QTRY_COMPARE waits for it.
        Odbc::cerrarEnlacesGuardados(); // the links kept for the next operation log out
        QTRY_COMPARE(frente.enlacesAbiertos(), 0);
        // Closing links adds no logins, so the count stays at 2.
        QCOMPARE(frente.logins(), 2);
        // the statements reach the server as written, and nothing else does
        QCOMPARE(frente.lotes(), (QStringList{QStringLiteral("SELECT VJVER FROM SYSDATA"),
                                              QStringLiteral("Exec orvGetVersion @IdModulo='VJ', @Version='1.0.0.001'")}));

        // Same user, different password, on a second front.
        FrenteTds otraClave(m_entorno->cadenaConexion(), Ajustes::usuarioBd(), QStringLiteral("otra"));
        try {
            abrir(otraClave);
            QFAIL("a login with another password was taken");
        } catch (const ErrorBd &e) {
            QCOMPARE(e.clase(), ErrorBd::Clase::Login);
            // 18456 is SQL Server's number for a failed login. The test expects that number and
            // the Login class on the client side.
            QCOMPARE(e.numero(), 18456L);
        }
        // A refused login is not counted.
        QCOMPARE(otraClave.logins(), 0);
    }

    // Each SQL Server type the scripts use reaches the program as the value
    // SQL Server's own answer gives, read whole and streamed, NULL included.
    void tipos_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<int>("clase"); // QMetaType of the value read
        QTest::addColumn<QString>("texto");

        // T builds a nullable type. Rows with NOT NULL call Tipo::de with false themselves.
        const auto T = [](Tipo::Clase c, int largo = 0) { return Tipo::de(c, largo); };
        // INT holds its largest value, 2147483647, and arrives as a 64-bit integer.
        QTest::newRow("INT") << T(Tipo::Int) << QVariant(qint64(2147483647)) << int(QMetaType::LongLong)
                             << QStringLiteral("2147483647");
        QTest::newRow("INT NOT NULL") << Tipo::de(Tipo::Int, 0, false) << QVariant(qint64(-5))
                                      << int(QMetaType::LongLong) << QStringLiteral("-5");
        QTest::newRow("SMALLINT") << T(Tipo::SmallInt) << QVariant(qint64(-32768)) << int(QMetaType::LongLong)
                                  << QStringLiteral("-32768");
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. The text matches only
        // if the value is read as an integer.
        QTest::newRow("BIGINT") << T(Tipo::BigInt) << QVariant(qint64(9007199254740993LL)) << int(QMetaType::LongLong)
                                << QStringLiteral("9007199254740993");
        QTest::newRow("BIT") << T(Tipo::Bit) << QVariant(true) << int(QMetaType::Bool) << QStringLiteral("1");
        QTest::newRow("BIT NOT NULL falso") << Tipo::de(Tipo::Bit, 0, false) << QVariant(false) << int(QMetaType::Bool)
                                            << QStringLiteral("0");
        QTest::newRow("DECIMAL(18,4)") << Tipo::decimal(18, 4) << QVariant(1234.5678) << int(QMetaType::Double)
                                       << QStringLiteral("1234.5678");
        QTest::newRow("DECIMAL(12,4) negativo") << Tipo::decimal(12, 4) << QVariant(-0.5) << int(QMetaType::Double)
                                                << QStringLiteral("-0.5");
        QTest::newRow("DECIMAL(5,2)") << Tipo::decimal(5, 2) << QVariant(999.99) << int(QMetaType::Double)
                                      << QStringLiteral("999.99");
        // The front is given the text "30" for a DECIMAL column. The program must still read a
        // double.
        QTest::newRow("DECIMAL(18,4) de un texto") << Tipo::decimal(18, 4) << QVariant(QStringLiteral("30"))
                                                   << int(QMetaType::Double) << QStringLiteral("30");
        QTest::newRow("FLOAT") << T(Tipo::Float) << QVariant(2.5) << int(QMetaType::Double) << QStringLiteral("2.5");
        QTest::newRow("DATETIME") << T(Tipo::DateTime) << QVariant(QStringLiteral("2024-02-29 13:45:07"))
                                  << int(QMetaType::QDateTime) << QStringLiteral("2024-02-29 13:45:07");
        QTest::newRow("DATETIME NOT NULL") << Tipo::de(Tipo::DateTime, 0, false)
                                           << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)))
                                           << int(QMetaType::QDateTime) << QStringLiteral("1999-12-31 23:59:59");
        // CHAR(5) pads "AB" with three spaces to its full length.
        QTest::newRow("CHAR(5) se rellena") << T(Tipo::Char, 5) << QVariant(QStringLiteral("AB"))
                                            << int(QMetaType::QString) << QStringLiteral("AB   ");
        QTest::newRow("VARCHAR(20) con acentos") << T(Tipo::VarChar, 20) << QVariant(QStringLiteral("Peñón Ávila"))
                                                 << int(QMetaType::QString) << QStringLiteral("Peñón Ávila");
        QTest::newRow("VARCHAR(MAX)") << T(Tipo::VarChar, Tipo::Max)
                                      << QVariant(QStringLiteral("Año ").repeated(5000)) << int(QMetaType::QString)
                                      << QStringLiteral("Año ").repeated(5000);
        // The emoji needs a surrogate pair in UTF-16. This row checks that NVARCHAR passes such
        // characters whole.
        QTest::newRow("NVARCHAR(50)") << T(Tipo::NVarChar, 50) << QVariant(QStringLiteral("Ñandú € 😀"))
                                      << int(QMetaType::QString) << QStringLiteral("Ñandú € 😀");
        QTest::newRow("NVARCHAR(4000) lleno") << T(Tipo::NVarChar, 4000) << QVariant(QStringLiteral("ñ").repeated(4000))
                                              << int(QMetaType::QString) << QStringLiteral("ñ").repeated(4000);
        QTest::newRow("NVARCHAR(MAX)") << T(Tipo::NVarChar, Tipo::Max)
                                       << QVariant(QStringLiteral("Ubicación 😀 ").repeated(3000))
                                       << int(QMetaType::QString) << QStringLiteral("Ubicación 😀 ").repeated(3000);
        QTest::newRow("NVARCHAR(MAX) vacio") << T(Tipo::NVarChar, Tipo::Max) << QVariant(QStringLiteral(""))
                                             << int(QMetaType::QString) << QString();
        // 100000 bytes that repeat every 256, so every byte value appears. The bytes are also
        // compared directly, because their text through fromUtf8 need not keep them.
        QByteArray bytes(100000, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
        QTest::newRow("VARBINARY(MAX)") << T(Tipo::VarBinary, Tipo::Max) << QVariant(bytes)
                                        << int(QMetaType::QByteArray) << QString::fromUtf8(bytes);
    }
    void tipos()
    {
        QFETCH(Tipo, tipo);
        QFETCH(QVariant, valor);
        QFETCH(int, clase);
        QFETCH(QString, texto);
        FrenteTds frente(m_entorno->cadenaConexion());
        // A second INT column, n, marks each row. This shows the rows stay in order and that a
        // long or NULL value does not disturb the next column.
        const QList<FrenteTds::Columna> cols{{QStringLiteral("v"), tipo}, {QStringLiteral("n"), Tipo::de(Tipo::Int)}};
        frente.responderCon([&](const QString &sql) -> std::optional<FrenteTds::Respuesta> {
            if (!sql.contains(QLatin1String("FROM Prueba")))
                return std::nullopt;
            FrenteTds::Respuesta r;
            r.columnas = cols;
            // Rows 1 and 3 carry the value. Row 2 carries NULL when the type allows it, otherwise
            // the value again.
            r.filas = {{valor, 1}, {tipo.nulos ? QVariant() : valor, 2}, {valor, 3}};
            return r;
        });
        auto c = abrir(frente);
        const QString sentencia = QStringLiteral("SELECT v, n FROM Prueba");
        const Resultado r = c->ejecutar(sentencia);
        QCOMPARE(r.filas(), qsizetype(3));
        QCOMPARE(r.valor(0, 0).typeId(), clase);
        QCOMPARE(Resultado::aTexto(r.valor(0, 0)), texto);
        // For bytes the text check alone could pass for different bytes, so the arrays are
        // compared directly.
        if (clase == QMetaType::QByteArray)
            QCOMPARE(r.valor(0, 0).toByteArray(), valor.toByteArray());
        QCOMPARE(r.valor(1, 0).isNull(), tipo.nulos);
        QCOMPARE(Resultado::aTexto(r.valor(2, 0)), texto);
        // The last row's marker must be 3, so no row was lost or duplicated.
        QCOMPARE(r.entero(2, QStringLiteral("n")), 3);
        compararLeida(*c, sentencia, r);
    }

    // Rows holding several NULLs go as NBCROW (only the values present).
    void filasConNulos()
    {
        FrenteTds frente(m_entorno->cadenaConexion());
        auto c = abrir(frente);
        // SYSDATA's LOGO and a row of the catalogue's editor without changes.
        Resultado r = c->ejecutar(QStringLiteral("SELECT * FROM SYSDATA"));
        QCOMPARE(filasDe(r), (Filas{{QStringLiteral("Distribuidora Tarvix, S.A."), QStringLiteral("5"),
                                     QStringLiteral("1"), QString(), QStringLiteral("1.0.0.001")}}));
        QVERIFY(r.esNulo(0, QStringLiteral("LOGO")));
        // With IdCliente NULL as well, the row now holds two NULLs.
        m_entorno->sql(QStringLiteral("UPDATE SYSDATA SET IdCliente = NULL"));
        r = c->ejecutar(QStringLiteral("SELECT * FROM SYSDATA"));
        QVERIFY(r.esNulo(0, QStringLiteral("IdCliente")));
        QVERIFY(r.esNulo(0, QStringLiteral("LOGO")));
        QCOMPARE(r.texto(0, QStringLiteral("VJVER")), QStringLiteral("1.0.0.001"));
        // LOGO_INDEX comes after the NULL LOGO and must still hold its own value.
        QCOMPARE(r.entero(0, QStringLiteral("LOGO_INDEX")), 5);
    }

    // The streamed read goes in blocks of rows when every column can be
    // bound and the driver takes a row array; otherwise row by row (long
    // texts, binary and MAX columns, a driver that refuses the array),
    // with the same texts as the answer read whole.
    void lectura_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<int>("arreglo"); // what the driver does with the row array: 0 takes it, -1 refuses it, n takes n rows
        QTest::addColumn<int>("bloque");  // most rows one fetch may bring; 1: row by row
        const QString ubicaciones = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=2");
        // The same procedure, run in three ways: the driver takes the array, refuses it, or takes
        // 7 rows. 1024 is the block size these rows allow a fetch.
        QTest::newRow("ubicaciones en bloques") << ubicaciones << 0 << 1024;
        QTest::newRow("ubicaciones, el controlador rechaza el arreglo") << ubicaciones << -1 << 1;
        QTest::newRow("ubicaciones, el controlador toma 7 filas") << ubicaciones << 7 << 7;
        QTest::newRow("pendientes en bloques (DATETIME, DECIMAL)")
            << QStringLiteral("Exec orvGetWMSPendientes @Opcion='01', @IdUsuario='supervisor', @Tipo='E'") << 0 << 1024;
        // SYSDATA has a VARBINARY(MAX) column, so its rows must come one per fetch.
        QTest::newRow("SYSDATA fila por fila (VARBINARY(MAX))") << QStringLiteral("SELECT * FROM SYSDATA") << 0 << 1;
        QTest::newRow("NVARCHAR(MAX) fila por fila") << QStringLiteral("SELECT * FROM Largos") << 0 << 1;
        // 4001 is one past the 4000 of the next row, which still goes in blocks.
        QTest::newRow("NVARCHAR(4001) fila por fila") << QStringLiteral("SELECT * FROM Anchos") << 0 << 1;
        QTest::newRow("NVARCHAR(4000) en bloques") << QStringLiteral("SELECT * FROM Justos") << 0 << 1024;
    }
    void lectura()
    {
        QFETCH(QString, sentencia);
        QFETCH(int, arreglo);
        QFETCH(int, bloque);
        FrenteTds frente(m_entorno->cadenaConexion());
        frente.responderCon([](const QString &sql) -> std::optional<FrenteTds::Respuesta> {
            // The front answers only the three test tables. Every other statement returns nullopt
            // and is left to the database behind it.
            int largo = 0;
            if (sql.contains(QLatin1String("FROM Largos")))
                largo = Tipo::Max;
            else if (sql.contains(QLatin1String("FROM Anchos")))
                largo = 4001;
            else if (sql.contains(QLatin1String("FROM Justos")))
                largo = 4000;
            else
                return std::nullopt;
            FrenteTds::Respuesta r;
            r.columnas = {{QStringLiteral("Id"), Tipo::de(Tipo::Int)}, {QStringLiteral("Texto"), Tipo::de(Tipo::NVarChar, largo)}};
            // 1500 rows. Every ninth row, from row 4 on, has a NULL text. The texts grow up to 40
            // repetitions, giving both short and long values.
            for (int i = 0; i < 1500; ++i)
                r.filas << QVariantList{i, i % 9 == 4 ? QVariant() : QVariant(QStringLiteral("Línea %1 ñ ").arg(i).repeated(1 + i % 40))};
            return r;
        });
        auto c = abrir(frente);
        // The whole read runs before the counts are cleared, so its fetches are not counted.
        const Resultado entera = c->ejecutar(sentencia);
        QVERIFY(entera.filas() > 0);
        reiniciarCuentas();
        // Only the streamed read below runs under the driver play. It is switched off again before
        // anything else can run.
        g_rechazarArreglo = arreglo < 0;
        g_arregloPropio = qulonglong(qMax(arreglo, 0));
        compararLeida(*c, sentencia, entera);
        g_rechazarArreglo = false;
        g_arregloPropio = 0;
        // With blocks of mayor rows, the fetches are the blocks rounded up plus one final call
        // that finds no rows. Example: 160 rows taken 7 at a time give 23 blocks and 24 fetches.
        if (bloque > 1) {
            const qulonglong mayor = g_mayorBloque;
            QVERIFY2(mayor > 1 && mayor <= qulonglong(bloque), qPrintable(QString::number(mayor)));
            // A driver that takes n rows limits the block to n, or to the whole answer when that
            // has fewer rows.
            if (arreglo > 0)
                QCOMPARE(mayor, qMin(qulonglong(arreglo), qulonglong(entera.filas())));
            QCOMPARE(qsizetype(g_lecturas.load()), (entera.filas() + qsizetype(mayor) - 1) / qsizetype(mayor) + 1);
        } else {
            // Row by row, each fetch brings one row, so 1500 rows take 1501 fetches.
            QCOMPARE(g_mayorBloque.load(), 1ull);
            QCOMPARE(qsizetype(g_lecturas.load()), entera.filas() + 1);
        }
    }

    // The engine's refusals reach the program as ERROR tokens with SQL
    // Server's number and the engine's text; the link stays usable.
    void errores_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<long>("numero");
        QTest::addColumn<ErrorBd::Clase>("clase");
        QTest::addColumn<QString>("texto");
        // 2812 is SQL Server's number for an unknown stored procedure. Its text is given here
        // because the front must pass the engine's text on unchanged.
        QTest::newRow("procedimiento desconocido") << QStringLiteral("Exec orvNoExiste @Opcion='01'") << 2812L
                                                   << ErrorBd::Clase::ProcedimientoInexistente
                                                   << QStringLiteral("No se encontró el procedimiento almacenado 'orvNoExiste'.");
        // An empty text means only the number and the class are checked. Whatever text the engine
        // gives becomes the expected one.
        QTest::newRow("sintaxis") << QStringLiteral("Exec orvGetMenu @Opcion = 'A' @IdModulo = 'VJ'") << 102L
                                  << ErrorBd::Clase::Sintaxis << QString();
        QTest::newRow("falta parametro") << QStringLiteral("Exec orvGetMenu @IdModulo = 'VJ'") << 201L
                                         << ErrorBd::Clase::General << QString();
        QTest::newRow("opcion desconocida") << QStringLiteral("Exec orvGetMenu @Opcion = 'Z', @IdModulo = 'VJ'")
                                            << 50000L << ErrorBd::Clase::Procedimiento << QString();
        QTest::newRow("texto por numero") << QStringLiteral("Exec orvSetMenu @Opcion='B', @IdTabla='uno'") << 8114L
                                          << ErrorBd::Clase::General << QString();
    }
    void errores()
    {
        QFETCH(QString, sentencia);
        QFETCH(long, numero);
        QFETCH(ErrorBd::Clase, clase);
        QFETCH(QString, texto);
        FrenteTds frente(m_entorno->cadenaConexion());
        auto c = abrir(frente);
        // the engine's own text, as it gives it directly
        auto directa = CrearConexionEmbebida();
        directa->abrir(m_entorno->cadenaConexion(), OpcionesConexion{});
        QString esperado;
        // The direct run must already fail with the expected number, and its text is kept in
        // esperado.
        QCOMPARE(numeroError([&] { directa->ejecutar(sentencia); }, &esperado), numero);
        if (!texto.isEmpty())
            QCOMPARE(esperado, texto);
        try {
            c->ejecutar(sentencia);
            QFAIL("no error");
        } catch (const ErrorBd &e) {
            QCOMPARE(e.numero(), numero);
            QCOMPARE(e.clase(), clase);
            QCOMPARE(e.descripcion(), esperado);
        }
        // After the error, the same link still answers a plain query.
        QCOMPARE(c->ejecutar(QStringLiteral("SELECT VJVER FROM SYSDATA")).filas(), qsizetype(1));
    }

    // Messages (PRINT, informational tokens before the rows) are not errors
    // and do not hide the rows; the session's own statements are answered.
    void avisos()
    {
        FrenteTds frente(m_entorno->cadenaConexion());
        frente.responderCon([](const QString &sql) -> std::optional<FrenteTds::Respuesta> {
            if (!sql.contains(QLatin1String("FROM Avisos")))
                return std::nullopt;
            FrenteTds::Respuesta r;
            r.avisos = {QStringLiteral("Aviso uno"), QStringLiteral("Aviso dos")};
            r.columnas = {{QStringLiteral("v"), Tipo::de(Tipo::NVarChar, 10)}};
            r.filas = {{QStringLiteral("fila")}};
            return r;
        });
        auto c = abrir(frente);
        // a session's own questions, as a driver or a pool asks them
        QCOMPARE(Resultado::aTexto(c->ejecutar(QStringLiteral("SELECT 1")).valor(0, 0)), QStringLiteral("1"));
        QCOMPARE(Resultado::aTexto(c->ejecutar(QStringLiteral("select @@trancount")).valor(0, 0)), QStringLiteral("0"));
        // Statements that return no columns must give an empty answer, not an error.
        QVERIFY(!c->ejecutar(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION")).tieneColumnas());
        QVERIFY(!c->ejecutar(QStringLiteral("SET LOCK_TIMEOUT 5000")).tieneColumnas());
        // A PRINT returns only a message. It must not be taken for an error or for an answer with
        // columns.
        const Resultado p = c->ejecutar(QStringLiteral("PRINT 'Hola desde el servidor'"));
        QVERIFY(!p.tieneColumnas());
        const Resultado r = c->ejecutar(QStringLiteral("SELECT v FROM Avisos"));
        QCOMPARE(filasDe(r), (Filas{{QStringLiteral("fila")}}));
        // The messages come before the rows. The streamed read must get past them to the same
        // single row.
        compararLeida(*c, QStringLiteral("SELECT v FROM Avisos"), r);
    }

    // Scripted faults of the link: the statement fails (it never passes
    // for a success), the front keeps serving new links, and after a stall
    // the client's cancel is answered so the same link carries on.
    void fallas_data()
    {
        QTest::addColumn<FrenteTds::Falla>("falla");
        QTest::addColumn<FrenteTds::Momento>("momento");
        using F = FrenteTds::Falla;
        using M = FrenteTds::Momento;
        const struct
        {
            const char *nombre;
            F falla;
        } fallas[] = {{"cierre", F::Cerrar}, {"reinicio", F::Reiniciar}, {"silencio", F::Detener}};
        const struct
        {
            const char *nombre;
            M momento;
        } momentos[] = {{"al inicio", M::AlInicio}, {"entre filas", M::EnFilas}, {"antes del final", M::AntesDelFinal}};
        // Every fault at every moment: 3 × 3 = 9 rows.
        for (const auto &f : fallas)
            for (const auto &m : momentos)
                QTest::addRow("%s %s", f.nombre, m.nombre) << f.falla << m.momento;
    }
    void fallas()
    {
        QFETCH(FrenteTds::Falla, falla);
        QFETCH(FrenteTds::Momento, momento);
        FrenteTds frente(m_entorno->cadenaConexion());
        const QString lista = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=2");
        // The fault is tied to statements containing @Opcion='11', so the list statement is the
        // one that breaks.
        frente.programarFalla(QStringLiteral("@Opcion='11'"), falla, momento);
        // A 1-second command time lets a stalled answer end as a timeout within the limit checked
        // below.
        auto c = abrir(frente, 1);
        QElapsedTimer reloj;
        reloj.start();
        try {
            c->ejecutar(lista);
            QFAIL("a broken answer passed for a whole one");
        } catch (const ErrorBd &e) {
            // Only a stall has a fixed class. A closed or reset link may fail with another class,
            // but it must still fail.
            if (falla == FrenteTds::Falla::Detener) {
                QCOMPARE(e.clase(), ErrorBd::Clase::TiempoAgotado);
            }
        }
        // 8000 ms bounds the wait, so a stall cannot hang until some later timeout.
        QVERIFY(reloj.elapsed() < 8000);
        if (falla == FrenteTds::Falla::Detener) {
            // the cancel was answered: the same link carries the next statement
            QCOMPARE(c->ejecutar(lista).filas(), qsizetype(160));
        }
        // The broken link is dropped before a new one is opened. The front must accept new links
        // after any of the faults.
        c.reset();
        auto otra = abrir(frente);
        QCOMPARE(otra->ejecutar(lista).filas(), qsizetype(160));
    }

    // The type a column of an answer goes with is the one the SQL Server
    // scripts give it, the procedure's own before the table's.
    void tiposDeScripts_data()
    {
        QTest::addColumn<QString>("procedimiento");
        QTest::addColumn<QString>("opcion");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("tipo");
        const auto s = [](const char *t) { return QString::fromLatin1(t); };
        QTest::newRow("estado de almacen") << s("orvGetWMSAlmacenes") << s("01") << s("Estado") << s("CHAR(1)");
        // The same column name, Estado, has one type in option '01' and another in option '11'.
        // The lookup goes by procedure and option before the column name.
        QTest::newRow("estado de ubicacion") << s("orvGetWMSAlmacenes") << s("11") << s("Estado") << s("INT");
        QTest::newRow("tipo de rack en la lista") << s("orvGetWmsAlmacenes") << s("06") << s("Tipo") << s("NVARCHAR(100)");
        // The procedure and column names appear here in mixed case, and they still find the
        // script's type.
        QTest::newRow("tipo de ubicacion") << s("orvgetwmsalmacenes") << s("09") << s("TIPO") << s("INT");
        QTest::newRow("cantidad") << s("orvGetWMSPendientes") << s("02") << s("Cantidad") << s("DECIMAL(18,4)");
        QTest::newRow("alto") << s("orvGetWMSAlmacenes") << s("06") << s("Alto") << s("FLOAT");
        QTest::newRow("fecha") << s("orvGetWMSPendientes") << s("01") << s("Fecha") << s("DATETIME");
        QTest::newRow("permiso") << s("orvPermisos") << s("") << s("ERROR") << s("INT");
        QTest::newRow("mensaje") << s("orvSetWmsAlmacenes") << s("01") << s("Error") << s("NVARCHAR(4000)");
        // With no procedure or option, the lookup uses the table's columns.
        QTest::newRow("logo") << s("") << s("") << s("LOGO") << s("VARBINARY(MAX)");
        QTest::newRow("version") << s("") << s("") << s("VJVER") << s("VARCHAR(20)");
        QTest::newRow("indice del logo") << s("") << s("") << s("LOGO_INDEX") << s("SMALLINT");
        // A column the scripts do not name gives no type. The test compares an empty name.
        QTest::newRow("desconocida") << s("orvGetMenu") << s("A") << s("Otra") << s("");
    }
    void tiposDeScripts()
    {
        QFETCH(QString, procedimiento);
        QFETCH(QString, opcion);
        QFETCH(QString, columna);
        QFETCH(QString, tipo);
        const auto t = FrenteTds::tipoDeColumna(procedimiento, opcion, columna);
        QCOMPARE(t ? t->nombre() : QString(), tipo);
    }

private:
    // Rebuilt in init and released in cleanup for each test function.
    std::unique_ptr<EntornoDatos> m_entorno;
};

QTEST_GUILESS_MAIN(TstFrenteTds)
#include "tst_frente_tds.moc"
