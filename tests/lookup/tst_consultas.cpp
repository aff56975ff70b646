// The lookup dialog and what a pick stores.
#include "support/Controles.h"
#include "support/Prueba.h"

#include "controls/Grilla.h"
#include "lookup/AccionesConsulta.h"
#include "lookup/zConsultas.h"
#include "startup/Sesion.h"
#include "warehouse/frmCat_AlmacenesAdministradores.h"
#include "warehouse/frmCat_AlmacenesBodegas.h"
#include "warehouse/frmCat_AlmacenesOperarios.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTreeView>

namespace {

// A screen of the warehouse catalogue for a kind (35, 36, 37), shown for
// the warehouse idAlmacen.
ListaDelAlmacen *llamador(int tipo, const QString &idAlmacen)
{
    // 35 gives the bodegas screen, 36 the operarios screen, and any other kind, 37 included, the
    // administradores screen.
    ListaDelAlmacen *p = nullptr;
    if (tipo == 35)
        p = Unica<frmCat_AlmacenesBodegas>();
    else if (tipo == 36)
        p = Unica<frmCat_AlmacenesOperarios>();
    else
        p = Unica<frmCat_AlmacenesAdministradores>();
    // Tag is set before mostrar so that the list is shown for that warehouse.
    p->Tag = idAlmacen;
    p->mostrar();
    return p;
}

// "Nuevo" on the calling screen; the dialog it opened, as the active window.
zConsultas *abrirConsulta(EntornoPrueba &env, ListaDelAlmacen *p)
{
    // Cleared first so that the test sees only the statements sent from opening onward.
    env.limpiarSentencias();
    pulsarBoton(p, QStringLiteral("N"));
    // Null when pressing "N" opened no dialog, and callers check for that.
    zConsultas *z = SiExiste<zConsultas>();
    // Made active so that focus checks and key events reach the dialog while it runs headless.
    if (z)
        QApplication::setActiveWindow(z);
    return z;
}

// Types text key by key, letters beyond ASCII included.
void escribir(QWidget *w, const QString &texto)
{
    for (QChar c : texto) {
        // Key_unknown with the character as text makes the line edit insert it as typed, whatever
        // the keyboard layout, so letters such as ñ arrive as one character each.
        QKeyEvent pulsada(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &pulsada);
        QKeyEvent soltada(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &soltada);
    }
}

QStringList filasLista(const zConsultas *z)
{
    // Each row as "code|name", the same form the _data rows use.
    QStringList r;
    for (int f = 0; f < z->modelo->rowCount(); ++f)
        r << z->modelo->codigo(f) + QLatin1Char('|') + z->modelo->nombre(f);
    return r;
}

void buscar(zConsultas *z, const QString &texto)
{
    z->Consulta->setFocus();
    // Selecting everything first makes the typed text replace the previous search rather than add
    // to it.
    z->Consulta->selectAll();
    escribir(z->Consulta, texto);
    pulsarTecla(z->Consulta, Qt::Key_Return);
}

QString busqueda(int tipo, const QString &texto, const QString &id)
{
    // Search option by kind: 04 for 35, 13 for 36, 14 for anything else. The text goes in as
    // given, so the caller must double any quote, and the warehouse id is unquoted.
    const QString opcion = tipo == 35 ? QStringLiteral("04") : tipo == 36 ? QStringLiteral("13") : QStringLiteral("14");
    return QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='%1', @Consulta='%2', @IdAlmacen=%3").arg(opcion, texto, id);
}

QString recarga(int tipo, const QString &id)
{
    // The reload text differs by kind: 35's has no Exec and spells "Wms", while the others are
    // Exec "WMS" calls with option 12 or 15.
    if (tipo == 35)
        return QStringLiteral("orvGetWmsAlmacenes @Opcion='03', @IdAlmacen=") + id;
    return QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='%1', @IdAlmacen=%2")
        .arg(tipo == 36 ? QStringLiteral("12") : QStringLiteral("15"), id);
}

QPoint centroFila(zConsultas *z, int fila)
{
    // The centre of the row's first cell in viewport coordinates, where a double click lands on
    // that row.
    return z->lvData->visualRect(z->modelo->index(fila, 0)).center();
}

enum class Eleccion { Enter, DobleClic };

void elegir(zConsultas *z, int fila, Eleccion como)
{
    // Enter picks through the current index of a focused list, and a double click picks through
    // the row's position on screen.
    if (como == Eleccion::Enter) {
        z->lvData->setFocus();
        z->lvData->setCurrentIndex(z->modelo->index(fila, 0));
        QTest::keyClick(z->lvData, Qt::Key_Return);
    } else {
        QTest::mouseDClick(z->lvData->viewport(), Qt::LeftButton, {}, centroFila(z, fila));
    }
}

} // namespace

