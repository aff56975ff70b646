// The audit list on screen: today's rows when it opens, read as a
// supervisor reads them, each filter and its statement, Enter in any filter,
// a range that ends before it starts, a search that finds nothing, a real
// change read back with its warehouse and rack by name, the values and
// actions as shown, the date boxes.
#include "support/Controles.h"
#include "support/Prueba.h"

#include "controls/Grilla.h"
#include "data/Funciones.h"
#include "startup/Sesion.h"
#include "controls/Fechas.h"
#include "warehouse/TextosAuditoria.h"
#include "warehouse/frmCat_Auditoria.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString fecha(int dias) { return QDate::currentDate().addDays(dias).toString(QStringLiteral("yyyy-MM-dd")); }
QString dia(int dias) { return QDate::currentDate().addDays(dias).toString(QStringLiteral("yyyyMMdd")); }
// As the grid shows a date ("13-Dec-2026 09:00:00").
QString vista(int dias, const char *hora)
{
    return QLocale(QLocale::English).toString(QDate::currentDate().addDays(dias), QStringLiteral("dd-MMM-yyyy")) + u' '
           + QString::fromLatin1(hora);
}

QString lista(int desde, int hasta, const QString &usuario, const QString &almacen, const QString &procedimiento)
{
    return QStringLiteral("Exec orvGetWMSAuditoria @Opcion='01', @Desde='%1', @Hasta='%2', @IdUsuario='%3', "
                          "@IdAlmacen=%4, @Procedimiento='%5'")
        .arg(dia(desde), dia(hasta), usuario, almacen, procedimiento);
}

// Picks the entry whose text starts with texto.
void elegir(QComboBox *c, const QString &texto)
{
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(texto))
            c->setCurrentIndex(i);
}

} // namespace

class TstAuditoria : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void alAbrir();
    void limitesDeFechas_data();
    void limitesDeFechas();
    void filtros_data();
    void filtros();
    void rangoInvertido();
    void cambioReal();
    void valores_data();
    void valores();
    void acciones_data();
    void acciones();
    void fechas();

private:
    frmCat_Auditoria *abrir();
    std::unique_ptr<EntornoPrueba> env;
    QStringList hoy;     // today's rows as shown, newest first
    QString deAyer;      // yesterday's row
};

void TstAuditoria::init()
{
    env = std::make_unique<EntornoPrueba>();
    Sesion.IdUsuario = QStringLiteral("admin");
    env->sql(QStringLiteral(
                 "INSERT INTO Auditoria (IdUsuario, Fecha, Procedimiento, Opcion, Valores, IdAlmacen) VALUES"
                 " ('supervisor', '%1 08:00:00', 'orvSetWmsAlmacenes', '05', '@Descripcion=''Rack Uno''', 1),"
                 " ('admin', '%2 09:15:00', 'orvSetWMSTasks', '01', '@IdTask=3, @IdOperario=''operario1''', 2),"
                 " ('admin', '%2 09:15:00', 'orvSetWmsAlmacenes', '03', '@IdAlmacen=1, @IdBodega=''B04''', 1),"
                 " ('supervisor', '%2 17:40:05', 'orvSetWMSInicializar', NULL, '@IdAlmacen=2, @IdBodega=''B03''', 2),"
                 " ('O''Hara', '%2 18:00:00', 'orvSetWmsAlmacenes', '01', '@CodigoAlmacen=''X''', NULL)")
                 .arg(fecha(-1), fecha(0)));
    // As the supervisor reads them: the action, the warehouse by code and
    // name, the values by their names.
    hoy = QStringList{
        vista(0, "18:00:00") + QStringLiteral("|O'Hara|Alta de almacén||Código: X"),
        vista(0, "17:40:05")
            + QStringLiteral("|supervisor|Inicialización de bodega|AL002 - NORTE|Almacén: AL002 - NORTE; Bodega: B03"),
        // Two rows of one second: the later written first.
        vista(0, "09:15:00")
            + QStringLiteral("|admin|Alta de bodega en el almacén|AL001 - CENTRAL|Almacén: AL001 - CENTRAL; Bodega: B04"),
        vista(0, "09:15:00") + QStringLiteral("|admin|Asignación de tarea|AL002 - NORTE|Tarea: 3; Operario: operario1")};
    deAyer = vista(-1, "08:00:00") + QStringLiteral("|supervisor|Alta de rack|AL001 - CENTRAL|Descripción: Rack Uno");
}

void TstAuditoria::cleanup()
{
    env.reset();
}

frmCat_Auditoria *TstAuditoria::abrir()
{
    auto *f = Unica<frmCat_Auditoria>();
    f->mostrar();
    return f;
}

