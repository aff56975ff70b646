// Sorting, filtering and copying the rows of any list grid, and the screens
// acting on the rows as shown.
#include "support/Prueba.h"
#include "support/Textos.h"
#include "support/Controles.h"
#include "support/Sesiones.h"

#include "connections/ArchivoIni.h"
#include "login/frmCat_Conexiones.h"
#include "login/frmCat_ConexionesData.h"
#include "controls/BarraHerramientas.h"
#include "controls/Grilla.h"
#include "controls/GrillaModelo.h"
#include "data/Resultado.h"
#include "menu/TablaPantallas.h"
#include "menu/frmMenu.h"
#include "movements/frmMov_Pendientes.h"
#include "movements/frmMov_PendientesDet.h"
#include "startup/Sesion.h"
#include "login/fLogin.h"
#include "warehouse/frmCat_AlmacenesOperarios.h"
#include "warehouse/frmCat_AlmacenesCon.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QStringList lista(const char *separado)
{
    return s(separado).split(u'|');
}

// A list grid: a hidden identifier, a code, a quantity "#,###", a date, a
// note without format and a tick column.
void declarar(Grilla &g)
{
    g.definirColumnas({{s("IdRack"), s("IdRack"), {}, Grilla::Alineacion::General, true},
                       {s("Codigo"), s("Codigo")},
                       {s("Cantidad"), s("Cantidad"), s("#,###")},
                       {s("Fecha"), s("Fecha"), s("dd-MMM-yyyy HH:MM:SS")},
                       {s("Nota"), s("Nota")},
                       {s("*"), QString(), {}, Grilla::Alineacion::Centro, false, true}});
}

// Rows "id;codigo;cantidad;fecha;nota", filled as a screen fills them.
void llenar(Grilla &g, const QStringList &filas)
{
    Resultado r({s("IdRack"), s("Codigo"), s("Cantidad"), s("Fecha"), s("Nota")});
    for (const QString &f : filas) {
        std::vector<QVariant> v;
        for (const QString &c : f.split(u';'))
            v.emplace_back(c);
        r.agregarFila(std::move(v));
    }
    g.llenar(r, {s("IdRack"), s("Codigo"), s("Cantidad"), s("Fecha"), s("Nota"), QString()});
}

const QStringList kFilas{
    s("101;ábaco;900;2024-03-05 14:07:09;10"),
    s("102;Zeta;1000;2023-12-31 23:59:59;9"),
    s("103;abeja;25;2024-03-05 09:00:00;-3.5"),
    s("104;Árbol;1000;2024-01-15;100"),
    s("105;zarza;;2022-06-01 08:00:00;"),
};

QStringList columna(const Grilla &g, int col)
{
    QStringList r;
    for (int f = 1; f < g.rows(); ++f)
        r << g.textMatrix(f, col);
    return r;
}

// The rows shown, by the last digit of their hidden identifier.
QStringList ids(const Grilla &g)
{
    QStringList r;
    for (int f = 1; f < g.rows(); ++f)
        r << g.textMatrix(f, 1).mid(2);
    return r;
}

QPoint encabezado(Grilla &g, int col)
{
    QHeaderView *h = g.horizontalHeader();
    return QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
}

} // namespace

class TstGrillaOrden : public QObject
{
    Q_OBJECT
private slots:
    void ordenar_data();
    void ordenar();
    void invertirComoOrdenNuevo_data();
    void invertirComoOrdenNuevo();
    void recargaConservaOrdenYFiltro();
    void filtrar_data();
    void filtrar();
    void cajaDeFiltro();
    void marcadasEnElOrdenMostrado();
    void copiarYMenu();
    void filasAgregadasDuranteElOrden();
    void modeloConsistente();
    void catalogoActuaSobreLaFilaMostrada_data();
    void catalogoActuaSobreLaFilaMostrada();
    void almacenesAbrenLaFilaMostrada_data();
    void almacenesAbrenLaFilaMostrada();
    void lineasEntregadasEnElOrdenMostrado();
};

