// The warehouse list and the warehouse editor.
#include "Almacenes.h"

#include "controls/BarraHerramientas.h"
#include "controls/BloqueAuditoria.h"
#include "controls/EstadoOperacion.h"
#include "controls/TDBCombo.h"
#include "data/Funciones.h"
#include "warehouse/frmCat_AlmacenesAdministradores.h"
#include "warehouse/frmCat_AlmacenesBodegas.h"
#include "warehouse/frmCat_AlmacenesData.h"
#include "warehouse/frmCat_AlmacenesOperarios.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace Almacenes;

namespace {

QString busqueda(const QString &texto)
{
    return QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta='%1'").arg(texto);
}

QString prevalidacion(const QString &id)
{
    return QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='05', @IdAlmacen=") + id;
}
QString prevalidacion(const char *id)
{
    return prevalidacion(QString::fromLatin1(id));
}

// The open editor, if any.
frmCat_AlmacenesData *editor()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<frmCat_AlmacenesData *>(w); e && e->isVisible())
            return e;
    return nullptr;
}

// The visible catalogue screen opened from the list (its objectName), if any.
QString pantallaAbierta(const frmCat_AlmacenesCon *lista)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != lista && w->isVisible() && w->objectName().startsWith(QLatin1String("frmCat_Almacenes")))
            return w->objectName() + QLatin1Char('|') + w->windowTitle();
    return {};
}

// Records how many statements had been sent when a window became enabled.
class AlHabilitarse : public QObject
{
public:
    AlHabilitarse(QWidget *w, const EntornoPrueba &env) : m_env(env) { w->installEventFilter(this); }
    QList<qsizetype> momentos;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::EnabledChange && static_cast<QWidget *>(o)->isEnabled())
            momentos << m_env.sentencias().size();
        return false;
    }

private:
    const EntornoPrueba &m_env;
};

} // namespace

class TstAlmacenes : public QObject
{
    Q_OBJECT
private slots:
    void forma();
    void sinSentenciaAlAbrir();
    void busquedas_data();
    void busquedas();
    void teclas_data();
    void teclas();
    void prevalidacionRechazada_data();
    void prevalidacionRechazada();
    void salidaMuestraMenu_data();
    void salidaMuestraMenu();

    void editorForma();
    void editorTeclado();
    void validaciones_data();
    void validaciones();
    void editorCambio();
    void fechaAuditoria_data();
    void fechaAuditoria();
    void rechazoYCorreccion();
    void salirSinGrabar_data();
    void salirSinGrabar();
    void tecleoTrasRechazo_data();
    void tecleoTrasRechazo();
    void focoAlVolver_data();
    void focoAlVolver();
};

void TstAlmacenes::forma()
{
    EntornoPrueba env;
    frmCat_AlmacenesCon *lista = abrirLista(env);
    QVERIFY(lista && lista->isVisible());
    QCOMPARE(lista->windowTitle(), QStringLiteral("Almacenes"));
    QVERIFY(control<QLineEdit>(lista, "tConsulta"));
    QCOMPARE(encabezadosGrilla(lista->vsData),
             (QStringList{QStringLiteral("Codigo"), QStringLiteral("Nombre"), QStringLiteral("Tipo"), QStringLiteral("Estado")}));
    QCOMPARE(lista->vsData->textMatrix(0, frmCat_AlmacenesCon::ColIdAlmacen), QStringLiteral("IdAlmacen"));
    QVERIFY(lista->vsData->colHidden(frmCat_AlmacenesCon::ColIdAlmacen));
    QStringList botones;
    for (const QString &clave : lista->Toolbar1->claves()) {
        QAction *a = lista->Toolbar1->boton(clave);
        botones << clave + QLatin1Char('|') + a->text() + QLatin1Char('|') + a->toolTip();
        QVERIFY2(!a->icon().isNull(), qPrintable(clave));
    }
    QCOMPARE(botones, (QStringList{
                          QStringLiteral("N|Nuevo|Agregar registro"),
                          QStringLiteral("M|Modificar|Modificar registro"),
                          QStringLiteral("E|Eliminar|Los almacenes no se eliminan: para dejar de usar uno, ábralo con "
                                         "Modificar y póngalo en estado Inactivo"),
                          QStringLiteral("B|Bodegas|Administrar bodegas"),
                          QStringLiteral("I|Infraestructura|Administrar Infraestructura"),
                          QStringLiteral("U|Ubicaciones|Administrar Ubicaciones"),
                          QStringLiteral("O|Operarios|Operarios"),
                          QStringLiteral("A|Administradores|Administradores"),
                          QStringLiteral("S|Salida|Cerrar y volver al menú"),
                      }));
}