void TstAuditoria::alAbrir()
{
    frmCat_Auditoria *f = abrir();
    QCOMPARE(f->windowTitle(), QStringLiteral("Auditoría"));
    QCOMPARE(env->sentencias(), (QStringList{QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta=''"),
                                             lista(0, 0, QString(), QStringLiteral("0"), QString())}));
    QCOMPARE(encabezadosGrilla(f->vsData),
             (QStringList{QStringLiteral("Fecha"), QStringLiteral("Usuario"), QStringLiteral("Acción"),
                          QStringLiteral("Almacén"), QStringLiteral("Valores")}));
    QCOMPARE(filasGrilla(f->vsData), hoy);
    QVERIFY(!f->lblSinResultados->isVisible());
    QCOMPARE(f->cboAlmacen->itemText(0), QStringLiteral("(Todos)"));
    QVERIFY(f->cboAlmacen->findText(QStringLiteral("AL002 - NORTE")) > 0);
    QCOMPARE(f->cboProcedimiento->count(), 4);
    capturar(f, QStringLiteral("auditoria"));
}

// Each filter on its own, sent by the way a user sends it: Enter in the
// box just changed, or "Buscar".
void TstAuditoria::filtros_data()
{
    QTest::addColumn<int>("desde");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("almacen");
    QTest::addColumn<QString>("procedimiento");
    QTest::addColumn<QString>("envio"); // "usuario", "almacen", "fecha" (Enter there) or "buscar"
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QList<int>>("filas"); // indexes into today's rows; -1 yesterday's

    QTest::newRow("desde ayer") << -1 << "" << "" << "" << "fecha" << lista(-1, 0, {}, QStringLiteral("0"), {})
                                << QList<int>{0, 1, 2, 3, -1};
    QTest::newRow("usuario sin mayusculas") << 0 << "ADMIN" << "" << "" << "usuario"
                                            << lista(0, 0, QStringLiteral("ADMIN"), QStringLiteral("0"), {})
                                            << QList<int>{2, 3};
    QTest::newRow("usuario con comilla") << 0 << "O'Hara" << "" << "" << "usuario"
                                         << lista(0, 0, QStringLiteral("O''Hara"), QStringLiteral("0"), {})
                                         << QList<int>{0};
    QTest::newRow("usuario sin filas") << 0 << "nadie" << "" << "" << "buscar"
                                       << lista(0, 0, QStringLiteral("nadie"), QStringLiteral("0"), {}) << QList<int>{};
    QTest::newRow("almacen") << 0 << "" << "AL002" << "" << "almacen" << lista(0, 0, {}, QStringLiteral("2"), {})
                             << QList<int>{1, 3};
    QTest::newRow("procedimiento") << -1 << "" << "" << "Almacenes, racks" << "buscar"
                                   << lista(-1, 0, {}, QStringLiteral("0"), QStringLiteral("orvSetWmsAlmacenes"))
                                   << QList<int>{0, 2, -1};
}

void TstAuditoria::filtros()
{
    QFETCH(int, desde);
    QFETCH(QString, usuario);
    QFETCH(QString, almacen);
    QFETCH(QString, procedimiento);
    QFETCH(QString, envio);
    QFETCH(QString, sentencia);
    QFETCH(QList<int>, filas);

    frmCat_Auditoria *f = abrir();
    env->limpiarSentencias();
    f->dtpDesde->setDate(QDate::currentDate().addDays(desde));
    f->txtUsuario->setText(usuario);
    if (!almacen.isEmpty())
        elegir(f->cboAlmacen, almacen);
    if (!procedimiento.isEmpty())
        elegir(f->cboProcedimiento, procedimiento);
    if (envio == QLatin1String("buscar")) {
        f->cmdBuscar->click();
    } else {
        QWidget *caja = envio == QLatin1String("usuario")   ? static_cast<QWidget *>(f->txtUsuario)
                        : envio == QLatin1String("almacen") ? static_cast<QWidget *>(f->cboAlmacen)
                                                            : static_cast<QWidget *>(f->dtpDesde);
        caja->setFocus();
        pulsarTecla(caja, Qt::Key_Return);
    }
    QCOMPARE(env->sentencias(), QStringList{sentencia});
    QStringList esperadas;
    for (int i : filas)
        esperadas << (i < 0 ? deAyer : hoy.value(i));
    QCOMPARE(filasGrilla(f->vsData), esperadas);
    // A search that finds nothing says so instead of an empty grid.
    QCOMPARE(f->lblSinResultados->isVisible(), esperadas.isEmpty());
    QVERIFY(env->cajas().isEmpty());
}