void TstGrillaOrden::ordenar_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QStringList>("ascendente");  // ids in the order shown
    QTest::addColumn<QStringList>("descendente");
    // texts without regard to case and accents
    QTest::newRow("texto") << 2 << lista("1|3|4|5|2") << lista("2|5|4|3|1");
    // "#,###": by value, 1,000 after 900; empty cells last either way
    QTest::newRow("numero con formato") << 3 << lista("3|1|2|4|5") << lista("2|4|1|3|5");
    // no format, every text a number: by value
    QTest::newRow("numero sin formato") << 5 << lista("3|2|1|4|5") << lista("4|1|2|3|5");
    QTest::newRow("fecha") << 4 << lista("5|2|4|3|1") << lista("1|3|4|2|5");
    QTest::newRow("casillas") << 6 << lista("1|3|5|2|4") << lista("2|4|1|3|5");
}

void TstGrillaOrden::ordenar()
{
    QFETCH(int, col);
    QFETCH(QStringList, ascendente);
    QFETCH(QStringList, descendente);
    EntornoPrueba env;
    Grilla g;
    g.resize(700, 300);
    declarar(g);
    llenar(g, kFilas);
    g.setCeldaMarcada(2, 6, true); // ids 2 and 4 ticked
    g.setCeldaMarcada(4, 6, true);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    const QStringList codigos = columna(g, 2);

    QTest::mouseClick(g.horizontalHeader()->viewport(), Qt::LeftButton, {}, encabezado(g, col));
    QCOMPARE(ids(g), ascendente);
    QCOMPARE(g.columnaOrden(), col);
    QCOMPARE(g.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QTest::mouseClick(g.horizontalHeader()->viewport(), Qt::LeftButton, {}, encabezado(g, col));
    QCOMPARE(ids(g), descendente);
    QCOMPARE(g.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // the view shows what the grid reads, the cells keep their texts
    for (int f = 1; f < g.rows(); ++f) {
        const int id = g.textMatrix(f, 1).toInt() - 100;
        QCOMPARE(g.model()->index(f - 1, 1).data(Qt::EditRole).toString(), g.textMatrix(f, 1));
        QCOMPARE(g.textMatrix(f, 2), codigos.at(id - 1));
        QCOMPARE(g.celdaMarcada(f, 6), id == 2 || id == 4);
    }
    QCOMPARE(g.textMatrix(1, 0), QString());
    QVERIFY(env.cajas().isEmpty());

    g.quitarOrdenYFiltro();
    QCOMPARE(ids(g), lista("1|2|3|4|5"));
    QCOMPARE(g.columnaOrden(), -1);
    QVERIFY(!g.horizontalHeader()->isSortIndicatorShown());
}

// A second click on the same header reads the kept order back instead of
// sorting again: it must show exactly what a fresh sort in that direction
// shows (equal keys in fill order, empty cells last), also under a filter
// and after rows changed.
void TstGrillaOrden::invertirComoOrdenNuevo_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("filtro");
    QTest::newRow("texto con empates y acentos") << 2 << QString();
    QTest::newRow("numero con vacias y textos") << 3 << QString();
    QTest::newRow("fecha") << 4 << QString();
    QTest::newRow("numero sin formato") << 5 << QString();
    QTest::newRow("casillas") << 6 << QString();
    QTest::newRow("texto bajo un filtro") << 2 << s("a");
}

void TstGrillaOrden::invertirComoOrdenNuevo()
{
    QFETCH(int, col);
    QFETCH(QString, filtro);
    const char *const codigos[] = {"ábaco", "Abaco", "zeta", "", "Árbol", "arbol", "b", "ABACO"};
    const char *const cantidades[] = {"900", "1000", "", "25", "1,000", "x", "0", "25"};
    QStringList filas;
    for (int i = 0; i < 240; ++i) {
        filas << QStringLiteral("%1;%2;%3;2024-03-%4 10:00:00;%5")
                     .arg(1000 + i)
                     .arg(s(codigos[(i * 7) % 8]))
                     .arg(s(cantidades[(i * 5) % 8]))
                     .arg(1 + (i * 3) % 4, 2, 10, QLatin1Char('0'))
                     .arg(i % 3 == 0 ? QString() : QString::number((i * 11) % 6 - 2));
    }
    Grilla g, nueva;
    declarar(g);
    declarar(nueva);
    llenar(g, filas);
    llenar(nueva, filas);
    for (int f = 1; f < g.rows(); f += 3) {
        g.setCeldaMarcada(f, 6, true);
        nueva.setCeldaMarcada(f, 6, true);
    }
    if (!filtro.isEmpty()) {
        g.filtrar(filtro);
        nueva.filtrar(filtro);
    }
    const auto mostradas = [](const Grilla &x) { return columna(x, 1); };
    g.ordenarPor(col);
    nueva.ordenar(col, false);
    QCOMPARE(mostradas(g), mostradas(nueva));
    g.ordenarPor(col); // the other way: the kept order read back
    nueva.ordenar(-1, false);
    nueva.ordenar(col, true);
    QCOMPARE(g.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(mostradas(g), mostradas(nueva));
    g.ordenarPor(col); // and back
    nueva.ordenar(-1, false);
    nueva.ordenar(col, false);
    QCOMPARE(mostradas(g), mostradas(nueva));

    // a changed cell: the order is built anew, not read back
    g.setTextMatrix(1, col == 6 ? 2 : col, col == 4 ? s("2020-01-01 00:00:00") : s("0"));
    nueva.setTextMatrix(1, col == 6 ? 2 : col, col == 4 ? s("2020-01-01 00:00:00") : s("0"));
    g.ordenarPor(col);
    nueva.ordenar(-1, false);
    nueva.ordenar(col, true);
    QCOMPARE(mostradas(g), mostradas(nueva));
}

void TstGrillaOrden::recargaConservaOrdenYFiltro()
{
    Grilla g;
    declarar(g);
    llenar(g, kFilas);
    g.ordenar(2, true);
    g.filtrar(s("A")); // every code but "Zeta"... all hold an "a"
    g.filtrar(s("AR"));
    QCOMPARE(columna(g, 2), lista("zarza|Árbol"));
    g.setRow(2);
    QSignalSpy cambios(&g, &Grilla::filaCambiada);

    // the screen reloads: reduce to the header row and fill again
    llenar(g, kFilas + QStringList{s("106;ARCO;1;2024-01-01;")});
    QCOMPARE(columna(g, 2), lista("zarza|ARCO|Árbol"));
    QCOMPARE(g.rows(), 4);
    QCOMPARE(g.row(), 1); // after a fill the cursor is on the first row
    QCOMPARE(cambios.last().at(0).toInt(), 1);
    QCOMPARE(g.filtro(), s("AR"));
    QCOMPARE(g.columnaOrden(), 2);

    // emptied for good: nothing shown, nothing current
    g.setRows(1);
    QCOMPARE(g.rows(), 1);
    QCOMPARE(g.row(), 0);
    QVERIFY(!g.haySeleccion());
}

void TstGrillaOrden::filtrar_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("vacio") << QString() << lista("1|2|3|4|5");
    QTest::newRow("sin mayusculas ni acentos") << s("ARBOL") << lista("4");
    QTest::newRow("acento en lo escrito") << s("ába") << lista("1");
    QTest::newRow("en otra columna") << s("-3.5") << lista("3");
    QTest::newRow("fecha como se recibe") << s("2024-03-05") << lista("1|3");
    QTest::newRow("numero con comas") << s("1,000") << lista("2|4");
    QTest::newRow("parte de numero") << s("100") << lista("2|4");
    QTest::newRow("columna oculta no cuenta") << s("105") << QStringList();
    QTest::newRow("nada") << s("xyz") << QStringList();
}

void TstGrillaOrden::filtrar()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, ids);
    Grilla g;
    declarar(g);
    llenar(g, kFilas);
    g.filtrar(texto);
    QCOMPARE(::ids(g), ids);
    QCOMPARE(g.rows(), ids.size() + 1);
    QCOMPARE(g.row(), ids.isEmpty() ? 0 : 1);
    QCOMPARE(g.haySeleccion(), !ids.isEmpty());
    // typed one character at a time, the same rows
    g.filtrar(QString());
    for (qsizetype i = 1; i <= texto.size(); ++i)
        g.filtrar(texto.left(i));
    QCOMPARE(::ids(g), ids);
}