void TstAlmacenes::sinSentenciaAlAbrir()
{
    EntornoPrueba env;
    Sesion.IdModulo = QStringLiteral("VJ");
    Sesion.IdUsuario = QStringLiteral("admin");
    frmMenu *menu = frmMenu::instancia();
    env.limpiarSentencias();
    PantallaDeOpcion(QStringLiteral("WC01"))(menu);
    QVERIFY(env.sentencias().isEmpty());
    QCOMPARE(SiExiste<frmCat_AlmacenesCon>()->vsData->rows(), 1);
}

void TstAlmacenes::busquedas_data()
{
    QTest::addColumn<QStringList>("textos"); // each one searched in turn
    QTest::addColumn<QStringList>("sentencias");
    QTest::addColumn<QStringList>("filas");

    const QStringList todas{
        QStringLiteral("1|AL001|CENTRAL|(G) - ALMACEN GENERAL|A"),
        QStringLiteral("2|AL002|NORTE|(T) - TIENDAS|A"),
        QStringLiteral("3|AL003|SUR|(W) - WMS|I"),
        QStringLiteral("40|AL040|OCCIDENTE|(W) - WMS|A"),
        QStringLiteral("21|CD001|CENTRO DE DISTRIBUCION|(W) - WMS|A"),
        QStringLiteral("24|cd002|DEPOSITO D'ARCY|(W) - WMS|A"),
        QStringLiteral("23|GN001|BODEGA GENERAL ANTIGUA|(G) - ALMACEN GENERAL|I"),
        QStringLiteral("22|TD001|TIENDA ZONA 10|(T) - TIENDAS|I"),
    };
    QTest::newRow("vacio: dos comillas seguidas") << QStringList{QString()} << QStringList{busqueda(QString())} << todas;
    QTest::newRow("Enter dos veces: cada almacen una vez")
        << QStringList{QString(), QString()} << QStringList{busqueda(QString()), busqueda(QString())} << todas;
    QTest::newRow("por nombre, sin importar mayusculas")
        << QStringList{QStringLiteral("nor")} << QStringList{busqueda(QStringLiteral("nor"))} << QStringList{todas[1]};
    QTest::newRow("por codigo") << QStringList{QStringLiteral("AL003")} << QStringList{busqueda(QStringLiteral("AL003"))}
                                << QStringList{todas[2]};
    QTest::newRow("sin resultados") << QStringList{QStringLiteral("XYZ")} << QStringList{busqueda(QStringLiteral("XYZ"))}
                                    << QStringList{};
    QTest::newRow("una comilla queda dentro del texto")
        << QStringList{QStringLiteral("d'arc")} << QStringList{busqueda(QStringLiteral("d''arc"))}
        << QStringList{todas[5]};
}

void TstAlmacenes::busquedas()
{
    QFETCH(QStringList, textos);
    QFETCH(QStringList, sentencias);
    QFETCH(QStringList, filas);
    EntornoPrueba env;
    frmCat_AlmacenesCon *lista = abrirLista(env);
    for (const QString &t : textos)
        buscar(lista, t);
    QCOMPARE(env.sentencias(), sentencias);
    QCOMPARE(filasGrillaTodas(lista->vsData), filas);
    QVERIFY(env.cajas().isEmpty());
}

