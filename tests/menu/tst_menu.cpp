// The menu window: groups, options, search, favourites, activation, status
// bar, closing.
#include "data/ServidorTds.h"
#include "support/Prueba.h"

#include "ListasMenu.h"

#include "data/Bitacora.h"
#include "data/Conexion.h"
#include "data/Funciones.h"
#include "menu/frmMenu.h"
#include "startup/Sesion.h"
#include "login/frmSys_Password.h"
#include "login/zCommon.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>

using namespace ListasMenu;

namespace {

// Fills the session fields the menu reads, then shows the instance that frmMenu::instancia
// returns, so each test gets the same form. Module VJ appears in every statement the tests expect,
// and the company name and logo index 5 are what activacion checks.
frmMenu *abrirMenu(const QString &usuario = QStringLiteral("admin"))
{
    Sesion.IdModulo = QStringLiteral("VJ");
    Sesion.Version = QStringLiteral("1.0.0.001");
    Sesion.IdUsuario = usuario;
    Sesion.Empresa.NOMCORP = QStringLiteral("Distribuidora Tarvix, S.A.");
    Sesion.Empresa.LOGO_INDEX = 5;
    Sesion.Empresa.cargada = true;
    frmMenu *m = frmMenu::instancia();
    m->mostrar();
    return m;
}

// Clicks the lvMenu row whose column 0 holds the group code, such as "WM". Column 0 holds the
// codes and column 1 the names, as gruposAlCargar shows.
void elegirGrupo(frmMenu *m, const QString &grupo)
{
    clic(m->lvMenu, filaCon(m->lvMenu, 0, grupo));
}

// The exact text the menu sends to list one group's options, spacing included, because the tests
// compare statements as whole strings. For example ("WM", "operario2") gives "... @IdPadre = 'WM',
// @IdUsuario='operario2', @IdModulo = 'VJ'".
QString sentenciaOpciones(const QString &grupo, const QString &usuario)
{
    return QStringLiteral("Exec orvGetMenu @Opcion = 'B', @IdPadre = '%1', @IdUsuario='%2', @IdModulo = 'VJ'")
        .arg(grupo, usuario);
}

} // namespace

// Each private slot is one Qt Test case, and a slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class TstMenu : public QObject
{
    Q_OBJECT
private slots:
    void gruposAlCargar();
    void opcionesDeGrupo_data();
    void opcionesDeGrupo();
    void grupoConTeclado_data();
    void grupoConTeclado();
    void sentenciaSinRespuesta();
    void enlacePerdido_data();
    void enlacePerdido();
    void busqueda_data();
    void busqueda();
    void menuEmergente_data();
    void menuEmergente();
    void agregarFavorito();
    void eliminarFavorito();
    void activacion();
    void barraDeEstado();
    void cerrarTerminaPrograma();
};

