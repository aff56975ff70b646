// The connection catalogue and its editor, opened from the login screen.
#include "support/Prueba.h"
#include "support/Sesiones.h"

#include "connections/ArchivoIni.h"
#include "connections/frmCat_Conexiones.h"
#include "connections/frmCat_ConexionesData.h"
#include "controls/BarraHerramientas.h"
#include "controls/Grilla.h"
#include "controls/TDBCombo.h"
#include "startup/fLogin.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kTres = QStringLiteral(
    "[GENERAL]\nCONEXIONES=3\n"
    "[CONEXION1]\nNOMBRE=Central\nSERVER=srv-central\nDATABASE=TarvixOne\nWS1=http://c/1\nWS2=http://c/2\nWEBSERVICE=0\n"
    "[CONEXION2]\nNOMBRE=Norte\nSERVER=srv-norte\nDATABASE=TarvixOne\nWS1=\nWS2=\nWEBSERVICE=1\n"
    "[CONEXION3]\nNOMBRE=Sur\nSERVER=srv-sur\nDATABASE=TarvixOne\nWS1=\nWS2=\nWEBSERVICE=2\n");

QByteArray bytes(const QString &ruta)
{
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The data rows of the grid, "#|Empresa|Servidor|WS1|WS2|check".
QStringList filas(Grilla *g)
{
    QStringList r;
    for (int f = 1; f < g->rows(); ++f) {
        QStringList c;
        for (int col = 1; col <= 5; ++col)
            c << g->textMatrix(f, col);
        c << (g->celdaMarcada(f, frmCat_Conexiones::ColWebService) ? QStringLiteral("X") : QStringLiteral("-"));
        r << c.join(QLatin1Char('|'));
    }
    return r;
}

QStringList nombres(Grilla *g)
{
    QStringList r;
    for (int f = 1; f < g->rows(); ++f)
        r << g->textMatrix(f, frmCat_Conexiones::ColNumero) + QLatin1Char(' ') + g->textMatrix(f, frmCat_Conexiones::ColEmpresa);
    return r;
}

QStringList lista(std::initializer_list<const char *> textos)
{
    QStringList r;
    for (const char *t : textos)
        r << QString::fromUtf8(t);
    return r;
}

struct Catalogo
{
    fLogin *login = nullptr;
    frmCat_Conexiones *lista = nullptr;
    Grilla *vsData = nullptr;
    BarraHerramientas *barra = nullptr;

    void pulsar(const char *clave) { barra->pulsar(QString::fromLatin1(clave)); }
    frmCat_ConexionesData *editor() const
    {
        const auto todos = QApplication::topLevelWidgets();
        for (QWidget *w : todos)
            if (auto *e = qobject_cast<frmCat_ConexionesData *>(w); e && e->isVisible())
                return e;
        return nullptr;
    }
};

Catalogo abrirCatalogo(const EntornoPrueba &env, const QString &ini)
{
    if (!ini.isNull())
        env.escribirKavoIni(ini);
    Catalogo c;
    c.login = Sesiones::arrancar();
    c.login->cEmpresas->click();
    c.lista = frmCat_Conexiones::siExiste();
    if (c.lista) {
        c.vsData = control<Grilla>(c.lista, "vsData");
        c.barra = control<BarraHerramientas>(c.lista, "Toolbar1");
    }
    return c;
}

} // namespace

class tst_Catalogo : public QObject
{
    Q_OBJECT
private slots:
    void carga();
    void nueva_data();
    void nueva();
    void validacion_data();
    void validacion();
    void modificar();
    void botonesSinFila();
    void eliminar_data();
    void eliminar();
    void subirBajar_data();
    void subirBajar();
    void cerrarSinCambios();
    void editorSalirYTeclas();
    void falloAlGuardar();
};

void tst_Catalogo::carga()
{
    EntornoPrueba env;
    Catalogo c = abrirCatalogo(env, kTres);
    QVERIFY(c.lista && c.vsData && c.barra);
    QVERIFY(c.lista->isVisible());
    QCOMPARE(c.lista->windowTitle(), QStringLiteral("Empresas"));
    QVERIFY(!c.login->isEnabled());
    QCOMPARE(c.lista->Tag, QStringLiteral("N"));

    QStringList encabezados;
    for (int col = 0; col < c.vsData->cols(); ++col)
        encabezados << c.vsData->textMatrix(0, col);
    QCOMPARE(encabezados, lista({"", "#", "Empresa", "Servidor", "WS1", "WS2", "WebService"}));
    // A hand-edited "2" is not the web-service mode in the catalogue.
    QCOMPARE(filas(c.vsData), lista({"1|Central|srv-central|http://c/1|http://c/2|-", "2|Norte|srv-norte|||X",
                                     "3|Sur|srv-sur|||-"}));

    QStringList botones;
    for (const QString &k : c.barra->claves()) {
        QAction *a = c.barra->boton(k);
        botones << k + QLatin1Char(' ') + a->text() + QLatin1Char(' ') + a->toolTip();
    }
    QCOMPARE(botones, lista({"N Nueva Agregar Conexion", "M Modificar Modificar Conexion", "E Eliminar Eliminar Conexion",
                             "U Subir Subir Prioriodad", "B Bajar Bajar Prioridad", "S Regresar Regresar"}));
    QVERIFY(env.sentencias().isEmpty());
}