class TstConsultas : public QObject
{
    Q_OBJECT
private slots:
    void apertura_data();
    void apertura();
    void busquedas_data();
    void busquedas();
    void flechaAbajo_data();
    void flechaAbajo();
    void escapeEnLaLista();
    void cierre_data();
    void cierre();
    void largoMaximo();
    void pegadoEnMayusculas();
    void reabrirVacia();
    void eleccion_data();
    void eleccion();
    void eleccionSinFilas_data();
    void eleccionSinFilas();
    void dobleClicFueraDeFilas();
    void eleccionRechazada_data();
    void eleccionRechazada();
    void segundaPeticion();
    void sentenciasDeAccion_data();
    void sentenciasDeAccion();
};

void TstConsultas::apertura_data()
{
    // Expected caption and second-column heading for each kind. The first column is always
    // "Codigo".
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("columna2");
    QTest::newRow("35") << 35 << "Adicionar Bodegas a Almacen" << "Bodega";
    QTest::newRow("36") << 36 << "Adicionar Operarios a Almacen" << "Usuario";
    QTest::newRow("37") << 37 << "Adicionar Administradores a Almacen" << "Usuario";
}

void TstConsultas::apertura()
{
    QFETCH(int, tipo);
    QFETCH(QString, titulo);
    QFETCH(QString, columna2);
    EntornoPrueba env;
    Sesion.IdUsuario = QStringLiteral("admin");
    ListaDelAlmacen *p = llamador(tipo, QStringLiteral("1"));
    zConsultas *z = abrirConsulta(env, p);
    QVERIFY(z && z->isVisible());
    QCOMPARE(z->windowTitle(), titulo);
    QCOMPARE(z->modelo->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Codigo"));
    QCOMPARE(z->modelo->headerData(1, Qt::Horizontal).toString(), columna2);
    // 1000 and 5500 twips at the headless screen's 96 dpi.
    QCOMPARE(z->logicalDpiX(), 96);
    // 1000 twips × 96 / 1440 = 66.7, which rounds to 67, and 5500 twips gives 366.7, which rounds
    // to 367.
    QCOMPARE(z->lvData->header()->sectionSize(0), 67);
    QCOMPARE(z->lvData->header()->sectionSize(1), 367);
    QCOMPARE(z->modelo->rowCount(), 0);
    QCOMPARE(z->Consulta->text(), QString());
    QCOMPARE(z->Consulta->maxLength(), 100);
    QCOMPARE(z->palette().color(QPalette::Window), QColor(255, 192, 128));
    QCOMPARE(ordenTabulacion(z), (QStringList{QStringLiteral("Consulta"), QStringLiteral("lvData")}));
    QCOMPARE(QApplication::focusWidget(), z->Consulta);
    // While the dialog is open the calling screen is disabled and recorded as FormularioOrigen,
    // with the kind in TipoConsulta and its text in AccionConsulta.
    QVERIFY(!p->isEnabled());
    QCOMPARE(FormularioOrigen.data(), p);
    QCOMPARE(TipoConsulta, qint16(tipo));
    QCOMPARE(AccionConsulta, QString::number(tipo));
    QVERIFY(env.sentencias().isEmpty()); // no search on opening
    // The list is a read-only view of whole rows.
    QCOMPARE(z->lvData->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(z->lvData->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TstConsultas::busquedas_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("textos"); // typed, each followed by Enter
    QTest::addColumn<QString>("visto");      // what the search box shows at the end
    QTest::addColumn<QStringList>("sentencias");
    QTest::addColumn<QStringList>("filas");

    // An empty search lists every free bodega for warehouse 1, here two, one of them with a quote
    // in its name.
    QTest::newRow("bodegas libres, texto vacio")
        << 35 << "1" << QStringList{QString()} << "" << QStringList{busqueda(35, QString(), QStringLiteral("1"))}
        << QStringList{QStringLiteral("B06|Bodega Sur"), QStringLiteral("B24|Bodega O'Higgins")};
    QTest::newRow("minusculas se ven y se envian en mayusculas")
        << 35 << "7" << QStringList{QStringLiteral("norte")} << "NORTE"
        << QStringList{busqueda(35, QStringLiteral("NORTE"), QStringLiteral("7"))} << QStringList{};
    // The second Enter sends the same search again, and the list is replaced rather than added to,
    // so B06 appears once.
    QTest::newRow("Enter dos veces: cada fila una vez")
        << 35 << "1" << QStringList{QStringLiteral("sur"), QString()} << "SUR"
        << QStringList{busqueda(35, QStringLiteral("SUR"), QStringLiteral("1")),
                       busqueda(35, QStringLiteral("SUR"), QStringLiteral("1"))}
        << QStringList{QStringLiteral("B06|Bodega Sur")};
    QTest::newRow("operarios posibles") << 36 << "1" << QStringList{QStringLiteral("adm")} << "ADM"
                                        << QStringList{busqueda(36, QStringLiteral("ADM"), QStringLiteral("1"))}
                                        << QStringList{QStringLiteral("admin|Administrador General")};
    QTest::newRow("administradores posibles")
        << 37 << "2" << QStringList{QStringLiteral("operario")} << "OPERARIO"
        << QStringList{busqueda(37, QStringLiteral("OPERARIO"), QStringLiteral("2"))}
        << QStringList{QStringLiteral("operario1|Operario Uno"), QStringLiteral("operario2|Operario Dos")};
    // The box shows the single quote, and only the statement sent doubles it.
    QTest::newRow("una comilla queda dentro del texto")
        << 35 << "1" << QStringList{QStringLiteral("o'h")} << "O'H"
        << QStringList{busqueda(35, QStringLiteral("O''H"), QStringLiteral("1"))}
        << QStringList{QStringLiteral("B24|Bodega O'Higgins")};
    // Only ñ is changed to upper case here, and á keeps its lower-case form.
    QTest::newRow("ñ a Ñ, acentos sin cambio")
        << 37 << "1" << QStringList{QStringLiteral("peña á")} << "PEÑA á"
        << QStringList{busqueda(37, QStringLiteral("PEÑA á"), QStringLiteral("1"))} << QStringList{};
}

void TstConsultas::busquedas()
{
    QFETCH(int, tipo);
    QFETCH(QString, id);
    QFETCH(QStringList, textos);
    QFETCH(QString, visto);
    QFETCH(QStringList, sentencias);
    QFETCH(QStringList, filas);
    EntornoPrueba env;
    Sesion.IdUsuario = QStringLiteral("admin");
    zConsultas *z = abrirConsulta(env, llamador(tipo, id));
    // Cleared again so that only the searches typed below are compared.
    env.limpiarSentencias();
    z->Consulta->setFocus();
    for (const QString &t : textos) {
        escribir(z->Consulta, t);
        pulsarTecla(z->Consulta, Qt::Key_Return);
    }
    QCOMPARE(z->Consulta->text(), visto);
    QCOMPARE(env.sentencias(), sentencias);
    QCOMPARE(filasLista(z), filas);
    // Every code and name is read whole: no column cuts its text short.
    const QFontMetrics fm(z->lvData->font());
    // the room a list leaves around a cell's text, on each side
    const int margen = z->lvData->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, z->lvData) + 1;
    for (int fila = 0; fila < z->lvData->model()->rowCount(); ++fila)
        for (int c = 0; c < 2; ++c) {
            const QString texto = z->lvData->model()->index(fila, c).data().toString();
            QVERIFY2(z->lvData->header()->sectionSize(c) >= fm.horizontalAdvance(texto) + 2 * margen, qPrintable(texto));
        }
    // One image per data row, named after its tag with spaces turned into dashes.
    capturar(z, QStringLiteral("consulta-") + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-'));
    // No message box was raised by any search.
    QVERIFY(env.cajas().isEmpty());
    QVERIFY(z->isVisible());
    QCOMPARE(QApplication::focusWidget(), z->Consulta); // the focus stays in the search box
}

void TstConsultas::flechaAbajo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("enLista");
    QTest::newRow("sin resultados: el foco se queda") << "XYZ" << false;
    QTest::newRow("con resultados: el foco baja a la primera fila") << "" << true;
}

void TstConsultas::flechaAbajo()
{
    QFETCH(QString, texto);
    QFETCH(bool, enLista);
    EntornoPrueba env;
    zConsultas *z = abrirConsulta(env, llamador(37, QStringLiteral("1")));
    buscar(z, texto);
    QCOMPARE(z->modelo->rowCount() > 0, enLista);
    // Down from the search box moves into the list only when there are rows, and then selects the
    // first whole row.
    pulsarTecla(z->Consulta, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), enLista ? static_cast<QWidget *>(z->lvData) : z->Consulta);
    if (enLista) {
        QCOMPARE(z->lvData->currentIndex().row(), 0);
        QVERIFY(z->lvData->selectionModel()->isRowSelected(0, {}));
    }
}

void TstConsultas::escapeEnLaLista()
{
    EntornoPrueba env;
    zConsultas *z = abrirConsulta(env, llamador(37, QStringLiteral("1")));
    buscar(z, QString());
    pulsarTecla(z->Consulta, Qt::Key_Down);
    env.limpiarSentencias();
    // Escape in the list only sends focus back to the search box, without closing the dialog or
    // searching.
    pulsarTecla(z->lvData, Qt::Key_Escape);
    QVERIFY(z->isVisible());
    QCOMPARE(QApplication::focusWidget(), z->Consulta);
    QVERIFY(env.sentencias().isEmpty());
}

void TstConsultas::cierre_data()
{
    QTest::addColumn<bool>("porEscape");
    QTest::newRow("Escape en la busqueda") << true;
    QTest::newRow("caja de cierre") << false;
}

void TstConsultas::cierre()
{
    QFETCH(bool, porEscape);
    EntornoPrueba env;
    ListaDelAlmacen *p = llamador(35, QStringLiteral("2"));
    // QPointer because closing may delete the dialog, and the checks below then see a null
    // pointer.
    QPointer<zConsultas> z = abrirConsulta(env, p);
    buscar(z, QString());
    env.limpiarSentencias();
    if (porEscape)
        pulsarTecla(z->Consulta, Qt::Key_Escape);
    else
        z->close();
    // Either closing path hides or deletes the dialog and gives the caller back its enabled state.
    QVERIFY(!z || !z->isVisible());
    QVERIFY(!SiExiste<zConsultas>() || !SiExiste<zConsultas>()->isVisible());
    QVERIFY(p->isEnabled());
    QVERIFY(p->isVisible());
    // Its activation reloads the caller's list; nothing was stored.
    QCOMPARE(env.sentencias(), QStringList{recarga(35, QStringLiteral("2"))});
}

void TstConsultas::largoMaximo()
{
    EntornoPrueba env;
    zConsultas *z = abrirConsulta(env, llamador(36, QStringLiteral("1")));
    z->Consulta->setFocus();
    // 99 characters plus "b" make the 100 allowed, so the "c" typed after them is dropped.
    teclear(z->Consulta, QString(99, QLatin1Char('a')));
    teclear(z->Consulta, QStringLiteral("b"));
    QCOMPARE(z->Consulta->text(), QString(99, QLatin1Char('A')) + QLatin1Char('B'));
    teclear(z->Consulta, QStringLiteral("c"));
    QCOMPARE(z->Consulta->text().size(), 100);
    QVERIFY(!z->Consulta->text().contains(QLatin1Char('C')));
}

void TstConsultas::pegadoEnMayusculas()
{
    EntornoPrueba env;
    zConsultas *z = abrirConsulta(env, llamador(36, QStringLiteral("1")));
    z->Consulta->setFocus();
    // Pasted text is upper-cased like typed text.
    QGuiApplication::clipboard()->setText(QStringLiteral("operario uno"));
    QTest::keySequence(z->Consulta, QKeySequence::Paste);
    QCOMPARE(z->Consulta->text(), QStringLiteral("OPERARIO UNO"));
}

void TstConsultas::reabrirVacia()
{
    EntornoPrueba env;
    ListaDelAlmacen *bodegas = llamador(35, QStringLiteral("1"));
    zConsultas *z = abrirConsulta(env, bodegas);
    buscar(z, QStringLiteral("bodega"));
    QCOMPARE(filasLista(z).size(), 2);
    pulsarTecla(z->Consulta, Qt::Key_Escape);

    // Reopened for the same caller, the dialog starts empty again, without the previous rows or
    // text.
    z = abrirConsulta(env, bodegas);
    QCOMPARE(z->modelo->rowCount(), 0);
    QCOMPARE(z->Consulta->text(), QString());
    // The bodegas screen is closed before the dialog is opened for another kind.
    bodegas->close();

    // Opened for another kind: that kind's caption and columns.
    z = abrirConsulta(env, llamador(36, QStringLiteral("1")));
    QCOMPARE(z->windowTitle(), QStringLiteral("Adicionar Operarios a Almacen"));
    QCOMPARE(z->modelo->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Usuario"));
    QCOMPARE(z->modelo->rowCount(), 0);
    QCOMPARE(z->Consulta->text(), QString());
}

void TstConsultas::eleccion_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("como");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("codigo"); // row picked
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QString>("fila"); // the new row on the calling screen, "code|name"

    const QString bodega = QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='03', @IdAlmacen=1, @IdBodega='B06', "
                                          "@IdUsuario='supervisor'");
    const QString operario = QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='08', @IdAlmacen=1, @IdOperario='admin', "
                                            "@IdUsuario='supervisor'");
    const QString administrador = QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='09', @IdAlmacen=1, "
                                                 "@IdAdministrador='operario2', @IdUsuario='supervisor'");
    // Every case runs twice, once picked by Enter and once by double click.
    for (int como : {int(Eleccion::Enter), int(Eleccion::DobleClic)}) {
        const char *nombre = como == int(Eleccion::Enter) ? "Enter" : "doble clic";
        QTest::addRow("bodega por %s", nombre) << 35 << como << "" << "B06" << bodega << "B06|Bodega Sur";
        // "neil" finds o'neil, and the store statement must double that quote.
        QTest::addRow("codigo con comilla por %s", nombre)
            << 36 << como << "neil" << "o'neil"
            << QString(operario).replace(QStringLiteral("'admin'"), QStringLiteral("'o''neil'"))
            << "o'neil|Patricia O'Neil";
        QTest::addRow("operario por %s", nombre) << 36 << como << "adm" << "admin" << operario
                                                 << "admin|Administrador General";
        QTest::addRow("administrador por %s", nombre) << 37 << como << "dos" << "operario2" << administrador
                                                      << "operario2|Operario Dos";
    }
}

