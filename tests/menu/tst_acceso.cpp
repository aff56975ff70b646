// Opening an option from the menu: permission, restricted hours, dispatch.
#include "support/Prueba.h"

#include "ListasMenu.h"

#include "menu/Acceso.h"
#include "menu/frmMenu.h"
#include "startup/Sesion.h"
#include "login/frmSys_Password.h"

#include <QPushButton>
#include <QTreeWidget>

using namespace ListasMenu;

namespace {

// Records the menu window being hidden and shown.
class Visibilidad : public QObject
{
public:
    // Hide and show events in the order they arrive, compared whole against the row's expected
    // list, so any extra hide or show of the menu fails the row.
    QStringList sucesos;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide)
            sucesos << QStringLiteral("oculto");
        else if (e->type() == QEvent::Show)
            sucesos << QStringLiteral("visible");
        // The filter only watches: returning false lets every event still reach the menu.
        return false;
    }
};

// The exact permission statement the menu should run. Statements are compared as whole strings, so
// spacing and quoting must match. The two-argument arg fills %1 and %2 in one pass.
QString permiso(const QString &usuario, const QString &opcion)
{
    return QStringLiteral("Exec orvPermisos @USUARIO='%1', @IDMENU='%2', @Especial=''").arg(usuario, opcion);
}

QString restringido(const QString &opcion)
{
    return QStringLiteral("Exec orvRepRestringido @IdMenu='%1'").arg(opcion);
}

// A Monday at ten, inside the restricted hours listed in MensajeRestringido; the next constant is
// a Sunday, outside them.
const QString lunesDiezAm = QStringLiteral("2026-12-14T10:00:00");
const QString domingo = QStringLiteral("2026-12-13T10:00:00");

} // namespace

class TstAcceso : public QObject
{
    Q_OBJECT
private slots:
    void abrirOpcion_data();
    void abrirOpcion();
    void mensajeRestringido();
    void permisoSilencioso();
};

