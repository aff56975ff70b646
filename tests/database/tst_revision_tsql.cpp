// scripts/check-tsql, the offline check of the SQL Server scripts: it passes
// on the scripts as they are, and on a copy with one fault planted it fails
// naming the fault (a misspelt column, an undeclared variable, a parameter
// the called procedure does not have, an answer column the embedded
// database does not give, an object created without the module's mark or
// marked only after the batch that creates it).
// The install over an existing business database of a given shape, batch by
// batch as SQL Server compiles them (under SET NOEXEC ON too), passes as
// the scripts are and fails when a batch would name a column the business
// database's own tables lack or write to them.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Root of the source tree, taken from the TARVIX_RAIZ macro at build time; every script, source
// and database path below is built on it.
const QString raiz = QStringLiteral(TARVIX_RAIZ);

// Outcome of one run of the checker: its exit code and the text it wrote to standard output and
// standard error.
struct Corrida
{
    // Stays -1 when the process never started, timed out or crashed, so a comparison with 0 or 1
    // fails in those cases rather than passing on a default.
    int estado = -1;
    QString salida;
    QString errores;
};

// Runs scripts/check-tsql under python3 on the scripts in carpeta and collects what it printed.
// With conRespuestas, the path in TARVIXWMS_SQL_EXE goes as --sql, which the answer-column checks
// need. Each entry of formas adds one --base option naming a business-database shape file. The
// call blocks for up to five minutes.
Corrida revisar(const QString &carpeta, bool conRespuestas, const QStringList &formas = {})
{
    QStringList args{raiz + QStringLiteral("/scripts/check-tsql"), QStringLiteral("--scripts"), carpeta};
    if (conRespuestas)
        args << QStringLiteral("--sql") << QStringLiteral(TARVIXWMS_SQL_EXE);
    for (const QString &forma : formas)
        args << QStringLiteral("--base") << forma;
    QProcess p;
    p.start(QStringLiteral("python3"), args);
    Corrida c;
    // 300000 ms is five minutes. When the start fails or that time runs out, estado keeps -1 and
    // errores holds only "no terminó", so the callers' failure messages show why no output came
    // back.
    if (!p.waitForStarted() || !p.waitForFinished(300000)) {
        c.errores = QStringLiteral("no terminó");
        return c;
    }
    // A crash gives -1 instead of exitCode(), which only has meaning after a normal exit.
    c.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    c.salida = QString::fromUtf8(p.readAllStandardOutput());
    c.errores = QString::fromUtf8(p.readAllStandardError());
    return c;
}

// A copy of database/mssql with `antes` replaced by `despues` in one script.
bool copiaConFalla(const QString &destino, const QString &script, const QString &antes, const QString &despues)
{
    // Only the top-level .sql files of database/mssql are copied, not subfolders such as demo. A
    // script name that matches none of them, such as "-", gives a plain unchanged copy. Any file
    // that cannot be read or written makes the whole copy return false.
    const QDir origen(raiz + QStringLiteral("/database/mssql"));
    for (const QString &nombre : origen.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
        QFile f(origen.filePath(nombre));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QString texto = QString::fromUtf8(f.readAll());
        if (nombre == script) {
            // Returns false when the text to plant is absent, so a test whose target text has
            // drifted from the script fails here instead of checking an unchanged copy.
            if (!texto.contains(antes))
                return false;
            // Only the first occurrence is replaced; a later identical passage keeps its text. An
            // empty antes counts as found at index 0, so despues is inserted at the very start.
            texto.replace(texto.indexOf(antes), antes.size(), despues);
        }
        QFile g(destino + QLatin1Char('/') + nombre);
        if (!g.open(QIODevice::WriteOnly))
            return false;
        g.write(texto.toUtf8());
    }
    return true;
}

// A business database of other modules: the shared tables it has, with
// their own columns (every one 00_comprobar.sql requires of it is there).
const char *const baseNegocio = R"(# Usuarios without ClaveHash or ResetPassword, Modulos without MensajeBloqueo,
# a menu and permissions of another shape
SYSDATA: NOMCORP, LOGO_INDEX, IdCliente, LOGO, VJVER, RUC
Usuarios: IdUsuario, Nombre, Activo, LastLogin, Clave, Departamento
Modulos: IdModulo, VersionMinima, Intervalo
MenuOpciones: IdOpcion, Modulo, Grupo, Codigo, Descripcion
Permisos: Usuario, Opcion, Nivel
Bodegas: IdBodega, Nombre, Direccion
Existencias: IdExistencia, IdBodega, IdPresentacion, Descripcion, IdUbicacion, Numero_Lote, Cantidad, Costo
)";

