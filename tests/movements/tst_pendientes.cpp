// The pending-movement list, its detail and the operators screen in
// assignment mode, driven as a supervisor drives them against the demo
// database: each case a path of steps, then what was sent, what was shown,
// which screen holds control and what its grid shows.
#include "support/Controles.h"
#include "support/Prueba.h"
#include "support/Textos.h"

#include "controls/BarraHerramientas.h"
#include "controls/Grilla.h"
#include "menu/TablaPantallas.h"
#include "menu/frmMenu.h"
#include "movements/frmMov_Pendientes.h"
#include "movements/frmMov_PendientesDet.h"
#include "startup/Sesion.h"
#include "warehouse/frmCat_AlmacenesOperarios.h"

#include <QApplication>
#include <QLabel>

namespace {

// Builds the exact text of the pending-list statement that the tests expect. For example,
// lista("supervisor", "E") gives "@IdUsuario='supervisor', @Tipo='E'". recorrido passes "E" for
// WM02 and "S" for any other option.
QString lista(const QString &usuario, const QString &tipo)
{
    return QStringLiteral("Exec orvGetWMSPendientes @Opcion='01', @IdUsuario='%1', @Tipo='%2'").arg(usuario, tipo);
}
// The task number goes in unquoted. For example, detalle(2) ends in "@IdTask=2" and is expected
// each time a task's detail loads or reloads.
QString detalle(int tarea) { return QStringLiteral("Exec orvGetWMSPendientes @Opcion='02', @IdTask=%1").arg(tarea); }
// The expected operators query for one warehouse. In the data, task 2 and task 41 come with
// warehouses 1 and 40, so the number tells which task's warehouse the picker was opened for.
QString operarios(int almacen) { return QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='12', @IdAlmacen=%1").arg(almacen); }
// The expected whole-task hand-over. The user is fixed as supervisor, so these texts only match
// paths run as that user. The comparison is by whole string, so the spacing around each parameter
// must stay exactly as written.
QString entera(int tarea, const QString &operario)
{
    return QStringLiteral("Exec orvSetWMSTasks @Opcion='01', @IdTask=%1,@IdOperario='%2', @IdUsuario='supervisor'")
        .arg(tarea)
        .arg(operario);
}
// %1 is filled first with the task. Then %2 and %3 are filled in one multi-argument arg() pass, so
// a '%' inside the selection is not substituted again. The selection is comma-joined line
// identifiers, for example "5,7".
QString lineas(int tarea, const QString &seleccion, const QString &operario)
{
    return QStringLiteral("Exec orvSetWMSTasks @Opcion='02', @IdTask=%1, @Seleccion='%2', @IdOperario='%3', "
                          "@IdUsuario='supervisor'")
        .arg(tarea)
        .arg(seleccion, operario);
}

// The demo's pending tasks as the list shows them.
const QString T1 = QStringLiteral("CENTRAL|Bodega Principal|COMPRA|A|1,501|02-May-2024 09:12:00|Recepcion de proveedor");
// Each row constant holds only the visible list columns, joined by '|'. The number keeps its
// thousands separator and the date its display format. The numeric suffix of a name matches the
// task number, which pantallas finds in the list's hidden first column.
const QString T2 = QStringLiteral("CENTRAL|Bodega de Materia Prima|COMPRA|A|1,502|03-May-2024 10:40:00|Materia prima semanal");
const QString T3 = QStringLiteral("NORTE|Bodega Norte|TRASLADO|T|88|03-May-2024 15:05:00|Traslado desde CENTRAL");
// This is the fourth WM02 row, so modoAsignacion's "fila 4" expects task 40 and warehouse 40.
const QString T40 = QStringLiteral("OCCIDENTE|Bodega Occidente|COMPRA|A|1,620|06-May-2024 07:45:30|Recepcion semanal Occidente");
// The WM03 rows have type F. T4 is row 1, which the "ya tomada por otro" case assigns whole as
// task 4.
const QString T4 = QStringLiteral("CENTRAL|Bodega Principal|FACTURA|F|7,001|04-May-2024 08:20:00|Pedido cliente mayorista");
const QString T5 = QStringLiteral("NORTE|Bodega Norte|FACTURA|F|7,002|04-May-2024 11:45:00|Pedido ruta norte");
// This is row 3 of WM03, task 41. Its two lines, 410 and 411, in warehouse 40, are what the last
// recorrido case assigns one by one until the task leaves the list.
const QString T41 = QStringLiteral("OCCIDENTE|Bodega Occidente|FACTURA|F|7,120|06-May-2024 13:05:00|Pedido supermercados Occidente");
// The lines of task 2 (line identifiers 4 to 7), unticked.
const QString L4 = QStringLiteral("-|2001|Harina de Trigo 25 kg|Saco|Harinera Central|MP-130|30");
const QString L5 = QStringLiteral("-|2002|Levadura Seca 500 g|Caja 20 u|Fermentos S.A.|MP-131|10");
const QString L6 = QStringLiteral("-|2003|Manteca Vegetal 10 kg|Cubeta|Grasas Finas|MP-132|8");
const QString L7 = QStringLiteral("-|2004|Sal Refinada 25 kg|Saco|Salinera del Pacifico|MP-133|5");

// The one screen that holds control: shown, enabled, not the menu.
Pantalla *activa()
{
    // A screen that is disabled while it waits on the operator picker does not count. The menu is
    // excluded by type. If two screens qualify, a warning is printed rather than a failure, and
    // the last one in topLevelWidgets order is returned.
    Pantalla *r = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *p = qobject_cast<Pantalla *>(w);
        if (p && p->isVisible() && p->isEnabled() && !qobject_cast<frmMenu *>(w)) {
            if (r)
                qWarning("two screens hold control: %s and %s", qPrintable(r->objectName()), qPrintable(p->objectName()));
            r = p;
        }
    }
    return r;
}

// Looks the grid up by object name among all descendants. A null widget yields null, but paso uses
// the result unchecked, so grid steps need a screen that has a "vsData" grid.
Grilla *grillaDe(QWidget *w) { return w ? w->findChild<Grilla *>(QStringLiteral("vsData")) : nullptr; }

// Opens the pending movements of an option as the menu does, for the user.
frmMov_Pendientes *abrir(EntornoPrueba &env, const QString &usuario, const QString &opcion)
{
    // Set before the screen opens, so that the first list statement carries this user. recorrido
    // checks that statement against lista(usuario, ...).
    Sesion.IdUsuario = usuario;
    frmMenu *menu = frmMenu::instancia();
    menu->hide();
    // Clears earlier traffic, so recorrido can expect exactly one statement from opening the
    // option.
    env.limpiarSentencias();
    PantallaDeOpcion(opcion)(menu);
    // The caller checks the returned pointer; recorrido requires it to be non-null and visible.
    return SiExiste<frmMov_Pendientes>();
}

// One step of a path, on the screen that holds control:
//   "fila N"        makes data row N the current row
//   "doble N"       double-clicks data row N
//   "tecla K"       clicks the toolbar button with key K
//   "marcar N"      ticks line N of the detail
//   "desmarcar N"   unticks it
//   "operario C"    double-clicks the operator with code C
//   "enter"         presses Enter on the grid
//   "no"            the next question is answered No
//   "espacio N"     presses Space on the "*" cell of line N of the detail
//   "sql ..."       another supervisor changes the database meanwhile
//   "cerrar"        closes the screen with the window's close box
void paso(EntornoPrueba &env, const QString &p)
{
    // section(' ', 0, 0) is the first word. section(' ', 1) is everything after the first space,
    // so "sql UPDATE ... WHERE IdTask = 4" keeps all its spaces. For "no", "enter" and "cerrar",
    // resto is empty.
    const QString orden = p.section(QLatin1Char(' '), 0, 0);
    const QString resto = p.section(QLatin1Char(' '), 1);
    Pantalla *a = activa();
    // QVERIFY2 and QFAIL here only return from paso, so a caller must check
    // QTest::currentTestFailed() after each step to stop the path.
    QVERIFY2(a, qPrintable(p));
    if (orden == QLatin1String("fila")) {
        // Rows are counted from 1 for data, so "fila 2" selects T2 in the list and operario2 in
        // the picker.
        grillaDe(a)->setRow(resto.toInt());
    } else if (orden == QLatin1String("doble")) {
        dobleClicFila(grillaDe(a), resto.toInt());
    } else if (orden == QLatin1String("tecla")) {
        pulsarBoton(a, resto);
    } else if (orden == QLatin1String("marcar")) {
        marcarCelda(grillaDe(a), resto.toInt(), frmMov_PendientesDet::ColMarca);
    } else if (orden == QLatin1String("desmarcar")) {
        marcarCelda(grillaDe(a), resto.toInt(), frmMov_PendientesDet::ColMarca, false);
    } else if (orden == QLatin1String("operario")) {
        Grilla *g = grillaDe(a);
        int fila = 0;
        // The scan starts at 1 to skip the header row and stops at the first row whose column 2
        // equals the code. If nothing matches, fila stays 0 and the step fails.
        for (int i = 1; i < g->rows() && fila == 0; ++i)
            if (g->textMatrix(i, 2) == resto)
                fila = i;
        QVERIFY2(fila > 0, qPrintable(p));
        dobleClicFila(g, fila);
    } else if (orden == QLatin1String("enter")) {
        pulsarTecla(grillaDe(a), Qt::Key_Return);
    } else if (orden == QLatin1String("espacio")) {
        Grilla *g = grillaDe(a);
        g->setCurrentIndex(g->model()->index(resto.toInt() - 1, frmMov_PendientesDet::ColMarca));
        pulsarTecla(g, Qt::Key_Space);
    } else if (orden == QLatin1String("no")) {
        // Only the next question gets No. Later ones get the environment's usual answer, which the
        // "No y luego Si" case expects to be a Yes.
        env.responder(Mensajes::Respuesta::No);
    } else if (orden == QLatin1String("sql")) {
        // The statement runs between two steps, so the screen's next action meets data changed
        // underneath it.
        env.sql(resto);
    } else if (orden == QLatin1String("cerrar")) {
        // close() follows the same close-event path as the window's close box.
        a->close();
    } else {
        // An unknown step fails the case, so a typo in a path cannot pass silently.
        QFAIL(qPrintable(QStringLiteral("paso desconocido: ") + p));
    }
}

} // namespace

