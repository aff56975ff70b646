#include "ServidorTds.h"

#include "support/Recolector.h"

#include "data/Conexion.h"
#include "data/ErrorBd.h"
#include "data/OdbcConexion.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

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
        qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS");
        auto c = std::make_unique<OdbcConexion>();
        OpcionesConexion op;
        op.tiempoConexion = 10;
        op.tiempoComando = tiempoComando;
        try {
            c->abrir(QStringLiteral("Provider=SQLOLEDB.1;Password=") + clave
                         + QStringLiteral(";Persist Security Info=True;User ID=orv;Initial Catalog=TarvixOne;"
                                          "Data Source=127.0.0.1,%1;Network Library=dbmssocn")
                               .arg(servidor.puerto()),
                     op);
        } catch (...) {
            qunsetenv("TARVIXWMS_ODBC_DRIVER");
            throw;
        }
        qunsetenv("TARVIXWMS_ODBC_DRIVER");
        return c;
    }

private slots:
    // The login's user, password and catalog reach the server as written,
    // whatever characters the password holds.
    void login_data()
    {
        QTest::addColumn<QString>("enCadena"); // the password as the connection string holds it
        QTest::addColumn<QString>("clave");    // the password the server must receive
        QTest::newRow("simple") << QStringLiteral("Clave*9") << QStringLiteral("Clave*9");
        QTest::newRow("historica") << QStringLiteral("*~247581") << QStringLiteral("*~247581");
        QTest::newRow("entre comillas con ; y }") << QStringLiteral("\"a;b}c\"") << QStringLiteral("a;b}c");
        QTest::newRow("sin comillas con ;") << QStringLiteral("x;y}z") << QStringLiteral("x;y}z");
        QTest::newRow("llave y espacio") << QStringLiteral("\"{abre = cierra} \"") << QStringLiteral("{abre = cierra} ");
        QTest::newRow("} en medio") << QStringLiteral("a}b}}c") << QStringLiteral("a}b}}c");
        QTest::newRow("acentos") << QStringLiteral("contraseña€") << QStringLiteral("contraseña€");
    }
    void login()
    {
        QFETCH(QString, enCadena);
        QFETCH(QString, clave);
        ServidorTds servidor([](const QString &) -> QByteArray { return tds::done(0); });
        auto c = abrirTds(servidor, 0, enCadena);
        QVERIFY(c->abierta());
        QCOMPARE(servidor.login().usuario, QStringLiteral("orv"));
        QCOMPARE(servidor.login().clave, clave);
        QCOMPARE(servidor.login().base, QStringLiteral("TarvixOne"));
    }

    // Every kind of value, text beyond Latin-1 both ways through the wide calls.
    void valores()
    {
        const QList<QPair<char, QString>> cols{{'i', QStringLiteral("Id")},   {'t', QStringLiteral("Nombre")},
                                               {'f', QStringLiteral("Precio")}, {'b', QStringLiteral("Foto")},
                                               {'d', QStringLiteral("Alta")}};
        const QDateTime alta(QDate(2024, 2, 29), QTime(13, 45, 7));
        ServidorTds servidor([&](const QString &sql) -> QByteArray {
            if (!sql.contains(QLatin1String("FROM Tipos")))
                return tds::done(0);
            return tds::columnas(cols)
                   + tds::fila(cols, {qint64(9007199254740993LL), QStringLiteral("Ñandú € 😀"), 2.5,
                                      QByteArray("\x00\xff\x10", 3), alta})
                   + tds::fila(cols, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()})
                   + tds::fila(cols, {qint64(-7), QString(), -0.125, QByteArray(), alta})
                   + tds::done(tds::ConCuenta, 3);
        });
        auto c = abrirTds(servidor);
        const QString sentencia = QStringLiteral("SELECT * FROM Tipos WHERE Nombre = N'Ñandú € 😀'");
        const Resultado r = c->ejecutar(sentencia);
        QVERIFY(servidor.recibidas().contains(sentencia));

        QCOMPARE(r.columnas(), (QStringList{QStringLiteral("Id"), QStringLiteral("Nombre"), QStringLiteral("Precio"),
                                            QStringLiteral("Foto"), QStringLiteral("Alta")}));
        QCOMPARE(r.filas(), qsizetype(3));
        QCOMPARE(r.valor(0, QStringLiteral("id")).metaType().id(), QMetaType::LongLong);
        QCOMPARE(r.valor(0, QStringLiteral("id")).toLongLong(), Q_INT64_C(9007199254740993));
        QCOMPARE(r.valor(0, QStringLiteral("NOMBRE")).toString(), QStringLiteral("Ñandú € 😀"));
        QCOMPARE(r.valor(0, QStringLiteral("precio")).metaType().id(), QMetaType::Double);
        QCOMPARE(r.valor(0, QStringLiteral("precio")).toDouble(), 2.5);
        QCOMPARE(r.valor(0, QStringLiteral("foto")).toByteArray(), QByteArray("\x00\xff\x10", 3));
        QCOMPARE(r.valor(0, QStringLiteral("alta")).toDateTime(), alta);
        for (const QString &col : r.columnas())
            QVERIFY2(r.esNulo(1, col), qPrintable(col));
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
        QTest::newRow("en bloques") << "itfd" << 2500;
        QTest::newRow("en bloques, sin filas") << "itfd" << 0;
        QTest::newRow("fila por fila (binario)") << "itb" << 300;
    }
    void lectura()
    {
        QFETCH(QString, tipos);
        QFETCH(int, filas);
        QList<QPair<char, QString>> cols;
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
                    const bool nulo = f % 7 == 3;
                    switch (tipo) {
                    case 'i': v << (nulo ? QVariant() : QVariant(qint64(f) * 1000003 - 5)); break;
                    case 't': v << (nulo ? QVariant() : QVariant(QStringLiteral("Ubicación %1 Ñ 😀").arg(f).repeated(1 + f % 3))); break;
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
        const Resultado entera = c->ejecutar(sentencia);
        Recolector leida;
        c->leer(sentencia, leida);
        QCOMPARE(leida.columnasRecibidas, 1);
        QCOMPARE(leida.respuesta.columnas(), entera.columnas());
        QCOMPARE(leida.respuesta.filas(), qsizetype(filas));
        for (qsizetype f = 0; f < entera.filas(); ++f)
            for (int col = 0; col < entera.columnas().size(); ++col) {
                QCOMPARE(leida.respuesta.esNulo(f, entera.columnas()[col]), entera.esNulo(f, entera.columnas()[col]));
                QCOMPARE(leida.respuesta.texto(f, entera.columnas()[col]), entera.texto(f, entera.columnas()[col]));
            }
        // the connection is usable again afterwards
        QCOMPARE(c->ejecutar(sentencia).filas(), qsizetype(filas));
    }

    // Answers of a batch: results without columns skipped, the first with
    // columns read, the rest drained; an error anywhere is an error.
    void respuestas_data()
    {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<long>("numero"); // 0: no error
        QTest::addColumn<ErrorBd::Clase>("clase");
        QTest::addColumn<QString>("texto"); // value of column "v", or the error's text

        const QList<QPair<char, QString>> v{{'t', QStringLiteral("v")}};
        const QList<QPair<char, QString>> w{{'t', QStringLiteral("w")}};
        const auto general = ErrorBd::Clase::General;
        QTest::newRow("cuentas antes de la respuesta")
            << tds::done(tds::ConCuenta | tds::HayMas, 3) + tds::done(tds::ConCuenta | tds::HayMas, 1)
                   + tds::columnas(v) + tds::fila(v, {QStringLiteral("uno")}) + tds::done(tds::ConCuenta, 1)
            << 0L << general << QStringLiteral("uno");
        QTest::newRow("dos respuestas: la primera")
            << tds::columnas(v) + tds::fila(v, {QStringLiteral("uno")}) + tds::done(tds::ConCuenta | tds::HayMas, 1)
                   + tds::columnas(w) + tds::fila(w, {QStringLiteral("dos")}) + tds::done(tds::ConCuenta, 1)
            << 0L << general << QStringLiteral("uno");
        QTest::newRow("error tras las filas")
            << tds::columnas(v) + tds::fila(v, {QStringLiteral("uno")}) + tds::done(tds::ConCuenta | tds::HayMas, 1)
                   + tds::error(50000, 16, QStringLiteral("Stock insuficiente en la bodega 01")) + tds::done(tds::ConError)
            << 50000L << ErrorBd::Clase::Procedimiento << QStringLiteral("Stock insuficiente en la bodega 01");
        QTest::newRow("procedimiento inexistente")
            << tds::error(2812, 16, QStringLiteral("Could not find stored procedure 'orvNoExiste'."))
                   + tds::done(tds::ConError)
            << 2812L << ErrorBd::Clase::ProcedimientoInexistente
            << QStringLiteral("Could not find stored procedure 'orvNoExiste'.");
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
            QVERIFY2(numero == 0, "the error was not reported");
            QCOMPARE(r.filas(), qsizetype(1));
            QCOMPARE(r.texto(0, QStringLiteral("v")), texto);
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

    void tiempoDeSentencia_data()
    {
        // The caller's own limit, else the installation's (default 60 s).
        QTest::addColumn<int>("tiempoComando");
        QTest::addColumn<QByteArray>("ajuste"); // TARVIXWMS_STATEMENT_TIMEOUT; empty: not set
        QTest::addColumn<int>("segundos");
        QTest::newRow("limite del llamador") << 1 << QByteArray() << 1;
        QTest::newRow("sin limite del llamador: el de la instalacion") << 0 << QByteArray("2") << 2;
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
            if (sql.startsWith(QLatin1String("WAITFOR")))
                return QByteArray(); // busy for ever
            return tds::columnas(ok) + tds::fila(ok, {QStringLiteral("sigue")}) + tds::done(tds::ConCuenta, 1);
        });
        auto c = abrirTds(servidor, tiempoComando);
        QElapsedTimer reloj;
        reloj.start();
        try {
            c->ejecutar(QStringLiteral("WAITFOR DELAY '01:00:00'"));
            QFAIL("the statement outlived its time limit");
        } catch (const ErrorBd &e) {
            QCOMPARE(e.clase(), ErrorBd::Clase::TiempoAgotado);
            QCOMPARE(e.numero(), NumeroError::TiempoAgotado);
            QCOMPARE(e.descripcion(),
                     QStringLiteral("Se agotó el tiempo de espera de %1 segundos para la sentencia.").arg(segundos));
        }
        QVERIFY(reloj.elapsed() < (segundos + 5) * 1000);
        QCOMPARE(c->ejecutar(QStringLiteral("SELECT 'sigue'")).texto(0, QStringLiteral("ok")), QStringLiteral("sigue"));
    }

    void loginRechazado()
    {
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
            QVERIFY(!e.descripcion().contains(QLatin1String("orv")));
            QVERIFY(!e.descripcion().contains(QLatin1String("Clave*9")));
        }
    }
};

QTEST_GUILESS_MAIN(TstOdbcTds)
#include "tst_odbc_tds.moc"
