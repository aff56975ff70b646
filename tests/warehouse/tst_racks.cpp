// Racks and locations on screen: the rack list, the rack editor, the location
// generator and the location list, against the demo database.
#include "support/Controles.h"
#include "support/Prueba.h"

#include "controls/BarraHerramientas.h"
#include "controls/BloqueAuditoria.h"
#include "controls/Grilla.h"
#include "controls/TDBCombo.h"
#include "data/Funciones.h"
#include "startup/Sesion.h"
#include "warehouse/frmCat_AlmacenesCon.h"
#include "warehouse/frmCat_AlmacenesInfraCon.h"
#include "warehouse/frmCat_AlmacenesInfraData.h"
#include "warehouse/frmCat_AlmacenesUbicacionesAuto.h"
#include "warehouse/frmCat_AlmacenesUbicacionesCon.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Exercises the rack screens against the demo database: the rack list, the rack editor, the
// location generator, the location list, and how they are opened from the warehouse list. Each
// test function gets a new EntornoPrueba, which records the statements sent and the message boxes
// shown. The tests check those records along with focus, field text and which screens are open or
// enabled. The helpers below build the exact statements the screens are expected to send (racks,
// fuera, nuevoRack) and drive widgets the way a user would (escribir, elegir, llenarEditor);
// abierta tells which screen ended up showing. A typical test opens the list with abrirRacks,
// presses a toolbar key, clears the recorded statements, clicks a button, then compares what was
// recorded. CaptionCentral is the caption given to the list, and the editor is expected to show
// the same one.
const QString CaptionCentral = QStringLiteral("Infraestructura - [AL001] [CENTRAL]");
// The refusal expected when Niveles x Columnas x Particiones gives no locations, whether from a
// zero or from empty counts; tests prefix it with "Error|" to match the recorded box text.
const QString Producto = QStringLiteral(
    "La Cantidad de ubicaciones es la multiplicacion de Niveles x Columnas x Particiones, por favor ingrese un "
    "valor en al menos uno de estos campos.");

// The id is appended without quotes, so "1" gives "...@IdAlmacen=1"; tests expect this statement
// whenever the rack list loads or reloads.
QString racks(const QString &almacen)
{
    return QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=") + almacen;
}

// Tag is set before mostrar because the list statement uses that warehouse id: listaDeRacks
// expects racks(almacen) to be the only statement sent on opening. The caption is set here too, so
// the editor and generator opened from this list can be checked against CaptionCentral.
frmCat_AlmacenesInfraCon *abrirRacks(const QString &almacen)
{
    auto *f = Unica<frmCat_AlmacenesInfraCon>();
    f->Tag = almacen;
    f->setWindowTitle(CaptionCentral);
    f->mostrar();
    return f;
}

// The open, visible screen of type T, if any.
template <typename T>
T *abierta()
{
    // qobject_cast yields null for widgets of any other type. The isVisible check skips screens of
    // type T that exist but are hidden, so a null result is how tests assert that a screen has
    // closed.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    }
    return nullptr;
}

// Picks the row whose hidden code is codigo, as a user picks it.
bool elegir(TDBCombo *c, const QString &codigo)
{
    // Rows are matched on column 1, the hidden code, not on the shown text. setCurrentIndex alone
    // does not raise activated, so the signal is emitted by hand to reach the same handlers a
    // user's pick would. With no matching row nothing changes and false is returned, which the
    // callers' QVERIFY turns into a failure.
    for (int f = 0; f < c->filas(); ++f) {
        if (c->columna(f, 1) == codigo) {
            c->setCurrentIndex(f);
            emit c->activated(f);
            return true;
        }
    }
    return false;
}

// Clearing first makes the box end up holding exactly texto instead of appending to what was
// loaded. Focusing before typing mirrors a user clicking into the box, which matters to tests that
// later check where the keyboard is.
void escribir(QLineEdit *caja, const QString &texto)
{
    caja->clear();
    caja->setFocus();
    teclear(caja, texto);
}

// Fills the editor as a user does; empty codes leave a drop-down unpicked.
void llenarEditor(frmCat_AlmacenesInfraData *e, const QString &tipo, const QString &descripcion, const QString &bodega,
                  const QStringList &medidas, const QStringList &cantidades)
{
    // An empty code skips the pick entirely, which is how the validation rows reach the "must
    // select" refusals.
    if (!tipo.isEmpty())
        QVERIFY(elegir(e->Tipo, tipo));
    escribir(e->Descripcion, descripcion);
    if (!bodega.isEmpty())
        QVERIFY(elegir(e->IdBodega, bodega));
    // QStringList::value returns an empty string past the end. Passing {} for medidas therefore
    // types three empty measures, and an empty cantidades list gives three empty counts, as in the
    // "cantidades vacias" row.
    const QList<QLineEdit *> m{e->Alto, e->Ancho, e->Profundidad};
    for (int i = 0; i < 3; ++i)
        escribir(m[i], medidas.value(i));
    const QList<QLineEdit *> c{e->Niveles, e->Columnas, e->Particiones};
    for (int i = 0; i < 3; ++i)
        escribir(c[i], cantidades.value(i));
}

// The count check the editor sends before saving a change; values go in unquoted. For example,
// fuera(2, {"2","3","2"}) gives "...@IdRack=2, @Niveles=2, @Columnas=3, @Particiones=2". In cambio
// it comes before the update; in rechazoConservaValores it is the only statement.
QString fuera(int rack, const QStringList &cantidades)
{
    return QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='17', @IdRack=%1, @Niveles=%2, @Columnas=%3, @Particiones=%4")
        .arg(QString::number(rack), cantidades.value(0), cantidades.value(1), cantidades.value(2));
}

// Expected insert for a new rack. QString::arg takes at most nine strings per call, so Particiones
// is filled in a second arg call. Pieces are joined by commas with no blanks, and the user is
// fixed to 'admin' to match the session set in init. Descripcion is inserted as given, so this
// only matches descriptions without a single quote; descripcionConComilla checks the doubled quote
// separately.
QString nuevoRack(const QString &descripcion, const QString &tipo, const QString &bodega, const QString &almacen,
                  const QString &alto, const QString &ancho, const QString &profundidad, const QStringList &cantidades)
{
    return QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='05',@Descripcion='%1',@Tipo='%2',@IdBodega='%3',"
                          "@IdAlmacen=%4,@Alto=%5,@Ancho=%6,@Profundidad=%7,@Niveles=%8,@Columnas=%9,")
               .arg(descripcion, tipo, bodega, almacen, alto, ancho, profundidad, cantidades.value(0),
                    cantidades.value(1))
           + QStringLiteral("@Particiones=%1,@IdUsuario='admin'").arg(cantidades.value(2));
}

} // namespace

// QtTest runs each private slot as a test, calling init before and cleanup after every one. Each
// slot ending in _data supplies the rows for the slot of the same name without the suffix. The
// slots are grouped as list, editor, generator, location list and opening.
class TstRacks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listaDeRacks();
    void teclasLista_data();
    void teclasLista();

    void validaciones_data();
    void validaciones();
    void numeros_data();
    void numeros();
    void salirConCambios_data();
    void salirConCambios();
    void numerosConPunto();
    void cambio();
    void rechazoConservaValores();
    void reduccion_data();
    void reduccion();
    void descripcionConComilla();
    void tecleoTrasRechazo_data();
    void tecleoTrasRechazo();

    void cuentaGenerador_data();
    void cuentaGenerador();
    void generadorSinTipo();
    void generar();
    void generadorFallaYQuedaHabilitado();

    void listaDeUbicaciones();

    void desdeLaListaDeAlmacenes_data();
    void desdeLaListaDeAlmacenes();