void TstGrillaOrden::cajaDeFiltro()
{
    EntornoPrueba env;
    QWidget pantalla;
    auto *l = new QVBoxLayout(&pantalla);
    auto *arriba = new QPushButton(s("Arriba"), &pantalla);
    l->addWidget(arriba);
    auto *g = new Grilla(&pantalla);
    l->addWidget(g);
    declarar(*g);
    llenar(*g, kFilas);
    pantalla.resize(700, 400);
    pantalla.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pantalla));
    pantalla.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&pantalla));
    g->setFocus();
    g->setRow(1);

    QTest::keyClick(g, Qt::Key_F, Qt::ControlModifier);
    QLineEdit *caja = g->cajaFiltro();
    QVERIFY(caja && caja->isVisible());
    QTRY_VERIFY(caja->hasFocus());
    QCOMPARE(l->indexOf(caja->parentWidget()), 1); // between the button and the grid
    QTRY_VERIFY(caja->parentWidget()->geometry().bottom() < g->geometry().top());
    teclear(caja, s("Z"));
    QCOMPARE(columna(*g, 2), lista("Zeta|zarza"));
    QCOMPARE(g->row(), 1); // the current record ("ábaco") is not shown any more
    QTest::keyClick(caja, Qt::Key_Return);
    QTRY_VERIFY(g->hasFocus());
    QTest::keyClick(g, Qt::Key_Down);
    QCOMPARE(g->textMatrix(g->row(), 2), s("zarza"));

    // Escape in the box: the filter goes, the record stays current
    g->mostrarFiltro();
    QTest::keyClick(g->cajaFiltro(), Qt::Key_Escape);
    QVERIFY(!caja->isVisible());
    QCOMPARE(g->rows(), 6);
    QCOMPARE(g->textMatrix(g->row(), 2), s("zarza"));
    QVERIFY(env.cajas().isEmpty());
}