void tst_Catalogo::nueva_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("correlativo");
    QTest::newRow("lista vacia") << QString() << "1";
    QTest::newRow("tres perfiles") << kTres << "4";
}

void tst_Catalogo::nueva()
{
    QFETCH(QString, ini);
    QFETCH(QString, correlativo);
    EntornoPrueba env;
    Catalogo c = abrirCatalogo(env, ini);
    const QStringList antes = filas(c.vsData);
    c.pulsar("N");

    frmCat_ConexionesData *e = c.editor();
    QVERIFY(e);
    QCOMPARE(e->windowTitle(), QStringLiteral("Detalle de Conexion"));
    QVERIFY(!c.lista->isEnabled());
    auto *pTag = control<QLabel>(e, "pTag");
    QCOMPARE(pTag->text(), QStringLiteral("N"));
    QVERIFY(!pTag->isVisible());
    QCOMPARE(control<QLineEdit>(e, "Correlativo")->text(), correlativo);
    QVERIFY(control<QLineEdit>(e, "Correlativo")->isReadOnly());
    QVERIFY(control<QLineEdit>(e, "Descripcion")->text().isEmpty());
    QVERIFY(!control<QCheckBox>(e, "WebService")->isChecked());

    QStringList etiquetas;
    for (QLabel *l : e->findChildren<QLabel *>())
        if (l->isVisible())
            etiquetas << l->text();
    for (const char *t : {"Empresa:", "Servidor:", "WS1:", "WS2:", "WebService:", "Correlativo:"})
        QVERIFY2(etiquetas.contains(QString::fromLatin1(t)), t);
    QCOMPARE(control<QPushButton>(e, "btActualizar")->text(), QStringLiteral("Grabar"));
    QCOMPARE(control<QPushButton>(e, "btRegresar")->text(), QStringLiteral("Salir"));
    QStringList orden;
    QWidget *w = control<QWidget>(e, "Descripcion");
    for (int i = 0; i < 8; ++i) {
        orden << w->objectName();
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(e));
    }
    QCOMPARE(orden, lista({"Descripcion", "Servidor", "WS1", "WS2", "WebService", "Correlativo", "btActualizar", "btRegresar"}));

    teclear(control<QLineEdit>(e, "Descripcion"), QStringLiteral("Bodega Oeste"));
    teclear(control<QLineEdit>(e, "Servidor"), QStringLiteral("srv-oeste"));
    teclear(control<QLineEdit>(e, "WS1"), QStringLiteral("http://o/1"));
    control<QCheckBox>(e, "WebService")->setChecked(true);
    control<QPushButton>(e, "btActualizar")->click();

    QVERIFY(!c.editor());
    QVERIFY(c.lista->isEnabled());
    QCOMPARE(c.lista->Tag, QStringLiteral("S"));
    QCOMPARE(filas(c.vsData), antes + QStringList{correlativo + QStringLiteral("|Bodega Oeste|srv-oeste|http://o/1||X")});
    QVERIFY(env.cajas().isEmpty());

    // Closing after a change writes the file and refreshes the login list.
    c.pulsar("S");
    QVERIFY(c.login->isEnabled());
    QCOMPARE(c.login->IdConexion->filas(), correlativo.toInt());
    QCOMPARE(c.login->IdConexion->columna(correlativo.toInt() - 1, 0), QStringLiteral("Bodega Oeste"));
    QCOMPARE(c.login->IdConexion->columna(correlativo.toInt() - 1, 5), QStringLiteral("1"));
    QCOMPARE(LeerIni(env.rutaKavoIni(), QStringLiteral("GENERAL"), QStringLiteral("CONEXIONES"), QString()), correlativo);
}

