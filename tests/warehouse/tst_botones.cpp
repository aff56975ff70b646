// The toolbar of every list screen of the warehouse module: each key either
// acts or is disabled with a tooltip saying why (none does nothing in
// silence), a disabled key clicked sends nothing and shows nothing, and
// "Salida" closes the screen.
#include "support/Controles.h"
#include "support/Prueba.h"

#include "controls/BarraHerramientas.h"
#include "menu/TablaPantallas.h"
#include "menu/frmMenu.h"
#include "movements/frmMov_Inicializar.h"
#include "movements/frmMov_Pendientes.h"
#include "startup/Sesion.h"
#include "warehouse/frmCat_AlmacenesAdministradores.h"
#include "warehouse/frmCat_AlmacenesBodegas.h"
#include "warehouse/frmCat_AlmacenesCon.h"
#include "warehouse/frmCat_AlmacenesInfraCon.h"
#include "warehouse/frmCat_AlmacenesOperarios.h"
#include "warehouse/frmCat_AlmacenesUbicacionesCon.h"
#include "warehouse/frmCat_Auditoria.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <QToolButton>

namespace {

// Opens the screen as a supervisor reaches it: from the menu, or from the
// warehouse list for the screens of one warehouse (CENTRAL).
Pantalla *abrir(const QString &pantalla)
{
    // The module and user are set in the session before the menu is used; the menu is hidden so
    // that teclas can later prove that Salida shows it again.
    Sesion.IdModulo = QStringLiteral("VJ");
    Sesion.IdUsuario = QStringLiteral("admin");
    frmMenu *menu = frmMenu::instancia();
    menu->hide();
    // These four screens are opened through their menu option, as a user opens them.
    const struct
    {
        const char *nombre;
        const char *opcion;
    } delMenu[] = {{"almacenes", "WC01"}, {"auditoria", "WC02"}, {"inicializar", "WM01"}, {"pendientes", "WM02"}};
    for (const auto &m : delMenu)
        if (pantalla == QLatin1String(m.nombre)) {
            // PantallaDeOpcion gives a callable that opens the option's screen with the menu; the
            // first other visible Pantalla is then taken as that screen, or nullptr if none
            // appeared.
            PantallaDeOpcion(QString::fromLatin1(m.opcion))(menu);
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<Pantalla *>(w); p && p != menu && p->isVisible())
                    return p;
            return nullptr;
        }
    // Any other name is a screen of one warehouse, created with Unica; an unknown name returns
    // nullptr.
    Pantalla *p = nullptr;
    if (pantalla == QLatin1String("racks"))
        p = Unica<frmCat_AlmacenesInfraCon>();
    else if (pantalla == QLatin1String("ubicaciones"))
        p = Unica<frmCat_AlmacenesUbicacionesCon>();
    else if (pantalla == QLatin1String("bodegas"))
        p = Unica<frmCat_AlmacenesBodegas>();
    else if (pantalla == QLatin1String("operarios"))
        p = Unica<frmCat_AlmacenesOperarios>();
    else if (pantalla == QLatin1String("administradores"))
        p = Unica<frmCat_AlmacenesAdministradores>();
    if (!p)
        return nullptr;
    // Tag and the return screen are set before mostrar, so the screen already has them when it
    // loads and when Salida leaves it.
    p->Tag = QStringLiteral("1");
    // The menu is made the return screen, which is why teclas expects it visible and enabled after
    // Salida.
    p->establecerRetorno(menu);
    p->mostrar();
    return p;
}

} // namespace

class TstBotones : public QObject
{
    Q_OBJECT
private slots:
    void teclas_data();
    void teclas();
    void marcaDeFoco_data();
    void marcaDeFoco();
};

