// scripts/check-tsql, the offline check of the SQL Server scripts: it passes
// on the scripts as they are, and on a copy with one fault planted it fails
// naming the fault (a misspelt column, an undeclared variable, a parameter
// the called procedure does not have, an answer column the embedded
// database does not give, an object created without the module's mark).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString raiz = QStringLiteral(TARVIX_RAIZ);

struct Corrida
{
    int estado = -1;
    QString salida;
    QString errores;
};

Corrida revisar(const QString &carpeta, bool conRespuestas)
{
    QStringList args{raiz + QStringLiteral("/scripts/check-tsql"), QStringLiteral("--scripts"), carpeta};
    if (conRespuestas)
        args << QStringLiteral("--sql") << QStringLiteral(TARVIXWMS_SQL_EXE);
    QProcess p;
    p.start(QStringLiteral("python3"), args);
    Corrida c;
    if (!p.waitForStarted() || !p.waitForFinished(300000)) {
        c.errores = QStringLiteral("no terminó");
        return c;
    }
    c.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    c.salida = QString::fromUtf8(p.readAllStandardOutput());
    c.errores = QString::fromUtf8(p.readAllStandardError());
    return c;
}

// A copy of database/mssql with `antes` replaced by `despues` in one script.
bool copiaConFalla(const QString &destino, const QString &script, const QString &antes, const QString &despues)
{
    const QDir origen(raiz + QStringLiteral("/database/mssql"));
    for (const QString &nombre : origen.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
        QFile f(origen.filePath(nombre));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QString texto = QString::fromUtf8(f.readAll());
        if (nombre == script) {
            if (!texto.contains(antes))
                return false;
            texto.replace(texto.indexOf(antes), antes.size(), despues);
        }
        QFile g(destino + QLatin1Char('/') + nombre);
        if (!g.open(QIODevice::WriteOnly))
            return false;
        g.write(texto.toUtf8());
    }
    return true;
}

} // namespace

class tst_RevisionTsql : public QObject
{
    Q_OBJECT
private slots:
    void scriptsDelRepositorio();
    void fallaPlantada_data();
    void fallaPlantada();
    void pantallaConColumnaAjena();
};

void tst_RevisionTsql::scriptsDelRepositorio()
{
    const Corrida c = revisar(raiz + QStringLiteral("/database/mssql"), true);
    QVERIFY2(c.estado == 0, qPrintable(c.errores));
    QVERIFY2(c.salida.contains(QStringLiteral("ok  orvGetWMSAlmacenes 06: IdRack, Tipo, Descripcion, Alto, Ancho, "
                                              "Profundidad, Niveles, Columnas, Particiones")),
             qPrintable(c.salida));
}