// Each test slot has a _data slot that supplies its table, one row per case.
class TstPendientes : public QObject
{
    Q_OBJECT
private slots:
    void recorrido_data();
    void recorrido();
    void pantallas_data();
    void pantallas();
    void modoAsignacion_data();
    void modoAsignacion();
    void edicionFueraDeMarca_data();
    void edicionFueraDeMarca();
    void tamano_data();
    void tamano();
};

void TstPendientes::recorrido_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("opcion");
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QStringList>("sentencias"); // after the list was first shown
    // Each message box shown, in order, as its caption and text joined by '|'.
    QTest::addColumn<QStringList>("cajas");
    QTest::addColumn<QString>("pantalla");        // the screen holding control at the end
    QTest::addColumn<QStringList>("filas");       // its grid

    const QString sup = QStringLiteral("supervisor");
    // These are the list kinds the statement carries: WM02 sends "E" and WM03 sends "S", as in
    // recorrido's first check and the last case's reload.
    const QString e = QStringLiteral("E");
    const QString sal = QStringLiteral("S");
    const QString lst = QStringLiteral("frmMov_Pendientes");
    const QString det = QStringLiteral("frmMov_PendientesDet");
    const QString ope = QStringLiteral("frmCat_AlmacenesOperarios");
    // The box shown when an operator is chosen with no line ticked.
    const QString nada = QStringLiteral("Error|Debe seleccionar al menos un registro para asignar");
    const QString uno = QStringLiteral("operario1 - Operario Uno");
    const QString dos = QStringLiteral("operario2 - Operario Dos");
    // The question before a hand-over and what is said after it.
    const auto pregunta = [](int tarea, const QString &operario) {
        // For example, pregunta(2, uno) gives "Asignar Tarea|¿Asignar la tarea 2 a operario1 -
        // Operario Uno?".
        return QStringLiteral("Asignar Tarea|¿Asignar la tarea %1 a %2?").arg(tarea).arg(operario);
    };
    const auto hecho = [](int tarea, const QString &operario) {
        return QStringLiteral("Asignar Tarea|Tarea %1 asignada a %2").arg(tarea).arg(operario);
    };
    const auto preguntaLineas = [](const QString &sel, int tarea, const QString &operario) {
        return QStringLiteral("Asignar Tarea|¿Asignar las líneas %1 de la tarea %2 a %3?").arg(sel).arg(tarea).arg(operario);
    };
    const auto hechoLineas = [](const QString &sel, int tarea, const QString &operario) {
        return QStringLiteral("Asignar Tarea|Líneas %1 de la tarea %2 asignadas a %3").arg(sel).arg(tarea).arg(operario);
    };
    // The operator grid as it stays when the picker keeps control after a No or an Error.
    const QStringList filasOperarios{QStringLiteral("operario1|Operario Uno"), QStringLiteral("operario2|Operario Dos")};

    QTest::newRow("WM02: por ubicar") << sup << s("WM02") << QStringList{} << QStringList{} << QStringList{} << lst
                                      << QStringList{T1, T2, T3, T40};
    QTest::newRow("WM03: por despachar, el mismo usuario") << sup << s("WM03") << QStringList{} << QStringList{}
                                                           << QStringList{} << lst << QStringList{T4, T5, T41};
    // operario1 has no pending tasks, so the grid is empty, and neither A nor a double-click sends
    // a statement or shows a box.
    QTest::newRow("sin tareas: A y doble clic no hacen nada")
        << s("operario1") << s("WM02") << l({"tecla A", "doble 1"}) << QStringList{} << QStringList{} << lst
        << QStringList{};
    // The first statement opens the picker for task 2's warehouse. After the Yes, the hand-over is
    // sent and the list reloads without T2.
    QTest::newRow("tarea entera: se entrega y la lista se recarga")
        << sup << s("WM02") << l({"fila 2", "tecla A", "operario operario1"})
        << QStringList{operarios(1), entera(2, QStringLiteral("operario1")), lista(sup, e)}
        << QStringList{pregunta(2, uno), hecho(2, uno)} << lst << QStringList{T1, T3, T40};
    // After the No, no hand-over is sent and no list reload follows, so the picker keeps control.
    QTest::newRow("tarea entera, No: nada se envia, el operario sigue abierto")
        << sup << s("WM02") << l({"fila 2", "tecla A", "no", "operario operario1"}) << QStringList{operarios(1)}
        << QStringList{pregunta(2, uno)} << ope << filasOperarios;
    QTest::newRow("tarea entera, No y luego Si: se entrega la segunda vez")
        << sup << s("WM02") << l({"fila 2", "tecla A", "no", "operario operario1", "operario operario2"})
        << QStringList{operarios(1), entera(2, QStringLiteral("operario2")), lista(sup, e)}
        << QStringList{pregunta(2, uno), pregunta(2, dos), hecho(2, dos)} << lst << QStringList{T1, T3, T40};
    // The other supervisor's change comes after the picker opens. The hand-over is still sent, but
    // an Error box follows and no list reload is sent.
    QTest::newRow("tarea entera ya tomada por otro: Error y el operario sigue abierto")
        << sup << s("WM03") << l({"fila 1", "tecla A", "sql UPDATE TaskLineas SET IdOperario = 'operario2' WHERE IdTask = 4",
                                        "operario operario1"})
        << QStringList{operarios(1), entera(4, QStringLiteral("operario1"))}
        << QStringList{pregunta(4, uno), QStringLiteral("Error|La tarea 4 ya no tiene lineas pendientes de asignar")} << ope
        << QStringList{QStringLiteral("operario1|Operario Uno"), QStringLiteral("operario2|Operario Dos")};
    // Row 3 is task 3, whose warehouse is 2. Salida sends no hand-over, only the list reload, and
    // all four rows remain.
    QTest::newRow("Salida del operario: la lista vuelve y se recarga")
        << sup << s("WM02") << l({"fila 3", "tecla A", "tecla S"}) << QStringList{operarios(2), lista(sup, e)}
        << QStringList{} << lst << QStringList{T1, T2, T3, T40};
    // Enter only moves in a grid: the double-click is what acts, except in
    // the operator picker, where Enter does what the double-click does.
    QTest::newRow("Enter en la lista no abre el detalle")
        << sup << s("WM02") << l({"fila 2", "enter"}) << QStringList{} << QStringList{} << lst
        << QStringList{T1, T2, T3, T40};
    QTest::newRow("Enter en el operario: pregunta y entrega la tarea")
        << sup << s("WM02") << l({"fila 2", "tecla A", "fila 1", "enter"})
        << QStringList{operarios(1), entera(2, QStringLiteral("operario1")), lista(sup, e)}
        << QStringList{pregunta(2, uno), hecho(2, uno)} << lst << QStringList{T1, T3, T40};
    // "fila 2" in the picker is operario2, so the question names that operator before the No.
    QTest::newRow("Enter en el operario, No: nada se envia")
        << sup << s("WM02") << l({"fila 2", "tecla A", "fila 2", "no", "enter"}) << QStringList{operarios(1)}
        << QStringList{pregunta(2, dos)} << ope << filasOperarios;
    QTest::newRow("Enter en el operario de lineas: pregunta y entrega las marcadas")
        << sup << s("WM02") << l({"doble 2", "marcar 1", "tecla A", "fila 2", "enter"})
        << QStringList{detalle(2), operarios(1), lineas(2, QStringLiteral("4"), QStringLiteral("operario2")), detalle(2)}
        << QStringList{preguntaLineas(QStringLiteral("4"), 2, dos), hechoLineas(QStringLiteral("4"), 2, dos)} << det
        << QStringList{L5, L6, L7};
    QTest::newRow("Enter en el operario de lineas, No: nada se envia")
        << sup << s("WM02") << l({"doble 2", "marcar 1", "tecla A", "fila 2", "no", "enter"})
        << QStringList{detalle(2), operarios(1)} << QStringList{preguntaLineas(QStringLiteral("4"), 2, dos)} << ope
        << filasOperarios;
    QTest::newRow("espacio marca en el detalle, Enter no cambia la marca")
        << sup << s("WM02") << l({"doble 2", "espacio 1", "enter", "espacio 3", "tecla A", "operario operario2"})
        << QStringList{detalle(2), operarios(1), lineas(2, QStringLiteral("4,6"), QStringLiteral("operario2")), detalle(2)}
        << QStringList{preguntaLineas(QStringLiteral("4,6"), 2, dos), hechoLineas(QStringLiteral("4,6"), 2, dos)} << det
        << QStringList{L5, L7};
    QTest::newRow("detalle de la tarea") << sup << s("WM02") << l({"doble 2"}) << QStringList{detalle(2)}
                                         << QStringList{} << det << QStringList{L4, L5, L6, L7};
    // Ticking row 4 before row 2 still sends "5,7", because the selection follows grid order, not
    // click order.
    QTest::newRow("lineas 2 y 4 de cuatro, en orden de la grilla")
        << sup << s("WM02") << l({"doble 2", "marcar 4", "marcar 2", "tecla A", "operario operario2"})
        << QStringList{detalle(2), operarios(1), lineas(2, QStringLiteral("5,7"), QStringLiteral("operario2")), detalle(2)}
        << QStringList{preguntaLineas(QStringLiteral("5,7"), 2, dos), hechoLineas(QStringLiteral("5,7"), 2, dos)} << det
        << QStringList{L4, L6};
    // With nothing ticked, no hand-over is sent. The box appears, the picker closes, and the
    // detail reloads unchanged.
    QTest::newRow("nada marcado: mensaje, el operario se cierra, las lineas se recargan")
        << sup << s("WM02") << l({"doble 2", "tecla A", "operario operario1"})
        << QStringList{detalle(2), operarios(1), detalle(2)} << QStringList{nada} << det << QStringList{L4, L5, L6, L7};
    QTest::newRow("marca quitada de nuevo cuenta como nada")
        << sup << s("WM02") << l({"doble 2", "marcar 1", "desmarcar 1", "tecla A", "operario operario1"})
        << QStringList{detalle(2), operarios(1), detalle(2)} << QStringList{nada} << det << QStringList{L4, L5, L6, L7};
    QTest::newRow("linea tomada por otro: Error, el operario sigue abierto")
        << sup << s("WM02")
        << l({"doble 2", "marcar 1", "marcar 3", "tecla A",
                       "sql UPDATE TaskLineas SET IdOperario = 'operario1' WHERE IdTabla = 6", "operario operario2"})
        << QStringList{detalle(2), operarios(1), lineas(2, QStringLiteral("4,6"), QStringLiteral("operario2"))}
        << QStringList{preguntaLineas(QStringLiteral("4,6"), 2, dos),
                       QStringLiteral("Error|La linea 6 ya fue asignada al operario operario1; actualice la lista y "
                                      "seleccione de nuevo")}
        << ope << QStringList{QStringLiteral("operario1|Operario Uno"), QStringLiteral("operario2|Operario Dos")};
    QTest::newRow("tras el Error, Salida: lineas recargadas, marcas perdidas")
        << sup << s("WM02")
        << l({"doble 2", "marcar 1", "marcar 3", "tecla A",
                       "sql UPDATE TaskLineas SET IdOperario = 'operario1' WHERE IdTabla = 6", "operario operario2",
                       "tecla S"})
        << QStringList{detalle(2), operarios(1), lineas(2, QStringLiteral("4,6"), QStringLiteral("operario2")), detalle(2)}
        << QStringList{preguntaLineas(QStringLiteral("4,6"), 2, dos),
                       QStringLiteral("Error|La linea 6 ya fue asignada al operario operario1; actualice la lista y "
                                      "seleccione de nuevo")}
        << det << QStringList{L4, L5, L7};
    QTest::newRow("Salida del detalle: la lista vuelve y se recarga")
        << sup << s("WM02") << l({"doble 2", "marcar 1", "tecla A", "operario operario1", "tecla S"})
        << QStringList{detalle(2), operarios(1), lineas(2, QStringLiteral("4"), QStringLiteral("operario1")), detalle(2),
                       lista(sup, e)}
        << QStringList{preguntaLineas(QStringLiteral("4"), 2, uno), hechoLineas(QStringLiteral("4"), 2, uno)} << lst << QStringList{T1, T2, T3, T40};
    // Ticking both lines of task 41 hands over the whole task. Closing the detail with the close
    // box reloads the "S" list, which no longer shows T41.
    QTest::newRow("todas las lineas por detalle: la tarea sale de la lista")
        << sup << s("WM03")
        << l({"doble 3", "marcar 1", "marcar 2", "tecla A", "operario operario2", "cerrar"})
        << QStringList{detalle(41), operarios(40), lineas(41, QStringLiteral("410,411"), QStringLiteral("operario2")),
                       detalle(41), lista(sup, sal)}
        << QStringList{preguntaLineas(QStringLiteral("410,411"), 41, dos), hechoLineas(QStringLiteral("410,411"), 41, dos)}
        << lst << QStringList{T4, T5};
}

