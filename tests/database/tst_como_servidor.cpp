// The embedded database answers and keeps what SQL Server answers and keeps,
// where that takes more than one statement to show: what a change writes
// (the audit text, the dates, the measures, the codes), what its unique
// keys let in, how it sorts codes and how it stores a location's state.
// The single-statement cases are rows of tst_contrato.

#include "Contrato.h"
#include "support/Entorno.h"
#include "support/Textos.h"

#include "data/Funciones.h"
#include "database/embedded/BaseEmbebida.h"
#include "database/embedded/Interno.h"

#include <QtTest>

#include <sqlite3.h>

class TstComoServidor : public QObject
{
    Q_OBJECT

    QString valor(const QString &consulta) const { return m_entorno->valorSql(consulta); }
    Filas filas(const QString &consulta) const
    {
        return filasDe(BaseEmbebida::consultaDirecta(m_entorno->rutaBase(), consulta));
    }
    QString error(const QString &sentencia) const { return Consultar(sentencia).texto(0, s("Error")); }

private slots:
    void init() { m_entorno = std::make_unique<EntornoDatos>(); }
    void cleanup() { m_entorno.reset(); }

    // The audit text is the one the server's procedures write: a fixed order
    // of values, NULLs left out, the measures never, an int parameter as its
    // number whatever it was written as, a text parameter quoted (a number
    // written for it too), its quotes doubled.
    void auditoria_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QString>("procedimiento");
        QTest::addColumn<QString>("opcion");
        QTest::addColumn<QString>("valores");
        QTest::newRow("rack nuevo, valores en otro orden")
            << s("Exec orvSetWmsAlmacenes @Particiones=2, @Alto=1.5, @Descripcion='Rack O''Neil', @Opcion='05', "
                 "@Tipo='sel', @IdBodega='B01', @IdAlmacen='1', @Ancho=0, @Profundidad=NULL, @Niveles=4, @Columnas=3, "
                 "@IdUsuario='admin'")
            << s("orvSetWmsAlmacenes") << s("05")
            << s("@IdAlmacen=1, @Tipo='sel', @IdBodega='B01', @Descripcion='Rack O''Neil', @Niveles=4, @Columnas=3, "
                 "@Particiones=2");
        QTest::newRow("ubicaciones con tipo escrito como numero")
            << s("Exec orvSetWMSAlmacenes @Opcion='07', @IdUsuario='admin', @IdRack=4, @Tipo=1") << s("orvSetWmsAlmacenes")
            << s("07") << s("@Tipo='1', @IdRack=4");
        QTest::newRow("administrador, con un NULL de mas")
            << s("Exec orvSetWmsAlmacenes @Opcion='09', @IdRack=NULL, @IdAdministrador='admin', @IdAlmacen=21, "
                 "@IdUsuario='admin'")
            << s("orvSetWmsAlmacenes") << s("09") << s("@IdAlmacen=21, @IdAdministrador='admin'");
        QTest::newRow("opcion como se escribio") << s("Exec orvSetWmsAlmacenes @Opcion='03 ', @IdBodega='B06', @IdAlmacen=21, "
                                                       "@IdUsuario='admin'")
                                                 << s("orvSetWmsAlmacenes") << s("03 ") << s("@IdAlmacen=21, @IdBodega='B06'");
        QTest::newRow("inicializacion") << s("Exec orvSetWMSInicializar @IdUsuario='supervisor', @IdBodega='B40', @IdAlmacen=40")
                                        << s("orvSetWMSInicializar") << QString() << s("@IdAlmacen=40, @IdBodega='B40'");
        QTest::newRow("entrega de lineas")
            << s("Exec orvSetWMSTasks @Opcion='02', @IdUsuario='supervisor', @IdOperario='operario1', @Seleccion='4,5', "
                 "@IdTask=2")
            << s("orvSetWMSTasks") << s("02") << s("@IdTask=2, @Seleccion='4,5', @IdOperario='operario1'");
    }
    void auditoria()
    {
        QFETCH(QString, sentencia);
        QFETCH(QString, procedimiento);
        QFETCH(QString, opcion);
        QFETCH(QString, valores);
        QCOMPARE(error(sentencia), QString());
        QCOMPARE(filas(s("SELECT Procedimiento, coalesce(Opcion, ''), Valores FROM Auditoria")),
                 (Filas{{procedimiento, opcion, valores}}));
    }

    // The dates a change writes come from the server's clock; a row of
    // Parametros, which production data could hold, changes nothing.
    void fechasDelReloj()
    {
        m_entorno->sql(s("INSERT INTO Parametros (Clave, Valor) VALUES ('RelojServidor', '2001-01-01 00:00:00')"));
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
        QCOMPARE(error(s("Exec orvSetWmsAlmacenes @Opcion='01',@CodigoAlmacen='RL001',@Almacen='RELOJ REAL',@Tipo='W',"
                         "@Estado='A',@IdUsuario='admin'")),
                 QString());
        QCOMPARE(error(s("Exec orvSetWMSInicializar @IdAlmacen=40,@IdBodega='B40', @IdUsuario='supervisor'")), QString());
        const QDateTime despues = QDateTime::currentDateTime().addSecs(1);
        const QStringList fechas = {valor(s("SELECT FechaCrea FROM Almacenes WHERE CodigoAlmacen = 'RL001'")),
                                    valor(s("SELECT max(Fecha) FROM Auditoria")),
                                    valor(s("SELECT Fecha FROM Tasks WHERE TipoDocumento = 'INICIALIZACION'"))};
        for (const QString &f : fechas) {
            const QDateTime d = QDateTime::fromString(f, s("yyyy-MM-dd HH:mm:ss"));
            QVERIFY2(d.isValid() && d >= antes && d <= despues, qPrintable(f));
        }
        // Business hours read the same clock: Sunday is never restricted.
        m_entorno->fijarReloj(s("2024-05-12 10:00:00"));
        QCOMPARE(error(s("Exec orvRepRestringido @IdMenu='WM04'")), QString());
    }

    // A test fixes the clock through the test hook, and only so.
    void relojFijadoEnPrueba()
    {
        m_entorno->fijarReloj(s("2024-05-06 10:11:12"));
        QCOMPARE(error(s("Exec orvSetWmsAlmacenes @Opcion='01',@CodigoAlmacen='RL002',@Almacen='RELOJ FIJO',@Tipo='W',"
                         "@Estado='A',@IdUsuario='admin'")),
                 QString());
        QCOMPARE(valor(s("SELECT FechaCrea FROM Almacenes WHERE CodigoAlmacen = 'RL002'")), s("2024-05-06 10:11:12"));
        QCOMPARE(error(s("Exec orvRepRestringido @IdMenu='WM04'")), s("Opcion restringida en este horario"));
    }

    // A code repeated without regard to case, accented letters and Ñ
    // included, as SQL Server's UPPER compares them; an accent still makes
    // another code.
    void codigoRepetido_data()
    {
        QTest::addColumn<QString>("primero");
        QTest::addColumn<QString>("segundo");
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("eñe") << s("ÑANDU") << s("ñandu") << s("Ya existe un almacen con el codigo ÑANDU");
        QTest::newRow("acento") << s("ÉXITO") << s("éxito") << s("Ya existe un almacen con el codigo ÉXITO");
        QTest::newRow("sin tilde es otro") << s("ÑANDU") << s("NANDU") << QString();
        QTest::newRow("sin acento es otro") << s("ÉXITO") << s("EXITO") << QString();
    }
    void codigoRepetido()
    {
        QFETCH(QString, primero);
        QFETCH(QString, segundo);
        QFETCH(QString, respuesta);
        const QString nuevo = s("Exec orvSetWmsAlmacenes @Opcion='01',@CodigoAlmacen=N'%1',@Almacen='PRUEBA DE CODIGO',"
                                "@Tipo='W',@Estado='A',@IdUsuario='admin'");
        QCOMPARE(error(nuevo.arg(primero)), QString());
        QCOMPARE(error(nuevo.arg(segundo)), respuesta);
    }

    // Measures are kept rounded to 4 decimals; the rack's type and storage
    // area are kept as written, trimmed of spaces, and read back as theirs.
    void rackComoServidor()
    {
        QCOMPARE(error(s("Exec orvSetWmsAlmacenes @Opcion='05',@Descripcion='  Rack Redondeo ',@Tipo=' can',"
                         "@IdBodega='b01',@IdAlmacen=1,@Alto=1.23456,@Ancho=2.00005,@Profundidad=-0.00004,@Niveles=1,"
                         "@Columnas=1,@Particiones=1,@IdUsuario='admin'")),
                 QString());
        const QString id = valor(s("SELECT max(IdRack) FROM Racks"));
        const Resultado r = Consultar(s("Exec orvGetWMSAlmacenes @Opcion='08', @IdRack=") + id);
        QCOMPARE(r.filas(), 1);
        const auto t = [&](const char *c) { return Resultado::aTexto(r.valor(0, s(c))); };
        QCOMPARE(QStringList({t("Tipo"), t("DTipo"), t("IdBodega"), t("Bodega"), t("Descripcion"), t("Alto"), t("Ancho"),
                              t("Profundidad")}),
                 QStringList({s("can"), s("Cantilever"), s("b01"), s("Bodega Principal"), s("Rack Redondeo"), s("1.2346"),
                              s("2.0001"), s("0")}));
        // A measure that overflows its column undoes the whole change.
        const QString antes = valor(s("SELECT Alto FROM Racks WHERE IdRack = ") + id);
        QCOMPARE(numeroError([&] {
                     Consultar(s("Exec orvSetWmsAlmacenes @Opcion='06',@IdRack=%1,@Descripcion='Rack Redondeo',@Tipo='CAN',"
                                 "@IdBodega='B01',@IdAlmacen=1,@Alto=99999999.99995,@Ancho=0,@Profundidad=0,@Niveles=0,"
                                 "@Columnas=0,@Particiones=0,@IdUsuario='admin'")
                                  .arg(id));
                 }),
                 8115L);
        QCOMPARE(valor(s("SELECT Alto FROM Racks WHERE IdRack = ") + id), antes);
        QCOMPARE(valor(s("SELECT count(*) FROM Auditoria")), s("1"));
    }

    // A location without rack is unique per warehouse whatever its name, as
    // SQL Server's unique index on rack, level, section and partition makes
    // it: the initialisation cannot add "Pendiente de Ubicar" beside another
    // one, and changes nothing.
    void unaUbicacionSinRackPorAlmacen()
    {
        m_entorno->sql(s("INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado, IdAlmacen, Descripcion)"
                         " VALUES (NULL, 0, 0, 40, NULL, 'A', 40, 'Muelle de carga')"));
        const QString existencias = valor(s("SELECT group_concat(coalesce(IdUbicacion, '-')) FROM Existencias"));
        // SQL Server's number for a duplicate of its UNIQUE constraint UQ_Ubicaciones.
        QCOMPARE(numeroError([] { Consultar(s("Exec orvSetWMSInicializar @IdAlmacen=40,@IdBodega='B40', @IdUsuario='supervisor'")); }),
                 2627L);
        QCOMPARE(valor(s("SELECT count(*) FROM Ubicaciones WHERE IdRack IS NULL")), s("1"));
        QCOMPARE(valor(s("SELECT group_concat(coalesce(IdUbicacion, '-')) FROM Existencias")), existencias);
        QCOMPARE(valor(s("SELECT count(*) FROM Tasks WHERE TipoDocumento = 'INICIALIZACION'")), s("0"));
        QCOMPARE(valor(s("SELECT count(*) FROM Auditoria")), s("0"));
    }

    // Storage-area codes sort as in a case-insensitive collation, in every
    // list of them.
    void ordenDeCodigos()
    {
        m_entorno->sql(s("INSERT INTO Bodegas (IdBodega, Nombre) VALUES ('b10', 'Bodega diez'), ('B09', 'Bodega nueve'),"
                         " ('a11', 'Bodega once');"
                         "INSERT INTO AlmacenBodegas (IdAlmacen, IdBodega, Inicializada) VALUES (40, 'b10', 0), (40, 'B09', 0),"
                         " (40, 'a11', 0);"));
        const QStringList esperado = {s("a11"), s("B09"), s("b10"), s("B40"), s("B41")};
        const auto codigos = [&](const QString &sentencia, const char *columna) {
            const Resultado r = Consultar(sentencia);
            QStringList c;
            for (qsizetype i = 0; i < r.filas(); ++i)
                c << r.texto(i, s(columna));
            return c;
        };
        QCOMPARE(codigos(s("Exec orvGetWMSAlmacenes @Opcion='10', @IdAlmacen=40"), "IdBodega"), esperado);
        QCOMPARE(codigos(s("Exec orvGetWMSAlmacenes @Opcion='03', @IdAlmacen=40"), "IdBodega"), esperado);
        QStringList porInicializar = codigos(s("Exec orvGetWMSAlmacenes @Opcion='16'"), "IdBodega").mid(0, 5);
        QCOMPARE(porInicializar, esperado);
    }

    // A location's state is kept as a letter (SQL Server's CHAR(1)): the
    // generated locations, the demo's, the initialisation's.
    void estadoComoLetra()
    {
        QCOMPARE(error(s("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=4,@IdUsuario='admin'")), QString());
        QCOMPARE(error(s("Exec orvSetWMSInicializar @IdAlmacen=40,@IdBodega='B40', @IdUsuario='supervisor'")), QString());
        QCOMPARE(filas(s("SELECT typeof(Estado), count(*) > 0 FROM Ubicaciones GROUP BY typeof(Estado)")),
                 (Filas{{s("text"), s("1")}}));
        QCOMPARE(valor(s("SELECT group_concat(DISTINCT Estado) FROM Ubicaciones WHERE IdRack = 4")), s("A"));
        QCOMPARE(valor(s("SELECT Estado FROM Ubicaciones WHERE IdRack IS NULL AND IdAlmacen = 40")), s("1"));
        QVERIFY(numeroError([&] {
                    BaseEmbebida::consultaDirecta(m_entorno->rutaBase(),
                                                  s("UPDATE Ubicaciones SET Estado = 'AB' WHERE IdUbicacion = 1"));
                })
                != 0);
    }

    // A file written before step 007 keeps its rows: a state stored as a
    // number becomes its letter, and codes written in another case are then
    // found as the server finds them.
    void migracionAlServidor()
    {
        const QString ruta = m_entorno->carpeta() + s("/anterior.db");
        {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(ruta.toUtf8().constData(), &db), SQLITE_OK);
            for (int i = 0; i < Embebida::numeroMigraciones && Embebida::migraciones[i].version <= 6; ++i)
                QCOMPARE(sqlite3_exec(db, Embebida::migraciones[i].sql().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db,
                                  "INSERT INTO Almacenes (IdAlmacen, CodigoAlmacen, Almacen, Tipo, Estado) VALUES (7, 'AN007', "
                                  "'ANTERIOR', 'W', 'A');"
                                  "INSERT INTO Bodegas (IdBodega, Nombre) VALUES ('B07', 'Bodega anterior');"
                                  "INSERT INTO AlmacenBodegas (IdAlmacen, IdBodega) VALUES (7, 'B07');"
                                  "INSERT INTO TiposRack (Tipo, Descripcion) VALUES ('SEL', 'Selectivo');"
                                  "INSERT INTO TiposUbicacion (Tipo, Descripcion) VALUES (1, 'Picking');"
                                  "INSERT INTO Racks (IdRack, IdAlmacen, Tipo, Descripcion, IdBodega) VALUES (7, 7, 'SEL', "
                                  "'Rack anterior', 'B07');"
                                  "INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado) VALUES (7, 1, 1, 1, "
                                  "1, 1), (7, 1, 1, 2, 1, 'A');"
                                  "PRAGMA user_version = 6;",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        BaseEmbebida::preparar(ruta);
        const auto una = [&](const char *sql) {
            return Resultado::aTexto(BaseEmbebida::consultaDirecta(ruta, s(sql)).valor(0, 0));
        };
        QCOMPARE(una("SELECT group_concat(typeof(Estado) || ':' || Estado, ',') FROM Ubicaciones"), s("text:1,text:A"));
        QCOMPARE(una("SELECT count(*) FROM Racks r JOIN Bodegas b ON b.IdBodega = 'b07' JOIN TiposRack t ON t.Tipo = 'sel'"),
                 s("1"));
        QCOMPARE(una("PRAGMA user_version"), QString::number(BaseEmbebida::versionEsquema()));
    }

private:
    std::unique_ptr<EntornoDatos> m_entorno;
};

QTEST_GUILESS_MAIN(TstComoServidor)
#include "tst_como_servidor.moc"
