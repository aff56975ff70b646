// Long operations keep the window alive: the work runs off the window's
// thread, the wait cursor shows at once and a window of ours names the work
// and its count. A watchdog on the window's thread (a 5 ms timer) finds the
// longest stretch the thread spent working without coming back to its event
// loop; it is measured in the thread's own processor time, so a machine
// busy with other work does not count as a pause of the program.
#include "support/Controles.h"
#include "support/Prueba.h"
#include "support/TiempoCpu.h"

#include "controls/Grilla.h"
#include "controls/TDBCombo.h"
#include "controls/TareaLarga.h"
#include "startup/Sesion.h"
#include "warehouse/frmCat_AlmacenesMapa.h"
#include "warehouse/frmCat_AlmacenesUbicacionesAuto.h"
#include "warehouse/frmCat_AlmacenesUbicacionesCon.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

double cpuMs()
{
    return tiempoCpuHiloMs();
}

// Picks the row whose hidden code is codigo, as a user picks it.
bool elegir(TDBCombo *c, const QString &codigo)
{
    for (int f = 0; f < c->filas(); ++f) {
        if (c->columna(f, 1) == codigo) {
            c->setCurrentIndex(f);
            emit c->activated(f);
            return true;
        }
    }
    return false;
}

// What the watchdog saw while an operation ran.
struct Vigia
{
    double pausaMaxima = 0; // ms of the thread's own time between two ticks
    int ticks = 0;
    bool cursorDeEspera = false;
    QString textoVentana;   // the long-work window's text as it first showed
    QStringList fases;      // the progress dialog's texts, in order
    bool conCancelar = false;
    bool ventanaModal = false;
    QStringList deshabilitadas; // screens seen disabled meanwhile
    std::function<void(QWidget *ventana)> alVerVentana;
    // With TARVIXWMS_CAPTURAS naming a folder, a picture of the window
    // as first seen goes there (nombre.png), to look at it as a user does.
    QString captura;

    void capturar(QWidget *w)
    {
        if (captura.isEmpty())
            return;
        ::capturar(w, captura);
        captura.clear();
    }

    void mirar(const std::function<void()> &operacion, const QList<QWidget *> &pantallas)
    {
        QTimer t;
        double antes = cpuMs();
        QObject::connect(&t, &QTimer::timeout, [&] {
            const double ahora = cpuMs();
            pausaMaxima = std::max(pausaMaxima, ahora - antes);
            antes = ahora;
            ++ticks;
            if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor)
                cursorDeEspera = true;
            for (QWidget *p : pantallas)
                if (!p->isEnabled() && !deshabilitadas.contains(p->objectName()))
                    deshabilitadas << p->objectName();
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *p = qobject_cast<QProgressDialog *>(w); p && p->isVisible()) {
                    capturar(p);
                    if (textoVentana.isEmpty())
                        textoVentana = p->labelText();
                    if (!fases.contains(p->labelText()))
                        fases << p->labelText();
                    conCancelar = p->findChild<QPushButton *>() != nullptr;
                    ventanaModal = p->isModal();
                    continue;
                }
                if (w->objectName() != QLatin1String("TareaLarga") || !w->isVisible())
                    continue;
                capturar(w);
                if (auto *l = w->findChild<QLabel *>(QStringLiteral("lTexto")))
                    textoVentana = l->text();
                conCancelar = w->findChild<QPushButton *>(QStringLiteral("btCancelar")) != nullptr;
                ventanaModal = w->isModal();
                if (alVerVentana) {
                    auto f = std::move(alVerVentana);
                    alVerVentana = nullptr;
                    f(w);
                }
            }
        });
        t.start(5);
        operacion();
        t.stop();
        pausaMaxima = std::max(pausaMaxima, cpuMs() - antes); // the stretch after the last tick

    }
};

} // namespace

class TstTareasLargas : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        env = std::make_unique<EntornoPrueba>();
        TareaLarga::establecerEspera(0); // the window at once, to look at it
        Sesion.IdUsuario = QStringLiteral("admin");
    }
    void cleanup()
    {
        TareaLarga::establecerEspera(1000);
        env.reset();
    }

    void operaciones_data();
    void operaciones();