void tst_RevisionTsql::fallaPlantada_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("despues");
    QTest::addColumn<bool>("conRespuestas");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("pantalla"); // a screen that then reads a column no longer answered

    QTest::newRow("columna mal escrita")
        << "12_wms_racks.sql" << "        r.Niveles,\n        r.Columnas,"
        << "        r.Niveles,\n        r.Columna," << false
        << "12_wms_racks.sql:36: la columna Columna no existe en la tabla de r (r.Columna)"
        << "frmCat_AlmacenesInfraCon.cpp:48: la pantalla lee la columna Columnas";
    QTest::newRow("columna sin alias mal escrita")
        << "13_wms_movimientos.sql" << "UPDATE dbo.AlmacenBodegas SET Inicializada = 1"
        << "UPDATE dbo.AlmacenBodegas SET Inicializado = 1" << false
        << "la columna Inicializado no existe en las tablas de la sentencia" << "";
    QTest::newRow("variable no declarada")
        << "11_wms_almacenes.sql" << "    WHERE ab.IdAlmacen = @IdAlmacen\n    ORDER BY ab.IdBodega, ab.IdTabla;"
        << "    WHERE ab.IdAlmacen = @Almacen\n    ORDER BY ab.IdBodega, ab.IdTabla;" << false
        << "11_wms_almacenes.sql:263: variable no declarada: @Almacen" << "";
    QTest::newRow("parametro de EXEC que el procedimiento no tiene")
        << "19_wms_despacho.sql" << "EXEC dbo.wmsGetAlmacenes08 @IdRack = @IdRack;"
        << "EXEC dbo.wmsGetAlmacenes08 @Rack = @IdRack;" << false
        << "19_wms_despacho.sql:49: @Rack no es un parametro de wmsGetAlmacenes08" << "";
    QTest::newRow("tabla que ningun script crea")
        << "13_wms_movimientos.sql" << "FROM dbo.TaskLineas AS l\n        WHERE l.IdTask = @IdTask"
        << "FROM dbo.TaskLinea AS l\n        WHERE l.IdTask = @IdTask" << false
        << "tabla u objeto que los scripts no crean: dbo.TaskLinea" << "";
    QTest::newRow("objeto creado sin la marca del modulo")
        << "03_version.sql" << "EXEC dbo.wmsMarcar @Objetos = N'orvGetVersion';"
        << "EXEC dbo.wmsMarcar @Objetos = N'';" << false
        << "03_version.sql:33: orvGetVersion se crea sin la marca del modulo (falta en dbo.wmsMarcar)" << "";
    QTest::newRow("columna de la respuesta distinta de la embebida")
        << "11_wms_almacenes.sql" << "        END AS TipoD,\n        a.Estado\n    FROM dbo.Almacenes AS a\n    WHERE\n"
        << "        END AS TipoDescripcion,\n        a.Estado\n    FROM dbo.Almacenes AS a\n    WHERE\n" << true
        << "orvGetWMSAlmacenes 01: el T-SQL responde IdAlmacen, CodigoAlmacen, Almacen, TipoDescripcion, Estado; "
           "la base embebida IdAlmacen, CodigoAlmacen, Almacen, TipoD, Estado"
        << "frmCat_AlmacenesCon.cpp:50: la pantalla lee la columna TipoD";
}

// A screen that reads a column none of its options answers: a copy of the
// pending-movement list reading "Nota" instead of "Notas".
void tst_RevisionTsql::pantallaConColumnaAjena()
{
    QTemporaryDir copia;
    QVERIFY(copia.isValid());
    QVERIFY(QDir(copia.path()).mkpath(QStringLiteral("movements")));
    QFile f(raiz + QStringLiteral("/src/movements/frmMov_Pendientes.cpp"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString texto = QString::fromUtf8(f.readAll());
    QVERIFY(texto.contains(QStringLiteral("QStringLiteral(\"Notas\")")));
    texto.replace(QStringLiteral("QStringLiteral(\"Notas\")"), QStringLiteral("QStringLiteral(\"Nota\")"));
    QFile g(copia.path() + QStringLiteral("/movements/frmMov_Pendientes.cpp"));
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(texto.toUtf8());
    g.close();

    QProcess p;
    p.start(QStringLiteral("python3"), {raiz + QStringLiteral("/scripts/check-tsql"), QStringLiteral("--fuentes"), copia.path()});
    QVERIFY(p.waitForFinished(300000));
    const QString errores = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(errores.contains(QStringLiteral("/movements/frmMov_Pendientes.cpp:")), qPrintable(errores));
    QVERIFY2(errores.contains(QStringLiteral(": la pantalla lee la columna Nota, que no responde ninguna de sus lecturas "
                                             "(orvGetWMSPendientes 01)")),
             qPrintable(errores));
}

void tst_RevisionTsql::fallaPlantada()
{
    QFETCH(QString, script);
    QFETCH(QString, antes);
    QFETCH(QString, despues);
    QFETCH(bool, conRespuestas);
    QFETCH(QString, mensaje);
    QFETCH(QString, pantalla);
    QTemporaryDir copia;
    QVERIFY(copia.isValid());
    QVERIFY2(copiaConFalla(copia.path(), script, antes, despues), "the text to change is not in the script");

    const Corrida c = revisar(copia.path(), conRespuestas);
    QCOMPARE(c.estado, 1);
    QVERIFY2(c.errores.contains(mensaje), qPrintable(c.errores));
    if (!pantalla.isEmpty())
        QVERIFY2(c.errores.contains(pantalla), qPrintable(c.errores));
    // nothing else is reported: the fault (and the screen), then the count
    QCOMPARE(c.errores.count(QLatin1Char('\n')), pantalla.isEmpty() ? 2 : 3);
}

QTEST_GUILESS_MAIN(tst_RevisionTsql)
#include "tst_revision_tsql.moc"