void TstAlmacenes::teclas_data()
{
    QTest::addColumn<QString>("busqueda"); // null = no search: empty grid
    QTest::addColumn<QString>("codigo");   // row made current
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QStringList>("sentencias");
    QTest::addColumn<QString>("abierta"); // "objectName|caption"
    QTest::addColumn<bool>("nuevo");

    const QString editor = QStringLiteral("frmCat_AlmacenesData|Almacenes");
    const QString cargaNorte = QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='02', @IdAlmacen=2");
    // The grid is empty: only "N" and "S" do anything.
    for (const char *clave : {"M", "B", "I", "U", "O", "A"})
        QTest::addRow("sin seleccion %s", clave) << QString() << QString() << QString::fromLatin1(clave) << QStringList{}
                                                 << QString() << false;
    QTest::newRow("sin seleccion N") << QString() << QString() << "N" << QStringList{} << editor << true;
    QTest::newRow("N") << QStringLiteral("") << "AL002" << "N" << QStringList{} << editor << true;
    QTest::newRow("M") << QStringLiteral("") << "AL002" << "M" << QStringList{cargaNorte} << editor << false;
    QTest::newRow("I: prevalidacion aceptada")
        << QStringLiteral("") << "CD001" << "I"
        << QStringList{prevalidacion("21"), QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=21")}
        << QStringLiteral("frmCat_AlmacenesInfraCon|Infraestructura - [CD001] [CENTRO DE DISTRIBUCION]") << false;
    QTest::newRow("U: prevalidacion aceptada")
        << QStringLiteral("") << "CD001" << "U"
        << QStringList{prevalidacion("21"), QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=21")}
        << QStringLiteral("frmCat_AlmacenesUbicacionesCon|Ubicaciones - [CD001] [CENTRO DE DISTRIBUCION]") << false;
    QTest::newRow("B sin prevalidacion")
        << QStringLiteral("") << "AL002" << "B"
        << QStringList{QStringLiteral("orvGetWmsAlmacenes @Opcion='03', @IdAlmacen=2")}
        << QStringLiteral("frmCat_AlmacenesBodegas|Bodegas Almacen: NORTE") << false;
    QTest::newRow("O sin prevalidacion")
        << QStringLiteral("") << "AL002" << "O"
        << QStringList{QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='12', @IdAlmacen=2")}
        << QStringLiteral("frmCat_AlmacenesOperarios|Operarios - [AL002] [NORTE]") << false;
    QTest::newRow("A sin prevalidacion")
        << QStringLiteral("") << "AL001" << "A"
        << QStringList{QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='15', @IdAlmacen=1")}
        << QStringLiteral("frmCat_AlmacenesAdministradores|Administradores - [AL001] [CENTRAL]") << false;
}

void TstAlmacenes::teclas()
{
    QFETCH(QString, busqueda);
    QFETCH(QString, codigo);
    QFETCH(QString, clave);
    QFETCH(QStringList, sentencias);
    QFETCH(QString, abierta);
    QFETCH(bool, nuevo);

    EntornoPrueba env;
    frmCat_AlmacenesCon *lista = abrirLista(env);
    if (!busqueda.isNull()) {
        buscar(lista, busqueda);
        QVERIFY(elegir(lista, codigo) > 0);
    }
    const QStringList antes = filasGrillaTodas(lista->vsData);
    Nuevo = !nuevo;
    env.limpiarSentencias();
    QVERIFY(pulsarBoton(lista, clave));

    QCOMPARE(env.sentencias(), sentencias);
    QCOMPARE(pantallaAbierta(lista), abierta);
    QCOMPARE(lista->isEnabled(), abierta.isEmpty());
    QCOMPARE(filasGrillaTodas(lista->vsData), antes);
    QVERIFY(env.cajas().isEmpty());
    if (abierta.startsWith(QLatin1String("frmCat_AlmacenesData"))) {
        QCOMPARE(Nuevo, nuevo);
        QCOMPARE(editor()->IdAlmacen->text(), nuevo ? QString() : QStringLiteral("2"));
    }
    if (clave == QLatin1String("O") && !abierta.isEmpty()) {
        QCOMPARE(FormularioPadre.data(), lista);
    }
    if (!abierta.isEmpty()) {
        // Closing the opened screen gives control back to the list.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != lista && w->isVisible() && w->objectName().startsWith(QLatin1String("frmCat_Almacenes")))
                w->close();
        QVERIFY(lista->isEnabled());
        QVERIFY(lista->isVisible());
    }
}

void TstAlmacenes::prevalidacionRechazada_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("id");
    QTest::newRow("I de un almacen de tiendas") << "I" << "AL002" << "2";
    QTest::newRow("U de un almacen general") << "U" << "AL001" << "1";
    QTest::newRow("I de un almacen inactivo") << "I" << "AL003" << "3";
    QTest::newRow("U de un almacen inactivo") << "U" << "AL003" << "3";
}

void TstAlmacenes::prevalidacionRechazada()
{
    QFETCH(QString, clave);
    QFETCH(QString, codigo);
    QFETCH(QString, id);
    EntornoPrueba env;
    frmCat_AlmacenesCon *lista = abrirLista(env);
    buscar(lista, QString());
    QVERIFY(elegir(lista, codigo) > 0);
    const QString rechazo = TextoEstado(Consultar(prevalidacion(id)));
    QVERIFY(!rechazo.isEmpty());
    env.limpiarSentencias();

    // Sent again at every press.
    QVERIFY(pulsarBoton(lista, clave));
    QVERIFY(pulsarBoton(lista, clave));
    QCOMPARE(env.sentencias(), (QStringList{prevalidacion(id), prevalidacion(id)}));
    QCOMPARE(textosCajas(env.cajas()),
             (QStringList{QStringLiteral("Error|") + rechazo, QStringLiteral("Error|") + rechazo}));
    QCOMPARE(env.cajas().first().icono, Mensajes::Icono::Informacion);
    QVERIFY(lista->isEnabled());
    QCOMPARE(pantallaAbierta(lista), QString());
}

void TstAlmacenes::salidaMuestraMenu_data()
{
    QTest::addColumn<bool>("porTecla");
    QTest::newRow("S") << true;
    QTest::newRow("caja de cierre") << false;
}

void TstAlmacenes::salidaMuestraMenu()
{
    QFETCH(bool, porTecla);
    EntornoPrueba env;
    frmCat_AlmacenesCon *lista = abrirLista(env);
    QVERIFY(!frmMenu::instancia()->isVisible());
    QPointer<frmCat_AlmacenesCon> p = lista;
    if (porTecla)
        QVERIFY(pulsarBoton(lista, QStringLiteral("S")));
    else
        lista->close();
    QVERIFY(frmMenu::instancia()->isVisible());
    QVERIFY(frmMenu::instancia()->isEnabled());
    QVERIFY(!p || !p->isVisible());
}

// ---------------------------------------------------------------------------
// Editor

void TstAlmacenes::editorForma()
{
    EntornoPrueba env;
    frmCat_AlmacenesCon *lista = abrirLista(env);
    QVERIFY(pulsarBoton(lista, QStringLiteral("N")));
    frmCat_AlmacenesData *e = editor();
    QVERIFY(e);
    QCOMPARE(e->windowTitle(), QStringLiteral("Almacenes"));
    QCOMPARE(e->palette().color(QPalette::Window), QColor(192, 255, 192));
    QStringList etiquetas;
    for (const char *n : {"Label1", "Label2", "Label3", "Label6", "Label23", "Label24", "Label25"})
        etiquetas << control<QLabel>(e, n)->text();
    QCOMPARE(etiquetas, (QStringList{QStringLiteral("Codigo"), QStringLiteral("Nombre:"), QStringLiteral("Tipo:"),
                                     QStringLiteral("Activo:"), QStringLiteral("Informacion de Auditoria"),
                                     QStringLiteral("Generado Por:"), QStringLiteral("Ultima Modificación:")}));
    QVERIFY(!e->IdAlmacen->isVisible());
    QCOMPARE(ordenTabulacion(e), (QStringList{QStringLiteral("CodigoAlmacen"), QStringLiteral("Almacen"),
                                              QStringLiteral("Tipo"), QStringLiteral("Estado"),
                                              QStringLiteral("btActualizar"), QStringLiteral("btRegresar")}));
    QCOMPARE(e->btActualizar->text(), QStringLiteral("Grabar"));
    QCOMPARE(e->btRegresar->text(), QStringLiteral("Salir"));
    // A new warehouse: nothing loaded, empty values, general type, inactive.
    QVERIFY(env.sentencias().isEmpty());
    QCOMPARE(e->CodigoAlmacen->text(), QString());
    QCOMPARE(e->Almacen->text(), QString());
    QCOMPARE(e->Tipo->texto(), QStringLiteral("(G) - ALMACEN GENERAL"));
    QCOMPARE(e->Tipo->Tag, QStringLiteral("G"));
    QStringList tipos;
    for (int f = 0; f < e->Tipo->filas(); ++f)
        tipos << e->Tipo->columna(f, 0) + QLatin1Char(';') + e->Tipo->columna(f, 1);
    QCOMPARE(tipos, (QStringList{QStringLiteral("(G) - ALMACEN GENERAL;G"), QStringLiteral("(T) - TIENDAS;T"),
                                 QStringLiteral("(W) - WMS;W")}));
    QVERIFY(e->Tipo->columnaOculta(1));
    QVERIFY(!e->Estado->isChecked());
    const BloqueAuditoria *a = e->Auditoria;
    for (QLabel *l : {a->IdUsuarioCrea, a->FechaCrea, a->IdUsuarioModifica, a->FechaModifica})
        QCOMPARE(l->text(), QString());
    QCOMPARE(e->CodigoAlmacen->maxLength(), 5);
    QCOMPARE(e->Almacen->maxLength(), 100);
}

void TstAlmacenes::editorTeclado()
{
    EntornoPrueba env;
    frmCat_AlmacenesCon *lista = abrirLista(env);
    QVERIFY(pulsarBoton(lista, QStringLiteral("N")));
    frmCat_AlmacenesData *e = editor();
    QApplication::setActiveWindow(e);
    e->CodigoAlmacen->setFocus();
    teclear(e->CodigoAlmacen, QStringLiteral("AB1234"));
    QCOMPARE(e->CodigoAlmacen->text(), QStringLiteral("AB123")); // a sixth character does not fit
    pulsarTecla(e->CodigoAlmacen, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), e->Almacen);
    teclear(e->Almacen, QStringLiteral("DEPOSITO"));
    pulsarTecla(e->Almacen, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), e->CodigoAlmacen);
    QVERIFY(e->isVisible()); // Escape never closes the editor
    QCOMPARE(e->CodigoAlmacen->selectedText(), QStringLiteral("AB123"));
    pulsarTecla(e->CodigoAlmacen, Qt::Key_Return);
    QCOMPARE(e->Almacen->selectedText(), QStringLiteral("DEPOSITO"));
    pulsarTecla(e->Almacen, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), e->Tipo);
    QVERIFY(env.sentencias().isEmpty());
}

