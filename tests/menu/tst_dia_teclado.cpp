// A supervisor's day with the keyboard alone: every key goes to the control
// that has the keyboard at that moment, as a user without a mouse types it,
// and every message box is a real box answered by its keys.
#include "support/Controles.h"
#include "support/Prueba.h"
#include "support/Sesiones.h"

#include "ListasMenu.h"

#include "controls/Grilla.h"
#include "controls/TDBCombo.h"
#include "login/fLogin.h"
#include "menu/frmMenu.h"
#include "movements/frmMov_Pendientes.h"
#include "warehouse/frmCat_AlmacenesCon.h"
#include "warehouse/frmCat_AlmacenesInfraCon.h"
#include "warehouse/frmCat_AlmacenesOperarios.h"
#include "warehouse/frmCat_AlmacenesUbicacionesAuto.h"
#include "warehouse/frmCat_AlmacenesUbicacionesCon.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QString nombreFoco()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(nada)");
}

// A key on whatever has the keyboard now.
void tecla(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY2(w, "no control has the keyboard");
    QTest::keyClick(w, static_cast<Qt::Key>(k), mods);
}

// The visible screen of type T, once its window has the keyboard.
template <typename T>
T *activa()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible()) {
            if (!QTest::qWaitForWindowActive(t))
                qWarning("%s did not become active", t->metaObject()->className());
            return t;
        }
    }
    return nullptr;
}

// Gives the keyboard back to a screen after a box closed, as the window
// system does.
bool volverA(QWidget *w)
{
    w->window()->activateWindow();
    return QTest::qWaitForWindowActive(w->window());
}

// Tab until the control named nombre has the keyboard, once round at most.
bool tabHasta(const QString &nombre)
{
    for (int i = 0; i < 20 && nombreFoco() != nombre; ++i)
        tecla(Qt::Key_Tab);
    return nombreFoco() == nombre;
}

// Moves a grid's current row with the arrow keys, from the first row, until
// one of the cells drawn on it reads texto.
bool bajarHasta(Grilla *g, const QString &texto)
{
    const auto enFila = [g, &texto] {
        return filasGrilla(g).value(g->row() - 1).split(u'|').contains(texto);
    };
    tecla(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 1; i < g->rows() && !enFila(); ++i)
        tecla(Qt::Key_Down);
    return enFila();
}

} // namespace

class TstDiaTeclado : public QObject
{
    Q_OBJECT
private slots:
    void diaCompleto();
};