// One whose menu and permission tables have the very columns ours have.
const char *const baseMenuIgual = R"(SYSDATA: NOMCORP, LOGO_INDEX, IdCliente, LOGO, VJVER
Usuarios: IdUsuario, Nombre, Activo, LastLogin
MenuOpciones: IdTabla, IdModulo, IdPadre, IdMenu, Nombre, Orden
Permisos: IdUsuario, IdMenu
Bodegas: IdBodega, Nombre
Existencias: IdExistencia, IdBodega, IdPresentacion, Descripcion, IdUbicacion, Numero_Lote, Cantidad
)";

// One whose stock table names the location otherwise.
const char *const baseSinUbicacion = R"(SYSDATA: NOMCORP, LOGO_INDEX, IdCliente, LOGO, VJVER
Usuarios: IdUsuario, Nombre, Activo, LastLogin
Bodegas: IdBodega, Nombre
Existencias: IdExistencia, IdBodega, IdPresentacion, Descripcion, Ubicacion, Numero_Lote, Cantidad
)";

} // namespace

// Qt Test case that drives scripts/check-tsql as a separate process. It runs it on the
// repository's scripts, on copies with one planted fault, on a copy of one screen source, and on
// installs over the business-database shapes written from the texts above.
class tst_RevisionTsql : public QObject
{
    Q_OBJECT
private slots:
    void scriptsDelRepositorio();
    void fallaPlantada_data();
    void fallaPlantada();
    void pantallaConColumnaAjena();
    void instalacionEnBaseExistente_data();
    void instalacionEnBaseExistente();
};

// The untouched scripts, checked against the embedded database's answers, must exit 0 and list the
// columns that option 06 of orvGetWMSAlmacenes answers. On failure the checker's stderr or stdout
// is printed.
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
        << "11_wms_almacenes.sql:281: variable no declarada: @Almacen" << "";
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
    // Moves the wmsMarcar call for TaskLineas past END; and GO, into a batch of its own after the
    // one that creates the table. The checker must demand the mark inside the creating batch.
    QTest::newRow("tabla marcada despues de su lote")
        << "09_wms_tablas.sql" << "    EXEC dbo.wmsMarcar @Objetos = N'TaskLineas';\nEND;\nGO\n"
        << "END;\nGO\n\nEXEC dbo.wmsMarcar @Objetos = N'TaskLineas';\nGO\n" << false
        << "09_wms_tablas.sql:246: TaskLineas no se marca en cuanto se crea (dbo.wmsMarcar en el mismo lote)" << "";
    // The only row run with --sql. Renaming the alias TipoD to TipoDescripcion makes the T-SQL
    // answer a column name the embedded database does not give, while the Almacenes screen still
    // reads TipoD.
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
    // Builds a source tree that holds only movements/frmMov_Pendientes.cpp, with every "Notas"
    // literal turned into "Nota", and points the checker's --fuentes at it. QString::replace here
    // changes all occurrences, unlike copiaConFalla, which changes the first.
    QTemporaryDir copia;
    QVERIFY(copia.isValid());
    QVERIFY(QDir(copia.path()).mkpath(QStringLiteral("movements")));
    QFile f(raiz + QStringLiteral("/src/movements/frmMov_Pendientes.cpp"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString texto = QString::fromUtf8(f.readAll());
    // Fails at once if the source no longer has the literal; otherwise the replace would do
    // nothing and the run would test an unchanged copy.
    QVERIFY(texto.contains(QStringLiteral("QStringLiteral(\"Notas\")")));
    texto.replace(QStringLiteral("QStringLiteral(\"Notas\")"), QStringLiteral("QStringLiteral(\"Nota\")"));
    QFile g(copia.path() + QStringLiteral("/movements/frmMov_Pendientes.cpp"));
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(texto.toUtf8());
    // Closing flushes the written text before the checker process opens the file.
    g.close();

    QProcess p;
    p.start(QStringLiteral("python3"), {raiz + QStringLiteral("/scripts/check-tsql"), QStringLiteral("--fuentes"), copia.path()});
    // There is no separate start check; if python3 cannot start, this wait returns false and the
    // test fails on it.
    QVERIFY(p.waitForFinished(300000));
    const QString errores = QString::fromUtf8(p.readAllStandardError());
    // Expects exit code 1, with the error naming both the copied file's path and the option
    // (orvGetWMSPendientes 01) whose columns do not include Nota.
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(errores.contains(QStringLiteral("/movements/frmMov_Pendientes.cpp:")), qPrintable(errores));
    QVERIFY2(errores.contains(QStringLiteral(": la pantalla lee la columna Nota, que no responde ninguna de sus lecturas "
                                             "(orvGetWMSPendientes 01)")),
             qPrintable(errores));
}

// Copies the scripts with the row's fault, runs the checker with or without --sql, and expects
// exit code 1 with the fault's message.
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
    // Compared with exactly 1, so a timeout or crash (estado -1) also fails the row.
    QCOMPARE(c.estado, 1);
    QVERIFY2(c.errores.contains(mensaje), qPrintable(c.errores));
    // pantalla is checked only when the row gives one; the line count below then allows for one
    // more line.
    if (!pantalla.isEmpty())
        QVERIFY2(c.errores.contains(pantalla), qPrintable(c.errores));
    // nothing else is reported: the fault (and the screen), then the count
    QCOMPARE(c.errores.count(QLatin1Char('\n')), pantalla.isEmpty() ? 2 : 3);
}