private:
    // Owned per test function: created in init and destroyed in cleanup, so each test starts from
    // a new EntornoPrueba.
    std::unique_ptr<EntornoPrueba> env;
};

void TstRacks::init()
{
    env = std::make_unique<EntornoPrueba>();
    // Every expected write statement ends with @IdUsuario='admin', so this must match the user
    // those statements name.
    Sesion.IdUsuario = QStringLiteral("admin");
}

void TstRacks::cleanup()
{
    // Destroys the environment here so the next init starts from a new one.
    env.reset();
}

// ---------------------------------------------------------------- rack list

void TstRacks::listaDeRacks()
{
    frmCat_AlmacenesInfraCon *l = abrirRacks(QStringLiteral("1"));
    // Opening sends exactly one statement: the list for warehouse 1.
    QCOMPARE(env->sentencias(), QStringList{racks(QStringLiteral("1"))});
    QCOMPARE(l->windowTitle(), CaptionCentral);
    // There are eight captions, but the rows read by filasGrillaTodas have nine fields. The first
    // field, not shown, is the rack id (1, 2 and 4 here); it is what later picks the rack in the
    // editor and generator.
    QCOMPARE(encabezadosGrilla(l->vsData),
             (QStringList{QStringLiteral("Tipo"), QStringLiteral("Descripcion"), QStringLiteral("Alto"),
                          QStringLiteral("Ancho"), QStringLiteral("Profundidad"), QStringLiteral("Niveles"),
                          QStringLiteral("Tramos"), QStringLiteral("Particiones")}));
    // Cells keep the server's text; only the display is formatted.
    QCOMPARE(filasGrillaTodas(l->vsData),
             (QStringList{QStringLiteral("1|Selectivo|Rack A - Pasillo 1|6|12|1.2|3|4|1"),
                          QStringLiteral("2|Cantilever|Rack B - Perfiles|4|8|1.5|2|3|2"),
                          QStringLiteral("4|Selectivo|Rack C - Pasillo 2|6|10|1.2|4|5|1")}));
    // After changing the stored values and reloading, filasGrilla (shown columns only) gives
    // "1,234.5" and "1,200" with group separators, while filasGrillaTodas still has the raw
    // "1234.5" and "1200" along with the hidden id.
    env->sql(QStringLiteral("UPDATE Racks SET Alto = 1234.5, Niveles = 1200 WHERE IdRack = 1"));
    l->getAlmacenInfra();
    QCOMPARE(filasGrilla(l->vsData).value(0), QStringLiteral("Selectivo|Rack A - Pasillo 1|1,234.5|12|1.2|1,200|4|1"));
    QCOMPARE(filasGrillaTodas(l->vsData).value(0), QStringLiteral("1|Selectivo|Rack A - Pasillo 1|1234.5|12|1.2|1200|4|1"));
    // Toolbar keys in order: N new, M change, E, U generator, S; teclasLista drives N, M and U.
    QCOMPARE(l->Toolbar1->claves(), (QStringList{QStringLiteral("N"), QStringLiteral("M"), QStringLiteral("E"),
                                                 QStringLiteral("U"), QStringLiteral("S")}));
}

void TstRacks::teclasLista_data()
{
    QTest::addColumn<QString>("almacen");
    QTest::addColumn<int>("fila");
    // Rows of vsData count from 1 with the header at 0, so fila 2 is Rack B, whose hidden id is 2;
    // fila 0 leaves nothing selected.
    QTest::addColumn<QString>("accion"); // toolbar key, "doble" for a double-click, "enter" for Enter on the grid
    // What opened: "editor|Nuevo|Tag|IdAlmacen", "generador|Tag|Descripcion|Niveles|Columnas|Particiones", or "".
    QTest::addColumn<QString>("abre");
    QTest::addColumn<QStringList>("sentencias");

    // The editor loads types then the warehouse's bodegas, and also rack2 when changing. The
    // generator loads only the location types.
    const QString tipos = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='07'");
    const QString bodegas = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='10', @IdAlmacen=%1");
    const QString rack2 = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='08', @IdRack=2");
    const QString tiposUbicacion = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='09'");

    // Warehouse 3 has no racks: N still opens a blank editor for it, while M and U do nothing and
    // send nothing.
    QTest::newRow("N sin racks") << "3" << 0 << "N" << "editor|1||3" << QStringList{tipos, bodegas.arg(3)};
    QTest::newRow("M sin racks") << "3" << 0 << "M" << "" << QStringList{};
    QTest::newRow("U sin racks") << "3" << 0 << "U" << "" << QStringList{};
    QTest::newRow("N con un rack elegido") << "1" << 2 << "N" << "editor|1||1" << QStringList{tipos, bodegas.arg(1)};
    QTest::newRow("M") << "1" << 2 << "M" << "editor|0|2|1" << QStringList{tipos, bodegas.arg(1), rack2};
    QTest::newRow("doble clic") << "1" << 2 << "doble" << "editor|0|2|1" << QStringList{tipos, bodegas.arg(1), rack2};
    // Enter on the grid is expected to open nothing, unlike a double-click, which behaves as M.
    QTest::newRow("Enter no abre el editor") << "1" << 2 << "enter" << "" << QStringList{};
    QTest::newRow("U") << "1" << 2 << "U" << "generador|2|Rack B - Perfiles|2|3|2" << QStringList{tiposUbicacion};
}

void TstRacks::teclasLista()
{
    QFETCH(QString, almacen);
    QFETCH(int, fila);
    QFETCH(QString, accion);
    QFETCH(QString, abre);
    QFETCH(QStringList, sentencias);

    frmCat_AlmacenesInfraCon *l = abrirRacks(almacen);
    // With fila 0 nothing is selected, so M and U find no rack.
    if (fila > 0)
        l->vsData->setRow(fila);
    // Statements from opening the list are dropped so that only those caused by the action are
    // compared.
    env->limpiarSentencias();
    if (accion == QLatin1String("doble"))
        dobleClicFila(l->vsData, fila);
    else if (accion == QLatin1String("enter"))
        pulsarTecla(l->vsData, Qt::Key_Return);
    else
        QVERIFY(pulsarBoton(l, accion));

    QCOMPARE(env->sentencias(), sentencias);
    // No row here shows a message box, not even the ones where nothing opens.
    QVERIFY(env->cajas().isEmpty());
    QString abierto;
    if (auto *e = abierta<frmCat_AlmacenesInfraData>()) {
        // Nuevo is a global flag, not a member of the editor; it reads "1" for N and "0" for M and
        // double-click. Tag holds the rack id only when one is loaded.
        abierto = QStringList{QStringLiteral("editor"), Nuevo ? QStringLiteral("1") : QStringLiteral("0"), e->Tag,
                              e->IdAlmacen->text()}
                      .join(QLatin1Char('|'));
        QCOMPARE(e->windowTitle(), CaptionCentral);
    } else if (auto *g = abierta<frmCat_AlmacenesUbicacionesAuto>()) {
        abierto = QStringList{QStringLiteral("generador"), g->Tag, g->Descripcion->text(), g->Niveles->text(),
                              g->Columnas->text(), g->Particiones->text()}
                      .join(QLatin1Char('|'));
        // The generator is expected to have recorded the rack list in FormularioOrigen.
        QCOMPARE(FormularioOrigen.data(), static_cast<QWidget *>(l));
    }
    QCOMPARE(abierto, abre);
    // Disabled while the other screen is open.
    QCOMPARE(l->isEnabled(), abre.isEmpty());
}

