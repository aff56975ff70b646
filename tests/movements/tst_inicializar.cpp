// The initialisation screen against the demo database: what it lists, what
// it asks and sends, what the database did afterwards.
#include "support/Controles.h"
#include "support/Prueba.h"

#include "controls/BarraHerramientas.h"
#include "controls/Grilla.h"
#include "data/Bitacora.h"
#include "data/Conexion.h"
#include "menu/TablaPantallas.h"
#include "menu/frmMenu.h"
#include "movements/frmMov_Inicializar.h"
#include "movements/frmMov_Pendientes.h"
#include "startup/Sesion.h"

#include <QLabel>

namespace {

QString listaDe(const QString &usuario)
{
    // Option '16' lists the warehouses for the given user.
    return QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='16', @IdUsuario='%1'").arg(usuario);
}
// The list for supervisor, the user abrirDesdeMenu logs in.
const QString Lista = listaDe(QStringLiteral("supervisor"));
QString envioInicializar(const QString &almacen, const QString &bodega)
{
    // The warehouse id is sent unquoted and the storage area code quoted. For example, ("40",
    // "B40") gives "@IdAlmacen=40,@IdBodega='B40'".
    return QStringLiteral("Exec orvSetWMSInicializar @IdAlmacen=%1,@IdBodega='%2', @IdUsuario='supervisor'")
        .arg(almacen, bodega);
}
// The visible grid columns, code|warehouse|area, as filasGrilla joins them. filasGrillaTodas puts
// the hidden ids first, as in "40|B40|AL040|...".
const QString FilaB40 = QStringLiteral("AL040|OCCIDENTE|Bodega Occidente");
const QString FilaB41 = QStringLiteral("AL040|OCCIDENTE|Bodega Occidente Refrigerada");
// The done message in the "title|text" form that textosCajas gives.
const QString HechoB40 = QStringLiteral("Inicialización|Se movieron las existencias de la bodega B40 - Bodega Occidente al "
                                        "almacén AL040 - OCCIDENTE (Pendiente de Ubicar).");
const QString HechoB41 = QStringLiteral("Inicialización|Se movieron las existencias de la bodega B41 - Bodega Occidente "
                                        "Refrigerada al almacén AL040 - OCCIDENTE (Pendiente de Ubicar).");

// Logs the supervisor in and opens the screen as the menu does; the
// statements recorded start with the screen's own. Only the storage areas
// of OCCIDENTE wait for their initialisation.
frmMov_Inicializar *abrirDesdeMenu(EntornoPrueba &env)
{
    // Every area outside warehouse 40 is marked as initialised before the screen lists anything.
    env.sql(QStringLiteral("UPDATE AlmacenBodegas SET Inicializada = 1 WHERE IdAlmacen <> 40"));
    Sesion.IdUsuario = QStringLiteral("supervisor");
    frmMenu *menu = frmMenu::instancia();
    menu->hide();
    env.limpiarSentencias();
    // PantallaDeOpcion gives the opener for option WM01, which is called with the hidden menu.
    // SiExiste then returns the open form, which callers check for null.
    PantallaDeOpcion(QStringLiteral("WM01"))(menu);
    return SiExiste<frmMov_Inicializar>();
}

// Where the stock of the storage area is, as "location name/quantity".
QString existencias(const EntornoPrueba &env, const QString &bodega)
{
    // Each stock row becomes "location/quantity", with '-' where the row has no location, and the
    // rows are joined by spaces. Before initialisation, B40 reads "-/72.0 -/250.0 -/96.5".
    return env.valorSql(QStringLiteral("SELECT group_concat(coalesce(u.Descripcion, '-') || '/' || e.Cantidad, ' ')"
                                       " FROM Existencias e LEFT JOIN Ubicaciones u ON u.IdUbicacion = e.IdUbicacion"
                                       " WHERE e.IdBodega = '%1'")
                            .arg(bodega));
}

// The program's own backend, except that the initialisation answers
// nothing at all after doing its work (a server whose procedure sends no
// status row).
class InicializarSinEstado : public Conexion
{
public:
    // Creates the embedded or the ODBC connection, whichever the string names, and opens it with
    // the same options.
    void abrir(const QString &cadena, const OpcionesConexion &opciones) override
    {
        // the backend the string names (the embedded file, or SQL Server's wire)
        m_real = CadenaConexion::esEmbebida(cadena) ? CrearConexionEmbebida() : CrearConexionOdbc();
        m_real->abrir(cadena, opciones);
    }
    // The real statement runs first, so the database changes. Only then is an empty Resultado
    // returned for the initialisation, so the screen sees no status row for work that was done.
    Resultado ejecutar(const QString &sentencia) override
    {
        Resultado r = m_real->ejecutar(sentencia);
        if (sentencia.startsWith(QLatin1String("Exec orvSetWMSInicializar")))
            return Resultado();
        return r;
    }
    void leer(const QString &sentencia, ReceptorFilas &receptor) override { m_real->leer(sentencia, receptor); }
    // m_real is still null if abrir never ran.
    void cerrar() noexcept override
    {
        if (m_real)
            m_real->cerrar();
    }
    // Reports closed while no backend has been created.
    bool abierta() const override { return m_real && m_real->abierta(); }

private:
    // Owns the real connection. Every call is passed on to it.
    std::unique_ptr<Conexion> m_real;
};

} // namespace