// Opening the menu sends only the group query (option 'A'). FV/Favoritos comes last, after the
// groups the database returned.
void TstMenu::gruposAlCargar()
{
    EntornoPrueba env;
    frmMenu *m = abrirMenu();
    QCOMPARE(m->windowTitle(), QStringLiteral("Tarvix WMS ®"));
    QCOMPARE(env.sentencias(), QStringList{QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'")});
    QCOMPARE(filas(m->lvMenu, 0), (QStringList{QStringLiteral("WC"), QStringLiteral("WM"), QStringLiteral("VA"),
                                               QStringLiteral("FV")}));
    QCOMPARE(filas(m->lvMenu, 1), (QStringList{QStringLiteral("Catalogos"), QStringLiteral("Movimientos"),
                                               QStringLiteral("Varios"), QStringLiteral("Favoritos")}));
    // No group is chosen yet, so the options list starts empty.
    QCOMPARE(m->lvOpciones->topLevelItemCount(), 0);

    // A module without groups still offers the favourites.
    env.sql(QStringLiteral("DELETE FROM MenuGrupos;"));
    // All MenuGrupos rows are deleted, yet FV still shows after a reload, so the favourites row
    // does not come from that table.
    m->CargarMenu();
    QCOMPARE(filas(m->lvMenu, 0), QStringList{QStringLiteral("FV")});
    QCOMPARE(filas(m->lvMenu, 1), QStringList{QStringLiteral("Favoritos")});
}

// For each row: the user logged in, the group clicked, and the codes (column 1) and names (column
// 2) expected in lvOpciones, in order.
void TstMenu::opcionesDeGrupo_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QStringList>("codigos");
    QTest::addColumn<QStringList>("nombres");

    QTest::newRow("catalogos") << "admin" << "WC" << QStringList{QStringLiteral("WC01"), QStringLiteral("WC02")}
                               << QStringList{QStringLiteral("Almacenes"), QStringLiteral("Auditoria")};
    // operario2 gets the four WM options and no ZZZ row, while operario1 gets ZZZ last in VA. The
    // rows a group lists therefore depend on the user as well as the group.
    QTest::newRow("movimientos, sin la opcion de clave")
        << "operario2" << "WM"
        << QStringList{QStringLiteral("WM01"), QStringLiteral("WM02"), QStringLiteral("WM03"), QStringLiteral("WM04")}
        << QStringList{QStringLiteral("Inicializar Almacenes"), QStringLiteral("Pendientes de Ubicar"),
                       QStringLiteral("Pendientes de Despachar"), QStringLiteral("Reporte de Movimientos")};
    QTest::newRow("varios, con la opcion de clave al final")
        << "operario1" << "VA" << QStringList{QStringLiteral("VA01"), QStringLiteral("ZZZ")}
        << QStringList{QStringLiteral("Consulta de Existencias"), QStringLiteral("Cambiar Clave de Acceso")};
    QTest::newRow("favoritos del usuario") << "admin" << "FV" << QStringList{QStringLiteral("WC01")}
                                           << QStringList{QStringLiteral("Almacenes")};
    // A user with no favourites gets an empty FV list and no message box.
    QTest::newRow("sin favoritos") << "operario1" << "FV" << QStringList{} << QStringList{};
}

void TstMenu::opcionesDeGrupo()
{
    QFETCH(QString, usuario);
    QFETCH(QString, grupo);
    QFETCH(QStringList, codigos);
    QFETCH(QStringList, nombres);
    EntornoPrueba env;
    frmMenu *m = abrirMenu(usuario);
    // Clears the statements opening the menu recorded, so that only those from the click are
    // compared.
    env.limpiarSentencias();

    elegirGrupo(m, grupo);
    // One click sends exactly one statement.
    QCOMPARE(env.sentencias(), QStringList{sentenciaOpciones(grupo, usuario)});
    QCOMPARE(filas(m->lvOpciones, 1), codigos);
    QCOMPARE(filas(m->lvOpciones, 2), nombres);
    // In VA, column 0 of the last row (ZZZ) reads "0". In other rows that column holds the IdTabla
    // that agregarFavorito compares.
    if (grupo == QLatin1String("VA"))
        QCOMPARE(m->lvOpciones->topLevelItem(static_cast<int>(codigos.size()) - 1)->text(0), QStringLiteral("0"));
    // Listing a group shows no message box.
    QVERIFY(env.cajas().isEmpty());

    // The same group again lists the same rows, not twice.
    elegirGrupo(m, grupo);
    QCOMPARE(filas(m->lvOpciones, 1), codigos);
}

void TstMenu::grupoConTeclado_data()
{
    // Moving the current group with the keyboard loads its options as a
    // click does; a key that does not move it sends nothing.
    QTest::addColumn<QString>("desde");
    // The key is stored as an int and cast back to Qt::Key before it is sent.
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("grupo"); // empty: nothing is loaded
    QTest::addColumn<QStringList>("codigos");

    const QStringList movimientos{QStringLiteral("WM01"), QStringLiteral("WM02"), QStringLiteral("WM03"),
                                  QStringLiteral("WM04")};
    // From WC (first row) Down reaches WM. From VA (third row) Up reaches WM.
    QTest::newRow("flecha abajo") << "WC" << int(Qt::Key_Down) << "WM" << movimientos;
    QTest::newRow("flecha arriba") << "VA" << int(Qt::Key_Up) << "WM" << movimientos;
    // End jumps to FV, the last row. operario1 has no favourites, so the list is empty, but the
    // statement is still sent.
    QTest::newRow("fin") << "WC" << int(Qt::Key_End) << "FV" << QStringList{};
    // Up on the first row leaves the current item on WC. No statement is sent, and WC's options
    // from the earlier click stay listed.
    QTest::newRow("arriba en el primero") << "WC" << int(Qt::Key_Up) << ""
                                          << QStringList{QStringLiteral("WC01"), QStringLiteral("WC02")};
}

void TstMenu::grupoConTeclado()
{
    QFETCH(QString, desde);
    QFETCH(int, tecla);
    QFETCH(QString, grupo);
    QFETCH(QStringList, codigos);
    EntornoPrueba env;
    frmMenu *m = abrirMenu(QStringLiteral("operario1"));
    elegirGrupo(m, desde);
    // Clears after the first click, so only what the key caused is compared.
    env.limpiarSentencias();

    // The key must reach lvMenu itself, so it takes focus first.
    m->lvMenu->setFocus();
    QTest::keyClick(m->lvMenu, static_cast<Qt::Key>(tecla));
    // An empty grupo means the current item must still be the starting group.
    QCOMPARE(m->lvMenu->currentItem()->text(0), grupo.isEmpty() ? desde : grupo);
    QCOMPARE(env.sentencias(), grupo.isEmpty() ? QStringList{}
                                               : QStringList{sentenciaOpciones(grupo, QStringLiteral("operario1"))});
    QCOMPARE(filas(m->lvOpciones, 1), codigos);
}

void TstMenu::sentenciaSinRespuesta()
{
    // A server that takes a statement and never answers: the statement
    // stops at the installation's time limit, the time-out is shown as any
    // database error and the menu goes on working.
    EntornoPrueba env;
    // Column descriptions for the fake server's result sets. tds::columnas and tds::fila take the
    // same list, so each row's values line up with them.
    const QList<QPair<char, QString>> grupos{{'t', QStringLiteral("IdMenu")}, {'t', QStringLiteral("Nombre")}};
    const QList<QPair<char, QString>> opciones{
        {'i', QStringLiteral("IdTabla")}, {'t', QStringLiteral("IdMenu")}, {'t', QStringLiteral("Nombre")}};
    // The fake server answers by statement text. The group query gets WC and WM with a done count
    // of 2, WC's options get no reply at all, and anything else gets one WM01 row with IdTabla 7.
    ServidorTds servidor([&](const QString &sql) -> QByteArray {
        if (sql.contains(QLatin1String("@Opcion = 'A'")))
            return tds::columnas(grupos) + tds::fila(grupos, {QStringLiteral("WC"), QStringLiteral("Catalogos")})
                   + tds::fila(grupos, {QStringLiteral("WM"), QStringLiteral("Movimientos")})
                   + tds::done(tds::ConCuenta, 2);
        if (sql.contains(QLatin1String("@IdPadre = 'WC'")))
            return QByteArray(); // busy for ever
        return tds::columnas(opciones) + tds::fila(opciones, {7, QStringLiteral("WM01"), QStringLiteral("Inicializar")})
               + tds::done(tds::ConCuenta, 1);
    });
    // These environment variables choose the ODBC driver and a one-second statement limit. The "1
    // segundos" in the expected message comes from this value.
    qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS");
    qputenv("TARVIXWMS_STATEMENT_TIMEOUT", "1");
    // The scope guard unsets both variables when the function returns, including the early return
    // of a failed QCOMPARE, so later tests keep the defaults.
    auto restaurar = qScopeGuard([] {
        qunsetenv("TARVIXWMS_ODBC_DRIVER");
        qunsetenv("TARVIXWMS_STATEMENT_TIMEOUT");
    });
    // The connection string is pointed at the fake server's local port, so the menu's statements
    // go to the handler above.
    Sesion.CadenaConexion = CadenaConexionPara(QStringLiteral("127.0.0.1,%1").arg(servidor.puerto()));
    frmMenu *m = abrirMenu();
    // Only the two groups the fake server sent are listed, with FV added after them.
    QCOMPARE(filas(m->lvMenu, 0), (QStringList{QStringLiteral("WC"), QStringLiteral("WM"), QStringLiteral("FV")}));

    elegirGrupo(m, QStringLiteral("WC"));
    // The time-out arrives as a single box titled Error, in the same "Error code, blank line,
    // text" form as other database errors.
    QCOMPARE(env.cajas().size(), 1);
    QCOMPARE(env.cajas().at(0).titulo, QStringLiteral("Error"));
    QCOMPARE(env.cajas().at(0).texto,
             QStringLiteral("Error -2147217871\n\nSe agotó el tiempo de espera de 1 segundos para la sentencia."));
    QVERIFY(!env.terminado());
    // After the failure, ConexionActiva is false: the timed-out connection is not kept.
    QVERIFY(!ConexionActiva);
    QVERIFY(m->isVisible() && m->isEnabled());

    // The next group is served normally and the box count stays at 1, so the menu recovered
    // without showing anything more.
    elegirGrupo(m, QStringLiteral("WM"));
    QCOMPARE(env.cajas().size(), 1);
    QCOMPARE(filas(m->lvOpciones, 1), QStringList{QStringLiteral("WM01")});
}

void TstMenu::enlacePerdido_data()
{
    // reiniciar chooses how the fake server breaks the link. The two modes produce different error
    // codes, and different driver text after the Spanish sentence.
    QTest::addColumn<bool>("reiniciar");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cerrado por el servidor")
        << false
        << QStringLiteral("Error 20017\n\nSe perdió la conexión con el servidor de base de datos. Unexpected EOF from "
                          "the server");
    QTest::newRow("reiniciado") << true
                                << QStringLiteral("Error -2147467259\n\nSe perdió la conexión con el servidor de base "
                                                  "de datos. Unknown error");
}

void TstMenu::enlacePerdido()
{
    // A server that drops the link while it sends a group's options: the
    // lost connection is shown in Spanish, the menu goes on working and the
    // next click connects again.
    QFETCH(bool, reiniciar);
    QFETCH(QString, texto);
    EntornoPrueba env;
    const QList<QPair<char, QString>> grupos{{'t', QStringLiteral("IdMenu")}, {'t', QStringLiteral("Nombre")}};
    const QList<QPair<char, QString>> opciones{
        {'i', QStringLiteral("IdTabla")}, {'t', QStringLiteral("IdMenu")}, {'t', QStringLiteral("Nombre")}};
    // The handler returns a Respuesta here, which can carry a failure mode after the bytes.
    ServidorTds servidor([&](const QString &sql) -> ServidorTds::Respuesta {
        if (sql.contains(QLatin1String("@Opcion = 'A'")))
            return tds::columnas(grupos) + tds::fila(grupos, {QStringLiteral("WC"), QStringLiteral("Catalogos")})
                   + tds::fila(grupos, {QStringLiteral("WM"), QStringLiteral("Movimientos")})
                   + tds::done(tds::ConCuenta, 2);
        // Columns and one row with no done token. WC's reply therefore breaks in the middle of a
        // result set, while every other statement gets the done token added.
        const QByteArray respuesta = tds::columnas(opciones)
                                     + tds::fila(opciones, {7, QStringLiteral("WM01"), QStringLiteral("Inicializar")});
        if (sql.contains(QLatin1String("@IdPadre = 'WC'")))
            return ServidorTds::Respuesta(respuesta, reiniciar ? ServidorTds::Falla::Reiniciar
                                                               : ServidorTds::Falla::Cerrar);
        return respuesta + tds::done(tds::ConCuenta, 1);
    });
    qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS");
    auto restaurar = qScopeGuard([] { qunsetenv("TARVIXWMS_ODBC_DRIVER"); });
    Sesion.CadenaConexion = CadenaConexionPara(QStringLiteral("127.0.0.1,%1").arg(servidor.puerto()));
    frmMenu *m = abrirMenu();
    // Logins are counted after the menu opened, so the final check sees exactly the reconnection
    // that the second click made.
    const int logins = servidor.logins();

    elegirGrupo(m, QStringLiteral("WC"));
    QCOMPARE(env.cajas().size(), 1);
    // The title is Error and the text is compared whole, including the driver's own message.
    QCOMPARE(env.cajas().at(0).titulo, QStringLiteral("Error"));
    QCOMPARE(env.cajas().at(0).texto, texto);
    QVERIFY(!env.terminado());
    QVERIFY(!ConexionActiva);
    QVERIFY(m->isVisible() && m->isEnabled());

    elegirGrupo(m, QStringLiteral("WM"));
    QCOMPARE(env.cajas().size(), 1);
    QCOMPARE(filas(m->lvOpciones, 1), QStringList{QStringLiteral("WM01")});
    QCOMPARE(servidor.logins(), logins + 1); // the lost link was not used again
}

void TstMenu::busqueda_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QStringList>("codigos");

    // A search for "pendientes" returns WM03 before WM02. The list keeps the order the server
    // sent.
    QTest::newRow("por nombre") << "pendientes"
                                << "Exec orvGetMenu @Opcion = 'C', @Consulta = 'pendientes', @IdModulo = 'VJ'"
                                << QStringList{QStringLiteral("WM03"), QStringLiteral("WM02")};
    QTest::newRow("sin coincidencia") << "xyz"
                                      << "Exec orvGetMenu @Opcion = 'C', @Consulta = 'xyz', @IdModulo = 'VJ'"
                                      << QStringList{};
    // The text matches the name of ZZZ ("Cambiar Clave de Acceso"), yet the search lists nothing.
    QTest::newRow("la opcion de clave nunca aparece")
        << "Cambiar" << "Exec orvGetMenu @Opcion = 'C', @Consulta = 'Cambiar', @IdModulo = 'VJ'" << QStringList{};
    // The quote is doubled inside the statement: O'Hara becomes 'O''Hara'.
    QTest::newRow("comilla en el texto") << "O'Hara"
                                         << "Exec orvGetMenu @Opcion = 'C', @Consulta = 'O''Hara', @IdModulo = 'VJ'"
                                         << QStringList{};
}