void TstAlmacenes::validaciones_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("tipo"); // row picked in the drop-down, -1 = untouched
    QTest::addColumn<bool>("activo");
    QTest::addColumn<QString>("caja");     // expected box text, empty = saved
    QTest::addColumn<QString>("foco");     // control focused after a refusal
    QTest::addColumn<QString>("sentencia"); // statement sent, empty = none
    QTest::addColumn<QString>("guardado");  // the stored row: Almacen|Tipo|Estado|IdUsuarioCrea

    const QString codigoCorto = QStringLiteral("El largo del codigo es de 5 caracteres obligatorios");
    const QString nombreCorto = QStringLiteral("El Nombre del Almacen debe ser mayor o igual a 5 caracteres");
    auto alta = [](const char *c, const char *n, const char *t, const char *s) {
        return QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='01',@CodigoAlmacen='%1',@Almacen='%2',@Tipo='%3',"
                              "@Estado='%4',@IdUsuario='admin'")
            .arg(QString::fromUtf8(c), QString::fromUtf8(n), QString::fromUtf8(t), QString::fromUtf8(s));
    };
    QTest::newRow("codigo de 4: antes que el nombre")
        << "AL09" << "" << -1 << false << codigoCorto << "CodigoAlmacen" << "" << "";
    QTest::newRow("codigo vacio") << "" << "DEPOSITO" << -1 << false << codigoCorto << "CodigoAlmacen" << "" << "";
    QTest::newRow("nombre de 4") << "AL009" << "SURE" << -1 << false << nombreCorto << "Almacen" << "" << "";
    QTest::newRow("nombre de 5, tipo sin tocar, inactivo")
        << "AL009" << "OESTE" << -1 << false << "" << "" << alta("AL009", "OESTE", "G", "I") << "OESTE|G|I|admin";
    QTest::newRow("los blancos cuentan y se envian tal cual")
        << "a 1  " << "  b  " << -1 << true << "" << "" << alta("a 1  ", "  b  ", "G", "A") << "  b  |G|A|admin";
    QTest::newRow("nombre de 4 con blancos fuera")
        << "AL009" << " ab " << -1 << false << nombreCorto << "Almacen" << "" << "";
    QTest::newRow("tipo elegido, activo") << "AL009" << "TIENDA OESTE" << 1 << true << "" << ""
                                           << alta("AL009", "TIENDA OESTE", "T", "A") << "TIENDA OESTE|T|A|admin";
    QTest::newRow("comillas dobladas") << "O'H01" << "DON'S PLACE" << 2 << true << "" << ""
                                        << alta("O''H01", "DON''S PLACE", "W", "A") << "DON'S PLACE|W|A|admin";
}