class TstInicializar : public QObject
{
    Q_OBJECT
private slots:
    void pantalla();
    void listaDelUsuario_data();
    void listaDelUsuario();
    void inicializar_data();
    void inicializar();
    void respuestaSinEstado();
    void tareaQueda();
};

// What the screen shows when it opens, and that activation alone does not
// reload; closing brings the menu back.
void TstInicializar::pantalla()
{
    EntornoPrueba env;
    frmMov_Inicializar *f = abrirDesdeMenu(env);
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->windowTitle(), QStringLiteral("Inicializar Almacenes"));
    QCOMPARE(f->Label1->text(), QStringLiteral("Solo se muestran aquellos almacenes con bodegas pendientes de inicializar y "
                                               "en los cuales su usuario tenga acceso de administrador."));
    QCOMPARE(encabezadosGrilla(f->vsData), (QStringList{QStringLiteral("Codigo"), QStringLiteral("Almacen"), QStringLiteral("Bodega")}));
    // With the hidden columns, each row starts with IdAlmacen and IdBodega.
    QCOMPARE(filasGrillaTodas(f->vsData), (QStringList{QStringLiteral("40|B40|") + FilaB40, QStringLiteral("40|B41|") + FilaB41}));
    QCOMPARE(f->Toolbar1->claves(), (QStringList{QStringLiteral("I"), QStringLiteral("S")}));
    QCOMPARE(f->Toolbar1->boton(QStringLiteral("I"))->text(), QStringLiteral("Inicializar"));
    QCOMPARE(f->Toolbar1->boton(QStringLiteral("I"))->toolTip(), QStringLiteral("Inicializar la bodega seleccionada"));
    QCOMPARE(f->Toolbar1->boton(QStringLiteral("S"))->text(), QStringLiteral("Salida"));
    // Opening the screen sends only the list query.
    QCOMPARE(env.sentencias(), QStringList{Lista});

    env.limpiarSentencias();
    // Activation alone must not reload, so nothing is sent.
    f->activar();
    QCOMPARE(env.sentencias(), QStringList());

    // The "S" button closes the screen and shows the menu again without ending the program.
    QVERIFY(pulsarBoton(f, QStringLiteral("S")));
    QVERIFY(frmMenu::instancia()->isVisible());
    QVERIFY(!env.terminado());
}

// Each user is offered only the areas of the warehouses where the
// initialisation takes that user, and the first one offered is taken.
void TstInicializar::listaDelUsuario_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QStringList>("filas");
    QTest::addColumn<QStringList>("cajas"); // after "I" and "Si" on the first row

    QTest::newRow("supervisor: OCCIDENTE y CENTRO DE DISTRIBUCION")
        << QStringLiteral("supervisor")
        << QStringList{FilaB40, FilaB41, QStringLiteral("CD001|CENTRO DE DISTRIBUCION|Bodega de Recepcion CD")}
        << QStringList{HechoB40};
    // admin's only warehouse has an apostrophe in its name, which must reach the grid and the
    // message unchanged.
    QTest::newRow("admin: solo el almacen que administra")
        << QStringLiteral("admin") << QStringList{QStringLiteral("cd002|DEPOSITO D'ARCY|Bodega Cuarto Frio")}
        << QStringList{QStringLiteral("Inicialización|Se movieron las existencias de la bodega B23 - Bodega Cuarto Frio "
                                      "al almacén cd002 - DEPOSITO D'ARCY (Pendiente de Ubicar).")};
    QTest::newRow("operario que no administra ninguno: lista vacia")
        << QStringLiteral("operario1") << QStringList{} << QStringList{};
    QTest::newRow("usuario sin almacenes: lista vacia") << QStringLiteral("al900") << QStringList{} << QStringList{};
}