void TstMenu::busqueda()
{
    QFETCH(QString, texto);
    QFETCH(QString, sentencia);
    QFETCH(QStringList, codigos);
    EntornoPrueba env;
    frmMenu *m = abrirMenu();
    elegirGrupo(m, QStringLiteral("VA")); // rows that the search must replace
    QVERIFY(m->lvOpciones->topLevelItemCount() > 0);
    env.limpiarSentencias();

    QCOMPARE(m->Consulta->toolTip(), QStringLiteral("Ingrese su consulta y presione Enter"));
    m->Consulta->setFocus();
    // Lets the focus change be processed before the keys are typed into the box.
    QApplication::processEvents();
    QTest::keyClicks(m->Consulta, texto);
    QVERIFY(env.sentencias().isEmpty()); // only Enter searches
    QTest::keyClick(m->Consulta, Qt::Key_Return);

    QCOMPARE(env.sentencias(), QStringList{sentencia});
    // The search result replaces VA's rows entirely; for "xyz" the list ends up empty.
    QCOMPARE(filas(m->lvOpciones, 1), codigos);
    QVERIFY(env.cajas().isEmpty());
    // The typed text stays in the box after the search.
    QCOMPARE(m->Consulta->text(), texto);

    // Coming back to the box selects its whole text.
    QApplication::setActiveWindow(m);
    m->lvOpciones->setFocus();
    m->Consulta->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QCOMPARE(m->Consulta->selectedText(), texto);
}