// Each row fixes the user, group, option and clock, and expects the statements run, the boxes
// shown, the menu's hide and show events, whether the password screen ends up open, and the key
// used.
void TstAcceso::abrirOpcion_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("opcion");
    QTest::addColumn<QString>("reloj");
    QTest::addColumn<QStringList>("sentencias");
    QTest::addColumn<QStringList>("cajas"); // "caption|text"
    QTest::addColumn<QStringList>("sucesos");
    QTest::addColumn<bool>("claveAbierta");
    QTest::addColumn<int>("tecla"); // 0: a click; otherwise the key on the current option

    const QString negado = QStringLiteral(
        "ERROR|NO POSEE ACCESO A ESTA OPCION, CONSULTE CON EL ADMINISTRADOR DEL SISTEMA");
    const QString cerrado = QStringLiteral("Error|") + MensajeRestringido();

    // Only the permission statement is expected, so a denied option must stop before the
    // restriction query runs.
    QTest::newRow("negada: no se pregunta el horario")
        << "operario2" << "WC" << "WC01" << lunesDiezAm << QStringList{permiso(QStringLiteral("operario2"), QStringLiteral("WC01"))}
        << QStringList{negado} << QStringList{} << false << 0;
    // Within hours the restriction query runs and the restriction box appears, while the menu gets
    // no hide event.
    QTest::newRow("restringida en horario: el menu se queda")
        << "admin" << "WM" << "WM04" << lunesDiezAm
        << QStringList{permiso(QStringLiteral("admin"), QStringLiteral("WM04")), restringido(QStringLiteral("WM04"))}
        << QStringList{cerrado} << QStringList{} << false << 0;
    // Options of another module's client: said so, and the menu stays.
    const QString noDisponible = QStringLiteral("Información|Opción no disponible en este módulo");
    // On Sunday the restriction does not block, and WM04 then reports that it is not available in
    // this module.
    QTest::newRow("restringida fuera de horario: sin pantalla aqui")
        << "admin" << "WM" << "WM04" << domingo
        << QStringList{permiso(QStringLiteral("admin"), QStringLiteral("WM04")), restringido(QStringLiteral("WM04"))}
        << QStringList{noDisponible} << QStringList{} << false << 0;
    QTest::newRow("codigo sin pantalla aqui")
        << "supervisor" << "VA" << "VA01" << lunesDiezAm
        << QStringList{permiso(QStringLiteral("supervisor"), QStringLiteral("VA01")), restringido(QStringLiteral("VA01"))}
        << QStringList{noDisponible} << QStringList{} << false << 0;
    QTest::newRow("codigo sin pantalla aqui con Enter")
        << "supervisor" << "VA" << "VA01" << lunesDiezAm
        << QStringList{permiso(QStringLiteral("supervisor"), QStringLiteral("VA01")), restringido(QStringLiteral("VA01"))}
        << QStringList{noDisponible} << QStringList{} << false << int(Qt::Key_Return);
    // ZZZ opens the password change even for a denied user: the denial box shows, the restriction
    // query still runs, and the menu is hidden.
    QTest::newRow("cambio de clave pese a la negacion")
        << "operario1" << "VA" << "ZZZ" << lunesDiezAm
        << QStringList{permiso(QStringLiteral("operario1"), QStringLiteral("ZZZ")), restringido(QStringLiteral("ZZZ"))}
        << QStringList{negado} << QStringList{QStringLiteral("oculto")} << true << 0;
    QTest::newRow("cambio de clave permitido")
        << "supervisor" << "VA" << "ZZZ" << lunesDiezAm
        << QStringList{permiso(QStringLiteral("supervisor"), QStringLiteral("ZZZ")), restringido(QStringLiteral("ZZZ"))}
        << QStringList{} << QStringList{QStringLiteral("oculto")} << true << 0;
    QTest::newRow("cambio de clave con Enter")
        << "supervisor" << "VA" << "ZZZ" << lunesDiezAm
        << QStringList{permiso(QStringLiteral("supervisor"), QStringLiteral("ZZZ")), restringido(QStringLiteral("ZZZ"))}
        << QStringList{} << QStringList{QStringLiteral("oculto")} << true << int(Qt::Key_Return);
    QTest::newRow("cambio de clave con Espacio")
        << "supervisor" << "VA" << "ZZZ" << lunesDiezAm
        << QStringList{permiso(QStringLiteral("supervisor"), QStringLiteral("ZZZ")), restringido(QStringLiteral("ZZZ"))}
        << QStringList{} << QStringList{QStringLiteral("oculto")} << true << int(Qt::Key_Space);
    // Key_Enter, unlike Key_Return in the other rows, is the keypad key.
    QTest::newRow("negada con Enter")
        << "operario2" << "WC" << "WC01" << lunesDiezAm << QStringList{permiso(QStringLiteral("operario2"), QStringLiteral("WC01"))}
        << QStringList{negado} << QStringList{} << false << int(Qt::Key_Enter);
}