void TstPendientes::recorrido()
{
    QFETCH(QString, usuario);
    QFETCH(QString, opcion);
    QFETCH(QStringList, pasos);
    QFETCH(QStringList, sentencias);
    QFETCH(QStringList, cajas);
    QFETCH(QString, pantalla);
    QFETCH(QStringList, filas);

    EntornoPrueba env;
    frmMov_Pendientes *p = abrir(env, usuario, opcion);
    QVERIFY(p && p->isVisible());
    // Only the opening statement is checked here. Its kind is "E" for WM02 and "S" for any other
    // option.
    QCOMPARE(env.sentencias(), QStringList{lista(usuario, opcion == QLatin1String("WM02") ? QStringLiteral("E") : QStringLiteral("S"))});
    // Clearing here means the sentencias column counts only what the steps caused.
    env.limpiarSentencias();
    for (const QString &x : std::as_const(pasos)) {
        paso(env, x);
        // Needed because a failed check inside paso does not end this function.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(env.sentencias(), sentencias);
    QCOMPARE(textosCajas(env.cajas()), cajas);
    // The question before a hand-over has No as its default answer.
    for (const Mensajes::Caja &c : env.cajas())
        if (c.texto.startsWith(QStringLiteral("¿Asignar"))) {
            QCOMPARE(c.icono, Mensajes::Icono::Pregunta);
            QCOMPARE(c.botones, Mensajes::Botones::SiNo);
            QCOMPARE(c.porDefecto, Mensajes::Respuesta::No);
        }
    Pantalla *a = activa();
    QVERIFY(a);
    QCOMPARE(a->objectName(), pantalla);
    QCOMPARE(filasGrilla(grillaDe(a)), filas);
    QVERIFY(!env.terminado());
}

// Captions, headers, hidden columns and the window's state as each screen opens.
void TstPendientes::pantallas_data()
{
    QTest::addColumn<QString>("opcion");
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("encabezados");
    QTest::addColumn<QString>("primeraFila"); // every column, hidden ones included

    const QStringList encLista = l({"Almacen", "Bodega", "Tipo", "Serie", "Numero", "Fecha", "Notas"});
    // The first row includes hidden columns. Here the number has no separator and the date is in
    // ISO format, unlike the displayed rows in recorrido.
    QTest::newRow("WM02") << s("WM02") << QStringList{}
                          << s("Movimientos Pendientes de Ubicar, Seleccione y Presione doble click para asignar a detalle")
                          << encLista << QStringLiteral("1|CENTRAL|Bodega Principal|COMPRA|A|1501|2024-05-02 09:12:00|Recepcion de proveedor|1");
    QTest::newRow("WM03") << s("WM03") << QStringList{}
                          << s("Movimientos Pendientes de Despachar, Seleccione y Presione doble click para asignar a detalle")
                          << encLista << QStringLiteral("4|CENTRAL|Bodega Principal|FACTURA|F|7001|2024-05-04 08:20:00|"
                                                        "Pedido cliente mayorista|1");
    // "doble 4" opens task 40's detail. Its first row starts with a hidden value before the "*"
    // column.
    QTest::newRow("detalle") << s("WM02") << l({"doble 4"}) << s("Asignacion a Detalle")
                             << l({"*", "SKU", "Descripcion", "Presentacion", "Proveedor", "Lote", "Cantidad"})
                             << QStringLiteral("400|-|1001|Aceite de Oliva 500 ml|Caja 12 u|Aceites del Valle|L2430|36");
}

void TstPendientes::pantallas()
{
    QFETCH(QString, opcion);
    QFETCH(QStringList, pasos);
    QFETCH(QString, titulo);
    QFETCH(QStringList, encabezados);
    QFETCH(QString, primeraFila);

    EntornoPrueba env;
    abrir(env, QStringLiteral("supervisor"), opcion);
    // This loop does not stop on a failed step, and activa() is used without a null check, so
    // these paths must always leave a screen in control.
    for (const QString &p : std::as_const(pasos))
        paso(env, p);
    Pantalla *a = activa();
    QCOMPARE(a->windowTitle(), titulo);
    // Both list and detail screens open maximised.
    QVERIFY(a->isMaximized());
    QCOMPARE(encabezadosGrilla(grillaDe(a)), encabezados);
    QCOMPARE(filasGrillaTodas(grillaDe(a)).value(0), primeraFila);
    auto *barra = a->findChild<BarraHerramientas *>(QStringLiteral("Toolbar1"));
    // The toolbar holds exactly these two keys, in this order.
    QCOMPARE(barra->claves(), (QStringList{QStringLiteral("A"), QStringLiteral("S")}));
    QCOMPARE(barra->boton(QStringLiteral("A"))->text(), QStringLiteral("Asignar Tarea"));
    QCOMPARE(barra->boton(QStringLiteral("S"))->text(), QStringLiteral("Salida"));
}

// The operators screen as the pending screens open it: the warehouse, the
// task and the kind, only "Salida" shown, the opener waiting disabled.
void TstPendientes::modoAsignacion_data()
{
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QString>("almacen");
    QTest::addColumn<QString>("tarea");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("padre");

    // Row 4 is task 40 in warehouse 40. The kind "E" marks a whole-task hand-over from the list.
    QTest::newRow("tarea entera") << l({"fila 4", "tecla A"}) << s("40") << s("40") << s("E") << s("frmMov_Pendientes");
    // The detail of row 3, task 3, in warehouse 2. The kind "D" marks a hand-over of lines from
    // the detail.
    QTest::newRow("lineas") << l({"fila 3", "doble 3", "tecla A"}) << s("2") << s("3") << s("D") << s("frmMov_PendientesDet");
}

void TstPendientes::modoAsignacion()
{
    QFETCH(QStringList, pasos);
    QFETCH(QString, almacen);
    QFETCH(QString, tarea);
    QFETCH(QString, tipo);
    QFETCH(QString, padre);

    EntornoPrueba env;
    frmMov_Pendientes *lista = abrir(env, QStringLiteral("supervisor"), QStringLiteral("WM02"));
    for (const QString &p : std::as_const(pasos))
        paso(env, p);
    auto *o = SiExiste<frmCat_AlmacenesOperarios>();
    QVERIFY(o && o->isVisible());
    // The picker holds control while both the screen that opened it and the list below stay
    // disabled.
    QCOMPARE(activa(), o);
    QCOMPARE(o->windowTitle(), QStringLiteral("Operarios"));
    // The picker receives the warehouse in Tag, the task in Parametro and the kind in Parametro2.
    QCOMPARE(o->Tag, almacen);
    QCOMPARE(o->Parametro->text(), tarea);
    QCOMPARE(o->Parametro2->text(), tipo);
    QVERIFY(FormularioPadre);
    QCOMPARE(FormularioPadre->objectName(), padre);
    QVERIFY(!FormularioPadre->isEnabled());
    QVERIFY(!lista->isEnabled());
    QStringList visibles;
    // Only the toolbar keys that are actually visible are collected, so hidden "A"-style buttons
    // do not count.
    for (const QString &k : o->Toolbar1->claves())
        if (o->Toolbar1->botonVisible(k))
            visibles << k;
    QCOMPARE(visibles, QStringList{QStringLiteral("S")});
}

// Typing, F2 or a double-click on any cell of the detail but "*" changes nothing.
void TstPendientes::edicionFueraDeMarca_data()
{
    QTest::addColumn<int>("col");
    // One row per column from ColSku to ColCantidad inclusive. This relies on those column
    // constants being consecutive integers.
    for (int c = frmMov_PendientesDet::ColSku; c <= frmMov_PendientesDet::ColCantidad; ++c)
        QTest::newRow(qPrintable(QStringLiteral("columna %1").arg(c))) << c;
}

void TstPendientes::edicionFueraDeMarca()
{
    QFETCH(int, col);
    EntornoPrueba env;
    abrir(env, QStringLiteral("supervisor"), QStringLiteral("WM02"));
    paso(env, QStringLiteral("doble 2"));
    Grilla *g = grillaDe(activa());
    const QStringList antes = filasGrillaTodas(g);
    // Model row 1 is the detail's second line. F2, typing and Enter are tried first.
    g->setCurrentIndex(g->model()->index(1, col));
    pulsarTecla(g, Qt::Key_F2);
    teclear(g, QStringLiteral("99"));
    pulsarTecla(g, Qt::Key_Return);
    g->setCurrentIndex(g->model()->index(1, col));
    // The second route is a direct edit() call on the same cell.
    g->edit(g->currentIndex());
    teclear(g, QStringLiteral("x"));
    pulsarTecla(g, Qt::Key_Return);
    // The third route is a double-click at the centre of model row 2's cell, followed by typing.
    // The snapshot, hidden columns included, must match the one taken before.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, col)).center());
    teclear(g, QStringLiteral("y"));
    pulsarTecla(g, Qt::Key_Return);
    QCOMPARE(filasGrillaTodas(g), antes);
    QVERIFY(!(g->model()->flags(g->model()->index(1, col)) & Qt::ItemIsEditable));
}

// The grid keeps its design distance of 6 pixels to the left, right and
// bottom edges and to the toolbar, never takes a negative size, and a
// minimised window leaves it alone.
void TstPendientes::tamano_data()
{
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QSize>("ventana");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<int>("altoConBarra"); // the grid's height plus the toolbar's; 0: no height at all

    // Width: 1000 − 6 − 6 = 988. The grid runs from barra + 6 down to 700 − 6, so its height plus
    // the toolbar's is 688, whatever the toolbar measures.
    QTest::newRow("lista amplia") << QStringList{} << QSize(1000, 700) << 988 << 688;
    // 5 − 12 would be negative, so both sides are expected to be 0.
    QTest::newRow("lista por debajo de los margenes") << QStringList{} << QSize(5, 5) << 0 << 0;
    QTest::newRow("detalle amplio") << l({"doble 1"}) << QSize(700, 500) << 688 << 488;
    QTest::newRow("detalle por debajo de los margenes") << l({"doble 1"}) << QSize(3, 2) << 0 << 0;
}

void TstPendientes::tamano()
{
    QFETCH(QStringList, pasos);
    QFETCH(QSize, ventana);
    QFETCH(int, ancho);
    QFETCH(int, altoConBarra);

    EntornoPrueba env;
    abrir(env, QStringLiteral("supervisor"), QStringLiteral("WM02"));
    for (const QString &p : std::as_const(pasos))
        paso(env, p);
    auto *a = qobject_cast<PantallaPendientes *>(activa());
    QVERIFY(a);
    // Measured while maximised, and assumed not to change when the window is resized.
    const int barra = a->Toolbar1->height();
    QVERIFY(barra > 0);
    // The maximised state is left first so that resize() takes effect.
    a->setWindowState(Qt::WindowNoState);
    a->resize(ventana);
    // Lets the resize reach the screen's layout handling before the sizes are read.
    QCoreApplication::processEvents();
    QCOMPARE(a->size(), ventana);
    QCOMPARE(a->Toolbar1->width(), ventana.width());
    // The grid sits 6 pixels from the left and 6 below the toolbar at every size tested.
    QCOMPARE(a->vsData->pos(), QPoint(6, barra + 6));
    // For example, a toolbar of 30 gives a grid height of 688 − 30 = 658 in the wide list. A zero
    // means the height is 0 regardless of the toolbar.
    const QSize esperado(ancho, altoConBarra == 0 ? 0 : altoConBarra - barra);
    QCOMPARE(a->vsData->size(), esperado);

    // Minimising must leave the grid at the size it had after the resize.
    a->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    QCOMPARE(a->vsData->size(), esperado);
}

// QTEST_MAIN creates the application object, runs every private slot of TstPendientes and returns
// the result.
QTEST_MAIN(TstPendientes)
#include "tst_pendientes.moc"