void TstMenu::menuEmergente_data()
{
    // agregar and eliminar are the expected enabled states of mnFav[0] (add) and mnFav[1]
    // (remove). In FV only remove is enabled; in any other group only add is.
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<bool>("agregar");
    QTest::addColumn<bool>("eliminar");

    QTest::newRow("favoritos") << "FV" << false << true;
    QTest::newRow("otro grupo") << "WC" << true << false;
}

void TstMenu::menuEmergente()
{
    QFETCH(QString, grupo);
    QFETCH(bool, agregar);
    QFETCH(bool, eliminar);
    EntornoPrueba env;
    frmMenu *m = abrirMenu();
    elegirGrupo(m, grupo);
    env.limpiarSentencias();

    QTreeWidgetItem *item = m->lvOpciones->topLevelItem(0);
    // The row's centre, in the viewport's coordinates as visualItemRect returns them.
    const QPoint punto = m->lvOpciones->visualItemRect(item).center();
    clic(m->lvOpciones, item, Qt::RightButton);

    QVERIFY(m->mnMain->isVisible());
    QCOMPARE(m->mnFav[0]->text(), QStringLiteral("Agregar a Favoritos"));
    QCOMPARE(m->mnFav[1]->text(), QStringLiteral("Eliminar de Favoritos"));
    QCOMPARE(m->mnFav[0]->isEnabled(), agregar);
    QCOMPARE(m->mnFav[1]->isEnabled(), eliminar);
    // 1000 twips right of the list's left edge, 300 twips below the mouse:
    // 67 and 20 pixels at the headless screen's 96 dpi.
    QCOMPARE(m->logicalDpiX(), 96);
    QCOMPARE(m->logicalDpiY(), 96);
    // The click height is converted to the list's own coordinates. For example, 1000 twips × 96 /
    // 1440 = 66.7, which rounds to 67, and 300 × 96 / 1440 = 20.
    const int y = m->lvOpciones->viewport()->mapTo(m->lvOpciones, punto).y();
    const QPoint esperado(m->lvOpciones->mapTo(m, QPoint(0, 0)).x() + 67, y + 20);
    QCOMPARE(m->mnMain->pos(), m->mapToGlobal(esperado));
    // Hides the popup so that it does not stay open after the test.
    m->mnMain->hide();

    // A right click opens nothing and asks nothing.
    QVERIFY(env.sentencias().isEmpty());
    QVERIFY(m->isVisible());
}