void TstAlmacenes::validaciones()
{
    QFETCH(QString, codigo);
    QFETCH(QString, nombre);
    QFETCH(int, tipo);
    QFETCH(bool, activo);
    QFETCH(QString, caja);
    QFETCH(QString, foco);
    QFETCH(QString, sentencia);
    QFETCH(QString, guardado);

    EntornoPrueba env;
    frmCat_AlmacenesCon *lista = abrirLista(env);
    buscar(lista, QStringLiteral("AL0"));
    QVERIFY(pulsarBoton(lista, QStringLiteral("N")));
    frmCat_AlmacenesData *e = editor();
    QApplication::setActiveWindow(e);
    e->CodigoAlmacen->setText(codigo);
    e->Almacen->setText(nombre);
    if (tipo >= 0) {
        e->Tipo->setCurrentIndex(tipo);
        emit e->Tipo->activated(tipo);
    }
    e->Estado->setChecked(activo);
    env.limpiarSentencias();
    e->btActualizar->click();

    if (!caja.isEmpty()) {
        QCOMPARE(textosCajas(env.cajas()), QStringList{QStringLiteral("Error|") + caja});
        QVERIFY(env.sentencias().isEmpty());
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
        QCOMPARE(e->CodigoAlmacen->text(), codigo);
        QCOMPARE(e->Almacen->text(), nombre);
        QVERIFY(!lista->isEnabled());
        return;
    }
    QCOMPARE(textosCajas(env.cajas()), QStringList{});
    // Saved: the list is refilled with its search text, then the editor closes.
    QCOMPARE(env.sentencias(), (QStringList{sentencia, busqueda(QStringLiteral("AL0"))}));
    QVERIFY(!editor());
    QVERIFY(lista->isEnabled());
    QCOMPARE(env.valorSql(QStringLiteral("SELECT Almacen || '|' || Tipo || '|' || Estado || '|' || IdUsuarioCrea "
                                         "FROM Almacenes WHERE CodigoAlmacen = '%1'")
                              .arg(QString(codigo).replace(QLatin1Char('\''), QStringLiteral("''")))),
             guardado);
}