void TstInicializar::listaDelUsuario()
{
    QFETCH(QString, usuario);
    QFETCH(QStringList, filas);
    QFETCH(QStringList, cajas);

    EntornoPrueba env;
    // Unlike abrirDesdeMenu, nothing is marked as initialised here, so supervisor also sees CD001.
    Sesion.IdUsuario = usuario;
    frmMenu *menu = frmMenu::instancia();
    menu->hide();
    env.limpiarSentencias();
    PantallaDeOpcion(QStringLiteral("WM01"))(menu);
    frmMov_Inicializar *f = SiExiste<frmMov_Inicializar>();
    QVERIFY(f);
    QCOMPARE(env.sentencias(), QStringList{listaDe(usuario)});
    QCOMPARE(filasGrilla(f->vsData), filas);

    if (filas.isEmpty())
        return;
    // Rows are numbered from 1, so this selects the first area.
    f->vsData->setRow(1);
    // Queues "Si" as the answer to the question the "I" button asks.
    env.responder(Mensajes::Respuesta::Si);
    QVERIFY(pulsarBoton(f, QStringLiteral("I")));
    // mid(1) skips the question box and compares only what followed it.
    QCOMPARE(textosCajas(env.cajas()).mid(1), cajas);
    // After the reload, the first row is gone and the rest keep their order.
    QCOMPARE(filasGrilla(f->vsData), filas.mid(1));
}

void TstInicializar::inicializar_data()
{
    QTest::addColumn<QString>("preparar");     // SQL run on the file before the screen opens
    QTest::addColumn<int>("fila");             // current row before "I" (0 = none)
    QTest::addColumn<QString>("respuesta");    // "Si" / "No"
    QTest::addColumn<QString>("mientras");     // SQL run while the question is up (another supervisor)
    QTest::addColumn<QStringList>("sentencias");
    QTest::addColumn<QStringList>("cajas");
    QTest::addColumn<QStringList>("filas");
    // The expected stock of B40 afterwards, in the format of existencias.
    QTest::addColumn<QString>("stockB40");

    const QString pregunta = QStringLiteral("Inicializar?|") + frmMov_Inicializar::textoPregunta();
    // B40's three stock rows without a location (sinMover), and the same rows at "Pendiente de
    // Ubicar" once moved (movido).
    const QString sinMover = QStringLiteral("-/72.0 -/250.0 -/96.5");
    const QString movido = QStringLiteral("Pendiente de Ubicar/72.0 Pendiente de Ubicar/250.0 Pendiente de Ubicar/96.5");

    // With every area initialised the list is empty, so nothing is asked and only the list is sent
    // again.
    QTest::newRow("lista vacia: no pregunta, recarga")
        << QStringLiteral("UPDATE AlmacenBodegas SET Inicializada = 1") << 0 << QString() << QString()
        << QStringList{Lista} << QStringList{} << QStringList{} << sinMover;
    QTest::newRow("No: nada se envia, recarga")
        << QString() << 1 << QStringLiteral("No") << QString() << QStringList{Lista} << QStringList{pregunta}
        << QStringList{FilaB40, FilaB41} << sinMover;
    QTest::newRow("Si: la existencia pasa a Pendiente de Ubicar")
        << QString() << 1 << QStringLiteral("Si") << QString()
        << QStringList{envioInicializar(QStringLiteral("40"), QStringLiteral("B40")), Lista}
        << QStringList{pregunta, HechoB40} << QStringList{FilaB41} << movido;
    // The second row is B41, so B40's stock stays where it was.
    QTest::newRow("Si sobre la segunda fila")
        << QString() << 2 << QStringLiteral("Si") << QString()
        << QStringList{envioInicializar(QStringLiteral("40"), QStringLiteral("B41")), Lista}
        << QStringList{pregunta, HechoB41} << QStringList{FilaB40} << sinMover;
    // The identifiers come from the hidden columns, whatever the visible code says.
    QTest::newRow("identificadores de las columnas ocultas")
        << QStringLiteral("UPDATE Almacenes SET CodigoAlmacen = 'X''1' WHERE IdAlmacen = 40") << 1 << QStringLiteral("Si")
        << QString() << QStringList{envioInicializar(QStringLiteral("40"), QStringLiteral("B40")), Lista}
        << QStringList{pregunta, QStringLiteral("Inicialización|Se movieron las existencias de la bodega B40 - Bodega "
                                                "Occidente al almacén X'1 - OCCIDENTE (Pendiente de Ubicar).")}
        << QStringList{QStringLiteral("X'1|OCCIDENTE|Bodega Occidente Refrigerada")} << movido;
    // Another session marks B40 as initialised while the question is up. The send is refused with
    // an error box, the list is reloaded without B40, and the stock does not move.
    QTest::newRow("otro supervisor inicializo antes: se explica, nada se mueve dos veces")
        << QString() << 1 << QStringLiteral("Si")
        << QStringLiteral("UPDATE AlmacenBodegas SET Inicializada = 1 WHERE IdBodega = 'B40'")
        << QStringList{envioInicializar(QStringLiteral("40"), QStringLiteral("B40")), Lista}
        << QStringList{pregunta, QStringLiteral("Error|La bodega B40 ya fue inicializada en el almacen OCCIDENTE")}
        << QStringList{FilaB41} << sinMover;
    // Listed while the user administered the warehouse; taken away while the
    // question is up: refused, and the reloaded list no longer offers it.
    QTest::newRow("deja de administrar el almacen mientras pregunta")
        << QString() << 1 << QStringLiteral("Si")
        << QStringLiteral("DELETE FROM AlmacenAdministradores WHERE IdAlmacen = 40")
        << QStringList{envioInicializar(QStringLiteral("40"), QStringLiteral("B40")), Lista}
        << QStringList{pregunta, QStringLiteral("Error|Su usuario no tiene acceso de administrador en el almacen OCCIDENTE")}
        << QStringList{} << sinMover;
}