void TstMenu::agregarFavorito()
{
    EntornoPrueba env;
    frmMenu *m = abrirMenu();
    elegirGrupo(m, QStringLiteral("WM"));
    // The IdTabla is read from the database, and column 0 of the WM02 row must hold the same
    // value.
    const QString idTabla = env.valorSql(QStringLiteral("SELECT IdTabla FROM MenuOpciones WHERE IdMenu='WM02'"));
    QTreeWidgetItem *item = filaCon(m->lvOpciones, 1, QStringLiteral("WM02"));
    QCOMPARE(item->text(0), idTabla);
    clic(m->lvOpciones, item, Qt::RightButton);
    // The right click only enables the actions. The popup is hidden and the statements are
    // cleared, so only the trigger's statement is compared.
    m->mnMain->hide();
    env.limpiarSentencias();

    m->mnFav[0]->trigger();
    // Option 'A' carries the user and the IdTabla, unquoted.
    QCOMPARE(env.sentencias(),
             QStringList{QStringLiteral("Exec orvSetMenu @Opcion='A', @IdUsuario='admin', @IdTabla=") + idTabla});
    QCOMPARE(m->lvOpciones->topLevelItemCount(), 4); // the list is not changed
    QVERIFY(env.cajas().isEmpty());

    elegirGrupo(m, QStringLiteral("FV"));
    // The new favourite is listed after the one admin already had.
    QCOMPARE(filas(m->lvOpciones, 1), (QStringList{QStringLiteral("WC01"), QStringLiteral("WM02")}));
}