void TstAcceso::abrirOpcion()
{
    QFETCH(QString, usuario);
    QFETCH(QString, grupo);
    QFETCH(QString, opcion);
    QFETCH(QString, reloj);
    QFETCH(QStringList, sentencias);
    QFETCH(QStringList, cajas);
    QFETCH(QStringList, sucesos);
    QFETCH(bool, claveAbierta);
    QFETCH(int, tecla);

    EntornoPrueba env;
    // The clock is fixed before the option is opened, so the restricted-hours check sees this
    // row's time.
    env.fijarReloj(reloj);
    Sesion.IdModulo = QStringLiteral("VJ");
    // The expected permission statement carries this user, so the session user must be set before
    // the click.
    Sesion.IdUsuario = usuario;
    frmMenu *m = frmMenu::instancia();
    m->mostrar();
    // Groups are matched on column 0. Clicking one fills lvOpciones, whose option codes are in
    // column 1.
    QTest::mouseClick(m->lvMenu->viewport(), Qt::LeftButton, {},
                      m->lvMenu->visualItemRect(filaCon(m->lvMenu, 0, grupo)).center());
    QTreeWidgetItem *item = filaCon(m->lvOpciones, 1, opcion);
    QVERIFY(item);
    // Drops the statements from showing the menu and choosing the group, so only what opening the
    // option ran is compared.
    env.limpiarSentencias();

    Visibilidad vis;
    m->installEventFilter(&vis);
    // While a box is up the menu is still there, not hidden.
    QStringList visibleConCaja;
    // Runs each time a box is shown and records the menu's visibility at that moment. Every entry
    // must read visible, so no box may appear after the menu is hidden.
    env.alMostrarCaja = [&](const Mensajes::Caja &) {
        visibleConCaja << (m->isVisible() ? QStringLiteral("visible") : QStringLiteral("oculto"));
    };
    if (tecla == 0) {
        clic(m->lvOpciones, item);
    } else {
        m->lvOpciones->setCurrentItem(item); // choosing the row opens nothing
        QVERIFY(env.sentencias().isEmpty());
        // The key is sent to the list widget, which must have focus for the key to reach it.
        m->lvOpciones->setFocus();
        QTest::keyClick(m->lvOpciones, static_cast<Qt::Key>(tecla));
    }
    // Removed before the password screen is closed below, so the menu reappearing is not recorded
    // in the expected events.
    m->removeEventFilter(&vis);

    QCOMPARE(env.sentencias(), sentencias);
    QStringList vistas;
    // Each box in every row must be an information box with a single OK button. Caption and text
    // are joined as "caption|text" to match the cajas column.
    for (const auto &c : env.cajas()) {
        vistas << c.titulo + QLatin1Char('|') + c.texto;
        QCOMPARE(c.icono, Mensajes::Icono::Informacion);
        QCOMPARE(c.botones, Mensajes::Botones::Aceptar);
    }
    QCOMPARE(vistas, cajas);
    for (const QString &v : visibleConCaja)
        QCOMPARE(v, QStringLiteral("visible"));
    QCOMPARE(vis.sucesos, sucesos);
    // The menu is visible exactly when the password screen is not open.
    QCOMPARE(m->isVisible(), !claveAbierta);
    QCOMPARE(frmSys_Password::siExiste() != nullptr, claveAbierta);
    // No row may end the program.
    QVERIFY(!env.terminado());

    if (claveAbierta) {
        // Not required: leaving it without a change brings the menu back.
        frmSys_Password *p = frmSys_Password::siExiste();
        QVERIFY(p->isVisible());
        // Leaving the password screen must bring back the menu, both visible and enabled.
        p->btRegresar->click();
        QVERIFY(!env.terminado());
        QVERIFY(m->isVisible());
        QVERIFY(m->isEnabled());
    }
}

// The restriction message uses bare \n line breaks, with an empty third line between the
// explanation and the hours.
void TstAcceso::mensajeRestringido()
{
    const QString t = MensajeRestringido();
    QVERIFY(!t.contains(QLatin1Char('\r')));
    QCOMPARE(t.split(QLatin1Char('\n')),
             (QStringList{QStringLiteral("La opcion que desea utilizar causa demasiada saturacion en sistema,"),
                          QStringLiteral("Esto hace que la venta de POS falle, al igual que la facturacion"),
                          QString(),
                          QStringLiteral("Acceso Restringido de Lunes a Viernes de 7am a 6pm y Sabado de 7am a 1pm")}));
}

// With these arguments VerificarPermiso reports only through its return value. operario2 is denied
// WC01 and admin is granted it, and neither call shows a box.
void TstAcceso::permisoSilencioso()
{
    EntornoPrueba env;
    QVERIFY(!VerificarPermiso(QStringLiteral("WC01"), QStringLiteral("operario2"), true, QString()));
    QVERIFY(env.cajas().isEmpty());
    QVERIFY(VerificarPermiso(QStringLiteral("WC01"), QStringLiteral("admin"), false, QString()));
    QVERIFY(env.cajas().isEmpty());
    // A quote in a value stays inside its text literal.
    env.limpiarSentencias();
    // Each single quote is doubled, so the injected text stays one literal and the made-up user is
    // simply denied.
    QVERIFY(!VerificarPermiso(QStringLiteral("WC01"), QStringLiteral("x' OR '1'='1"), true, QString()));
    QCOMPARE(env.sentencias(),
             QStringList{QStringLiteral("Exec orvPermisos @USUARIO='x'' OR ''1''=''1', @IDMENU='WC01', @Especial=''")});
}

// Builds a main that runs each private slot in turn, and abrirOpcion once per row of
// abrirOpcion_data.
QTEST_MAIN(TstAcceso)
#include "tst_acceso.moc"