void TstAlmacenes::editorCambio()
{
    EntornoPrueba env;
    frmCat_AlmacenesCon *lista = abrirLista(env);
    buscar(lista, QString());
    QVERIFY(elegir(lista, QStringLiteral("AL001")));
    env.limpiarSentencias();
    QVERIFY(pulsarBoton(lista, QStringLiteral("M")));
    frmCat_AlmacenesData *e = editor();
    QCOMPARE(env.sentencias(), QStringList{QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='02', @IdAlmacen=1")});
    QCOMPARE(e->CodigoAlmacen->text(), QStringLiteral("AL001"));
    QCOMPARE(e->Almacen->text(), QStringLiteral("CENTRAL"));
    QCOMPARE(e->Tipo->texto(), QStringLiteral("(G) - ALMACEN GENERAL"));
    QCOMPARE(e->Tipo->Tag, QStringLiteral("G"));
    QVERIFY(e->Estado->isChecked());
    QCOMPARE(e->Auditoria->IdUsuarioCrea->text(), QStringLiteral("admin"));
    QCOMPARE(e->Auditoria->FechaCrea->text(), QStringLiteral("15-Jan-2024 08:30:00 AM"));
    QCOMPARE(e->Auditoria->IdUsuarioModifica->text(), QStringLiteral("admin"));
    QCOMPARE(e->Auditoria->FechaModifica->text(), QStringLiteral("02-Mar-2024 04:45:10 PM"));

    // Every activation reloads it.
    env.limpiarSentencias();
    e->activar();
    QCOMPARE(env.sentencias(), QStringList{QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='02', @IdAlmacen=1")});

    e->Almacen->setText(QStringLiteral("CENTRAL NUEVO"));
    e->Tipo->setCurrentIndex(2);
    emit e->Tipo->activated(2);
    e->Estado->setChecked(false);
    env.limpiarSentencias();
    Sesion.IdUsuario = QStringLiteral("supervisor");
    e->btActualizar->click();
    QCOMPARE(env.sentencias(),
             (QStringList{QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='02',@IdAlmacen=1,@CodigoAlmacen='AL001',"
                                         "@Almacen='CENTRAL NUEVO',@Tipo='W',@Estado='I',@IdUsuario='supervisor'"),
                          busqueda(QString())}));
    QVERIFY(env.cajas().isEmpty());
    QVERIFY(!editor());
    QCOMPARE(filasGrilla(lista->vsData).first(), QStringLiteral("AL001|CENTRAL NUEVO|(W) - WMS|I"));
    QCOMPARE(env.valorSql(QStringLiteral("SELECT IdUsuarioModifica FROM Almacenes WHERE IdAlmacen = 1")),
             QStringLiteral("supervisor"));
}

void TstAlmacenes::fechaAuditoria_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("tarde") << QVariant(QDateTime(QDate(2019, 9, 5), QTime(15, 4, 5))) << "05-Sep-2019 03:04:05 PM";
    QTest::newRow("texto de la base") << QVariant(QStringLiteral("2019-09-05 15:04:05")) << "05-Sep-2019 03:04:05 PM";
    QTest::newRow("mediodia") << QVariant(QStringLiteral("2024-12-31T12:00:00")) << "31-Dec-2024 12:00:00 PM";
    QTest::newRow("medianoche") << QVariant(QStringLiteral("2024-01-01 00:00:09")) << "01-Jan-2024 12:00:09 AM";
    QTest::newRow("sin fecha") << QVariant() << "";
    QTest::newRow("texto con blancos") << QVariant(QStringLiteral("  2019-09-05 15:04:05   "))
                                       << "05-Sep-2019 03:04:05 PM";
    QTest::newRow("texto vacio") << QVariant(QString()) << "";
    QTest::newRow("texto en blanco") << QVariant(QStringLiteral("   ")) << "";
    QTest::newRow("no es fecha") << QVariant(QStringLiteral("ayer")) << "ayer";
}

void TstAlmacenes::fechaAuditoria()
{
    QFETCH(QVariant, valor);
    QFETCH(QString, texto);
    QCOMPARE(BloqueAuditoria::fecha(valor), texto);
}

void TstAlmacenes::rechazoYCorreccion()
{
    EntornoPrueba env;
    frmCat_AlmacenesCon *lista = abrirLista(env);
    buscar(lista, QStringLiteral("al"));
    QVERIFY(pulsarBoton(lista, QStringLiteral("N")));
    frmCat_AlmacenesData *e = editor();
    e->CodigoAlmacen->setText(QStringLiteral("al002")); // taken, whatever its case
    e->Almacen->setText(QStringLiteral("OTRO NORTE"));
    e->Estado->setChecked(true);
    env.limpiarSentencias();
    e->btActualizar->click();
    const QString primera = QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='01',@CodigoAlmacen='al002',"
                                           "@Almacen='OTRO NORTE',@Tipo='G',@Estado='A',@IdUsuario='admin'");
    QCOMPARE(env.sentencias(), QStringList{primera});
    QCOMPARE(env.cajas().size(), 1);
    QCOMPARE(env.cajas().first().titulo, QStringLiteral("Error"));
    QVERIFY(!env.cajas().first().texto.isEmpty());
    // Everything stays as entered.
    QVERIFY(editor() == e);
    QCOMPARE(e->CodigoAlmacen->text(), QStringLiteral("al002"));
    QCOMPARE(e->Almacen->text(), QStringLiteral("OTRO NORTE"));
    QCOMPARE(e->Tipo->Tag, QStringLiteral("G"));
    QVERIFY(e->Estado->isChecked());
    QVERIFY(!lista->isEnabled());
    const QStringList antes = filasGrilla(lista->vsData);
    QVERIFY(!antes.contains(QStringLiteral("AL004|OTRO NORTE|(G) - ALMACEN GENERAL|A")));

    e->CodigoAlmacen->setText(QStringLiteral("AL004"));
    env.limpiarSentencias();
    env.limpiarCajas();
    AlHabilitarse habilitada(lista, env);
    e->btActualizar->click();
    // The list was refilled before it was enabled again.
    QCOMPARE(habilitada.momentos, QList<qsizetype>{2});
    QCOMPARE(env.sentencias(), (QStringList{QString(primera).replace(QStringLiteral("al002"), QStringLiteral("AL004")),
                                            busqueda(QStringLiteral("al"))}));
    QVERIFY(env.cajas().isEmpty());
    QVERIFY(!editor());
    QVERIFY(lista->isEnabled());
    QStringList despues = antes;
    despues.insert(3, QStringLiteral("AL004|OTRO NORTE|(G) - ALMACEN GENERAL|A"));
    QCOMPARE(filasGrilla(lista->vsData), despues);
}

// Leaving the editor ("Salir" or the close box): with nothing changed it
// closes at once; with a field changed it asks "¿Desea descartar los
// cambios?" (No by default): Si closes without sending anything, No keeps
// the editor and what was typed. A field changed back is no change.
void TstAlmacenes::salirSinGrabar_data()
{
    QTest::addColumn<QString>("codigo");   // the warehouse changed; empty: a new one
    QTest::addColumn<QString>("nombre");   // typed in "Nombre"; null: left as it was
    QTest::addColumn<bool>("cajaCierre");  // the window's close box instead of "Salir"
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<bool>("cerrado");

    QTest::newRow("nuevo sin cambios") << "" << QString() << false << "" << true;
    QTest::newRow("nuevo con cambios, descartar") << "" << "OESTE" << false << "Si" << true;
    QTest::newRow("nuevo con cambios, no descartar") << "" << "OESTE" << false << "No" << false;
    QTest::newRow("cambio sin cambios por la caja de cierre") << "AL002" << QString() << true << "" << true;
    QTest::newRow("cambio devuelto a lo que era") << "AL002" << "NORTE" << false << "" << true;
    QTest::newRow("cambio con cambios por la caja de cierre, no descartar")
        << "AL002" << "NORTE NUEVO" << true << "No" << false;
    QTest::newRow("cambio con cambios, descartar") << "AL002" << "NORTE NUEVO" << false << "Si" << true;
}

void TstAlmacenes::salirSinGrabar()
{
    QFETCH(QString, codigo);
    QFETCH(QString, nombre);
    QFETCH(bool, cajaCierre);
    QFETCH(QString, respuesta);
    QFETCH(bool, cerrado);

    EntornoPrueba env;
    frmCat_AlmacenesCon *lista = abrirLista(env);
    if (!codigo.isEmpty()) {
        buscar(lista, QString());
        QVERIFY(elegir(lista, codigo) > 0);
    }
    QVERIFY(pulsarBoton(lista, codigo.isEmpty() ? QStringLiteral("N") : QStringLiteral("M")));
    frmCat_AlmacenesData *e = editor();
    if (!nombre.isNull()) {
        e->Almacen->clear();
        e->Almacen->setFocus();
        QTest::keyClicks(e->Almacen, nombre);
    }
    env.limpiarSentencias();
    if (!respuesta.isEmpty())
        env.responder(respuesta == QLatin1String("Si") ? Mensajes::Respuesta::Si : Mensajes::Respuesta::No);
    if (cajaCierre)
        e->close();
    else
        e->btRegresar->click();

    if (respuesta.isEmpty()) {
        QCOMPARE(env.cajas().size(), 0);
    } else {
        QCOMPARE(textosCajas(env.cajas()), QStringList{QStringLiteral("Salir|¿Desea descartar los cambios?")});
        QCOMPARE(env.cajas().value(0).botones, Mensajes::Botones::SiNo);
        QCOMPARE(env.cajas().value(0).porDefecto, Mensajes::Respuesta::No);
    }
    QVERIFY(env.sentencias().isEmpty());
    QCOMPARE(editor() != nullptr, !cerrado);
    QCOMPARE(lista->isEnabled(), cerrado);
    if (!cerrado) {
        QCOMPARE(e->Almacen->text(), nombre);
        return;
    }
    // A new opening starts again from the initial values.
    QVERIFY(pulsarBoton(lista, QStringLiteral("N")));
    QCOMPARE(editor()->CodigoAlmacen->text(), QString());
}

// After a refusal the box at fault gets the keyboard with its text selected
// (the box's window is active again only once the message box is gone), so
// what the user types replaces it.
void TstAlmacenes::tecleoTrasRechazo_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("foco");
    QTest::addColumn<QString>("queda");

    QTest::newRow("codigo de 4") << "ACC2" << "DEPOSITO" << "ACC21X" << "CodigoAlmacen" << "ACC21";
    QTest::newRow("nombre de 4") << "AL009" << "SURE" << "SUR ESTE" << "Almacen" << "SUR ESTE";
}