void tst_Catalogo::validacion_data()
{
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("mensaje");
    const char *corta = "La descripcion debe ser mayor a 5 caracteres";
    const char *servidor = "El servidor debe contener mas de 5 caracteres";
    QTest::newRow("descripcion vacia") << "" << "servidor1" << corta;
    QTest::newRow("descripcion de 4") << "Abcd" << "servidor1" << corta;
    QTest::newRow("descripcion de 5") << "Abcde" << "servidor1" << corta;
    QTest::newRow("descripcion de 6") << "Abcdef" << "servidor1" << "";
    QTest::newRow("tres letras y tres blancos") << "abc   " << "servidor1" << "";
    QTest::newRow("servidor de 4") << "Empresa" << "srv1" << servidor;
    QTest::newRow("servidor de 5") << "Empresa" << "srv12" << servidor;
    QTest::newRow("servidor de 6") << "Empresa" << "srv123" << "";
    QTest::newRow("los dos cortos: primero la descripcion") << "Abc" << "s" << corta;
}

void tst_Catalogo::validacion()
{
    QFETCH(QString, descripcion);
    QFETCH(QString, servidor);
    QFETCH(QString, mensaje);
    EntornoPrueba env;
    Catalogo c = abrirCatalogo(env, kTres);
    c.pulsar("N");
    frmCat_ConexionesData *e = c.editor();
    control<QLineEdit>(e, "Descripcion")->setText(descripcion);
    control<QLineEdit>(e, "Servidor")->setText(servidor);
    control<QPushButton>(e, "btActualizar")->click();

    if (mensaje.isEmpty()) {
        QVERIFY(env.cajas().isEmpty());
        QVERIFY(!c.editor());
        QCOMPARE(c.vsData->rows(), 5);
        QCOMPARE(c.vsData->textMatrix(4, frmCat_Conexiones::ColEmpresa), descripcion);
    } else {
        QCOMPARE(env.cajas().size(), 1);
        QCOMPARE(env.cajas().first().texto, mensaje);
        QCOMPARE(env.cajas().first().titulo, QStringLiteral("Error"));
        QCOMPARE(c.editor(), e);
        QCOMPARE(c.vsData->rows(), 4);
        QCOMPARE(c.lista->Tag, QStringLiteral("N"));
        QVERIFY(!c.lista->isEnabled());
    }
}

void tst_Catalogo::modificar()
{
    EntornoPrueba env;
    Catalogo c = abrirCatalogo(env, kTres);
    c.vsData->setRow(2);
    c.pulsar("M");
    frmCat_ConexionesData *e = c.editor();
    QVERIFY(e);
    QCOMPARE(control<QLabel>(e, "pTag")->text(), QStringLiteral("M"));
    QCOMPARE(e->Tag, QStringLiteral("2"));
    QCOMPARE(control<QLineEdit>(e, "Correlativo")->text(), QStringLiteral("2"));
    QCOMPARE(control<QLineEdit>(e, "Descripcion")->text(), QStringLiteral("Norte"));
    QCOMPARE(control<QLineEdit>(e, "Servidor")->text(), QStringLiteral("srv-norte"));
    QVERIFY(control<QCheckBox>(e, "WebService")->isChecked());

    control<QLineEdit>(e, "Descripcion")->setText(QStringLiteral("Norte Nuevo"));
    control<QLineEdit>(e, "WS2")->setText(QStringLiteral("http://n/2"));
    control<QCheckBox>(e, "WebService")->setChecked(false);
    control<QPushButton>(e, "btActualizar")->click();

    QCOMPARE(filas(c.vsData), lista({"1|Central|srv-central|http://c/1|http://c/2|-", "2|Norte Nuevo|srv-norte||http://n/2|-",
                                     "3|Sur|srv-sur|||-"}));
    QCOMPARE(c.lista->Tag, QStringLiteral("S"));
    c.pulsar("S");
    QCOMPARE(LeerIni(env.rutaKavoIni(), QStringLiteral("CONEXION2"), QStringLiteral("NOMBRE"), QString()), QStringLiteral("Norte Nuevo"));
    QCOMPARE(LeerIni(env.rutaKavoIni(), QStringLiteral("CONEXION2"), QStringLiteral("WEBSERVICE"), QString()), QStringLiteral("0"));
    // The hand-edited "2" of the third profile is written back as "0".
    QCOMPARE(LeerIni(env.rutaKavoIni(), QStringLiteral("CONEXION3"), QStringLiteral("WEBSERVICE"), QString()), QStringLiteral("0"));
}