void TstInicializar::inicializar()
{
    QFETCH(QString, preparar);
    QFETCH(int, fila);
    QFETCH(QString, respuesta);
    QFETCH(QString, mientras);
    QFETCH(QStringList, sentencias);
    QFETCH(QStringList, cajas);
    QFETCH(QStringList, filas);
    QFETCH(QString, stockB40);

    EntornoPrueba env;
    if (!preparar.isEmpty())
        env.sql(preparar);
    frmMov_Inicializar *f = abrirDesdeMenu(env);
    if (fila > 0)
        f->vsData->setRow(fila);
    env.limpiarSentencias();
    // Any respuesta other than "No", including an empty one, queues "Si".
    env.responder(respuesta == QLatin1String("No") ? Mensajes::Respuesta::No : Mensajes::Respuesta::Si);
    bool preguntaConsultaHabilitada = false;
    // The hook runs for every box shown, but acts only on the question. It checks the icon, the
    // buttons and the default answer, records whether the screen was enabled while asking, and
    // runs mientras at that moment, between the question and the send.
    env.alMostrarCaja = [&](const Mensajes::Caja &c) {
        if (c.titulo != QLatin1String("Inicializar?"))
            return;
        QCOMPARE(c.icono, Mensajes::Icono::Pregunta);
        QCOMPARE(c.botones, Mensajes::Botones::SiNo);
        QCOMPARE(c.porDefecto, Mensajes::Respuesta::Si);
        preguntaConsultaHabilitada = f->isEnabled();
        if (!mientras.isEmpty())
            env.sql(mientras);
    };
    // The screen is disabled while the initialisation is sent, and only then.
    QStringList habilitada;
    // For each statement logged, records the screen's state and the first 26 characters of the
    // statement. That is enough to contain "Exec orvSetWMSInicializar" (25 characters).
    const int obs = Bitacora::agregarObservador([&](const RegistroSentencia &r) {
        habilitada << (f->isEnabled() ? QStringLiteral("habilitada ") : QStringLiteral("deshabilitada ")) + r.sentencia.left(26);
    });
    QVERIFY(pulsarBoton(f, QStringLiteral("I")));
    // Removed before the lambda's locals go out of scope.
    Bitacora::quitarObservador(obs);

    QCOMPARE(env.sentencias(), sentencias);
    QCOMPARE(textosCajas(env.cajas()), cajas);
    QCOMPARE(filasGrilla(f->vsData), filas);
    QCOMPARE(existencias(env, QStringLiteral("B40")), stockB40);
    // Checked only when a box was shown, that is, when the question was asked.
    if (!cajas.isEmpty())
        QVERIFY(preguntaConsultaHabilitada);
    // A statement must be logged while the screen is disabled exactly when it is the
    // initialisation send. The list reload runs with the screen enabled.
    for (const QString &h : std::as_const(habilitada))
        QCOMPARE(h.startsWith(QLatin1String("deshabilitada")), h.contains(QLatin1String("orvSetWMSInicializar")));
    // The screen is enabled again at the end, whatever the outcome.
    QVERIFY(f->isEnabled());
    QVERIFY(!env.terminado());
}

