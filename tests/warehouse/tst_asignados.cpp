// What is attached to a warehouse: storage areas, operators, administrators.
#include "Almacenes.h"

#include "controls/BarraHerramientas.h"
#include "warehouse/frmCat_AlmacenesAdministradores.h"
#include "warehouse/frmCat_AlmacenesBodegas.h"
#include "warehouse/frmCat_AlmacenesOperarios.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

using namespace Almacenes;

namespace {

// The screen opened from the list by a key for the warehouse of code.
ListaDelAlmacen *abrirDesdeLista(EntornoPrueba &env, const QString &clave, const QString &codigo)
{
    // The list is searched with an empty text and the row with codigo is picked; a zero from
    // elegir, a key that pulsarBoton does not press, or no visible ListaDelAlmacen afterwards each
    // give nullptr, which the callers turn into a failed QVERIFY.
    frmCat_AlmacenesCon *lista = abrirLista(env);
    buscar(lista, QString());
    if (elegir(lista, codigo) == 0)
        return nullptr;
    // The statements the list sent are dropped before the key is pressed, so carga can expect
    // exactly the one statement the opened screen loads with.
    env.limpiarSentencias();
    if (!pulsarBoton(lista, clave))
        return nullptr;
    // The first visible ListaDelAlmacen in top-level order is returned; if two were visible, the
    // order of topLevelWidgets decides which one.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<ListaDelAlmacen *>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// Makes the row whose visible code is codigo current.
bool elegirFila(Grilla *g, const QString &codigo)
{
    // Row 0 is the header (carga reads "IdTabla" there), so the search starts at row 1; the first
    // match becomes the current row, and no match returns false without moving the row.
    for (int f = 1; f < g->rows(); ++f) {
        if (g->textMatrix(f, ListaDelAlmacen::ColCodigo) == codigo) {
            g->setRow(f);
            return true;
        }
    }
    return false;
}

} // namespace

class TstAsignados : public QObject
{
    Q_OBJECT
private slots:
    void carga_data();
    void carga();
    void eliminar_data();
    void eliminar();
    void dobleClicEnMantenimiento();
    void salidaDevuelveLaLista_data();
    void salidaDevuelveLaLista();
};

// Each row names the key pressed on the warehouse list, the warehouse code to select, and what the
// opened screen must show and send; filas holds every column joined by '|', e.g. "1|B01|Bodega
// Principal" is hidden identifier 1, code B01, name Bodega Principal.
void TstAsignados::carga_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("objeto");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QStringList>("encabezados");
    QTest::addColumn<QStringList>("filas"); // every column, the hidden identifier first

    const QStringList bodega{QStringLiteral("Codigo"), QStringLiteral("Bodega")};
    const QStringList usuario{QStringLiteral("Codigo"), QStringLiteral("Usuario")};
    // The storage-area screen differs from the other two: its load statement has no "Exec" and is
    // spelled orvGetWmsAlmacenes, and its title is "Bodegas Almacen: NAME" rather than "X - [code]
    // [name]".
    QTest::newRow("bodegas, sin Exec")
        << "B" << "AL001" << "frmCat_AlmacenesBodegas" << "Bodegas Almacen: CENTRAL"
        << "orvGetWmsAlmacenes @Opcion='03', @IdAlmacen=1" << bodega
        << QStringList{QStringLiteral("1|B01|Bodega Principal"), QStringLiteral("2|B02|Bodega de Materia Prima")};
    QTest::newRow("operarios") << "O" << "AL001" << "frmCat_AlmacenesOperarios" << "Operarios - [AL001] [CENTRAL]"
                               << "Exec orvGetWMSAlmacenes @Opcion='12', @IdAlmacen=1" << usuario
                               << QStringList{QStringLiteral("1|operario1|Operario Uno"),
                                              QStringLiteral("2|operario2|Operario Dos")};
    QTest::newRow("administradores")
        << "A" << "AL002" << "frmCat_AlmacenesAdministradores" << "Administradores - [AL002] [NORTE]"
        << "Exec orvGetWMSAlmacenes @Opcion='15', @IdAlmacen=2" << usuario
        << QStringList{QStringLiteral("2|admin|Administrador General"),
                       QStringLiteral("40|supervisor|Supervisor de Bodega")};
    // AL003 has no operators, so only the header row remains and filas is empty.
    QTest::newRow("almacen sin operarios") << "O" << "AL003" << "frmCat_AlmacenesOperarios" << "Operarios - [AL003] [SUR]"
                                           << "Exec orvGetWMSAlmacenes @Opcion='12', @IdAlmacen=3" << usuario
                                           << QStringList{};
}