void tst_Catalogo::botonesSinFila()
{
    EntornoPrueba env;
    for (const QString &ini : {QString(), kTres}) {
        Catalogo c = abrirCatalogo(env, ini);
        c.vsData->setRow(0);
        const QStringList antes = filas(c.vsData);
        for (const char *k : {"M", "E", "U", "B", "X"})
            c.pulsar(k);
        QVERIFY(!c.editor());
        QVERIFY(env.cajas().isEmpty());
        QCOMPARE(filas(c.vsData), antes);
        QCOMPARE(c.lista->Tag, QStringLiteral("N"));
        QVERIFY(c.lista->isEnabled());
        c.pulsar("S");
        delete c.login;
    }
}

void tst_Catalogo::eliminar_data()
{
    QTest::addColumn<bool>("si");
    QTest::newRow("si") << true;
    QTest::newRow("no") << false;
}

void tst_Catalogo::eliminar()
{
    QFETCH(bool, si);
    EntornoPrueba env;
    Catalogo c = abrirCatalogo(env, kTres);
    const QByteArray original = bytes(env.rutaKavoIni());
    c.vsData->setRow(2);
    env.responder(si ? Mensajes::Respuesta::Si : Mensajes::Respuesta::No);
    c.pulsar("E");

    QCOMPARE(env.cajas().size(), 1);
    const Mensajes::Caja caja = env.cajas().first();
    QCOMPARE(caja.texto, QStringLiteral("Desea eliminar la conexion [Norte]?"));
    QCOMPARE(caja.titulo, QStringLiteral("Eliminar?"));
    QCOMPARE(caja.icono, Mensajes::Icono::Pregunta);
    QCOMPARE(caja.botones, Mensajes::Botones::SiNo);
    QCOMPARE(caja.porDefecto, Mensajes::Respuesta::Si);

    if (!si) {
        QCOMPARE(nombres(c.vsData), lista({"1 Central", "2 Norte", "3 Sur"}));
        QCOMPARE(c.lista->Tag, QStringLiteral("N"));
        c.pulsar("S");
        QCOMPARE(bytes(env.rutaKavoIni()), original);
        return;
    }
    QCOMPARE(nombres(c.vsData), lista({"1 Central", "2 Sur"}));
    QCOMPARE(c.lista->Tag, QStringLiteral("S"));
    c.pulsar("S");
    // Two profiles written; the old third section stays and is read by nobody.
    QCOMPARE(LeerIni(env.rutaKavoIni(), QStringLiteral("GENERAL"), QStringLiteral("CONEXIONES"), QString()), QStringLiteral("2"));
    QCOMPARE(LeerIni(env.rutaKavoIni(), QStringLiteral("CONEXION2"), QStringLiteral("NOMBRE"), QString()), QStringLiteral("Sur"));
    QCOMPARE(LeerIni(env.rutaKavoIni(), QStringLiteral("CONEXION3"), QStringLiteral("NOMBRE"), QString()), QStringLiteral("Sur"));
    QCOMPARE(c.login->IdConexion->filas(), 2);
    QCOMPARE(c.login->IdConexion->columna(1, 1), QStringLiteral("srv-sur"));
}

void tst_Catalogo::subirBajar_data()
{
    QTest::addColumn<int>("fila");
    QTest::addColumn<QString>("tecla");
    QTest::addColumn<QStringList>("orden");
    QTest::addColumn<int>("actual");
    QTest::addColumn<QString>("tag");

    QTest::newRow("subir la segunda") << 2 << "U" << lista({"1 Norte", "2 Central", "3 Sur"}) << 1 << "S";
    QTest::newRow("subir la ultima") << 3 << "U" << lista({"1 Central", "2 Sur", "3 Norte"}) << 2 << "S";
    QTest::newRow("subir la primera no hace nada") << 1 << "U" << lista({"1 Central", "2 Norte", "3 Sur"}) << 1 << "N";
    QTest::newRow("bajar la primera") << 1 << "B" << lista({"1 Norte", "2 Central", "3 Sur"}) << 2 << "S";
    QTest::newRow("bajar la ultima no hace nada") << 3 << "B" << lista({"1 Central", "2 Norte", "3 Sur"}) << 3 << "N";
}

void tst_Catalogo::subirBajar()
{
    QFETCH(int, fila);
    QFETCH(QString, tecla);
    QFETCH(QStringList, orden);
    QFETCH(int, actual);
    QFETCH(QString, tag);
    EntornoPrueba env;
    Catalogo c = abrirCatalogo(env, kTres);
    c.vsData->setRow(fila);
    c.barra->pulsar(tecla);
    QCOMPARE(nombres(c.vsData), orden);
    QCOMPARE(c.vsData->row(), actual);
    QCOMPARE(c.lista->Tag, tag);

    // The login list shows the profiles in the saved order.
    c.pulsar("S");
    QStringList login;
    for (int f = 0; f < c.login->IdConexion->filas(); ++f)
        login << QString::number(f + 1) + QLatin1Char(' ') + c.login->IdConexion->columna(f, 0);
    QCOMPARE(login, orden);
}