void TstConsultas::eleccion()
{
    QFETCH(int, tipo);
    QFETCH(int, como);
    QFETCH(QString, texto);
    QFETCH(QString, codigo);
    QFETCH(QString, sentencia);
    QFETCH(QString, fila);
    EntornoPrueba env;
    // A user whose code holds a quote.
    env.sql(QStringLiteral("INSERT INTO Usuarios (IdUsuario, Nombre, Activo, ResetPassword)"
                           " VALUES ('o''neil', 'Patricia O''Neil', 1, 0);"));
    // The session user is the one sent as @IdUsuario in every store statement.
    Sesion.IdUsuario = QStringLiteral("supervisor");
    ListaDelAlmacen *p = llamador(tipo, QStringLiteral("1"));
    QPointer<zConsultas> z = abrirConsulta(env, p);
    buscar(z, texto);
    int n = -1;
    // Finds the row by code, since the position of a row in the results is not fixed.
    for (int f = 0; f < z->modelo->rowCount() && n < 0; ++f)
        if (z->modelo->codigo(f) == codigo)
            n = f;
    QVERIFY(n >= 0);
    env.limpiarSentencias();
    elegir(z, n, Eleccion(como));

    // One statement, then the caller reloads on its return; the name is never sent.
    QCOMPARE(env.sentencias(), (QStringList{sentencia, recarga(tipo, QStringLiteral("1"))}));
    QVERIFY(env.cajas().isEmpty());
    QVERIFY(!z || !z->isVisible());
    QVERIFY(p->isEnabled());
    // The caller's reloaded grid holds the picked row.
    QVERIFY(filasGrilla(p->vsData).contains(fila));
}

