#include "support/Prueba.h"
#include "support/Textos.h"

#include "controls/BarraHerramientas.h"
#include "controls/EstadoOperacion.h"
#include "controls/Grilla.h"
#include "controls/Mensajes.h"
#include "controls/Pantalla.h"
#include "data/ErrorBd.h"
#include "data/Resultado.h"

#include <QAction>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A list screen built from the shared pieces: a toolbar map, a button row.
class PantallaPiezas : public Pantalla
{
public:
    PantallaPiezas()
    {
        setObjectName(s("piezas"));
        Toolbar1 = new BarraHerramientas(this);
        Toolbar1->setObjectName(s("Toolbar1"));
        botonesBarra(Toolbar1, {{"N", "Nuevo", {}, {}, [this] { ++nuevos; }},
                                {"E", "Eliminar", "Eliminar Registro", "eliminar", {}, "No se elimina aqui"},
                                {"X", "Otra", {}, {}, {}},
                                {"F", "Falla", {}, {}, [this] {
                                     setEnabled(false);
                                     throw ErrorBd(547, s("conflicto de clave"));
                                 }}});
        fila = crearGrabarSalir();
        alEvento(fila.btActualizar, &QPushButton::clicked, [this] { ++grabados; });
        auto *l = new QVBoxLayout(this);
        l->addWidget(Toolbar1);
        l->addWidget(fila.Picture1);
    }
    BarraHerramientas *Toolbar1;
    FilaGrabarSalir fila;
    int nuevos = 0;
    int grabados = 0;
};

Resultado estadoCon(const QStringList &errores)
{
    Resultado r({s("Error")});
    for (const QString &e : errores)
        r.agregarFila({QVariant(e)});
    return r;
}

} // namespace

// The pieces every data screen is built from: status statements, the grid
// declared as its columns, the toolbar map, the button row, single screens.
class TstPiezas : public QObject
{
    Q_OBJECT
private slots:
    void textoEstado_data()
    {
        QTest::addColumn<QStringList>("errores");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<bool>("falla");
        QTest::newRow("exito") << QStringList{QString()} << QString() << false;
        QTest::newRow("rechazo") << QStringList{s("El codigo ya existe")} << s("El codigo ya existe") << false;
        QTest::newRow("solo la primera fila") << QStringList{s("uno"), s("dos")} << s("uno") << false;
        QTest::newRow("sin filas no es exito") << QStringList{} << QString() << true;
    }
    void textoEstado()
    {
        QFETCH(QStringList, errores);
        QFETCH(QString, esperado);
        QFETCH(bool, falla);
        const Resultado r = estadoCon(errores);
        if (falla) {
            QVERIFY_THROWS_EXCEPTION(ErrorBd, TextoEstado(r));
            return;
        }
        QCOMPARE(TextoEstado(r), esperado);
    }

    void ejecutarEstado()
    {
        EntornoPrueba env;
        // WM04 is restricted on weekday mornings: the server clock says Monday 10:00.
        env.fijarReloj(s("2024-05-06 10:00:00"));
        QVERIFY(!EjecutarConEstado(s("Exec orvRepRestringido @IdMenu='WM04'")));
        QCOMPARE(env.cajas().size(), 1);
        QCOMPARE(env.cajas()[0].titulo, s("Error"));
        QCOMPARE(env.cajas()[0].icono, Mensajes::Icono::Informacion);
        QVERIFY(!env.cajas()[0].texto.isEmpty());
        env.limpiarCajas();
        QVERIFY(EjecutarConEstado(s("Exec orvRepRestringido @IdMenu='WC01'")));
        QVERIFY(env.cajas().isEmpty());
        QCOMPARE(env.sentencias(), (QStringList{s("Exec orvRepRestringido @IdMenu='WM04'"),
                                                s("Exec orvRepRestringido @IdMenu='WC01'")}));
    }