void tst_Catalogo::cerrarSinCambios()
{
    EntornoPrueba env;
    Catalogo c = abrirCatalogo(env, kTres);
    QCOMPARE(c.login->IdConexion->filas(), 3);
    c.login->IdConexion->setPosicion(2);
    // Someone else changes the file meanwhile: nothing is written over it,
    // and the login list shows it.
    env.escribirKavoIni(QStringLiteral("[GENERAL]\nCONEXIONES=1\n[CONEXION1]\nNOMBRE=Otra\nSERVER=srv-otra\n"));
    const QByteArray antes = bytes(env.rutaKavoIni());
    c.lista->close();

    QTRY_VERIFY(!frmCat_Conexiones::siExiste());
    QCOMPARE(bytes(env.rutaKavoIni()), antes);
    QVERIFY(c.login->isEnabled());
    QCOMPARE(c.login->IdConexion->filas(), 1);
    QCOMPARE(c.login->IdConexion->posicion(), 0);
    QCOMPARE(c.login->IdConexion->texto(), QStringLiteral("Otra"));
    QVERIFY(env.sentencias().isEmpty());
}

void tst_Catalogo::editorSalirYTeclas()
{
    EntornoPrueba env;
    Catalogo c = abrirCatalogo(env, kTres);
    c.vsData->setRow(1);
    c.pulsar("M");
    frmCat_ConexionesData *e = c.editor();
    auto *descripcion = control<QLineEdit>(e, "Descripcion");
    auto *servidor = control<QLineEdit>(e, "Servidor");
    descripcion->setFocus();
    pulsarTecla(descripcion, Qt::Key_Return);
    QCOMPARE(e->focusWidget(), static_cast<QWidget *>(servidor));
    pulsarTecla(servidor, Qt::Key_Escape);
    QCOMPARE(e->focusWidget(), static_cast<QWidget *>(descripcion));
    QVERIFY(e->isVisible());

    servidor->setText(QStringLiteral("cambiado"));
    control<QPushButton>(e, "btRegresar")->click();
    QVERIFY(!c.editor());
    QVERIFY(c.lista->isEnabled());
    QCOMPARE(c.vsData->textMatrix(1, frmCat_Conexiones::ColServidor), QStringLiteral("srv-central"));
    QCOMPARE(c.lista->Tag, QStringLiteral("N"));
}

void tst_Catalogo::falloAlGuardar()
{
    EntornoPrueba env;
    Catalogo c = abrirCatalogo(env, kTres);
    c.vsData->setRow(3);
    c.pulsar("E"); // answered Si
    env.limpiarCajas();
    // The file cannot be replaced any more: its place is taken by a folder.
    QVERIFY(QFile::remove(env.rutaKavoIni()));
    QVERIFY(QDir(env.carpeta()).mkdir(QStringLiteral("Kavo.ini")));

    env.responder(Mensajes::Respuesta::Aceptar);
    env.responder(Mensajes::Respuesta::No);
    c.pulsar("S");
    QCOMPARE(env.cajas().size(), 2);
    QCOMPARE(env.cajas().at(0).titulo, QStringLiteral("Error"));
    QVERIFY2(env.cajas().at(0).texto.startsWith(QStringLiteral("No se pudieron guardar las empresas en el archivo ")
                                                + env.rutaKavoIni()),
             qPrintable(env.cajas().at(0).texto));
    QCOMPARE(env.cajas().at(1).botones, Mensajes::Botones::SiNo);
    QCOMPARE(env.cajas().at(1).porDefecto, Mensajes::Respuesta::No);
    // Answered No: the list stays open with its changes.
    QVERIFY(frmCat_Conexiones::siExiste() && c.lista->isVisible());
    QCOMPARE(nombres(c.vsData), lista({"1 Central", "2 Norte"}));
    QVERIFY(!c.login->isEnabled());

    // Answered Si: it closes without saving and the login is usable again.
    env.limpiarCajas();
    env.responder(Mensajes::Respuesta::Aceptar);
    env.responder(Mensajes::Respuesta::Si);
    c.pulsar("S");
    QCOMPARE(env.cajas().size(), 2);
    QTRY_VERIFY(!frmCat_Conexiones::siExiste());
    QVERIFY(c.login->isEnabled());
}

QTEST_MAIN(tst_Catalogo)
#include "tst_catalogo.moc"