void TstAsignados::carga()
{
    QFETCH(QString, clave);
    QFETCH(QString, codigo);
    QFETCH(QString, objeto);
    QFETCH(QString, titulo);
    QFETCH(QString, sentencia);
    QFETCH(QStringList, encabezados);
    QFETCH(QStringList, filas);

    EntornoPrueba env;
    ListaDelAlmacen *p = abrirDesdeLista(env, clave, codigo);
    QVERIFY(p);
    QCOMPARE(p->objectName(), objeto);
    QCOMPARE(p->windowTitle(), titulo);
    // Because abrirDesdeLista cleared the statements just before the key, exactly one load
    // statement is expected here.
    QCOMPARE(env.sentencias(), QStringList{sentencia});
    QCOMPARE(encabezadosGrilla(p->vsData), encabezados);
    QCOMPARE(p->vsData->textMatrix(0, ListaDelAlmacen::ColIdTabla), QStringLiteral("IdTabla"));
    QVERIFY(p->vsData->colHidden(ListaDelAlmacen::ColIdTabla));
    QCOMPARE(filasGrillaTodas(p->vsData), filas);
    // Each toolbar key becomes "key|text|tooltip" in the order claves() gives; the comparison
    // lists exactly N, E and S, so any extra or reordered key fails.
    QStringList botones;
    for (const QString &k : p->Toolbar1->claves())
        botones << k + QLatin1Char('|') + p->Toolbar1->boton(k)->text() + QLatin1Char('|')
                       + p->Toolbar1->boton(k)->toolTip();
    QCOMPARE(botones, (QStringList{QStringLiteral("N|Nuevo|Agregar Registro"), QStringLiteral("E|Eliminar|Eliminar Registro"),
                                   QStringLiteral("S|Salida|Salida")}));
    // Every activation reloads the list.
    env.limpiarSentencias();
    // activar must send the same load statement again, which the cleared list below shows as a
    // single entry.
    p->activar();
    QCOMPARE(env.sentencias(), QStringList{sentencia});
}

// preparar is SQL run before the screen opens, fila picks the row by its visible code, sentencias
// is what E must send, filas is the grid afterwards, and rechazo expects one error box.
void TstAsignados::eliminar_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("preparar"); // SQL run first
    QTest::addColumn<QString>("fila");     // visible code of the row removed, empty = none selected
    QTest::addColumn<QStringList>("sentencias");
    QTest::addColumn<QStringList>("filas");
    QTest::addColumn<bool>("rechazo");

    // The delete is sent with the hidden identifier (@IdTabla=23), not the visible code B23, and
    // the reload uses the warehouse's identifier 24; the grid is empty afterwards.
    QTest::newRow("bodega por su identificador oculto")
        << "B" << "cd002" << "" << "B23"
        << QStringList{QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='04', @IdTabla=23, @IdUsuario='admin'"),
                       QStringLiteral("orvGetWmsAlmacenes @Opcion='03', @IdAlmacen=24")}
        << QStringList{} << false;
    // When the server refuses, only the delete statement is sent: no reload follows, the grid
    // keeps both rows, and one "Error" box appears.
    QTest::newRow("bodega con racks: rechazo, sin recarga")
        << "B" << "AL001" << "" << "B01"
        << QStringList{QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='04', @IdTabla=1, @IdUsuario='admin'")}
        << QStringList{QStringLiteral("1|B01|Bodega Principal"), QStringLiteral("2|B02|Bodega de Materia Prima")} << true;
    // Operators are removed by option 10 with the user code and @IdAlmacen as the last parameter,
    // then reloaded with option 12.
    QTest::newRow("operario con el almacen al final")
        << "O" << "AL001" << "" << "operario2"
        << QStringList{QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='10', @IdOperario='operario2', @IdUsuario='admin', "
                                      "@IdAlmacen=1"),
                       QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='12', @IdAlmacen=1")}
        << QStringList{QStringLiteral("1|operario1|Operario Uno")} << false;
    // The prepared user has a quote in its code; the delete must double it, as 'o''neil', for the
    // statement to stay one string.
    QTest::newRow("operario con comilla")
        << "O" << "AL003"
        << "INSERT INTO Usuarios (IdUsuario, Nombre, Activo, ResetPassword) VALUES ('o''neil', 'Patricia O''Neil', 1, 0);"
           "INSERT INTO AlmacenOperarios (IdTabla, IdAlmacen, IdUsuario) VALUES (9, 3, 'o''neil');"
        << "o'neil"
        << QStringList{QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='10', @IdOperario='o''neil', @IdUsuario='admin', "
                                      "@IdAlmacen=3"),
                       QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='12', @IdAlmacen=3")}
        << QStringList{} << false;
    QTest::newRow("administrador con el almacen al final")
        << "A" << "AL001" << "" << "supervisor"
        << QStringList{QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='11', @IdAdministrador='supervisor', "
                                      "@IdUsuario='admin', @IdAlmacen=1"),
                       QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='15', @IdAlmacen=1")}
        << QStringList{} << false;
    // The DELETE empties AL003's storage areas first; with no row to remove, E sends nothing and
    // shows no box.
    QTest::newRow("bodegas vacias: E no hace nada")
        << "B" << "AL003" << "DELETE FROM AlmacenBodegas WHERE IdAlmacen = 3;" << "" << QStringList{} << QStringList{}
        << false;
    QTest::newRow("sin operarios: E no hace nada") << "O" << "AL003" << "" << "" << QStringList{} << QStringList{} << false;
    QTest::newRow("sin administradores: E no hace nada")
        << "A" << "AL003" << "" << "" << QStringList{} << QStringList{} << false;
}