void TstDiaTeclado::diaCompleto()
{
    EntornoPrueba env;

    // Each box the program shows comes up as the real box, with the
    // keyboard; the next planned key is pressed on it and the button it
    // pressed is the answer.
    QList<QPair<int, Qt::KeyboardModifiers>> teclasCaja;
    QStringList respondidas;
    env.alMostrarCaja = [&](const Mensajes::Caja &c) {
        std::unique_ptr<QMessageBox> caja = Mensajes::crearCaja(c);
        caja->show();
        caja->activateWindow();
        if (!QTest::qWaitForWindowActive(caja.get()))
            qWarning("the box did not become active");
        if (teclasCaja.isEmpty()) {
            respondidas << QStringLiteral("(sin tecla) ") + c.texto;
            env.responder(c.botones == Mensajes::Botones::SiNo ? Mensajes::Respuesta::No
                                                                : Mensajes::Respuesta::Cancelar);
            return;
        }
        const auto [k, mods] = teclasCaja.takeFirst();
        QWidget *foco = QApplication::focusWidget();
        if (foco && foco->window() == caja.get())
            QTest::keyClick(foco, static_cast<Qt::Key>(k), mods);
        // A button's letter clicks it as the mouse does, drawn pressed a moment.
        if (!QTest::qWaitFor([&] { return caja->clickedButton() != nullptr; }, 2000))
            qWarning("no button of the box took the key");
        QAbstractButton *b = caja->clickedButton();
        const QMessageBox::StandardButton sb = b ? caja->standardButton(b) : QMessageBox::NoButton;
        respondidas << (b ? b->text() : QStringLiteral("(ninguno)"));
        switch (sb) {
        case QMessageBox::Yes: env.responder(Mensajes::Respuesta::Si); break;
        case QMessageBox::Ok: env.responder(Mensajes::Respuesta::Aceptar); break;
        case QMessageBox::Cancel: env.responder(Mensajes::Respuesta::Cancelar); break;
        default:
            env.responder(c.botones == Mensajes::Botones::SiNo ? Mensajes::Respuesta::No
                                                                : Mensajes::Respuesta::Cancelar);
        }
    };

    // ---- log in: the user box has the keyboard; Tab to the password, Enter
    // moves on to the company and to "Ingresar" (Enter moves the focus on
    // this screen), Space presses it.
    Sesiones::regionalRequerido();
    Sesiones::perfilDemo(env);
    QPointer<fLogin> login = Sesiones::arrancar();
    QVERIFY(login);
    QVERIFY(QTest::qWaitForWindowActive(login.data()));
    QCOMPARE(nombreFoco(), QStringLiteral("tUsuario"));
    QVERIFY(teclearAlFoco(QStringLiteral("admin")));
    tecla(Qt::Key_Tab);
    QCOMPARE(nombreFoco(), QStringLiteral("tClave"));
    QVERIFY(teclearAlFoco(QStringLiteral("admin123")));
    tecla(Qt::Key_Return);
    QCOMPARE(nombreFoco(), QStringLiteral("IdConexion"));
    QCOMPARE(login->IdConexion->currentText(), QStringLiteral("Demostracion"));
    tecla(Qt::Key_Return);
    QCOMPARE(nombreFoco(), QStringLiteral("cLogIn"));
    env.limpiarSentencias();
    tecla(Qt::Key_Space);
    QVERIFY2(env.cajas().isEmpty(), qPrintable(textosCajas(env.cajas()).join(u'\n')));
    QCOMPARE(env.sentencias().value(0),
             QStringLiteral("Exec orvGetUsuarios @Opcion='03', @IdUsuario='admin', @Contrasena='admin123', "
                            "@Modulo='Ventas'"));
    frmMenu *menu = activa<frmMenu>();
    QVERIFY(menu);
    QVERIFY(!login || !login->isVisible());

    // ---- the warehouses option: the search box has the keyboard; the word
    // typed and Enter list the options that match, Tab twice reaches them,
    // the arrows pick "Almacenes" and Enter opens it.
    QCOMPARE(ordenTabulacion(menu),
             (QStringList{QStringLiteral("Consulta"), QStringLiteral("lvMenu"), QStringLiteral("lvOpciones")}));
    QCOMPARE(nombreFoco(), QStringLiteral("Consulta"));
    QVERIFY(teclearAlFoco(QStringLiteral("almac")));
    env.limpiarSentencias();
    tecla(Qt::Key_Return);
    QCOMPARE(env.sentencias(),
             QStringList{QStringLiteral("Exec orvGetMenu @Opcion = 'C', @Consulta = 'almac', @IdModulo = 'VJ'")});
    QCOMPARE(ListasMenu::filas(menu->lvOpciones, 1), (QStringList{QStringLiteral("WC01"), QStringLiteral("WM01")}));
    tecla(Qt::Key_Tab);
    tecla(Qt::Key_Tab);
    QCOMPARE(nombreFoco(), QStringLiteral("lvOpciones"));
    tecla(Qt::Key_Home);
    for (int i = 0; i < menu->lvOpciones->topLevelItemCount()
                    && menu->lvOpciones->currentItem()->text(2) != QLatin1String("Almacenes");
         ++i)
        tecla(Qt::Key_Down);
    QCOMPARE(menu->lvOpciones->currentItem()->text(1), QStringLiteral("WC01"));
    env.limpiarSentencias();
    tecla(Qt::Key_Return);
    auto *almacenes = activa<frmCat_AlmacenesCon>();
    QVERIFY(almacenes);
    QCOMPARE(env.sentencias(), (QStringList{QStringLiteral("Exec orvPermisos @USUARIO='admin', @IDMENU='WC01', @Especial=''"),
                                            QStringLiteral("Exec orvRepRestringido @IdMenu='WC01'")}));
    QVERIFY(!menu->isVisible());

    // ---- the warehouse: its code typed in the search box, Enter, then
    // the arrows in the grid.
    QCOMPARE(nombreFoco(), QStringLiteral("tConsulta"));
    QVERIFY(teclearAlFoco(QStringLiteral("CD001")));
    env.limpiarSentencias();
    tecla(Qt::Key_Return);
    QCOMPARE(env.sentencias(), QStringList{QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta='CD001'")});
    QCOMPARE(filasGrilla(almacenes->vsData), QStringList{QStringLiteral("CD001|CENTRO DE DISTRIBUCION|(W) - WMS|A")});
    QVERIFY(tabHasta(QStringLiteral("vsData")));
    QCOMPARE(almacenes->vsData->row(), 1);

    QCOMPARE(env.valorSql(QStringLiteral("SELECT count(*) FROM Ubicaciones WHERE IdRack = 21")), QStringLiteral("0"));

    // ---- its racks: Alt+I.
    env.limpiarSentencias();
    tecla(Qt::Key_I, Qt::AltModifier);
    auto *racks = activa<frmCat_AlmacenesInfraCon>();
    QVERIFY(racks);
    QCOMPARE(racks->windowTitle(), QStringLiteral("Infraestructura - [CD001] [CENTRO DE DISTRIBUCION]"));
    QCOMPARE(env.sentencias(), (QStringList{QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='05', @IdAlmacen=21"),
                                            QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=21")}));
    QCOMPARE(filasGrilla(racks->vsData), QStringList{QStringLiteral("Selectivo|Rack Recepcion 1|5|8|1.2|3|4|1")});
    QVERIFY(tabHasta(QStringLiteral("vsData")));
    QVERIFY(bajarHasta(racks->vsData, QStringLiteral("Rack Recepcion 1")));

    // ---- generation: Alt+U, the location type by arrows, Tab to "Grabar",
    // Space presses it; the message is answered with Enter.
    env.limpiarSentencias();
    tecla(Qt::Key_U, Qt::AltModifier);
    auto *gen = activa<frmCat_AlmacenesUbicacionesAuto>();
    QVERIFY(gen);
    QCOMPARE(gen->Ubicaciones->text(), QStringLiteral("12"));
    QCOMPARE(ordenTabulacion(gen),
             (QStringList{QStringLiteral("Tipo"), QStringLiteral("btActualizar"), QStringLiteral("btRegresar")}));
    QVERIFY(tabHasta(QStringLiteral("Tipo")));
    tecla(Qt::Key_Down);
    QCOMPARE(gen->Tipo->currentText(), QStringLiteral("Picking"));
    QVERIFY(tabHasta(QStringLiteral("btActualizar")));
    env.limpiarSentencias();
    env.limpiarCajas();
    teclasCaja << qMakePair(int(Qt::Key_Return), Qt::KeyboardModifiers());
    tecla(Qt::Key_Space);
    QCOMPARE(textosCajas(env.cajas()), QStringList{QStringLiteral("Exito|Ubicaciones generadas exitosamente")});
    QCOMPARE(respondidas, QStringList{QStringLiteral("&Aceptar")});
    QCOMPARE(env.sentencias(),
             (QStringList{QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=21,@IdUsuario='admin'"),
                          QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=21")}));
    QCOMPARE(env.valorSql(QStringLiteral("SELECT count(*) FROM Ubicaciones WHERE IdRack = 21")), QStringLiteral("12"));
    QVERIFY(!gen->isVisible());
    QVERIFY(volverA(racks));

    // ---- back to the warehouse list (Alt+S) and its locations (Alt+U).
    tecla(Qt::Key_S, Qt::AltModifier);
    QVERIFY(!racks->isVisible());
    QVERIFY(activa<frmCat_AlmacenesCon>());
    QCOMPARE(nombreFoco(), QStringLiteral("vsData"));
    env.limpiarSentencias();
    tecla(Qt::Key_U, Qt::AltModifier);
    auto *ubic = activa<frmCat_AlmacenesUbicacionesCon>();
    QVERIFY(ubic);
    QCOMPARE(env.sentencias().value(1), QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=21"));
    const QStringList filas = filasGrilla(ubic->vsData);
    // Each new location as the supervisor reads it: level, section,
    // partition, type, state in words and its label's code.
    QStringList esperadas;
    for (int nivel = 1; nivel <= 3; ++nivel)
        for (int tramo = 1; tramo <= 4; ++tramo)
            esperadas << QStringLiteral("Rack Recepcion 1|%1|%2|1|Picking|Disponible|%1-%2-1").arg(nivel).arg(tramo);
    QStringList vistas;
    for (const QString &f : filas)
        if (f.section(u'|', 1, 1) == QLatin1String("Rack Recepcion 1"))
            vistas << f.section(u'|', 1);
    vistas.sort();
    esperadas.sort();
    QCOMPARE(vistas, esperadas);
    tecla(Qt::Key_S, Qt::AltModifier);
    QVERIFY(!ubic->isVisible());
    QVERIFY(activa<frmCat_AlmacenesCon>());
    tecla(Qt::Key_S, Qt::AltModifier);
    QVERIFY(!almacenes->isVisible());
    QVERIFY(activa<frmMenu>());

    // ---- the pending tasks: back to the groups (Shift+Tab), the arrows
    // down to "Movimientos", Tab to its options, "Pendientes de Ubicar",
    // Enter.
    QVERIFY(tabHasta(QStringLiteral("lvMenu")));
    tecla(Qt::Key_Home);
    for (int i = 0; i < menu->lvMenu->topLevelItemCount()
                    && menu->lvMenu->currentItem()->text(1) != QLatin1String("Movimientos");
         ++i)
        tecla(Qt::Key_Down);
    QCOMPARE(menu->lvMenu->currentItem()->text(0), QStringLiteral("WM"));
    QCOMPARE(ListasMenu::filas(menu->lvOpciones, 1), (QStringList{QStringLiteral("WM01"), QStringLiteral("WM02"),
                                                                   QStringLiteral("WM03"), QStringLiteral("WM04")}));
    tecla(Qt::Key_Tab);
    QCOMPARE(nombreFoco(), QStringLiteral("lvOpciones"));
    tecla(Qt::Key_Home);
    for (int i = 0; i < menu->lvOpciones->topLevelItemCount()
                    && menu->lvOpciones->currentItem()->text(1) != QLatin1String("WM02");
         ++i)
        tecla(Qt::Key_Down);
    QCOMPARE(menu->lvOpciones->currentItem()->text(2), QStringLiteral("Pendientes de Ubicar"));
    env.limpiarSentencias();
    env.limpiarCajas();
    tecla(Qt::Key_Return);
    auto *pendientes = activa<frmMov_Pendientes>();
    QVERIFY2(pendientes, qPrintable(textosCajas(env.cajas()).join(u'\n')));
    QCOMPARE(env.sentencias().value(2),
             QStringLiteral("Exec orvGetWMSPendientes @Opcion='01', @IdUsuario='admin', @Tipo='E'"));
    const QString tarea3 = QStringLiteral("NORTE|Bodega Norte|TRASLADO|T|88|03-May-2024 15:05:00|Traslado desde CENTRAL");
    QCOMPARE(filasGrilla(pendientes->vsData), QStringList{tarea3});
    QVERIFY(tabHasta(QStringLiteral("vsData")));
    QVERIFY(bajarHasta(pendientes->vsData, QStringLiteral("88")));

    // ---- the hand-over: Alt+A opens the operator picker, the arrows pick
    // the operator, Enter hands the task over after the question, answered
    // with Alt+S; the confirmation with Enter.
    env.limpiarSentencias();
    tecla(Qt::Key_A, Qt::AltModifier);
    auto *operarios = activa<frmCat_AlmacenesOperarios>();
    QVERIFY(operarios);
    QCOMPARE(env.sentencias(), QStringList{QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='12', @IdAlmacen=2")});
    QCOMPARE(filasGrilla(operarios->vsData), QStringList{QStringLiteral("operario1|Operario Uno")});
    QVERIFY(tabHasta(QStringLiteral("vsData")));
    QVERIFY(bajarHasta(operarios->vsData, QStringLiteral("operario1")));
    env.limpiarSentencias();
    env.limpiarCajas();
    respondidas.clear();
    teclasCaja << qMakePair(int(Qt::Key_S), Qt::KeyboardModifiers(Qt::AltModifier))
               << qMakePair(int(Qt::Key_Return), Qt::KeyboardModifiers());
    tecla(Qt::Key_Return);
    QCOMPARE(textosCajas(env.cajas()),
             (QStringList{QStringLiteral("Asignar Tarea|¿Asignar la tarea 3 a operario1 - Operario Uno?"),
                          QStringLiteral("Asignar Tarea|Tarea 3 asignada a operario1 - Operario Uno")}));
    QCOMPARE(respondidas, (QStringList{QStringLiteral("&Sí"), QStringLiteral("&Aceptar")}));
    QCOMPARE(env.sentencias(),
             (QStringList{QStringLiteral("Exec orvSetWMSTasks @Opcion='01', @IdTask=3,@IdOperario='operario1', "
                                         "@IdUsuario='admin'"),
                          QStringLiteral("Exec orvGetWMSPendientes @Opcion='01', @IdUsuario='admin', @Tipo='E'")}));
    QCOMPARE(env.valorSql(QStringLiteral("SELECT group_concat(DISTINCT IdOperario) FROM TaskLineas WHERE IdTask = 3")),
             QStringLiteral("operario1"));
    // The picker closed; the list, reloaded, no longer shows the task and
    // has the keyboard again.
    QVERIFY(!operarios->isVisible());
    QVERIFY(volverA(pendientes));
    QVERIFY(pendientes->isEnabled());
    QVERIFY(filasGrilla(pendientes->vsData).isEmpty());
    tecla(Qt::Key_S, Qt::AltModifier);
    QVERIFY(!pendientes->isVisible());
    QVERIFY(activa<frmMenu>());
    QVERIFY(!env.terminado());
}

PRUEBA_MAIN(TstDiaTeclado)
#include "tst_dia_teclado.moc"