void TstAlmacenes::tecleoTrasRechazo()
{
    QFETCH(QString, codigo);
    QFETCH(QString, nombre);
    QFETCH(QString, tecleado);
    QFETCH(QString, foco);
    QFETCH(QString, queda);

    EntornoPrueba env;
    CajasEnPantalla visibles(env);
    frmCat_AlmacenesCon *lista = abrirLista(env);
    QVERIFY(pulsarBoton(lista, QStringLiteral("N")));
    frmCat_AlmacenesData *e = editor();
    QVERIFY(QTest::qWaitForWindowActive(e));
    e->CodigoAlmacen->setText(codigo);
    e->Almacen->setText(nombre);
    e->btActualizar->setFocus(Qt::TabFocusReason);
    e->btActualizar->click();
    QCOMPARE(env.cajas().size(), 1);
    QVERIFY(visibles.volver(e));
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    QVERIFY(teclearAlFoco(tecleado));
    QCOMPARE(control<QLineEdit>(e, foco.toLatin1().constData())->text(), queda);
    QVERIFY(env.sentencias().isEmpty());
}

// When the editor closes, the warehouse list's control that had the
// keyboard has it again: typing goes on in the search box, the arrows in
// the grid.
void TstAlmacenes::focoAlVolver_data()
{
    QTest::addColumn<bool>("grilla"); // the grid had the keyboard, not the search box
    QTest::newRow("caja de busqueda") << false;
    QTest::newRow("grilla") << true;
}