// ---------------------------------------------------------------- rack editor

void TstRacks::validaciones_data()
{
    // The rows show the order of checks: type, then description, then bodega, then counts. Each
    // row breaks every later rule too, yet only the first failure is reported.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<QString>("bodega");
    QTest::addColumn<QStringList>("cantidades");
    QTest::addColumn<QString>("caja");  // "caption|text", empty when saved
    // objectName of the control expected to hold focus after the refusal.
    QTest::addColumn<QString>("foco");  // control holding the focus after the box

    const QStringList cero{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("0")};
    const QStringList bien{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2")};
    QTest::newRow("sin tipo, antes que lo demas") << "" << "Abc" << "" << cero << "Error|Debe seleccionar un tipo"
                                                  << "Tipo";
    // "Abc" is refused while "Abcd" in the next rows passes, so a three-character description
    // counts as missing.
    QTest::newRow("descripcion de 3, antes que la bodega")
        << "SEL" << "Abc" << "" << cero << "Error|La descripcion es obligatoria" << "Descripcion";
    QTest::newRow("sin bodega, antes que las cantidades")
        << "SEL" << "Abcd" << "" << cero << "Error|Debe seleccionar una bodega" << "IdBodega";
    QTest::newRow("4 x 3 x 0") << "SEL" << "Abcd" << "B01" << cero << QStringLiteral("Error|") + Producto << "Particiones";
    QTest::newRow("cantidades vacias") << "SEL" << "Abcd" << "B01" << QStringList{} << QStringLiteral("Error|") + Producto
                                       << "Particiones";
    QTest::newRow("4 x 3 x 2") << "SEL" << "Abcd" << "B01" << bien << "" << "";
    // 1000 x 100 x 1 = 100000, above 32,767, must still save: the product is not held in 16 bits.
    QTest::newRow("producto mayor que 32,767")
        << "CAN" << "Rack grande" << "B02" << QStringList{QStringLiteral("1000"), QStringLiteral("100"), QStringLiteral("1")}
        << "" << "";
    // 99999999 cubed is about 10^24, past 64 bits; it must not be taken as zero and refused.
    QTest::newRow("producto mayor que 64 bits")
        << "CAN" << "Rack enorme" << "B02"
        << QStringList{QStringLiteral("99999999"), QStringLiteral("99999999"), QStringLiteral("99999999")} << "" << "";
    // 2^22 x 2^21 x 2^21 = 2^64: zero in 64 bits unless the overflow is seen
    QTest::newRow("producto de 2^64")
        << "CAN" << "Rack enorme" << "B02"
        << QStringList{QStringLiteral("4194304"), QStringLiteral("2097152"), QStringLiteral("2097152")} << "" << "";
}

// Opens a new rack from warehouse 1, fills the editor from the row, and checks either the refusal
// and focus, or the insert followed by a list reload.
void TstRacks::validaciones()
{
    QFETCH(QString, tipo);
    QFETCH(QString, descripcion);
    QFETCH(QString, bodega);
    QFETCH(QStringList, cantidades);
    QFETCH(QString, caja);
    QFETCH(QString, foco);

    frmCat_AlmacenesInfraCon *l = abrirRacks(QStringLiteral("1"));
    QVERIFY(pulsarBoton(l, QStringLiteral("N")));
    frmCat_AlmacenesInfraData *e = abierta<frmCat_AlmacenesInfraData>();
    QVERIFY(e);
    // Measures are left empty here, so a successful save is expected to send 0 for Alto, Ancho and
    // Profundidad.
    llenarEditor(e, tipo, descripcion, bodega, {}, cantidades);
    env->limpiarSentencias();
    e->btActualizar->click();

    QCOMPARE(textosCajas(env->cajas()), caja.isEmpty() ? QStringList{} : QStringList{caja});
    if (!caja.isEmpty()) {
        // On a refusal nothing at all is sent and the editor stays open, with the keyboard on the
        // control named by foco.
        QVERIFY(env->sentencias().isEmpty());
        QVERIFY(e->isVisible());
        QCOMPARE(e->focusWidget() ? e->focusWidget()->objectName() : QString(), foco);
        return;
    }
    QCOMPARE(env->sentencias().value(0),
             nuevoRack(descripcion, tipo, bodega, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                       QStringLiteral("0"), cantidades));
    // The rack list is refreshed, the editor closes and the list is back.
    QCOMPARE(env->sentencias().value(1), racks(QStringLiteral("1")));
    QVERIFY(!abierta<frmCat_AlmacenesInfraData>());
    QVERIFY(l->isEnabled());
    // The new rack is expected as the last row of the reloaded list.
    QVERIFY(filasGrilla(l->vsData).last().contains(descripcion));
}

// What a number box takes, by kind of box, typed by the user into a new
// rack otherwise right: either the number the statement carries, or the
// refusal naming the box, with nothing sent, the text left as typed and the
// keyboard on that box. Nothing is dropped or cut on the way (before, letters,
// a comma and a second point were dropped as typed, "abc2,5.5.0" became
// 25.50, and a 9th digit was cut off).
void TstRacks::numeros_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("enviado"); // the value in the statement; empty when refused
    QTest::addColumn<QString>("rechazo");

    const QString medida = QStringLiteral("%1: \"%2\" no es un número. Escriba solo cifras y, para los decimales, una "
                                          "coma o un punto (2,5 o 2.5).");
    const QString entero = QStringLiteral("%1: \"%2\" no es un número entero. Escriba solo cifras, sin punto ni coma.");
    const QString grande = QStringLiteral("%1: %2 pasa del máximo que admite (8 cifras enteras). Corrija el valor; no se "
                                          "grabó nada.");
    // Measures: 8 whole digits, 4 decimals; a comma is the decimal mark.
    QTest::newRow("medida con punto") << "Alto" << "1.5" << "1.5" << "";
    QTest::newRow("medida con coma decimal") << "Alto" << "2,5" << "2.5" << "";
    QTest::newRow("medida con blancos y ceros al final") << "Ancho" << " 2,50 " << "2.5" << "";
    QTest::newRow("medida sin entero") << "Profundidad" << ".5" << "0.5" << "";
    QTest::newRow("medida vacia") << "Profundidad" << "" << "0" << "";
    // Eight whole digits and four decimals is the largest accepted form; one more whole digit or
    // decimal is refused below.
    QTest::newRow("medida en el limite") << "Ancho" << "12345678.1234" << "12345678.1234" << "";
    QTest::newRow("medida con letras y dos separadores")
        << "Alto" << "abc2,5.5.0" << "" << medida.arg(QStringLiteral("Alto (mts)"), QStringLiteral("abc2,5.5.0"));
    QTest::newRow("medida con dos puntos")
        << "Ancho" << "1.5.3" << "" << medida.arg(QStringLiteral("Ancho (mts)"), QStringLiteral("1.5.3"));
    QTest::newRow("medida negativa")
        << "Profundidad" << "-2" << "" << medida.arg(QStringLiteral("Profundidad (mts)"), QStringLiteral("-2"));
    QTest::newRow("medida de 20 cifras")
        << "Ancho" << "12345678901234567890" << ""
        << grande.arg(QStringLiteral("Ancho (mts)"), QStringLiteral("12345678901234567890"));
    QTest::newRow("medida de 9 cifras enteras")
        << "Alto" << "123456789" << "" << grande.arg(QStringLiteral("Alto (mts)"), QStringLiteral("123456789"));
    QTest::newRow("medida con 5 decimales")
        << "Alto" << "1.23456" << ""
        << QStringLiteral("Alto (mts): 1.23456 tiene más de 4 decimales, que es lo que se guarda. Corrija el valor; no "
                          "se grabó nada.");
    // "2,5" is taken as a decimal, but "1,234" is refused because it could also be read as
    // thousands.
    QTest::newRow("coma que puede ser de miles")
        << "Alto" << "1,234" << ""
        << QStringLiteral("Alto (mts): \"1,234\" puede leerse como 1.234 o como 1234. Escriba 1.234 para los decimales, "
                          "o 1234 sin separador de miles.");
    // Counts: whole numbers of up to 8 digits.
    QTest::newRow("cantidad") << "Niveles" << "12" << "12" << "";
    // Counts go as plain integers, so leading zeros disappear: "007" is sent as 7. Columnas
    // appears as "Tramos" in its messages.
    QTest::newRow("cantidad con ceros delante") << "Niveles" << "007" << "7" << "";
    QTest::newRow("cantidad con letras")
        << "Columnas" << "4a" << "" << entero.arg(QStringLiteral("Tramos"), QStringLiteral("4a"));
    QTest::newRow("cantidad con decimales")
        << "Particiones" << "2,5" << "" << entero.arg(QStringLiteral("Particiones"), QStringLiteral("2,5"));
    QTest::newRow("cantidad de 20 cifras")
        << "Columnas" << "12345678901234567890" << ""
        << grande.arg(QStringLiteral("Tramos"), QStringLiteral("12345678901234567890"));
}