private:
    std::unique_ptr<EntornoPrueba> env;
};

void TstTareasLargas::operaciones_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("texto");    // the start of the window's text
    QTest::addColumn<bool>("cancelable");
    QTest::newRow("generar ubicaciones") << "generar" << "Generando 200,000 ubicaciones de Rack Largo" << false;
    QTest::newRow("abrir la lista de ubicaciones") << "lista" << "Abriendo la lista de ubicaciones" << true;
    QTest::newRow("cancelar la lista de ubicaciones") << "cancelar" << "Abriendo la lista de ubicaciones" << true;
    QTest::newRow("abrir el mapa del rack") << "mapa" << "Abriendo el mapa del rack Rack Largo" << true;
    QTest::newRow("cancelar el mapa del rack") << "cancelarMapa" << "Abriendo el mapa del rack Rack Largo" << true;
    // on the list already open
    QTest::newRow("ordenar la lista") << "ordenar" << "Ordenando 2" << false;
    QTest::newRow("exportar la lista a Excel") << "excel" << "Exportando 2" << true;
    QTest::newRow("exportar la lista a CSV") << "csv" << "Exportando 2" << true;
}

void TstTareasLargas::operaciones()
{
    QFETCH(QString, operacion);
    QFETCH(QString, texto);
    QFETCH(bool, cancelable);
    // a rack of 20 x 100 x 100 in warehouse 3; its locations already there
    // for the list
    env->sql(QStringLiteral("INSERT INTO Racks (IdRack, IdAlmacen, Tipo, Descripcion, IdBodega, Niveles, Columnas,"
                            " Particiones) VALUES (950, 3, 'SEL', 'Rack Largo', 'B04', 20, 100, 100)"));
    if (operacion != QLatin1String("generar"))
        env->sql(QStringLiteral(
            "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i + 1 < 200000)"
            " INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado)"
            " SELECT 950, i / 10000 + 1, (i / 100) % 100 + 1, i % 100 + 1, 1, 'A' FROM k"));
    Vigia vigia;
    vigia.captura = operacion;

    if (operacion == QLatin1String("generar")) {
        auto *g = Unica<frmCat_AlmacenesUbicacionesAuto>();
        g->Tag = QStringLiteral("950");
        g->Descripcion->setText(QStringLiteral("Rack Largo"));
        g->Niveles->setText(QStringLiteral("20"));
        g->Columnas->setText(QStringLiteral("100"));
        g->Particiones->setText(QStringLiteral("100"));
        g->mostrar();
        QVERIFY(elegir(g->Tipo, QStringLiteral("1")));
        env->limpiarSentencias();
        vigia.mirar([&] { g->btActualizar->click(); }, {g});
        QCOMPARE(vigia.deshabilitadas, QStringList{QStringLiteral("frmCat_AlmacenesUbicacionesAuto")});
        QCOMPARE(textosCajas(env->cajas()), QStringList{QStringLiteral("Exito|Ubicaciones generadas exitosamente")});
        QCOMPARE(env->sentencias(),
                 QStringList{QStringLiteral(
                     "Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=950,@IdUsuario='admin'")});
        QCOMPARE(env->valorSql(QStringLiteral("SELECT count(*) FROM Ubicaciones WHERE IdRack = 950")),
                 QStringLiteral("200000"));
    } else if (operacion == QLatin1String("ordenar") || operacion == QLatin1String("excel")
               || operacion == QLatin1String("csv")) {
        auto *u = new frmCat_AlmacenesUbicacionesCon();
        u->Tag = QStringLiteral("3");
        TareaLarga::establecerEspera(60000); // not looked at
        u->mostrar();
        TareaLarga::establecerEspera(0);
        Grilla *g = u->vsData;
        const int filas = g->rows() - 1;
        QVERIFY(filas >= 200000);
        env->limpiarSentencias();
        if (operacion == QLatin1String("ordenar")) {
            // by level, lowest first (a fresh sort), then the other way (the
            // kept order read back): the long rack's top level leads
            vigia.mirar([&] { emit g->horizontalHeader()->sectionClicked(3); }, {});
            QCOMPARE(g->textMatrix(1, 3), QStringLiteral("1"));
            vigia.mirar([&] { emit g->horizontalHeader()->sectionClicked(3); }, {});
            QCOMPARE(g->textMatrix(1, 3), QStringLiteral("20"));
            QCOMPARE(g->textMatrix(1, 2), QStringLiteral("Rack Largo"));
            QCOMPARE(g->rows() - 1, filas);
        } else {
            const QString ruta = env->carpeta() + (operacion == QLatin1String("excel") ? QStringLiteral("/lista.xlsx")
                                                                                       : QStringLiteral("/lista.csv"));
            bool hecho = false;
            vigia.mirar([&] { hecho = operacion == QLatin1String("excel") ? g->exportarExcel(ruta)
                                                                          : g->exportarCsv(ruta); },
                        {});
            QVERIFY(hecho);
            QVERIFY(QFileInfo(ruta).size() > 200000);
            if (operacion == QLatin1String("excel")) // the compression shows as a phase of its own
                QCOMPARE(vigia.fases.last(), QStringLiteral("Comprimiendo el libro de Excel..."));
        }
        QVERIFY(env->sentencias().isEmpty());
        QVERIFY(env->cajas().isEmpty());
    } else if (operacion == QLatin1String("mapa") || operacion == QLatin1String("cancelarMapa")) {
        const bool cancelar = operacion == QLatin1String("cancelarMapa");
        if (cancelar)
            vigia.alVerVentana = [](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btCancelar"))->click(); };
        auto *m = Unica<frmCat_AlmacenesMapa>();
        m->Tag = QStringLiteral("950");
        m->DescripcionRack = QStringLiteral("Rack Largo");
        env->limpiarSentencias();
        vigia.mirar([&] { m->mostrar(); }, {});
        QStringList sentencias{QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='18', @IdRack=950")};
        if (!cancelar)
            sentencias << QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='19', @IdRack=950");
        QCOMPARE(env->sentencias(), sentencias);
        QVERIFY(env->cajas().isEmpty());
        QVERIFY(m->isVisible());
        QCOMPARE(m->mapa().totalUbicaciones(), cancelar ? 0 : 200000); // cancelled: no half map
    } else {
        const bool cancelar = operacion == QLatin1String("cancelar");
        if (cancelar)
            vigia.alVerVentana = [](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btCancelar"))->click(); };
        auto *u = Unica<frmCat_AlmacenesUbicacionesCon>();
        u->Tag = QStringLiteral("3");
        env->limpiarSentencias();
        vigia.mirar([&] { u->mostrar(); }, {});
        QCOMPARE(env->sentencias(), QStringList{QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=3")});
        QVERIFY(env->cajas().isEmpty());
        QVERIFY(u->isVisible());
        const int demo = env->valorSql(QStringLiteral("SELECT count(*) FROM Ubicaciones u JOIN Racks r ON r.IdRack ="
                                                      " u.IdRack WHERE r.IdAlmacen = 3 AND u.IdRack <> 950"))
                             .toInt();
        if (cancelar) {
            QCOMPARE(u->vsData->rows(), 1); // no half list
        } else {
            QCOMPARE(u->vsData->rows(), 200000 + demo + 1);
            const int ultima = u->vsData->rows() - 1;
            QCOMPARE(u->vsData->textMatrix(ultima, 2), QStringLiteral("Rack Largo"));
            QCOMPARE(u->vsData->textMatrix(ultima, 3) + u->vsData->textMatrix(ultima, 4)
                         + u->vsData->textMatrix(ultima, 5),
                     QStringLiteral("20100100"));
        }
    }
    QVERIFY(vigia.cursorDeEspera);
    QVERIFY2(vigia.textoVentana.startsWith(texto), qPrintable(vigia.textoVentana));
    QVERIFY(vigia.ventanaModal);
    QCOMPARE(vigia.conCancelar, cancelable);
    QVERIFY(vigia.ticks > 0);
    QVERIFY2(vigia.pausaMaxima < 100, qPrintable(QStringLiteral("%1 ms").arg(vigia.pausaMaxima)));
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TstTareasLargas)
#include "tst_tareas_largas.moc"