// The date boxes hold the days both databases take (from 1753-01-01 to
// 9999-12-31); the last day is sent as the open end, which reaches it on
// both, and today's rows are found up to it.
void TstAuditoria::limitesDeFechas_data()
{
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QDate>("desdeTomada");
    QTest::addColumn<QString>("enviadas"); // the range as sent
    QTest::addColumn<bool>("conFilas");
    const QDate hoyDia = QDate::currentDate();
    const QString d = hoyDia.toString(QStringLiteral("yyyyMMdd"));
    QTest::newRow("hasta el 31/12/9999") << hoyDia << QDate(9999, 12, 31) << hoyDia
                                         << QStringLiteral("@Desde='%1', @Hasta=NULL").arg(d) << true;
    QTest::newRow("desde el 01/01/1753") << QDate(1753, 1, 1) << hoyDia << QDate(1753, 1, 1)
                                         << QStringLiteral("@Desde='17530101', @Hasta='%1'").arg(d) << true;
    QTest::newRow("antes de 1753: el primer dia") << QDate(1700, 6, 1) << hoyDia << QDate(1753, 1, 1)
                                                  << QStringLiteral("@Desde='17530101', @Hasta='%1'").arg(d) << true;
    QTest::newRow("todo el rango") << QDate(1753, 1, 1) << QDate(9999, 12, 31) << QDate(1753, 1, 1)
                                   << QStringLiteral("@Desde='17530101', @Hasta=NULL") << true;
    QTest::newRow("solo el 31/12/9999") << QDate(9999, 12, 31) << QDate(9999, 12, 31) << QDate(9999, 12, 31)
                                        << QStringLiteral("@Desde='99991231', @Hasta=NULL") << false;
}