void TstAlmacenes::focoAlVolver()
{
    QFETCH(bool, grilla);
    EntornoPrueba env;
    frmCat_AlmacenesCon *lista = abrirLista(env);
    QVERIFY(QTest::qWaitForWindowActive(lista));
    lista->tConsulta->setFocus(Qt::MouseFocusReason);
    teclear(lista->tConsulta, QStringLiteral("AL0"));
    pulsarTecla(lista->tConsulta, Qt::Key_Return);
    if (grilla) {
        QTest::mouseClick(lista->vsData->viewport(), Qt::LeftButton, {},
                          lista->vsData->visualRect(lista->vsData->model()->index(0, frmCat_AlmacenesCon::ColCodigo)).center());
        QCOMPARE(QApplication::focusWidget(), lista->vsData);
        QCOMPARE(lista->vsData->row(), 1);
    }
    QVERIFY(pulsarBoton(lista, QStringLiteral("N")));
    frmCat_AlmacenesData *e = editor();
    QVERIFY(QTest::qWaitForWindowActive(e));
    e->btRegresar->click();
    QVERIFY(QTest::qWaitForWindowActive(lista));
    if (grilla) {
        QCOMPARE(QApplication::focusWidget(), lista->vsData);
        pulsarTecla(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(lista->vsData->row(), 2);
    } else {
        QVERIFY(teclearAlFoco(QStringLiteral("01")));
        QCOMPARE(lista->tConsulta->text(), QStringLiteral("AL001"));
    }
}

PRUEBA_MAIN(TstAlmacenes)
#include "tst_almacenes.moc"