void TstMenu::eliminarFavorito()
{
    EntornoPrueba env;
    frmMenu *m = abrirMenu();
    elegirGrupo(m, QStringLiteral("FV"));
    // admin has exactly one favourite (WC01), so this query yields a single IdTabla.
    const QString idTabla = env.valorSql(QStringLiteral("SELECT IdTabla FROM Favoritos WHERE IdUsuario='admin'"));
    QTreeWidgetItem *item = filaCon(m->lvOpciones, 1, QStringLiteral("WC01"));
    QCOMPARE(item->text(0), idTabla);
    clic(m->lvOpciones, item, Qt::RightButton);
    m->mnMain->hide();
    env.limpiarSentencias();

    // The row is gone before the statement leaves.
    int filasAlEnviar = -1;
    // The observer runs as each statement is logged and records the row count at that moment. A
    // count of 0 proves the row was removed before the statement was sent.
    const int obs = Bitacora::agregarObservador(
        [&](const RegistroSentencia &) { filasAlEnviar = m->lvOpciones->topLevelItemCount(); });
    m->mnFav[1]->trigger();
    // Removed right away, because the lambda refers to locals of this test.
    Bitacora::quitarObservador(obs);

    QCOMPARE(filasAlEnviar, 0);
    // Option 'B' carries only the IdTabla, not the user.
    QCOMPARE(env.sentencias(), QStringList{QStringLiteral("Exec orvSetMenu @Opcion='B', @IdTabla=") + idTabla});
    QCOMPARE(env.valorSql(QStringLiteral("SELECT COUNT(*) FROM Favoritos WHERE IdUsuario='admin'")),
             QStringLiteral("0"));
    elegirGrupo(m, QStringLiteral("FV"));
    QCOMPARE(m->lvOpciones->topLevelItemCount(), 0);
}