void TstRacks::numeros()
{
    QFETCH(QString, campo);
    QFETCH(QString, tecleado);
    QFETCH(QString, enviado);
    QFETCH(QString, rechazo);

    frmCat_AlmacenesInfraCon *l = abrirRacks(QStringLiteral("1"));
    QVERIFY(pulsarBoton(l, QStringLiteral("N")));
    frmCat_AlmacenesInfraData *e = abierta<frmCat_AlmacenesInfraData>();
    // Every other box holds a valid value, so only the box under test can cause a refusal.
    QStringList medidas{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    QStringList cantidades{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    llenarEditor(e, QStringLiteral("SEL"), QStringLiteral("Rack Numeros"), QStringLiteral("B02"), medidas, cantidades);
    // The box is found by objectName, so campo must match the editor's control names.
    auto *caja = control<QLineEdit>(e, campo.toLatin1().constData());
    escribir(caja, tecleado);
    QCOMPARE(caja->text(), tecleado); // as typed: nothing dropped or cut
    env->limpiarSentencias();
    e->btActualizar->click();

    if (!rechazo.isEmpty()) {
        QCOMPARE(textosCajas(env->cajas()), QStringList{QStringLiteral("Error|") + rechazo});
        QVERIFY(env->sentencias().isEmpty());
        QVERIFY(e->isVisible());
        QCOMPARE(caja->text(), tecleado);
        // The keyboard is expected back on the refused box itself.
        QCOMPARE(e->focusWidget(), caja);
        return;
    }
    // Maps campo to its place: positions 0 to 2 are measures and 3 to 5 are counts. For example,
    // "Columnas" is 4, so cantidades[1] takes the value sent.
    const QStringList orden{QStringLiteral("Alto"), QStringLiteral("Ancho"), QStringLiteral("Profundidad"),
                            QStringLiteral("Niveles"), QStringLiteral("Columnas"), QStringLiteral("Particiones")};
    const int i = int(orden.indexOf(campo));
    if (i < 3)
        medidas[i] = enviado;
    else
        cantidades[i - 3] = enviado;
    QCOMPARE(env->sentencias().value(0),
             nuevoRack(QStringLiteral("Rack Numeros"), QStringLiteral("SEL"), QStringLiteral("B02"), QStringLiteral("1"),
                       medidas[0], medidas[1], medidas[2], cantidades));
    QVERIFY(env->cajas().isEmpty());
}

// Leaving the rack editor with a field changed asks first ("¿Desea
// descartar los cambios?", No by default); unchanged, or after saving, it
// just closes.
void TstRacks::salirConCambios_data()
{
    // A value in niveles means a typed change; QString() means the box is left alone. isNull tells
    // the two apart, since "" is not null.
    QTest::addColumn<QString>("accion");    // "M" a rack loaded, "N" a new one
    QTest::addColumn<QString>("niveles");   // typed in "Niveles"; null: left as it was
    QTest::addColumn<bool>("cajaCierre");
    QTest::addColumn<QString>("respuesta"); // empty: no question
    QTest::addColumn<bool>("cerrado");

    QTest::newRow("cargado sin cambios") << "M" << QString() << false << "" << true;
    QTest::newRow("cargado con cambios, no descartar") << "M" << "9" << false << "No" << false;
    QTest::newRow("cargado con cambios por la caja de cierre, descartar") << "M" << "9" << true << "Si" << true;
    QTest::newRow("nuevo sin cambios por la caja de cierre") << "N" << QString() << true << "" << true;
    QTest::newRow("nuevo con cambios, descartar") << "N" << "2" << false << "Si" << true;
}

void TstRacks::salirConCambios()
{
    QFETCH(QString, accion);
    QFETCH(QString, niveles);
    QFETCH(bool, cajaCierre);
    QFETCH(QString, respuesta);
    QFETCH(bool, cerrado);

    frmCat_AlmacenesInfraCon *l = abrirRacks(QStringLiteral("1"));
    // Row 2 is Rack B, loaded by M; N ignores the selection and opens blank.
    l->vsData->setRow(2);
    QVERIFY(pulsarBoton(l, accion));
    frmCat_AlmacenesInfraData *e = abierta<frmCat_AlmacenesInfraData>();
    QVERIFY(e);
    if (!niveles.isNull())
        escribir(e->Niveles, niveles);
    env->limpiarSentencias();
    // The answer is queued before leaving, so the question gets it when asked; without a question
    // nothing is queued.
    if (!respuesta.isEmpty())
        env->responder(respuesta == QLatin1String("Si") ? Mensajes::Respuesta::Si : Mensajes::Respuesta::No);
    // close() goes through the same close event as the window's close box, which is checked
    // alongside btRegresar.
    if (cajaCierre)
        e->close();
    else
        e->btRegresar->click();
    QCOMPARE(textosCajas(env->cajas()), respuesta.isEmpty() ? QStringList{}
                                                          : QStringList{QStringLiteral("Salir|¿Desea descartar los cambios?")});
    if (!respuesta.isEmpty())
        QCOMPARE(env->cajas().value(0).porDefecto, Mensajes::Respuesta::No);
    // Nothing written (the list, back, reads its racks again).
    QCOMPARE(env->sentencias(), cerrado ? QStringList{racks(QStringLiteral("1"))} : QStringList{});
    QCOMPARE(abierta<frmCat_AlmacenesInfraData>() != nullptr, !cerrado);
    QCOMPARE(l->isEnabled(), cerrado);
    // Refusing to discard keeps the typed Niveles.
    if (!cerrado)
        QCOMPARE(e->Niveles->text(), niveles);
}

// 1.5 goes as 1.5, 2.50 as 2.5 and an empty width as 0, with a point
// whatever the regional settings say.
void TstRacks::numerosConPunto()
{
    // The default locale is saved, then set to German, whose decimal separator is a comma.
    // Measures must still be sent with a point.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    frmCat_AlmacenesInfraCon *l = abrirRacks(QStringLiteral("1"));
    QVERIFY(pulsarBoton(l, QStringLiteral("N")));
    frmCat_AlmacenesInfraData *e = abierta<frmCat_AlmacenesInfraData>();
    llenarEditor(e, QStringLiteral("SEL"), QStringLiteral("Rack Medidas"), QStringLiteral("B02"),
                 {QStringLiteral("1.5"), QString(), QStringLiteral("2.50")},
                 {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1")});
    env->limpiarSentencias();
    e->btActualizar->click();
    // The locale is restored before any comparison, so a failing QCOMPARE, which returns at once,
    // cannot leave German as the default for later tests.
    QLocale::setDefault(antes);
    QCOMPARE(env->sentencias().value(0),
             nuevoRack(QStringLiteral("Rack Medidas"), QStringLiteral("SEL"), QStringLiteral("B02"), QStringLiteral("1"),
                       QStringLiteral("1.5"), QStringLiteral("0"), QStringLiteral("2.5"),
                       {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1")}));
    QVERIFY(env->cajas().isEmpty());
}

// A change loads the rack, and its statement has ", @IdRack=" with a blank
// and every later piece without one.
void TstRacks::cambio()
{
    frmCat_AlmacenesInfraCon *l = abrirRacks(QStringLiteral("1"));
    l->vsData->setRow(2);
    QVERIFY(pulsarBoton(l, QStringLiteral("M")));
    frmCat_AlmacenesInfraData *e = abierta<frmCat_AlmacenesInfraData>();
    QVERIFY(e);
    // Tag on each combo holds the code and texto the shown name; the loaded values must match Rack
    // B as stored, down to the audit block.
    const QStringList cargado{e->Tipo->texto(), e->Tipo->Tag, e->Descripcion->text(), e->IdBodega->texto(),
                              e->IdBodega->Tag, e->Alto->text(), e->Ancho->text(), e->Profundidad->text(),
                              e->Niveles->text(), e->Columnas->text(), e->Particiones->text(),
                              e->Auditoria->IdUsuarioCrea->text(), e->Auditoria->FechaCrea->text(),
                              e->Auditoria->IdUsuarioModifica->text(), e->Auditoria->FechaModifica->text()};
    QCOMPARE(cargado, (QStringList{QStringLiteral("Cantilever"), QStringLiteral("CAN"), QStringLiteral("Rack B - Perfiles"),
                                   QStringLiteral("Bodega de Materia Prima"), QStringLiteral("B02"), QStringLiteral("4"),
                                   QStringLiteral("8"), QStringLiteral("1.5"), QStringLiteral("2"), QStringLiteral("3"),
                                   QStringLiteral("2"), QStringLiteral("admin"), QStringLiteral("16-Jan-2024 10:30:00 AM"),
                                   QStringLiteral("supervisor"), QStringLiteral("05-Feb-2024 11:20:00 AM")}));
    escribir(e->Descripcion, QStringLiteral("Rack B - Perfiles largos"));
    QVERIFY(elegir(e->IdBodega, QStringLiteral("B01")));
    env->limpiarSentencias();
    e->btActualizar->click();
    // Expected sequence: the count check for the unchanged counts, the update (with a blank only
    // after "@Opcion='06',"), then two reloads of the list.
    QCOMPARE(env->sentencias(),
             (QStringList{fuera(2, {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("2")}),
                          QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='06', @IdRack=2,@Descripcion='Rack B - Perfiles "
                                         "largos',@Tipo='CAN',@IdBodega='B01',@IdAlmacen=1,@Alto=4,@Ancho=8,"
                                         "@Profundidad=1.5,@Niveles=2,@Columnas=3,@Particiones=2,@IdUsuario='admin'"),
                          racks(QStringLiteral("1")), racks(QStringLiteral("1"))}));
    QVERIFY(!abierta<frmCat_AlmacenesInfraData>());
    // filasGrilla is a list that starts at 0, so value(1) is Rack B with its new description.
    QCOMPARE(filasGrilla(l->vsData).value(1), QStringLiteral("Cantilever|Rack B - Perfiles largos|4|8|1.5|2|3|2"));
}

// A shrink the server would refuse for the stock of the locations it
// leaves outside is refused before any question about removing them, in
// the server's words; nothing is sent but the count, and the editor keeps
// what the user typed.
void TstRacks::rechazoConservaValores()
{
    frmCat_AlmacenesInfraCon *l = abrirRacks(QStringLiteral("1"));
    // Row 1 is Rack A, stored as 3 x 4 x 1; typing 1 in Niveles gives the counts 1, 4, 1 seen in
    // the check.
    l->vsData->setRow(1);
    QVERIFY(pulsarBoton(l, QStringLiteral("M")));
    frmCat_AlmacenesInfraData *e = abierta<frmCat_AlmacenesInfraData>();
    escribir(e->Niveles, QStringLiteral("1"));
    env->limpiarSentencias();
    e->btActualizar->click();
    QCOMPARE(textosCajas(env->cajas()),
             (QStringList{QStringLiteral("Error|No se puede reducir el rack: 1 ubicaciones que quedarian fuera de los "
                                         "nuevos niveles, tramos y particiones tienen existencias")}));
    // Only the count check is sent: the server's refusal comes before any removal question or
    // update.
    QCOMPARE(env->sentencias(), (QStringList{fuera(1, {QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("1")})}));
    capturar(e, QStringLiteral("editor_rack_reduccion_con_existencias"));
    capturarCaja(env->cajas().first(), QStringLiteral("rechazo_reduccion_con_existencias"));
    QVERIFY(e->isVisible());
    QCOMPARE(e->Niveles->text(), QStringLiteral("1"));
    QCOMPARE(e->Descripcion->text(), QStringLiteral("Rack A - Pasillo 1"));
    // The editor stays open, so the list stays disabled.
    QVERIFY(!l->isEnabled());
}

// Counts that leave generated locations outside the rack: the editor says
// how many go and asks first; No sends nothing and keeps the values.
void TstRacks::reduccion_data()
{
    QTest::addColumn<QString>("preparar");    // SQL run on the file first
    QTest::addColumn<QStringList>("cantidades");
    QTest::addColumn<QString>("respuesta");   // answer to the question ("Si" / "No")
    QTest::addColumn<QString>("pregunta");    // the question's text; "" = none asked
    QTest::addColumn<bool>("guardado");
    QTest::addColumn<QString>("ubicaciones"); // rack 2's locations afterwards (level.section.partition)

    // Rack 2 is stored as 2 x 3 x 2, so all 12 of its generated locations exist, listed as
    // level.section.partition.
    const QString todas = QStringLiteral("1.1.1 1.1.2 1.2.1 1.2.2 1.3.1 1.3.2 2.1.1 2.1.2 2.2.1 2.2.2 2.3.1 2.3.2");
    // Adds a location on level 3 to rack 2, so even the unchanged counts 2, 3, 2 leave one
    // location outside.
    const QString tercerNivel = QStringLiteral("INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado)"
                                               " VALUES (2, 3, 1, 1, 2, 1)");
    // Turns C strings into a QStringList to keep the rows short.
    const auto l = [](std::initializer_list<const char *> v) {
        QStringList r;
        for (const char *t : v)
            r << QString::fromLatin1(t);
        return r;
    };
    // Cutting partitions from 2 to 1 leaves 2 x 3 = 6 locations, those with partition 2, outside.
    QTest::newRow("una particion menos, No: nada cambia")
        << QString() << l({"2", "3", "1"}) << "No"
        << "Se eliminaran 6 ubicaciones generadas de este rack. ¿Desea continuar?" << false << todas;
    QTest::newRow("una particion menos, Si: se eliminan")
        << QString() << l({"2", "3", "1"}) << "Si"
        << "Se eliminaran 6 ubicaciones generadas de este rack. ¿Desea continuar?" << true
        << QStringLiteral("1.1.1 1.2.1 1.3.1 2.1.1 2.2.1 2.3.1");
    // The singular wording is expected for one location. Afterwards only the level-3 location is
    // gone, leaving the original 12.
    QTest::newRow("las mismas cantidades dejan fuera una ubicacion")
        << tercerNivel << l({"2", "3", "2"}) << "Si"
        << "Se eliminara 1 ubicacion generada de este rack. ¿Desea continuar?" << true << todas;
    // Raising the levels to 5 leaves nothing outside, so there is no question and the save goes
    // ahead.
    QTest::newRow("mas niveles: no pregunta") << QString() << l({"5", "3", "2"}) << "Si" << "" << true << todas;
}

void TstRacks::reduccion()
{
    QFETCH(QString, preparar);
    QFETCH(QStringList, cantidades);
    QFETCH(QString, respuesta);
    QFETCH(QString, pregunta);
    QFETCH(bool, guardado);
    QFETCH(QString, ubicaciones);

    if (!preparar.isEmpty())
        env->sql(preparar);
    frmCat_AlmacenesInfraCon *l = abrirRacks(QStringLiteral("1"));
    l->vsData->setRow(2);
    QVERIFY(pulsarBoton(l, QStringLiteral("M")));
    frmCat_AlmacenesInfraData *e = abierta<frmCat_AlmacenesInfraData>();
    QVERIFY(e);
    const QList<QLineEdit *> cajas{e->Niveles, e->Columnas, e->Particiones};
    for (int i = 0; i < 3; ++i)
        escribir(cajas[i], cantidades[i]);
    env->limpiarSentencias();
    // Any answer other than "No" is given as Si; rows with no question queue Si that is never
    // used.
    env->responder(respuesta == QLatin1String("No") ? Mensajes::Respuesta::No : Mensajes::Respuesta::Si);
    bool preguntaBien = true;
    // Checks the question's title, icon, buttons and No default as it is shown. The flag stays
    // true when no box appears, as in the "mas niveles" row.
    env->alMostrarCaja = [&](const Mensajes::Caja &c) {
        preguntaBien = c.titulo == QLatin1String("Eliminar?") && c.icono == Mensajes::Icono::Pregunta
                       && c.botones == Mensajes::Botones::SiNo && c.porDefecto == Mensajes::Respuesta::No;
    };
    e->btActualizar->click();
    // The callback captures locals by reference, so it is removed before they go out of scope and
    // before any later box could call it.
    env->alMostrarCaja = nullptr;

    QCOMPARE(textosCajas(env->cajas()),
             pregunta.isEmpty() ? QStringList{} : QStringList{QStringLiteral("Eliminar?|") + pregunta});
    QVERIFY(preguntaBien);
    // The count check is always first, whatever the answer.
    QCOMPARE(env->sentencias().value(0), fuera(2, cantidades));
    // Anything after the count check means the update was sent, which happens only on a save.
    QCOMPARE(env->sentencias().size() > 1, guardado);
    if (guardado)
        QVERIFY(env->sentencias().value(1).startsWith(QLatin1String("Exec orvSetWmsAlmacenes @Opcion='06', @IdRack=2,")));
    QCOMPARE(abierta<frmCat_AlmacenesInfraData>() != nullptr, !guardado);
    // After No, the editor still shows the counts as typed.
    if (!guardado)
        QCOMPARE((QStringList{e->Niveles->text(), e->Columnas->text(), e->Particiones->text()}), cantidades);
    // Orders rack 2's locations and joins them as "level.section.partition" separated by blanks,
    // to match ubicaciones.
    QCOMPARE(env->valorSql(QStringLiteral("SELECT group_concat(Nivel || '.' || Columna || '.' || Particion, ' ')"
                                          " FROM (SELECT * FROM Ubicaciones WHERE IdRack = 2"
                                          " ORDER BY Nivel, Columna, Particion)")),
             ubicaciones);
}

void TstRacks::descripcionConComilla()
{
    frmCat_AlmacenesInfraCon *l = abrirRacks(QStringLiteral("1"));
    QVERIFY(pulsarBoton(l, QStringLiteral("N")));
    frmCat_AlmacenesInfraData *e = abierta<frmCat_AlmacenesInfraData>();
    llenarEditor(e, QStringLiteral("SEL"), QStringLiteral("Rack d'Or"), QStringLiteral("B01"), {},
                 {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
    env->limpiarSentencias();
    e->btActualizar->click();
    QVERIFY(env->cajas().isEmpty());
    // The single quote is doubled inside the quoted value, so the statement keeps its shape.
    QVERIFY(env->sentencias().value(0).contains(QLatin1String(",@Descripcion='Rack d''Or',@Tipo='SEL',")));
    // The list shows the description unchanged, and the empty measures come back as empty cells.
    QCOMPARE(filasGrilla(l->vsData).last(), QStringLiteral("Selectivo|Rack d'Or||||1|1|1"));
}

// After a refusal the box at fault gets the keyboard with its text selected
// once the message box is gone: typing replaces what was there.
void TstRacks::tecleoTrasRechazo_data()
{
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<QStringList>("cantidades");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("foco");      // control with the keyboard afterwards
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("queda");     // its text afterwards

    // The description is selected when it gets the keyboard back, so typing replaces "ABC"
    // entirely.
    QTest::newRow("descripcion de 3") << "ABC" << QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}
                                      << "Error|La descripcion es obligatoria" << "Descripcion" << "RACK PRUEBA"
                                      << "RACK PRUEBA";
    // The count refusal leaves the keyboard where it was, in the last count.
    QTest::newRow("producto cero: la caja que tenia el teclado lo conserva")
        << "Rack Prueba" << QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("0")}
        << QStringLiteral("Error|") + Producto << "Particiones" << "2" << "02";
}

void TstRacks::tecleoTrasRechazo()
{
    QFETCH(QString, descripcion);
    QFETCH(QStringList, cantidades);
    QFETCH(QString, caja);
    QFETCH(QString, foco);
    QFETCH(QString, tecleado);
    QFETCH(QString, queda);

    // Unlike the other tests, the boxes here are shown on screen, so focus moves as it would for a
    // user.
    CajasEnPantalla visibles(*env);
    frmCat_AlmacenesInfraCon *l = abrirRacks(QStringLiteral("1"));
    QVERIFY(pulsarBoton(l, QStringLiteral("N")));
    frmCat_AlmacenesInfraData *e = abierta<frmCat_AlmacenesInfraData>();
    // QApplication::focusWidget reports only within the active window, so the editor must be
    // active before focus is checked.
    QVERIFY(QTest::qWaitForWindowActive(e));
    llenarEditor(e, QStringLiteral("SEL"), descripcion, QStringLiteral("B01"), {}, cantidades);
    env->limpiarSentencias();
    e->btActualizar->click();
    QCOMPARE(textosCajas(env->cajas()), QStringList{caja});
    // Focus is checked only after the box has gone and the editor is back.
    QVERIFY(visibles.volver(e));
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    QVERIFY(teclearAlFoco(tecleado));
    QCOMPARE(control<QLineEdit>(e, foco.toLatin1().constData())->text(), queda);
    QVERIFY(env->sentencias().isEmpty());
}

// ---------------------------------------------------------------- generator

void TstRacks::cuentaGenerador_data()
{
    QTest::addColumn<QStringList>("cantidades");
    QTest::addColumn<QString>("ubicaciones");
    QTest::newRow("4 x 3 x 2") << QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2")} << "24";
    QTest::newRow("un cero") << QStringList{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("2")} << "0";
    QTest::newRow("un texto que no es numero")
        << QStringList{QStringLiteral("4"), QStringLiteral("x"), QStringLiteral("2")} << "0";
    QTest::newRow("un vacio") << QStringList{QString(), QStringLiteral("3"), QStringLiteral("2")} << "0";
    // Decimals are used as typed: 2.5 x 2 x 1 gives 5, not a refusal or 4.
    QTest::newRow("decimales") << QStringList{QStringLiteral("2.5"), QStringLiteral("2"), QStringLiteral("1")} << "5";
    // 1000 x 1000 x 1000 must show as 1000000000, without group separators.
    QTest::newRow("mil millones")
        << QStringList{QStringLiteral("1000"), QStringLiteral("1000"), QStringLiteral("1000")} << "1000000000";
}

void TstRacks::cuentaGenerador()
{
    QFETCH(QStringList, cantidades);
    QFETCH(QString, ubicaciones);
    auto *g = Unica<frmCat_AlmacenesUbicacionesAuto>();
    g->Tag = QStringLiteral("4");
    // The counts are set before mostrar, and the count shown is checked right after, as computed
    // from them when the screen shows.
    g->Niveles->setText(cantidades.value(0));
    g->Columnas->setText(cantidades.value(1));
    g->Particiones->setText(cantidades.value(2));
    g->mostrar();
    QCOMPARE(g->Ubicaciones->text(), ubicaciones);
    QCOMPARE(g->windowTitle(), QStringLiteral("Infraestructura:"));
    QCOMPARE(g->lTitulo->text(),
             QStringLiteral("Generador Automatico de Ubicaciones\r\nUbicaciones = Niveles x Tramos x Particiones"));
}

void TstRacks::generadorSinTipo()
{
    frmCat_AlmacenesInfraCon *l = abrirRacks(QStringLiteral("1"));
    // Row 3 is Rack C, id 4. Clicking without picking a location type is refused, and the keyboard
    // goes to Tipo.
    l->vsData->setRow(3);
    QVERIFY(pulsarBoton(l, QStringLiteral("U")));
    frmCat_AlmacenesUbicacionesAuto *g = abierta<frmCat_AlmacenesUbicacionesAuto>();
    QVERIFY(g);
    env->limpiarSentencias();
    g->btActualizar->click();
    QCOMPARE(textosCajas(env->cajas()), QStringList{QStringLiteral("Error|Debe seleccionar un tipo de ubicacion")});
    QVERIFY(env->sentencias().isEmpty());
    QCOMPARE(g->focusWidget(), static_cast<QWidget *>(g->Tipo));
    QVERIFY(g->isVisible());
}

// A 4 x 3 x 2 rack made in the editor shows 24 locations in the generator and
// gets 24; a second generation is refused with the server's text.
void TstRacks::generar()
{
    // Warehouse 3 starts with no racks, as in teclasLista.
    frmCat_AlmacenesInfraCon *l = abrirRacks(QStringLiteral("3"));
    QVERIFY(pulsarBoton(l, QStringLiteral("N")));
    frmCat_AlmacenesInfraData *e = abierta<frmCat_AlmacenesInfraData>();
    llenarEditor(e, QStringLiteral("PAL"), QStringLiteral("Rack Sur 1"), QStringLiteral("B04"), {},
                 {QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2")});
    e->btActualizar->click();
    QVERIFY(env->cajas().isEmpty());
    const QString idRack = env->valorSql(QStringLiteral("SELECT IdRack FROM Racks WHERE Descripcion = 'Rack Sur 1'"));
    // rows() counts the header row, so 2 means the new rack is the only one, at row 1.
    QCOMPARE(l->vsData->rows(), 2);
    l->vsData->setRow(1);

    // Run twice: the first generation creates 4 x 3 x 2 = 24 locations, and the second must be
    // refused because they already exist.
    for (int vez = 0; vez < 2; ++vez) {
        QVERIFY(pulsarBoton(l, QStringLiteral("U")));
        frmCat_AlmacenesUbicacionesAuto *g = abierta<frmCat_AlmacenesUbicacionesAuto>();
        QVERIFY(g);
        QCOMPARE(g->Ubicaciones->text(), QStringLiteral("24"));
        QVERIFY(elegir(g->Tipo, QStringLiteral("2")));
        env->limpiarSentencias();
        env->limpiarCajas();
        QStringList alVerCaja;
        // Records visibility and enabled state as each box appears; each flag formats as 1 when
        // true.
        env->alMostrarCaja = [&](const Mensajes::Caja &) {
            alVerCaja << QStringLiteral("%1 %2").arg(g->isVisible()).arg(g->isEnabled());
        };
        g->btActualizar->click();
        env->alMostrarCaja = nullptr;
        const QString generar =
            QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=2, @IdRack=%1,@IdUsuario='admin'").arg(idRack);
        // The box comes while the generator is still there, enabled again.
        QCOMPARE(alVerCaja, QStringList{QStringLiteral("1 1")});
        if (vez == 0) {
            QCOMPARE(textosCajas(env->cajas()), QStringList{QStringLiteral("Exito|Ubicaciones generadas exitosamente")});
            QCOMPARE(env->cajas().value(0).icono, Mensajes::Icono::Informacion);
            // Closed; the rack list is back and reloads.
            QCOMPARE(env->sentencias(), (QStringList{generar, racks(QStringLiteral("3"))}));
            QVERIFY(!abierta<frmCat_AlmacenesUbicacionesAuto>());
            QVERIFY(l->isEnabled());
            // Count, a blank, then min and max Tipo concatenated: "24 22" means 24 locations, all
            // of location type 2.
            QCOMPARE(env->valorSql(QStringLiteral("SELECT count(*) || ' ' || min(Tipo) || max(Tipo) FROM Ubicaciones"
                                                  " WHERE IdRack = %1")
                                       .arg(idRack)),
                     QStringLiteral("24 22"));
        } else {
            QCOMPARE(textosCajas(env->cajas()),
                     QStringList{QStringLiteral("Error|Las ubicaciones de este rack ya existen; no se genero ninguna")});
            QCOMPARE(env->sentencias(), QStringList{generar});
            QVERIFY(g->isVisible());
            QVERIFY(g->isEnabled());
            // After the refusal the generator stays open, so the rack list stays disabled.
            QVERIFY(!l->isEnabled());
        }
    }
}

// A statement that fails leaves the generator open and enabled.
void TstRacks::generadorFallaYQuedaHabilitado()
{
    frmCat_AlmacenesInfraCon *l = abrirRacks(QStringLiteral("1"));
    l->vsData->setRow(3);
    QVERIFY(pulsarBoton(l, QStringLiteral("U")));
    frmCat_AlmacenesUbicacionesAuto *g = abierta<frmCat_AlmacenesUbicacionesAuto>();
    QVERIFY(elegir(g->Tipo, QStringLiteral("1")));
    // Dropping the table makes the generation statement fail on the server side.
    env->sql(QStringLiteral("DROP TABLE Ubicaciones"));
    env->limpiarCajas();
    g->btActualizar->click();
    QCOMPARE(env->cajas().size(), 1);
    QCOMPARE(env->cajas().value(0).titulo, QStringLiteral("Error"));
    QVERIFY(g->isVisible());
    QVERIFY(g->isEnabled());
}

// ---------------------------------------------------------------- location list

void TstRacks::listaDeUbicaciones()
{
    // Two racks in warehouse 3: rack 7 is 2 x 1 x 1 and rack 8 is 1 x 1 x 2, so two locations
    // each.
    env->sql(QStringLiteral(
        "INSERT INTO Racks (IdRack, IdAlmacen, Tipo, Descripcion, IdBodega, Niveles, Columnas, Particiones) VALUES"
        " (7, 3, 'SEL', 'Rack Sur 1', 'B04', 2, 1, 1), (8, 3, 'CAN', 'Rack Sur 2', 'B04', 1, 1, 2)"));
    const QString generar = QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=%1, @IdRack=%2,@IdUsuario='admin'");
    // New ids are expected to follow the current highest one: rack 8, generated first, gets base+1
    // and base+2, and rack 7 gets base+3 and base+4.
    const QString base = env->valorSql(QStringLiteral("SELECT max(IdUbicacion) FROM Ubicaciones"));
    auto numero = [&](int i) { return QString::number(base.toInt() + i); };

    auto abrir = [] {
        auto *u = Unica<frmCat_AlmacenesUbicacionesCon>();
        u->Tag = QStringLiteral("3");
        u->setWindowTitle(QStringLiteral("Ubicaciones - [AL003] [SUR]"));
        u->mostrar();
        return u;
    };
    frmCat_AlmacenesUbicacionesCon *u = abrir();
    QCOMPARE(encabezadosGrilla(u->vsData),
             (QStringList{QStringLiteral("Numero"), QStringLiteral("Infraestructura"), QStringLiteral("Nivel"),
                          QStringLiteral("Tramo"), QStringLiteral("Particion"), QStringLiteral("Tipo"),
                          QStringLiteral("Estado"), QStringLiteral("Código")}));
    QVERIFY(filasGrilla(u->vsData).isEmpty());
    // Closed and reopened after generating, so the list statement is sent again and recorded on
    // its own.
    u->close();

    // Two racks generated: each rack's locations in level, section, partition order.
    Consultar(generar.arg(1).arg(8));
    Consultar(generar.arg(2).arg(7));
    env->limpiarSentencias();
    u = abrir();
    QCOMPARE(env->sentencias(), QStringList{QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=3")});
    // The state in words and the code its label prints; the cells keep what
    // the server sent.
    const QStringList filas{numero(3) + QStringLiteral("|Rack Sur 1|1|1|1|Reserva|Disponible|1-1-1"),
                            numero(4) + QStringLiteral("|Rack Sur 1|2|1|1|Reserva|Disponible|2-1-1"),
                            numero(1) + QStringLiteral("|Rack Sur 2|1|1|1|Picking|Disponible|1-1-1"),
                            numero(2) + QStringLiteral("|Rack Sur 2|1|1|2|Picking|Disponible|1-1-2")};
    QCOMPARE(filasGrilla(u->vsData), filas);
    capturar(u, QStringLiteral("ubicaciones"));
    // The state cell holds the server's "1" while the row reads "Disponible".
    QCOMPARE(u->vsData->textMatrix(1, frmCat_AlmacenesUbicacionesCon::ColEstado), QStringLiteral("1"));
    // A blocked location reads so (the server sends 0).
    env->sql(QStringLiteral("UPDATE Ubicaciones SET Estado = 'I' WHERE IdUbicacion = %1").arg(numero(4)));
    u->CargarUbicaciones();
    // A state of 'I' in the table shows as "Bloqueada" after reloading.
    QCOMPARE(filasGrilla(u->vsData).value(1), numero(4) + QStringLiteral("|Rack Sur 1|2|1|1|Reserva|Bloqueada|2-1-1"));
    // Ctrl+F finds the rows by the words shown.
    u->vsData->filtrar(QStringLiteral("bloq"));
    QCOMPARE(filasGrilla(u->vsData), QStringList{numero(4) + QStringLiteral("|Rack Sur 1|2|1|1|Reserva|Bloqueada|2-1-1")});
    u->vsData->quitarOrdenYFiltro();

    // Single locations are not created, changed or removed here (those keys
    // are disabled, see tst_botones); "Salida" closes the list.
    env->limpiarSentencias();
    for (const char *clave : {"N", "M", "E"})
        QVERIFY(!u->Toolbar1->boton(QString::fromLatin1(clave))->isEnabled());
    // S closes the list without sending anything.
    QVERIFY(pulsarBoton(u, QStringLiteral("S")));
    QVERIFY(env->sentencias().isEmpty());
    QVERIFY(!u->isVisible());
}

// ---------------------------------------------------------------- opening

void TstRacks::desdeLaListaDeAlmacenes_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("lista");   // the list statement of the opened screen
    QTest::addColumn<QString>("abierta"); // "objectName|Tag|caption"
    // Warehouse CD001 has id 21; the caption carries its code and name.
    QTest::newRow("I") << "I" << "Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=21"
                       << "frmCat_AlmacenesInfraCon|21|Infraestructura - [CD001] [CENTRO DE DISTRIBUCION]";
    QTest::newRow("U") << "U" << "Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=21"
                       << "frmCat_AlmacenesUbicacionesCon|21|Ubicaciones - [CD001] [CENTRO DE DISTRIBUCION]";
}

// The warehouse list's keys "I" and "U" open these screens after the
// server's pre-check, with the warehouse in Tag and its code and name in the
// caption; closing them gives the warehouse list back.
void TstRacks::desdeLaListaDeAlmacenes()
{
    QFETCH(QString, clave);
    QFETCH(QString, lista);
    QFETCH(QString, abierta);

    auto *almacenes = Unica<frmCat_AlmacenesCon>();
    almacenes->mostrar();
    // Typing the code and pressing Return searches; the match is expected on row 1, the first row
    // below the header.
    almacenes->tConsulta->setText(QStringLiteral("CD001"));
    QTest::keyClick(almacenes->tConsulta, Qt::Key_Return);
    QCOMPARE(almacenes->vsData->textMatrix(1, frmCat_AlmacenesCon::ColCodigo), QStringLiteral("CD001"));
    almacenes->vsData->setRow(1);
    env->limpiarSentencias();
    QVERIFY(pulsarBoton(almacenes, clave));

    // A pre-check statement comes first, then the opened screen's own list statement.
    QCOMPARE(env->sentencias(),
             (QStringList{QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='05', @IdAlmacen=21"), lista}));
    QVERIFY(env->cajas().isEmpty());
    QVERIFY(!almacenes->isEnabled());
    // The local QString named abierta hides the template, so the template is reached as ::abierta.
    // Pantalla is the common base used to read objectName, Tag and caption.
    Pantalla *p = abierta.startsWith(QLatin1String("frmCat_AlmacenesInfraCon"))
                      ? static_cast<Pantalla *>(::abierta<frmCat_AlmacenesInfraCon>())
                      : static_cast<Pantalla *>(::abierta<frmCat_AlmacenesUbicacionesCon>());
    QVERIFY(p);
    QCOMPARE(QStringList({p->objectName(), p->Tag, p->windowTitle()}).join(QLatin1Char('|')), abierta);
    p->close();
    // Closing the opened screen enables the warehouse list again.
    QVERIFY(almacenes->isEnabled());
}

PRUEBA_MAIN(TstRacks)
#include "tst_racks.moc"