void TstBotones::teclas_data()
{
    QTest::addColumn<QString>("pantalla");
    // Each entry describes every key of the toolbar in order, and a disabled key carries its
    // tooltip, so a key missing its explanation fails the comparison.
    QTest::addColumn<QStringList>("teclas"); // every key: "key|activa", or "key|inactiva|tooltip"

    // Builds the "key|activa" entries for a run of enabled keys.
    const auto activas = [](std::initializer_list<const char *> claves) {
        QStringList r;
        for (const char *c : claves)
            r << QString::fromLatin1(c) + QStringLiteral("|activa");
        return r;
    };
    const QString eliminarAlmacen = QStringLiteral(
        "E|inactiva|Los almacenes no se eliminan: para dejar de usar uno, ábralo con Modificar y póngalo en estado "
        "Inactivo");
    const QString eliminarRack = QStringLiteral(
        "E|inactiva|Los racks no se eliminan: sus ubicaciones se quitan con \"Deshacer generación\" (botón derecho "
        "sobre el rack) o reduciendo sus niveles, tramos o particiones con Modificar");

    // The warehouse list has nine keys; only E is disabled, between M and B.
    QTest::newRow("almacenes") << "almacenes"
                               << (activas({"N", "M"}) << eliminarAlmacen << activas({"B", "I", "U", "O", "A", "S"}));
    QTest::newRow("racks") << "racks" << (activas({"N", "M"}) << eliminarRack << activas({"U", "S"}));
    // Storage locations can only be left: N, M and E are disabled, each with a tooltip naming
    // where the change is made instead.
    QTest::newRow("ubicaciones")
        << "ubicaciones"
        << QStringList{QStringLiteral("N|inactiva|Las ubicaciones no se agregan una por una: se generan desde "
                                      "Infraestructura, con \"Ubicaciones\" (Generar Ubicaciones) sobre el rack"),
                       QStringLiteral("M|inactiva|Las ubicaciones no se modifican una por una: cambie su rack en "
                                      "Infraestructura (Modificar)"),
                       QStringLiteral("E|inactiva|Las ubicaciones no se eliminan una por una: en Infraestructura, "
                                      "\"Deshacer generación\" (botón derecho sobre el rack) o reduzca sus niveles, "
                                      "tramos o particiones"),
                       QStringLiteral("S|activa")};
    // The three assignment screens share the same N, E, S toolbar.
    for (const char *p : {"bodegas", "operarios", "administradores"})
        QTest::newRow(p) << QString::fromLatin1(p) << activas({"N", "E", "S"});
    QTest::newRow("auditoria") << "auditoria" << activas({"B", "S"});
    QTest::newRow("inicializar") << "inicializar" << activas({"I", "S"});
    QTest::newRow("pendientes") << "pendientes" << activas({"A", "S"});
}

void TstBotones::teclas()
{
    QFETCH(QString, pantalla);
    QFETCH(QStringList, teclas);

    EntornoPrueba env;
    // QPointer becomes null if the screen is destroyed when it closes, which the check after
    // Salida allows for.
    QPointer<Pantalla> p = abrir(pantalla);
    QVERIFY(p && p->isVisible());
    auto *barra = p->findChild<BarraHerramientas *>(QStringLiteral("Toolbar1"));
    QVERIFY(barra);

    QStringList vistas;
    // The same "key|activa" or "key|inactiva|tooltip" form as the data is built from the live
    // toolbar.
    for (const QString &clave : barra->claves()) {
        QAction *a = barra->boton(clave);
        vistas << (a->isEnabled() ? QString(clave + QStringLiteral("|activa"))
                                  : QString(clave + QStringLiteral("|inactiva|") + a->toolTip()));
    }
    QCOMPARE(vistas, teclas);

    // A disabled key, clicked, sends nothing and shows nothing.
    env.limpiarSentencias();
    // Each disabled action's own tool button must exist and be disabled too; it is clicked with
    // the mouse to show that nothing reaches the database or a message box.
    for (const QString &clave : barra->claves()) {
        QAction *a = barra->boton(clave);
        if (a->isEnabled())
            continue;
        auto *boton = qobject_cast<QToolButton *>(barra->widgetForAction(a));
        QVERIFY(boton && !boton->isEnabled());
        QTest::mouseClick(boton, Qt::LeftButton);
    }
    QCOMPARE(env.sentencias(), QStringList{});
    QCOMPARE(env.cajas().size(), 0);
    QVERIFY(p->isVisible());

    // "Salida" closes the screen and gives control back.
    QVERIFY(pulsarBoton(p, QStringLiteral("S")));
    // After Salida the screen is either destroyed or merely hidden; both pass.
    QVERIFY(!p || !p->isVisible());
    QVERIFY(frmMenu::instancia()->isVisible());
    QVERIFY(frmMenu::instancia()->isEnabled());
}