void TstMenu::activacion()
{
    EntornoPrueba env;
    frmMenu *m = abrirMenu();
    QCOMPARE(m->lLicencia->text(), QStringLiteral("Distribuidora Tarvix, S.A."));
    // The logo must be icon 5 from zCommon's list, scaled to pLogo's size with the aspect ratio
    // kept and smooth scaling, pixel for pixel.
    const QImage esperado = zCommon::instancia()
                                ->ListaDeIconos.imagen(5)
                                .scaled(m->pLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                .toImage();
    QCOMPARE(m->pLogo->pixmap().toImage(), esperado);
    QVERIFY(env.cajas().isEmpty());
    // Opening the menu does not open the password form.
    QVERIFY(!frmSys_Password::siExiste());

    // Each return to the menu shows the company again, with its newest values.
    Sesion.Empresa.NOMCORP = QStringLiteral("Otra Empresa");
    Sesion.Empresa.LOGO_INDEX = 2;
    m->hide();
    // After the menu was hidden, devolverControl must reread the company name and logo index from
    // the session.
    Pantalla::devolverControl(m);
    QCOMPARE(m->lLicencia->text(), QStringLiteral("Otra Empresa"));
    QCOMPARE(m->pLogo->pixmap().toImage(),
             zCommon::instancia()
                 ->ListaDeIconos.imagen(2)
                 .scaled(m->pLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                 .toImage());
    QVERIFY(env.cajas().isEmpty());
}

void TstMenu::barraDeEstado()
{
    EntornoPrueba env;
    frmMenu *m = abrirMenu();
    // Five panels. Panel 4 holds the date and panel 5 the time, as the clock check below shows.
    QCOMPARE(m->SBMain->paneles(), 5);
    QCOMPARE(m->SBMain->panel(1)->toolTip(), QStringLiteral("Usuario Conectado"));
    QCOMPARE(m->SBMain->panel(2)->toolTip(), QStringLiteral("Base de Datos"));
    QCOMPARE(m->SBMain->panel(3)->toolTip(), QStringLiteral("Version del Modulo"));

    const QDateTime momento(QDate(2026, 3, 5), QTime(14, 7, 9));
    // The date is two-digit day, three-letter English month and four-digit year, separated by
    // hyphens.
    QCOMPARE(frmMenu::textoFecha(momento), QStringLiteral("05-Mar-2026"));
    // The one time of day of the program: the 24-hour clock, as the grids.
    QCOMPARE(frmMenu::textoHora(momento), QStringLiteral("14:07:09"));

    // The panels follow the clock by themselves.
    m->SBMain->setTexto(4, QString());
    auto *reloj = m->findChild<QTimer *>(QStringLiteral("reloj"));
    QVERIFY(reloj && reloj->isActive());
    // Sends the timer's own event directly to the "reloj" timer: one tick without waiting a
    // second.
    QTimerEvent tic(reloj->timerId());
    QCoreApplication::sendEvent(reloj, &tic);
    const QString hoy = frmMenu::textoFecha(QDateTime::currentDateTime());
    QCOMPARE(m->SBMain->texto(4), hoy);
    QVERIFY(!m->SBMain->texto(5).isEmpty());
}

void TstMenu::cerrarTerminaPrograma()
{
    EntornoPrueba env;
    frmMenu *m = abrirMenu();
    QVERIFY(!env.terminado());
    // Hiding the menu (as opening a screen does) does not end the program, but close does.
    m->hide(); // hiding for a screen does not end anything
    QVERIFY(!env.terminado());
    m->show();
    m->close();
    QVERIFY(env.terminado());
}

QTEST_MAIN(TstMenu)
#include "tst_menu.moc"