void TstAuditoria::limitesDeFechas()
{
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(QDate, desdeTomada);
    QFETCH(QString, enviadas);
    QFETCH(bool, conFilas);
    frmCat_Auditoria *f = abrir();
    env->limpiarSentencias();
    f->dtpHasta->setDate(hasta);
    f->dtpDesde->setDate(desde);
    QCOMPARE(f->dtpDesde->date(), desdeTomada);
    f->cmdBuscar->click();
    QVERIFY(env->cajas().isEmpty());
    QCOMPARE(env->sentencias(),
             QStringList{QStringLiteral("Exec orvGetWMSAuditoria @Opcion='01', ") + enviadas
                         + QStringLiteral(", @IdUsuario='', @IdAlmacen=0, @Procedimiento=''")});
    QCOMPARE(f->vsData->rows() > 1, conFilas);
    QCOMPARE(f->lblSinResultados->isVisible(), !conFilas);
    capturar(f, QStringLiteral("auditoria_") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
}

void TstAuditoria::rangoInvertido()
{
    frmCat_Auditoria *f = abrir();
    env->limpiarSentencias();
    f->dtpDesde->setDate(QDate::currentDate().addDays(1));
    f->cmdBuscar->click();
    QCOMPARE(textosCajas(env->cajas()),
             QStringList{QStringLiteral("Error|La fecha inicial no puede ser posterior a la fecha final")});
    QVERIFY(env->sentencias().isEmpty());
    QCOMPARE(filasGrilla(f->vsData), hoy);
}

// A change made now is in the list when it is searched again, with its
// user and the warehouse of its rack.
void TstAuditoria::cambioReal()
{
    frmCat_Auditoria *f = abrir();
    Sesion.IdUsuario = QStringLiteral("supervisor");
    QCOMPARE(Consultar(QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=4,@IdUsuario='supervisor'"))
                 .texto(0, QStringLiteral("Error")),
             QString());
    f->txtUsuario->setText(QStringLiteral("supervisor"));
    env->limpiarSentencias();
    f->cmdBuscar->click();
    // The rack is named from its warehouse's list, the location type from
    // the types' list, each read once.
    QCOMPARE(env->sentencias(),
             (QStringList{lista(0, 0, QStringLiteral("supervisor"), QStringLiteral("0"), {}),
                          QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=1"),
                          QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='09'")}));
    const QStringList filas = filasGrilla(f->vsData);
    QCOMPARE(filas.size(), 2);
    QVERIFY2(filas.contains(hoy.value(1)), qPrintable(filas.join(u'\n')));
    const QString nueva = filas.value(filas.indexOf(hoy.value(1)) == 0 ? 1 : 0);
    QVERIFY2(nueva.endsWith(QStringLiteral("|supervisor|Generación de ubicaciones|AL001 - CENTRAL|Tipo: Picking; "
                                           "Rack: Rack C - Pasillo 2")),
             qPrintable(nueva));
    // What the server wrote stays in the cells.
    const int fila = filas.indexOf(nueva) + 1;
    QCOMPARE(f->vsData->textMatrix(fila, frmCat_Auditoria::ColValores), QStringLiteral("@Tipo='1', @IdRack=4"));
    QCOMPARE(f->vsData->textMatrix(fila, frmCat_Auditoria::ColOpcion), QStringLiteral("07"));
    env->limpiarSentencias();
    f->cmdBuscar->click();
    QCOMPARE(env->sentencias(), QStringList{lista(0, 0, QStringLiteral("supervisor"), QStringLiteral("0"), {})});
}

// Values as the audit writes them, as the screen shows them: each field by
// its name, texts without their quotes, notes of the procedure, and a text
// not of that form as it is.
void TstAuditoria::valores_data()
{
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("numero y texto") << "@IdAlmacen=1, @IdBodega='B04'" << "Almacén: 1; Bodega: B04";
    QTest::newRow("comillas y coma dentro") << "@Almacen='O''Hara, sur', @Estado='A'"
                                             << "Nombre: O'Hara, sur; Estado: Activo";
    QTest::newRow("inactivo") << "@Estado='I'" << "Estado: Inactivo";
    QTest::newRow("cambio de rack") << "@IdRack=4, @Niveles=2, @Columnas=3, @Particiones=1, UbicacionesEliminadas=8"
                                    << "Rack: 4; Niveles: 2; Tramos: 3; Particiones: 1; Ubicaciones eliminadas: 8";
    QTest::newRow("deshacer") << "@IdRack=4, IdGeneracion=7, UbicacionesEliminadas=12"
                              << "Rack: 4; Generación: 7; Ubicaciones eliminadas: 12";
    QTest::newRow("lineas") << "@IdTask=3, @Seleccion='1,2', @IdOperario='op'" << "Tarea: 3; Líneas: 1,2; Operario: op";
    QTest::newRow("vacio") << "" << "";
    QTest::newRow("comilla sin cerrar") << "@Almacen='abc" << "@Almacen='abc";
    QTest::newRow("texto libre") << "cambio manual" << "cambio manual";
}

void TstAuditoria::valores()
{
    QFETCH(QString, escrito);
    QFETCH(QString, mostrado);
    QCOMPARE(TextosAuditoria::valores(escrito), mostrado);
}

// Every change the screens send has its action; one the program does not
// know reads as it was sent.
void TstAuditoria::acciones_data()
{
    QTest::addColumn<QString>("procedimiento");
    QTest::addColumn<QString>("opcion");
    QTest::addColumn<QString>("accion");
    QTest::newRow("alta") << "orvSetWmsAlmacenes" << "01" << "Alta de almacén";
    QTest::newRow("otra grafia") << "orvSetWMSAlmacenes" << "07" << "Generación de ubicaciones";
    QTest::newRow("deshacer") << "orvSetWmsAlmacenes" << "12" << "Deshacer generación de ubicaciones";
    QTest::newRow("operario") << "orvSetWmsAlmacenes" << "10" << "Baja de operario";
    QTest::newRow("inicializar") << "orvSetWMSInicializar" << "" << "Inicialización de bodega";
    QTest::newRow("lineas") << "orvSetWMSTasks" << "02" << "Asignación de líneas de tarea";
    QTest::newRow("desconocida") << "orvSetWmsAlmacenes" << "99" << "orvSetWmsAlmacenes (opción 99)";
}

void TstAuditoria::acciones()
{
    QFETCH(QString, procedimiento);
    QFETCH(QString, opcion);
    QFETCH(QString, accion);
    QCOMPARE(TextosAuditoria::accion(procedimiento, opcion), accion);
}

// The date boxes write dates as every other date of the program and open a
// calendar in Spanish.
void TstAuditoria::fechas()
{
    frmCat_Auditoria *f = abrir();
    const QDate dia(2026, 12, 13);
    f->dtpDesde->setDate(dia);
    QCOMPARE(f->dtpDesde->text(), Fechas::dia(dia));
    QCOMPARE(f->dtpDesde->text(), QStringLiteral("13-Dec-2026"));
    QCalendarWidget *calendario = f->dtpHasta->calendarWidget();
    QVERIFY(f->dtpHasta->calendarPopup());
    QCOMPARE(calendario->locale().language(), QLocale::Spanish);
    QCOMPARE(calendario->locale().standaloneMonthName(12), QStringLiteral("diciembre"));
    QCOMPARE(calendario->firstDayOfWeek(), Qt::Monday);
}

PRUEBA_MAIN(TstAuditoria)
#include "tst_auditoria.moc"