// Each row names a business-database shape (negocio, menuigual or sinubicacion) and an optional
// change to the scripts. mensajes lists messages that must all appear; an empty list means the
// install must pass, with an ok line naming the shape.
void tst_RevisionTsql::instalacionEnBaseExistente_data()
{
    QTest::addColumn<QString>("forma");     // the business database (file name: its label)
    QTest::addColumn<QString>("script");    // the script to change ("" none)
    QTest::addColumn<QString>("antes");     // "" with a script: the demo data put back into the install
    QTest::addColumn<QString>("despues");
    QTest::addColumn<QStringList>("mensajes"); // empty: the install passes

    const QString negocio = QStringLiteral("negocio");
    QTest::newRow("base de negocio") << negocio << QString() << QString() << QString() << QStringList();
    QTest::newRow("menu de las mismas columnas")
        << QStringLiteral("menuigual") << QString() << QString() << QString() << QStringList();
    // A row with a script but no antes copies demo/datos_demo.sql in as 04_datos_demo.sql, so the
    // demo data runs as part of the install. Each expected message pins the line and, where given,
    // the database label and error number: 207 for a missing column, 208 for a table not yet
    // created in a new database.
    QTest::newRow("datos de demostracion entre los scripts de instalacion")
        << negocio << QStringLiteral("04_datos_demo.sql") << QString() << QString()
        << QStringList{
               QStringLiteral("04_datos_demo.sql:54: la columna MensajeBloqueo no existe en dbo.Modulos "
                              "[base existente negocio: 207 al compilar, aunque NOEXEC esta activo]"),
               QStringLiteral("04_datos_demo.sql:56: la columna ClaveHash no existe en dbo.Usuarios "
                              "[base existente negocio: 207 al compilar, aunque NOEXEC esta activo]"),
               QStringLiteral("04_datos_demo.sql:56: la columna ResetPassword no existe en dbo.Usuarios"),
               QStringLiteral("04_datos_demo.sql:68: la columna IdPadre no existe en dbo.MenuOpciones"),
               // and in a new database it would run before the warehouse tables exist
               QStringLiteral("04_datos_demo.sql:105: dbo.Almacenes todavia no existe en ese punto de la "
                              "instalacion (208) [base nueva]"),
           };
    // guardia is the condition in 10_wms_auditoria.sql that ties the WC02 option to
    // dbo.MenuOpciones. sinGuardia names dbo.Auditoria instead, so that batch no longer checks the
    // menu table's mark. On negocio this shows as missing columns; on menuigual, whose columns
    // match, it shows as writes to the business database's tables.
    const QString guardia = QStringLiteral("p.major_id = OBJECT_ID(N'dbo.MenuOpciones') AND p.minor_id = 0");
    const QString sinGuardia = QStringLiteral("p.major_id = OBJECT_ID(N'dbo.Auditoria') AND p.minor_id = 0");
    QTest::newRow("opcion WC02 sin mirar la marca del menu: otras columnas")
        << negocio << QStringLiteral("10_wms_auditoria.sql") << guardia << sinGuardia
        << QStringList{
               QStringLiteral("10_wms_auditoria.sql:157: la columna IdPadre no existe en dbo.MenuOpciones "
                              "[base existente negocio: 207 al compilar]"),
               QStringLiteral("10_wms_auditoria.sql:162: la columna IdMenu no existe en dbo.Permisos"),
           };
    QTest::newRow("opcion WC02 sin mirar la marca del menu: las mismas columnas")
        << QStringLiteral("menuigual") << QStringLiteral("10_wms_auditoria.sql") << guardia << sinGuardia
        << QStringList{
               QStringLiteral("10_wms_auditoria.sql:157: escribe en dbo.MenuOpciones, tabla de la base, que la "
                              "instalacion deja como esta [base existente menuigual]"),
               QStringLiteral("10_wms_auditoria.sql:162: escribe en dbo.Permisos, tabla de la base"),
           };
    // Changes the last value of the Existencias.Cantidad entry in 00_comprobar.sql from 1 to 0. As
    // the expected message shows, the script then no longer demands that column of an existing
    // database, though the install uses it.
    QTest::newRow("columna de existencias que 00_comprobar.sql no exige")
        << negocio << QStringLiteral("00_comprobar.sql")
        << QStringLiteral("(N'Existencias', N'Cantidad', N'decimal', 0, 0, 1)")
        << QStringLiteral("(N'Existencias', N'Cantidad', N'decimal', 0, 0, 0)")
        << QStringList{QStringLiteral("00_comprobar.sql no exige a una base existente la columna "
                                      "existencias.cantidad que se usa aqui [base existente negocio]")};
    // Adds Usuarios to a wmsMarcar list. This must be reported because Usuarios is one of the
    // business database's own tables.
    QTest::newRow("marca del modulo sobre una tabla de la base")
        << negocio << QStringLiteral("10_wms_auditoria.sql")
        << QStringLiteral("EXEC dbo.wmsMarcar @Objetos = N'orvGetWMSAuditoria';")
        << QStringLiteral("EXEC dbo.wmsMarcar @Objetos = N'orvGetWMSAuditoria, Usuarios';")
        << QStringList{QStringLiteral("marca como del modulo dbo.Usuarios, tabla de la base [base existente negocio]")};
    // a procedure is bound to the tables that exist when its CREATE runs
    QTest::newRow("existencias sin IdUbicacion")
        << QStringLiteral("sinubicacion") << QString() << QString() << QString()
        << QStringList{QStringLiteral("la columna IdUbicacion no existe en la tabla de e (e.IdUbicacion) "
                                      "[base existente sinubicacion: 207 al compilar]")};
}