void TstAsignados::eliminar()
{
    QFETCH(QString, clave);
    QFETCH(QString, codigo);
    QFETCH(QString, preparar);
    QFETCH(QString, fila);
    QFETCH(QStringList, sentencias);
    QFETCH(QStringList, filas);
    QFETCH(bool, rechazo);

    EntornoPrueba env;
    // The setup runs before the screen opens so that its first load already sees the inserted or
    // deleted rows.
    if (!preparar.isEmpty())
        env.sql(preparar);
    ListaDelAlmacen *p = abrirDesdeLista(env, clave, codigo);
    QVERIFY(p);
    // An empty fila leaves whatever row the screen selected on its own.
    if (!fila.isEmpty())
        QVERIFY(elegirFila(p->vsData, fila));
    // Only the statements caused by E are compared.
    env.limpiarSentencias();
    QVERIFY(pulsarBoton(p, QStringLiteral("E")));
    QCOMPARE(env.sentencias(), sentencias);
    QCOMPARE(filasGrillaTodas(p->vsData), filas);
    if (rechazo) {
        QCOMPARE(env.cajas().size(), 1);
        QCOMPARE(env.cajas().first().titulo, QStringLiteral("Error"));
        QVERIFY(!env.cajas().first().texto.isEmpty());
    } else {
        QVERIFY(env.cajas().isEmpty());
    }
}

// Opened from the warehouse list, the operators screen is in maintenance mode: both parameter
// fields are empty and hidden, N and E are shown, and a double click on row 1 sends nothing, shows
// nothing, keeps the screen open and leaves its two rows.
void TstAsignados::dobleClicEnMantenimiento()
{
    EntornoPrueba env;
    // qobject_cast yields null if the screen opened by "O" is another type, so the QVERIFY below
    // also checks the type.
    auto *p = qobject_cast<frmCat_AlmacenesOperarios *>(abrirDesdeLista(env, QStringLiteral("O"), QStringLiteral("AL001")));
    QVERIFY(p);
    QCOMPARE(p->Parametro->text(), QString());
    QCOMPARE(p->Parametro2->text(), QString());
    QVERIFY(!p->Parametro->isVisible());
    QVERIFY(!p->Parametro2->isVisible());
    QVERIFY(!p->modoAsignacion());
    QVERIFY(p->Toolbar1->botonVisible(QStringLiteral("N")));
    QVERIFY(p->Toolbar1->botonVisible(QStringLiteral("E")));
    env.limpiarSentencias();
    dobleClicFila(p->vsData, 1);
    QVERIFY(env.sentencias().isEmpty());
    QVERIFY(env.cajas().isEmpty());
    QVERIFY(p->isVisible());
    QCOMPARE(filasGrilla(p->vsData).size(), 2);
}

// Six rows: each of B, O and A closed by the Salida key or by the window's close.
void TstAsignados::salidaDevuelveLaLista_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<bool>("porTecla");
    for (const char *k : {"B", "O", "A"}) {
        QTest::addRow("%s por Salida", k) << QString::fromLatin1(k) << true;
        QTest::addRow("%s por la caja de cierre", k) << QString::fromLatin1(k) << false;
    }
}

void TstAsignados::salidaDevuelveLaLista()
{
    QFETCH(QString, clave);
    QFETCH(bool, porTecla);
    EntornoPrueba env;
    ListaDelAlmacen *p = abrirDesdeLista(env, clave, QStringLiteral("AL001"));
    QVERIFY(p);
    // The warehouse list must be disabled while the screen opened from it is shown.
    auto *lista = SiExiste<frmCat_AlmacenesCon>();
    QVERIFY(!lista->isEnabled());
    // The rows are taken before closing so that the return can be shown to leave the list
    // untouched.
    const QStringList antes = filasGrillaTodas(lista->vsData);
    env.limpiarSentencias();
    if (porTecla)
        QVERIFY(pulsarBoton(p, QStringLiteral("S")));
    else
        p->close();
    QVERIFY(!p->isVisible());
    // Either way of closing must re-enable the list and leave it visible.
    QVERIFY(lista->isEnabled());
    QVERIFY(lista->isVisible());
    // The warehouse list does not reload on its return.
    QVERIFY(env.sentencias().isEmpty());
    QCOMPARE(filasGrillaTodas(lista->vsData), antes);
}

QTEST_MAIN(TstAsignados)
#include "tst_asignados.moc"