void TstGrillaOrden::marcadasEnElOrdenMostrado()
{
    Grilla g;
    declarar(g);
    llenar(g, kFilas);
    g.ordenar(3, true); // by quantity, largest first: 2 4 1 3 5 (1,000s tie: as filled)
    g.setCeldaMarcada(1, 6, true); // id 2
    g.setCeldaMarcada(4, 6, true); // id 3
    g.setCeldaMarcada(3, 6, true); // id 1
    // how a screen reads its ticked lines: row by row
    QStringList leidas;
    for (int f = 1; f < g.rows(); ++f)
        if (g.valueMatrix(f, 6).toInt() == -1)
            leidas << g.textMatrix(f, 1).mid(2);
    QCOMPARE(leidas, lista("2|1|3"));
    // ticks belong to their rows: another order, the same rows ticked
    g.ordenar(2, false);
    leidas.clear();
    for (int f = 1; f < g.rows(); ++f)
        if (g.celdaMarcada(f, 6))
            leidas << g.textMatrix(f, 1).mid(2);
    QCOMPARE(leidas, lista("1|3|2"));
}

void TstGrillaOrden::copiarYMenu()
{
    EntornoPrueba env;
    Grilla g;
    g.resize(700, 300);
    declarar(g);
    llenar(g, kFilas);
    g.setCeldaMarcada(2, 6, true);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.ordenar(2, false); // ábaco, abeja, Árbol, zarza, Zeta
    g.setRow(1);
    g.selectionModel()->select(g.model()->index(4, 1),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(g.filasSeleccionadas(), (QList<int>{1, 5}));
    QTest::keyClick(&g, Qt::Key_C, Qt::ControlModifier);
    // as drawn, hidden column left out, in the order shown
    QCOMPARE(QApplication::clipboard()->text(),
             s("ábaco\t900\t05-Mar-2024 14:07:09\t10\tNo\nZeta\t1,000\t31-Dec-2023 23:59:59\t9\tSí\n"));

    QMenu *menu = g.menuContextual();
    QStringList textos;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            textos << a->text();
    QCOMPARE(textos, lista("Copiar|Exportar a Excel...|Exportar a CSV...|Quitar orden y filtro"));
    bool hecho = false;
    QAction *propia = g.agregarAccionMenu(s("Imprimir etiquetas..."), [&] { hecho = true; });
    QVERIFY(menu->actions().contains(propia));
    propia->trigger();
    QVERIFY(hecho);
    // the menu opens without waiting for the user
    const QPoint donde = g.visualRect(g.model()->index(2, 2)).center();
    QContextMenuEvent clic(QContextMenuEvent::Mouse, donde, g.viewport()->mapToGlobal(donde));
    QApplication::sendEvent(g.viewport(), &clic);
    QVERIFY(menu->isVisible());
    QCOMPARE(g.row(), 3); // the row under the pointer
    menu->hide();
    g.filtrar(s("z"));
    menu->actions().at(menu->actions().indexOf(propia) - 2)->trigger(); // "Quitar orden y filtro"
    QCOMPARE(g.rows(), 6);
    QCOMPARE(g.columnaOrden(), -1);
    QVERIFY(env.cajas().isEmpty());
}

void TstGrillaOrden::filasAgregadasDuranteElOrden()
{
    // a screen appending a row and writing it at rows() - 1, as the
    // connection editor does, while the list is sorted
    Grilla g;
    declarar(g);
    llenar(g, kFilas);
    g.ordenar(2, false);
    g.setRow(2); // abeja
    g.agregarFila({s("106"), s("nuevo")});
    const int nueva = g.rows() - 1;
    QCOMPARE(g.textMatrix(nueva, 2), s("nuevo"));
    g.setTextMatrix(nueva, 2, s("BETA"));
    QCOMPARE(g.textMatrix(nueva, 1), s("106"));
    g.autoSize(1, g.cols() - 1); // the end of the change: the row takes its place
    QCOMPARE(columna(g, 2), lista("ábaco|abeja|Árbol|BETA|zarza|Zeta"));
    QCOMPARE(g.textMatrix(g.row(), 2), s("abeja"));
    // removing and moving act on the rows shown
    g.removeItem(3);
    QCOMPARE(columna(g, 2), lista("ábaco|abeja|BETA|zarza|Zeta"));
    g.moverFila(5, 1); // arranged by hand: the order shown is kept as it is
    QCOMPARE(columna(g, 2), lista("Zeta|ábaco|abeja|BETA|zarza"));
    QCOMPARE(g.columnaOrden(), -1);
    g.quitarOrdenYFiltro();
    QCOMPARE(columna(g, 2), lista("Zeta|ábaco|abeja|BETA|zarza"));
}

void TstGrillaOrden::modeloConsistente()
{
    Grilla g;
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    declarar(g);
    llenar(g, kFilas);
    g.ordenar(2, false);
    g.filtrar(s("a"));
    g.reservar(3);
    for (int i = 0; i < 3; ++i)
        g.agregarFila({QString::number(110 + i), s("x") + QString::number(i)});
    QCOMPARE(g.rows(), 9); // shown at the end until the view is applied
    QCoreApplication::processEvents(); // the view is applied from the event loop
    QCoreApplication::processEvents();
    QCOMPARE(g.rows(), 6); // the three new rows lack an "a"
    g.removeItem(1);
    g.moverFila(1, 3);
    g.setRows(6);
    g.setRows(2);
    g.quitarOrdenYFiltro();
    QCOMPARE(g.model()->rowCount(), g.rows() - 1);
}

void TstGrillaOrden::catalogoActuaSobreLaFilaMostrada_data()
{
    QTest::addColumn<QString>("accion");
    QTest::newRow("modificar") << s("M");
    QTest::newRow("eliminar") << s("E");
}

void TstGrillaOrden::catalogoActuaSobreLaFilaMostrada()
{
    QFETCH(QString, accion);
    EntornoPrueba env;
    env.escribirKavoIni(s("[GENERAL]\nCONEXIONES=4\n"
                          "[CONEXION1]\nNOMBRE=Central\nSERVER=srv-central\nDATABASE=T\nWS1=\nWS2=\nWEBSERVICE=0\n"
                          "[CONEXION2]\nNOMBRE=Norte\nSERVER=srv-norte\nDATABASE=T\nWS1=\nWS2=\nWEBSERVICE=0\n"
                          "[CONEXION3]\nNOMBRE=Sur\nSERVER=srv-sur\nDATABASE=T\nWS1=\nWS2=\nWEBSERVICE=0\n"
                          "[CONEXION4]\nNOMBRE=Oeste\nSERVER=srv-oeste\nDATABASE=T\nWS1=\nWS2=\nWEBSERVICE=0\n"));
    fLogin *login = Sesiones::arrancar();
    login->cEmpresas->click();
    frmCat_Conexiones *catalogo = frmCat_Conexiones::siExiste();
    QVERIFY(catalogo);
    Grilla *g = control<Grilla>(catalogo, "vsData");
    auto *barra = control<BarraHerramientas>(catalogo, "Toolbar1");
    g->ordenar(frmCat_Conexiones::ColEmpresa, true); // Sur, Oeste, Norte, Central
    g->filtrar(s("e")); // Oeste, Norte, Central
    QCOMPARE(g->textMatrix(2, frmCat_Conexiones::ColEmpresa), s("Norte"));
    g->setRow(2);
    barra->pulsar(accion);
    if (accion == u"M") {
        frmCat_ConexionesData *e = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *x = qobject_cast<frmCat_ConexionesData *>(w); x && x->isVisible())
                e = x;
        QVERIFY(e);
        QCOMPARE(control<QLineEdit>(e, "Descripcion")->text(), s("Norte"));
        control<QLineEdit>(e, "Descripcion")->setText(s("Norte Dos"));
        control<QLineEdit>(e, "Servidor")->setText(s("srv-norte-2"));
        control<QPushButton>(e, "btActualizar")->click();
        QVERIFY(env.cajas().isEmpty());
    } else {
        QCOMPARE(env.cajas().last().texto, s("Desea eliminar la conexion [Norte]?"));
    }
    barra->pulsar(s("S"));
    // the file keeps every profile (the hidden one too), in its own order
    QStringList nombres;
    const int n = LeerIni(env.rutaKavoIni(), s("GENERAL"), s("CONEXIONES"), QString()).toInt();
    for (int i = 1; i <= n; ++i)
        nombres << LeerIni(env.rutaKavoIni(), s("CONEXION%1").arg(i), s("NOMBRE"), QString()) + u'='
                       + LeerIni(env.rutaKavoIni(), s("CONEXION%1").arg(i), s("SERVER"), QString());
    if (accion == u"M")
        QCOMPARE(nombres, lista("Central=srv-central|Norte Dos=srv-norte-2|Sur=srv-sur|Oeste=srv-oeste"));
    else
        QCOMPARE(nombres, lista("Central=srv-central|Sur=srv-sur|Oeste=srv-oeste"));
}