// Builds the scripts under copia/mssql, writes the shape file, and runs the checker once with that
// file as --base and without --sql.
void tst_RevisionTsql::instalacionEnBaseExistente()
{
    QFETCH(QString, forma);
    QFETCH(QString, script);
    QFETCH(QString, antes);
    QFETCH(QString, despues);
    QFETCH(QStringList, mensajes);
    QTemporaryDir copia;
    QVERIFY(copia.isValid());
    const QString scripts = copia.path() + QStringLiteral("/mssql");
    // copiaConFalla copies only top-level files, so the demo subfolder and its datos_demo.sql are
    // recreated here for every row.
    QVERIFY(QDir().mkpath(scripts + QStringLiteral("/demo")));
    QFile demo(raiz + QStringLiteral("/database/mssql/demo/datos_demo.sql"));
    QVERIFY(demo.copy(scripts + QStringLiteral("/demo/datos_demo.sql")));
    // There are three cases. With no script, the name "-", which matches no file, gives a plain
    // copy. A script with antes plants the change. A script with an empty antes copies the scripts
    // unchanged and then adds the demo data under that script's name.
    if (script.isEmpty() || !antes.isEmpty()) {
        QVERIFY2(copiaConFalla(scripts, script.isEmpty() ? QStringLiteral("-") : script, antes, despues),
                 "the text to change is not in the script");
    } else {
        QVERIFY(copiaConFalla(scripts, QStringLiteral("-"), QString(), QString()));
        // QFile::copy does not overwrite, so this succeeds only while the named script is not
        // already among the copied ones.
        QVERIFY(demo.copy(scripts + QLatin1Char('/') + script));
    }
    // The file is named after the row's label, which is how "negocio", "menuigual" or
    // "sinubicacion" appear in the expected messages and ok line.
    const QString ruta = copia.path() + QLatin1Char('/') + forma + QStringLiteral(".txt");
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Any label other than negocio and menuigual writes the sinubicacion shape.
    f.write(forma == QLatin1String("negocio")     ? baseNegocio
            : forma == QLatin1String("menuigual") ? baseMenuIgual
                                                  : baseSinUbicacion);
    f.close();

    const Corrida c = revisar(scripts, false, {ruta});
    // A passing row needs exit code 0 and the ok line naming this shape.
    if (mensajes.isEmpty()) {
        QVERIFY2(c.estado == 0, qPrintable(c.errores));
        QVERIFY2(c.salida.contains(QStringLiteral("ok  instalacion en la base existente ") + forma), qPrintable(c.salida));
        return;
    }
    QCOMPARE(c.estado, 1);
    // Each expected message must appear in stderr. Unlike fallaPlantada, lines are not counted
    // here, so extra reports do not fail the row.
    for (const QString &m : std::as_const(mensajes))
        QVERIFY2(c.errores.contains(m), qPrintable(m + QStringLiteral("\n--- got:\n") + c.errores));
}

// Runs without a GUI application object; the test only starts processes and reads and writes
// files.
QTEST_GUILESS_MAIN(tst_RevisionTsql)
#include "tst_revision_tsql.moc"
