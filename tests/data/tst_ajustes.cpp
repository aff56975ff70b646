/*
 * Tests Ajustes by pointing TARVIXWMS_PROGRAM_DIR at one of two temporary folders. m_a gets a
 * tarvixwms.conf written by each test, while m_b never gets one and so stands for a folder without
 * the file. Tests switch folders and environment variables between calls and compare what Ajustes
 * returns. init clears both environment overrides so that a value left by one test cannot hide the
 * file in the next.
 */
#include "data/Ajustes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// Settings come from the environment first, then from tarvixwms.conf in the
// program's folder, then from their defaults; an edited file is followed
// while the program runs.
class TstAjustes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_a, m_b;

    static void escribir(const QTemporaryDir &d, const QByteArray &texto)
    {
        QFile f(d.filePath(QStringLiteral("tarvixwms.conf")));
        // A failed QVERIFY here returns only from escribir; the calling test keeps running but is
        // marked failed.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    static void carpeta(const QTemporaryDir &d) { qputenv("TARVIXWMS_PROGRAM_DIR", d.path().toLocal8Bit()); }
    // Another folder asked for in between: the file is looked for again.
    void releer()
    {
        carpeta(m_b);
        // The result is dropped; the call is made only so that Ajustes sees a different folder
        // before m_a is set again.
        Ajustes::limiteSentencia();
        carpeta(m_a);
    }

private slots:
    void init()
    {
        qunsetenv("TARVIXWMS_STATEMENT_TIMEOUT");
        qunsetenv("TARVIXWMS_SQL_LOG");
    }
    void cleanupTestCase() { qunsetenv("TARVIXWMS_PROGRAM_DIR"); }

    void deCadaFuente()
    {
        escribir(m_a, "[General]\nStatementTimeout=15\nSqlLog=/tmp/sql.log\n");
        carpeta(m_a);
        QCOMPARE(Ajustes::limiteSentencia(), 15);
        QCOMPARE(Ajustes::bitacoraSql(), QStringLiteral("/tmp/sql.log"));
        qputenv("TARVIXWMS_STATEMENT_TIMEOUT", "20"); // the environment wins
        QCOMPARE(Ajustes::limiteSentencia(), 20);
        qunsetenv("TARVIXWMS_STATEMENT_TIMEOUT");
        carpeta(m_b); // a folder without the file: the defaults
        // 60 is the default timeout, also expected below for invalid values and for a removed
        // file.
        QCOMPARE(Ajustes::limiteSentencia(), 60);
        QCOMPARE(Ajustes::bitacoraSql(), QString());
        carpeta(m_a);
        QCOMPARE(Ajustes::limiteSentencia(), 15);
    }

    void valorNoValidoEsElDePorDefecto_data()
    {
        QTest::addColumn<QByteArray>("valor");
        QTest::newRow("texto") << QByteArray("mucho");
        QTest::newRow("cero") << QByteArray("0");
        QTest::newRow("negativo") << QByteArray("-5");
        QTest::newRow("vacio") << QByteArray("");
    }
    void valorNoValidoEsElDePorDefecto()
    {
        QFETCH(QByteArray, valor);
        carpeta(m_a);
        escribir(m_a, "[General]\nStatementTimeout=" + valor + "\n");
        releer();
        QCOMPARE(Ajustes::limiteSentencia(), 60);
    }

    void archivoEditadoSeSigue()
    {
        carpeta(m_a);
        escribir(m_a, "[General]\nStatementTimeout=15\n");
        releer();
        QCOMPARE(Ajustes::limiteSentencia(), 15);
        escribir(m_a, "[General]\nStatementTimeout=120\n");
        // No releer() here: the new value must come from following the edited file, after a pause
        // of just over a second.
        QThread::msleep(1100);
        QCOMPARE(Ajustes::limiteSentencia(), 120);
        QFile::remove(m_a.filePath(QStringLiteral("tarvixwms.conf")));
        QThread::msleep(1100);
        // Once the file is removed, the default comes back rather than the last value read.
        QCOMPARE(Ajustes::limiteSentencia(), 60);
    }
};

QTEST_GUILESS_MAIN(TstAjustes)
#include "tst_ajustes.moc"