void TstConsultas::eleccionSinFilas_data()
{
    QTest::addColumn<int>("como");
    QTest::newRow("Enter") << int(Eleccion::Enter);
    QTest::newRow("doble clic") << int(Eleccion::DobleClic);
}

void TstConsultas::eleccionSinFilas()
{
    QFETCH(int, como);
    EntornoPrueba env;
    ListaDelAlmacen *p = llamador(35, QStringLiteral("1"));
    zConsultas *z = abrirConsulta(env, p);
    buscar(z, QStringLiteral("NADA"));
    QCOMPARE(z->modelo->rowCount(), 0);
    env.limpiarSentencias();
    if (como == int(Eleccion::Enter)) {
        z->lvData->setFocus();
        QTest::keyClick(z->lvData, Qt::Key_Return);
    } else {
        // A point on the empty list, since there is no row to land on.
        QTest::mouseDClick(z->lvData->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    }
    QVERIFY(env.sentencias().isEmpty());
    QVERIFY(z->isVisible());
    // Nothing was stored, so the dialog stays open and the caller stays disabled.
    QVERIFY(!p->isEnabled());
}

void TstConsultas::dobleClicFueraDeFilas()
{
    EntornoPrueba env;
    ListaDelAlmacen *p = llamador(37, QStringLiteral("1"));
    zConsultas *z = abrirConsulta(env, p);
    buscar(z, QString());
    QVERIFY(z->modelo->rowCount() > 0);
    z->lvData->setCurrentIndex(z->modelo->index(0, 0));
    env.limpiarSentencias();
    // 40 pixels below the last row lies outside every row, so the double click must pick nothing
    // even with row 0 current.
    const QRect ultima = z->lvData->visualRect(z->modelo->index(z->modelo->rowCount() - 1, 0));
    QTest::mouseDClick(z->lvData->viewport(), Qt::LeftButton, {}, QPoint(ultima.center().x(), ultima.bottom() + 40));
    QVERIFY(env.sentencias().isEmpty());
    QVERIFY(z->isVisible());
}

void TstConsultas::eleccionRechazada_data()
{
    QTest::addColumn<QString>("cambio"); // SQL run between the search and the pick
    QTest::addColumn<bool>("errorDeBase");
    // A bodega already taken by warehouse 2 makes the store refuse without a database error, while
    // dropping the table makes the statement itself fail.
    QTest::newRow("la bodega ya se asigno a otro almacen")
        << "INSERT INTO AlmacenBodegas (IdTabla, IdAlmacen, IdBodega, Inicializada) VALUES (20, 2, 'B06', 0);" << false;
    QTest::newRow("la sentencia falla") << "DROP TABLE AlmacenBodegas;" << true;
}

void TstConsultas::eleccionRechazada()
{
    QFETCH(QString, cambio);
    QFETCH(bool, errorDeBase);
    EntornoPrueba env;
    ListaDelAlmacen *p = llamador(35, QStringLiteral("1"));
    zConsultas *z = abrirConsulta(env, p);
    buscar(z, QStringLiteral("sur"));
    QCOMPARE(filasLista(z), QStringList{QStringLiteral("B06|Bodega Sur")});
    env.sql(cambio);
    env.limpiarSentencias();
    elegir(z, 0, Eleccion::Enter);
    QCOMPARE(env.sentencias().size(), 1);
    // Only the start is checked, which is enough to know that the pick for B06 was sent.
    QVERIFY(env.sentencias().first().startsWith(QLatin1String("Exec orvSetWmsAlmacenes @Opcion='03', @IdAlmacen=1, @IdBodega='B06'")));
    QCOMPARE(env.cajas().size(), 1);
    QCOMPARE(env.cajas().first().titulo, QStringLiteral("Error"));
    // Only a failed statement gives a text that starts with "Error ".
    QCOMPARE(env.cajas().first().texto.startsWith(QLatin1String("Error ")), errorDeBase);
    // The dialog stays open: the user may pick again or close it.
    QVERIFY(z->isVisible());
    QCOMPARE(filasLista(z), QStringList{QStringLiteral("B06|Bodega Sur")});
    QVERIFY(!p->isEnabled());
}

void TstConsultas::segundaPeticion()
{
    EntornoPrueba env;
    ListaDelAlmacen *bodegas = llamador(35, QStringLiteral("1"));
    ListaDelAlmacen *administradores = llamador(37, QStringLiteral("2"));
    zConsultas *z = abrirConsulta(env, bodegas);
    buscar(z, QString());
    QVERIFY(!bodegas->isEnabled());
    env.limpiarSentencias();
    // A second open while the first dialog is showing replaces it: one dialog, empty, with the new
    // caption.
    zConsultas::Abrir(administradores, 37, QStringLiteral("37"));
    zConsultas *otra = SiExiste<zConsultas>();
    QVERIFY(otra && otra->isVisible());
    QCOMPARE(otra->windowTitle(), QStringLiteral("Adicionar Administradores a Almacen"));
    QCOMPARE(otra->modelo->rowCount(), 0);
    // The first caller got control back (and reloaded); the second waits.
    QVERIFY(bodegas->isEnabled());
    QVERIFY(!administradores->isEnabled());
    QCOMPARE(env.sentencias(), QStringList{recarga(35, QStringLiteral("1"))});
    // FormularioOrigen now points to the second caller, so a pick from here returns to
    // administradores.
    QCOMPARE(FormularioOrigen.data(), administradores);
    int visibles = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        visibles += qobject_cast<zConsultas *>(w) && w->isVisible() ? 1 : 0;
    QCOMPARE(visibles, 1);
}

void TstConsultas::sentenciasDeAccion_data()
{
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("sentencia");
    // The user comes from Sesion.IdUsuario as given, so "ADMIN" is sent as written and is not
    // upper-cased.
    QTest::newRow("35") << "35" << "12" << "ADMIN"
                        << "Exec orvSetWmsAlmacenes @Opcion='03', @IdAlmacen=7, @IdBodega='12', @IdUsuario='ADMIN'";
    QTest::newRow("comillas dobladas") << "36" << "o'neil" << "d'arc"
                                       << "Exec orvSetWmsAlmacenes @Opcion='08', @IdAlmacen=7, @IdOperario='o''neil', "
                                          "@IdUsuario='d''arc'";
    // A code with no action, such as 38, gives an empty statement.
    QTest::newRow("codigo sin accion") << "38" << "12" << "ADMIN" << "";
}

void TstConsultas::sentenciasDeAccion()
{
    QFETCH(QString, accion);
    QFETCH(QString, codigo);
    QFETCH(QString, usuario);
    QFETCH(QString, sentencia);
    EntornoPrueba env;
    Sesion.IdUsuario = usuario;
    QCOMPARE(SentenciaAccionConsulta(accion, QStringLiteral("7"), codigo), sentencia);
}

QTEST_MAIN(TstConsultas)
#include "tst_consultas.moc"