// Every control the keyboard reaches shows that it has it, on each screen's
// own background (the editors' green, the lookup's orange): the control as
// drawn with the keyboard differs from the control as drawn without it.
// Lists without rows are left out (nothing to mark in them).
void TstBotones::marcaDeFoco_data()
{
    // desde names the screen abrir opens; if that is not the target itself, N is pressed on it to
    // reach the target.
    QTest::addColumn<QString>("pantalla");
    QTest::addColumn<QString>("desde"); // the list it is opened from with "N" ("": opened itself)
    QTest::newRow("editor de almacenes") << "frmCat_AlmacenesData" << "almacenes";
    QTest::newRow("editor de racks") << "frmCat_AlmacenesInfraData" << "racks";
    QTest::newRow("consulta de operarios") << "zConsultas" << "operarios";
    QTest::newRow("auditoria") << "frmCat_Auditoria" << "auditoria";
}

void TstBotones::marcaDeFoco()
{
    QFETCH(QString, pantalla);
    QFETCH(QString, desde);
    EntornoPrueba env;
    Pantalla *lista = abrir(desde);
    QVERIFY(lista);
    // When the opened screen is the target (the audit row), N is not pressed.
    if (lista->objectName() != pantalla)
        QVERIFY(pulsarBoton(lista, QStringLiteral("N")));
    Pantalla *p = nullptr;
    // The last visible top-level widget with the target's object name is kept; if it is not a
    // Pantalla, p stays null and the check fails.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == pantalla && w->isVisible())
            p = qobject_cast<Pantalla *>(w);
    QVERIFY(p);
    // The window must be active before focus is moved, or setFocus would not give the controls
    // focus.
    p->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p));
    QList<QWidget *> controles;
    // The focus chain is walked until it returns to the screen; the 1000-step cap ends the loop if
    // it never does.
    QWidget *w = p->nextInFocusChain();
    for (int vueltas = 0; w != p && vueltas < 1000; ++vueltas, w = w->nextInFocusChain())
        if (p->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(p)
            && w->isEnabled()) {
            const auto *vista = qobject_cast<QAbstractItemView *>(w);
            if (!vista || (vista->model() && vista->model()->rowCount() > 0))
                controles << w;
        }
    QVERIFY(!controles.isEmpty());
    for (QWidget *c : std::as_const(controles)) {
        // Each control is grabbed without focus and again after Tab focus; QTRY waits for the
        // focus change to take effect before each grab.
        c->clearFocus();
        QTRY_VERIFY(!c->hasFocus());
        const QImage sin = c->grab().toImage();
        c->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(c->hasFocus());
        const QImage con = c->grab().toImage();
        const QString nombre = c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className())
                                                         : c->objectName();
        // Identical images mean focus is not drawn; the failure names the screen and the control,
        // by object name or else by class name.
        QVERIFY2(sin != con, qPrintable(pantalla + u'/' + nombre));
        // Screenshots are taken only for combo boxes and buttons.
        if (qobject_cast<QComboBox *>(c) || qobject_cast<QAbstractButton *>(c))
            capturar(p, QStringLiteral("foco-") + pantalla + u'-' + nombre);
    }
}

PRUEBA_MAIN(TstBotones)
#include "tst_botones.moc"