void TstGrillaOrden::almacenesAbrenLaFilaMostrada_data()
{
    QTest::addColumn<QString>("clave");
    QTest::newRow("racks") << s("I");
    QTest::newRow("ubicaciones") << s("U");
}

void TstGrillaOrden::almacenesAbrenLaFilaMostrada()
{
    // the server pre-check and the screen it opens are for the warehouse
    // the user sees as current, the list sorted by code from the last
    QFETCH(QString, clave);
    EntornoPrueba env;
    auto *almacenes = Unica<frmCat_AlmacenesCon>();
    almacenes->mostrar();
    QTest::keyClick(almacenes->tConsulta, Qt::Key_Return); // every warehouse
    Grilla *g = almacenes->vsData;
    QVERIFY(g->rows() > 2);
    g->ordenar(frmCat_AlmacenesCon::ColCodigo, true);
    const QString codigo = g->textMatrix(1, frmCat_AlmacenesCon::ColCodigo);
    const QString id = env.valorSql(s("SELECT IdAlmacen FROM Almacenes WHERE CodigoAlmacen = '") + codigo + u'\'');
    QVERIFY(id != env.valorSql(s("SELECT min(IdAlmacen) FROM Almacenes")));
    env.limpiarSentencias();
    QVERIFY(pulsarBoton(almacenes, clave));
    QVERIFY(!env.sentencias().isEmpty());
    QCOMPARE(env.sentencias().first(), s("Exec orvGetWmsAlmacenes @Opcion='05', @IdAlmacen=") + id);
    QVERIFY(env.sentencias().last().endsWith(s("@IdAlmacen=") + id));
}