    void grillaPorColumnas()
    {
        EntornoPrueba env;
        Grilla g;
        g.definirColumnas({{s("IdTabla"), s("IdTabla"), {}, Grilla::Alineacion::General, true},
                           {s("*"), QString(), {}, Grilla::Alineacion::Centro, false, true},
                           {s("Codigo"), s("IdMenu")},
                           {s("Opcion"), s("Nombre")}});
        QCOMPARE(g.cols(), 5);
        QCOMPARE(g.textMatrix(0, 3), s("Codigo"));
        QVERIFY(g.colHidden(1));
        const QString sentencia = s("Exec orvGetMenu @Opcion = 'B', @IdPadre = 'WM', @IdUsuario='admin', @IdModulo = 'VJ'");
        for (int vez = 0; vez < 2; ++vez) { // a second fill replaces the first
            g.llenar(sentencia);
            QCOMPARE(g.rows(), 5);
        }
        QCOMPARE(g.textMatrix(1, 1), s("2"));
        QCOMPARE(g.textMatrix(1, 2), QString());
        QCOMPARE(g.valueMatrix(1, 2).toInt(), 0);
        QCOMPARE(g.textMatrix(1, 3), s("WM01"));
        QCOMPARE(g.textMatrix(4, 4), s("Reporte de Movimientos"));
        QCOMPARE(g.row(), 1);
        QCOMPARE(env.sentencias(), (QStringList{sentencia, sentencia}));

        // an answer without a declared column is a database error, and the
        // grid is left with its header row only
        Grilla otra;
        otra.definirColumnas({{s("X"), s("NoExiste")}});
        QVERIFY_THROWS_EXCEPTION(ErrorBd, otra.llenar(sentencia));
        QCOMPARE(otra.rows(), 1);
    }

    void barraYBotones()
    {
        EntornoPrueba env;
        auto *p = new PantallaPiezas();
        p->mostrar();
        // Each button declared once: key, caption, tooltip (the caption when
        // none), picture, in the order declared.
        QCOMPARE(p->Toolbar1->claves(), (QStringList{s("N"), s("E"), s("X"), s("F")}));
        QCOMPARE(p->Toolbar1->boton(s("N"))->text(), s("Nuevo"));
        QCOMPARE(p->Toolbar1->boton(s("N"))->toolTip(), s("Nuevo"));
        QVERIFY(p->Toolbar1->boton(s("N"))->icon().isNull());
        QVERIFY(p->Toolbar1->boton(s("N"))->isEnabled());
        // A button without an action is disabled, its tooltip saying why (a
        // general text when the screen gives none).
        QVERIFY(!p->Toolbar1->boton(s("E"))->isEnabled());
        QCOMPARE(p->Toolbar1->boton(s("E"))->toolTip(), s("No se elimina aqui"));
        QVERIFY(!p->Toolbar1->boton(s("E"))->icon().isNull());
        QVERIFY(!p->Toolbar1->boton(s("X"))->isEnabled());
        QCOMPARE(p->Toolbar1->boton(s("X"))->toolTip(), s("Esta acción no está disponible en esta pantalla"));
        p->Toolbar1->pulsar(s("N"));
        p->Toolbar1->pulsar(s("E")); // disabled: nothing happens
        QCOMPARE(p->nuevos, 1);
        QVERIFY(env.cajas().isEmpty());
        // an error inside an action is shown and the screen is usable again
        p->Toolbar1->pulsar(s("F"));
        QCOMPARE(env.cajas().size(), 1);
        QCOMPARE(env.cajas()[0].titulo, s("Error"));
        QVERIFY(env.cajas()[0].texto.contains(s("conflicto de clave")));
        QVERIFY(p->isEnabled());
        QCOMPARE(p->fila.btActualizar->text(), s("Grabar"));
        QCOMPARE(p->fila.btRegresar->text(), s("Salir"));
        QCOMPARE(p->findChild<QWidget *>(s("Picture1")), p->fila.Picture1);
        p->fila.btActualizar->click();
        QCOMPARE(p->grabados, 1);
        QPointer<PantallaPiezas> vivo(p);
        p->fila.btRegresar->click();
        QTRY_VERIFY(vivo.isNull()); // "Salir" closes and unloads the screen
    }

    void pantallaUnica()
    {
        EntornoPrueba env;
        QVERIFY(!SiExiste<PantallaPiezas>());
        PantallaPiezas *a = Unica<PantallaPiezas>();
        QCOMPARE(Unica<PantallaPiezas>(), a);
        QCOMPARE(SiExiste<PantallaPiezas>(), a);
        a->mostrar();
        QPointer<PantallaPiezas> cerrada(a);
        a->close();
        // Dropped as soon as its close is accepted, before it is destroyed:
        // a closed screen is never handed out again.
        QVERIFY(cerrada && cerrada->cerrada());
        QVERIFY(!SiExiste<PantallaPiezas>());
        PantallaPiezas *b = Unica<PantallaPiezas>();
        QVERIFY(b && b != cerrada.data());
        QVERIFY(!b->cerrada());
        QCOMPARE(Unica<PantallaPiezas>(), b);
        delete b;
    }
};

QTEST_MAIN(TstPiezas)
#include "tst_piezas.moc"