// An initialisation that answers no status row went through: it is said,
// the list is reloaded without the area.
void TstInicializar::respuestaSinEstado()
{
    EntornoPrueba env;
    frmMov_Inicializar *f = abrirDesdeMenu(env);
    // The factory is installed after the screen opened, so the first list load used the normal
    // backend. From here on, new connections go through InicializarSinEstado.
    establecerFabricaConexion([](const QString &) { return std::make_unique<InicializarSinEstado>(); });
    f->vsData->setRow(1);
    env.limpiarSentencias();
    QVERIFY(pulsarBoton(f, QStringLiteral("I")));
    // An empty function restores the default factory for later tests.
    establecerFabricaConexion({});

    // Both the send and the reload pass through the wrapper; only the send's reply is emptied.
    QCOMPARE(env.sentencias(), (QStringList{envioInicializar(QStringLiteral("40"), QStringLiteral("B40")), Lista}));
    QCOMPARE(textosCajas(env.cajas()),
             (QStringList{QStringLiteral("Inicializar?|") + frmMov_Inicializar::textoPregunta(), HechoB40}));
    QCOMPARE(filasGrilla(f->vsData), QStringList{FilaB41});
    // The stock really moved, even though no status row came back.
    QCOMPARE(existencias(env, QStringLiteral("B40")),
             QStringLiteral("Pendiente de Ubicar/72.0 Pendiente de Ubicar/250.0 Pendiente de Ubicar/96.5"));
    QVERIFY(f->isEnabled());
}

// The initialised area's stock waits in one pending put-away task that the
// supervisor sees at once under "WM02", and not under "WM03".
void TstInicializar::tareaQueda()
{
    EntornoPrueba env;
    // Fixes the clock, so the task's date column equals the text in tarea.
    env.fijarReloj(QStringLiteral("2026-12-14T10:20:30"));
    frmMov_Inicializar *f = abrirDesdeMenu(env);
    // Row 2 is B41, the area that tarea describes.
    f->vsData->setRow(2);
    QVERIFY(pulsarBoton(f, QStringLiteral("I")));
    QVERIFY(pulsarBoton(f, QStringLiteral("S")));

    frmMenu *menu = frmMenu::instancia();
    // The pending task as the grid joins it: warehouse, area, INICIALIZACION, an empty column, 1,
    // the fixed time and the description.
    const QString tarea = QStringLiteral("OCCIDENTE|Bodega Occidente Refrigerada|INICIALIZACION||1|14-Dec-2026 10:20:30|"
                                         "Inicializacion de la bodega B41 - Bodega Occidente Refrigerada");
    menu->hide();
    PantallaDeOpcion(QStringLiteral("WM02"))(menu);
    frmMov_Pendientes *p = SiExiste<frmMov_Pendientes>();
    QVERIFY(filasGrilla(p->vsData).contains(tarea));
    QVERIFY(pulsarBoton(p, QStringLiteral("S")));
    menu->hide();
    // WM03 opens the same frmMov_Pendientes form, which must not list this task.
    PantallaDeOpcion(QStringLiteral("WM03"))(menu);
    p = SiExiste<frmMov_Pendientes>();
    QVERIFY(!filasGrilla(p->vsData).contains(tarea));
    // B41's task holds one line per product of the area's stock, with its quantity.
    QCOMPARE(env.valorSql(QStringLiteral("SELECT group_concat(Descripcion || '/' || Cantidad, ' ') FROM TaskLineas l"
                                         " JOIN Tasks t ON t.IdTask = l.IdTask WHERE t.IdBodega = 'B41'")),
             QStringLiteral("Yogur Natural 1 l/40.0 Queso Fresco 500 g/25.0"));
}

QTEST_MAIN(TstInicializar)
#include "tst_inicializar.moc"