// The column of g whose row 1 holds texto (0 = none).
int columnaCon(const Grilla *g, const QString &texto)
{
    for (int c = 1; c < g->cols(); ++c)
        for (int f = 1; f < g->rows(); ++f)
            if (g->textMatrix(f, c) == texto)
                return c;
    return 0;
}

int filaCon(const Grilla *g, int col, const QString &texto)
{
    for (int f = 1; f < g->rows(); ++f)
        if (g->textMatrix(f, col) == texto)
            return f;
    return 0;
}

void TstGrillaOrden::lineasEntregadasEnElOrdenMostrado()
{
    // pending movements sorted by description: the task opened is the one
    // the user double-clicks; its lines sorted by product, the ticked lines
    // go to the operator in the order shown
    EntornoPrueba env;
    Sesion.IdUsuario = s("supervisor");
    frmMenu *menu = frmMenu::instancia();
    menu->hide();
    PantallaDeOpcion(s("WM02"))(menu);
    auto *pendientes = SiExiste<frmMov_Pendientes>();
    QVERIFY(pendientes);
    Grilla *lista = control<Grilla>(pendientes, "vsData");
    const int descripcion = columnaCon(lista, s("Materia prima semanal"));
    QVERIFY(descripcion > 0);
    lista->ordenar(descripcion, true);
    const int tarea = filaCon(lista, descripcion, s("Materia prima semanal"));
    QCOMPARE(tarea, lista->rows() - 1); // last, where it was second
    env.limpiarSentencias();
    dobleClicFila(lista, tarea);
    QCOMPARE(env.sentencias(), QStringList{s("Exec orvGetWMSPendientes @Opcion='02', @IdTask=2")});

    auto *detalle = SiExiste<frmMov_PendientesDet>();
    QVERIFY(detalle);
    Grilla *lineas = control<Grilla>(detalle, "vsData");
    const int producto = columnaCon(lineas, s("Harina de Trigo 25 kg"));
    QVERIFY(producto > 0);
    lineas->ordenar(producto, true); // Sal (line 7), Manteca (6), Levadura (5), Harina (4)
    marcarCelda(lineas, filaCon(lineas, producto, s("Levadura Seca 500 g")), frmMov_PendientesDet::ColMarca);
    marcarCelda(lineas, filaCon(lineas, producto, s("Sal Refinada 25 kg")), frmMov_PendientesDet::ColMarca);
    env.limpiarSentencias();
    QVERIFY(pulsarBoton(detalle, s("A")));
    auto *operarios = SiExiste<frmCat_AlmacenesOperarios>();
    QVERIFY(operarios);
    Grilla *g = control<Grilla>(operarios, "vsData");
    g->ordenar(2, true);
    dobleClicFila(g, filaCon(g, 2, s("operario2")));
    QVERIFY2(env.sentencias().contains(s("Exec orvSetWMSTasks @Opcion='02', @IdTask=2, @Seleccion='7,5', "
                                         "@IdOperario='operario2', @IdUsuario='supervisor'")),
             qPrintable(env.sentencias().join(u'\n')));
    // The question and the notice name the operator of the row shown.
    QCOMPARE(textosCajas(env.cajas()),
             (QStringList{s("Asignar Tarea|¿Asignar las líneas 7,5 de la tarea 2 a operario2 - Operario Dos?"),
                          s("Asignar Tarea|Líneas 7,5 de la tarea 2 asignadas a operario2 - Operario Dos")}));
}

PRUEBA_MAIN(TstGrillaOrden)
#include "tst_grillaorden.moc"
