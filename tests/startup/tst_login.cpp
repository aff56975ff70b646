// The login screen: controls, typing, the checks before logging in, refused
// and accepted logins with the exact statements sent, the automatic login,
// the catalogue button, "Salir" and an unreachable server.
#include "support/Prueba.h"
#include "support/PuertoMudo.h"
#include "support/Sesiones.h"

#include "login/frmCat_Conexiones.h"
#include "controls/BarraHerramientas.h"
#include "controls/TDBCombo.h"
#include "data/ErrorBd.h"
#include "data/Funciones.h"
#include "menu/frmMenu.h"
#include "startup/Sesion.h"
#include "login/fLogin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QFile>


namespace {

const QString kConsultaAdmin = QStringLiteral(
    "Exec orvGetUsuarios @Opcion='03', @IdUsuario='admin', @Contrasena='admin123', @Modulo='Ventas'");

QString consultaLogin(const QString &usuario, const QString &clave)
{
    return QStringLiteral("Exec orvGetUsuarios @Opcion='03', @IdUsuario='") + usuario
           + QStringLiteral("', @Contrasena='") + clave + QStringLiteral("', @Modulo='Ventas'");
}

// Kavo.ini with the given profiles, each "NOMBRE|SERVER|WEBSERVICE".
void perfiles(const EntornoPrueba &env, const QStringList &lista)
{
    QString ini = QStringLiteral("[GENERAL]\nCONEXIONES=") + QString::number(lista.size()) + QLatin1Char('\n');
    int k = 0;
    for (const QString &p : lista) {
        const QStringList c = p.split(QLatin1Char('|'));
        ini += QStringLiteral("[CONEXION") + QString::number(++k) + QStringLiteral("]\nNOMBRE=") + c.value(0)
               + QStringLiteral("\nSERVER=") + c.value(1) + QStringLiteral("\nDATABASE=OtraBase\nWS1=\nWS2=\nWEBSERVICE=")
               + c.value(2) + QLatin1Char('\n');
    }
    env.escribirKavoIni(ini);
}

QStringList textosCajas(const EntornoPrueba &env)
{
    QStringList r;
    for (const auto &c : env.cajas())
        r << c.titulo + QStringLiteral(": ") + c.texto;
    return r;
}

} // namespace

class tst_Login : public QObject
{
    Q_OBJECT
private slots:
    void controles();
    void tecleo();
    void teclasEnterEscape();
    void verificacionesPrevias_data();
    void verificacionesPrevias();
    void ingresoRechazado_data();
    void ingresoRechazado();
    void perfilWebService_data();
    void perfilWebService();
    void ingresoCorrecto();
    void cambioDeClave();
    void ingresoAutomatico();
    void ingresoAutomaticoRepetidoTrasCatalogo();
    void conexionDeLineaInexistente();
    void salir_data();
    void salir();
    void servidorInalcanzable_data();
    void servidorInalcanzable();
};

void tst_Login::controles()
{
    EntornoPrueba env;
    perfiles(env, {QStringLiteral("Central|srv1|0"), QStringLiteral("Norte|srv2|0")});
    fLogin *login = Sesiones::arrancar();
    QVERIFY(login);

    auto *tUsuario = control<QLineEdit>(login, "tUsuario");
    auto *tClave = control<QLineEdit>(login, "tClave");
    auto *idConexion = control<TDBCombo>(login, "IdConexion");
    auto *cLogIn = control<QPushButton>(login, "cLogIn");
    auto *cEmpresas = control<QPushButton>(login, "cEmpresas");
    auto *cSalir = control<QPushButton>(login, "cSalir");
    QVERIFY(tUsuario && tClave && idConexion && cLogIn && cEmpresas && cSalir);
    QVERIFY(control<QLabel>(login, "Modulo"));

    QCOMPARE(tUsuario->maxLength(), 20);
    QCOMPARE(tClave->maxLength(), 20);
    QCOMPARE(tClave->echoMode(), QLineEdit::Password);
    QCOMPARE(tClave->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, tClave), int('*'));
    QCOMPARE(cLogIn->text(), QStringLiteral("Ingresar"));
    QCOMPARE(cEmpresas->text(), QStringLiteral("Administrar Empresas"));
    QCOMPARE(cSalir->text(), QStringLiteral("Salir"));

    QStringList etiquetas;
    for (QLabel *l : login->findChildren<QLabel *>())
        etiquetas << l->text();
    for (const char *t : {"Usuario:", "Contraseña:", "Empresa:"})
        QVERIFY2(etiquetas.contains(QString::fromUtf8(t)), t);

    // Only the profile names are shown; the first is chosen.
    QCOMPARE(idConexion->filas(), 2);
    QCOMPARE(idConexion->posicion(), 0);
    QCOMPARE(idConexion->currentText(), QStringLiteral("Central"));
    QCOMPARE(idConexion->columna(1, 1), QStringLiteral("srv2"));

    // Tab order.
    QList<QWidget *> orden;
    QWidget *w = tUsuario;
    for (int i = 0; i < 6; ++i) {
        orden << w;
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(login));
    }
    QCOMPARE(orden, (QList<QWidget *>{tUsuario, tClave, idConexion, cLogIn, cEmpresas, cSalir}));
    QCOMPARE(w, static_cast<QWidget *>(tUsuario));
}

void tst_Login::tecleo()
{
    EntornoPrueba env;
    fLogin *login = Sesiones::arrancar();
    teclear(login->tUsuario, QStringLiteral("ADMIN Ñu"));
    QCOMPARE(login->tUsuario->text(), QStringLiteral("admin ñu"));
    teclear(login->tClave, QStringLiteral("Clave123XYZ"));
    QCOMPARE(login->tClave->text(), QStringLiteral("clave123xyz"));
    teclear(login->tClave, QStringLiteral("ABCDEFGHIJKLMNOP"));
    QCOMPARE(login->tClave->text().size(), 20);

    // Entering a box selects its whole text.
    login->tUsuario->setCursorPosition(2);
    login->tUsuario->deselect();
    login->tClave->setFocus();
    login->tUsuario->setFocus();
    QFocusEvent entrada(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(login->tUsuario, &entrada);
    QCOMPARE(login->tUsuario->selectedText(), QStringLiteral("admin ñu"));
}

void tst_Login::teclasEnterEscape()
{
    EntornoPrueba env;
    Sesiones::perfilDemo(env);
    fLogin *login = Sesiones::arrancar();
    login->tUsuario->setFocus();
    pulsarTecla(login->tUsuario, Qt::Key_Return);
    QCOMPARE(login->focusWidget(), static_cast<QWidget *>(login->tClave));
    pulsarTecla(login->tClave, Qt::Key_Enter);
    QCOMPARE(login->focusWidget(), static_cast<QWidget *>(login->IdConexion));
    pulsarTecla(login->IdConexion, Qt::Key_Escape);
    QCOMPARE(login->focusWidget(), static_cast<QWidget *>(login->tClave));
    // Enter on the button moves on; it does not log in.
    login->cLogIn->setFocus();
    pulsarTecla(login->cLogIn, Qt::Key_Return);
    QCOMPARE(login->focusWidget(), static_cast<QWidget *>(login->cEmpresas));
    QVERIFY(env.sentencias().isEmpty());
    QVERIFY(env.cajas().isEmpty());
    QVERIFY(login->isVisible());
}

void tst_Login::verificacionesPrevias_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("foco");

    QTest::newRow("usuario vacio") << "" << "x" << "Ingrese codigo de usuario" << "tUsuario";
    QTest::newRow("los dos vacios") << "" << "" << "Ingrese codigo de usuario" << "tUsuario";
    QTest::newRow("clave vacia") << "admin" << "" << "Ingrese su contraseña" << "tClave";
}

void tst_Login::verificacionesPrevias()
{
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);

    EntornoPrueba env;
    Sesiones::perfilDemo(env);
    fLogin *login = Sesiones::arrancar();
    login->tUsuario->setText(usuario);
    login->tClave->setText(clave);
    login->cSalir->setFocus();
    login->cLogIn->click();

    QCOMPARE(textosCajas(env), QStringList{QStringLiteral("Error: ") + mensaje});
    QCOMPARE(env.cajas().first().icono, Mensajes::Icono::Informacion);
    QCOMPARE(login->focusWidget()->objectName(), foco);
    QVERIFY(env.sentencias().isEmpty());
    QVERIFY(!frmMenu::siExiste());
}

void tst_Login::ingresoRechazado_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("enviada");
    QTest::addColumn<QString>("mensaje");

    QTest::newRow("clave equivocada") << "admin" << "otra" << consultaLogin(QStringLiteral("admin"), QStringLiteral("otra"))
                                      << "Usuario o contraseña incorrectos";
    QTest::newRow("usuario inexistente") << "nadie" << "x" << consultaLogin(QStringLiteral("nadie"), QStringLiteral("x"))
                                         << "Usuario o contraseña incorrectos";
    QTest::newRow("usuario inactivo") << "inactivo" << "inactivo1"
                                      << consultaLogin(QStringLiteral("inactivo"), QStringLiteral("inactivo1"))
                                      << "El usuario esta inactivo, consulte con el administrador del sistema";
    QTest::newRow("usuario de blancos se envia tal cual") << "   " << "x" << consultaLogin(QStringLiteral("   "), QStringLiteral("x"))
                                                           << "Usuario o contraseña incorrectos";
    QTest::newRow("comilla en la clave queda dentro del texto")
        << "admin" << "a'b" << consultaLogin(QStringLiteral("admin"), QStringLiteral("a''b"))
        << "Usuario o contraseña incorrectos";
}

void tst_Login::ingresoRechazado()
{
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(QString, enviada);
    QFETCH(QString, mensaje);

    EntornoPrueba env;
    Sesiones::regionalRequerido();
    Sesiones::perfilDemo(env);
    fLogin *login = Sesiones::arrancar();
    login->tUsuario->setText(usuario);
    login->tClave->setText(clave);
    login->cLogIn->click();

    QCOMPARE(env.sentencias(), QStringList{enviada});
    QCOMPARE(textosCajas(env), QStringList{QStringLiteral("Error: ") + mensaje});
    // The screen stays as it was and may be used again.
    QVERIFY(fLogin::siExiste() && login->isVisible() && login->isEnabled());
    QCOMPARE(login->tUsuario->text(), usuario);
    QCOMPARE(login->tClave->text(), clave);
    QVERIFY(Sesion.IdUsuario.isEmpty());
    QVERIFY(Sesion.NombreUsuario.isEmpty());
    QVERIFY(!frmMenu::siExiste());
    QVERIFY(!ConexionActiva);

    login->tClave->setText(QStringLiteral("admin123"));
    login->tUsuario->setText(QStringLiteral("admin"));
    login->cLogIn->click();
    QVERIFY(frmMenu::siExiste() && frmMenu::siExiste()->isVisible());
}

void tst_Login::perfilWebService_data()
{
    QTest::addColumn<QString>("bandera");
    QTest::newRow("1") << "1";
    QTest::newRow("2 escrito a mano") << "2";
}

void tst_Login::perfilWebService()
{
    QFETCH(QString, bandera);
    EntornoPrueba env;
    perfiles(env, {QStringLiteral("Web|") + env.servidor() + QLatin1Char('|') + bandera});
    fLogin *login = Sesiones::arrancar();
    login->tUsuario->setText(QStringLiteral("admin"));
    login->tClave->setText(QStringLiteral("admin123"));
    login->cLogIn->click();
    login->cLogIn->click();
    QCOMPARE(textosCajas(env), QStringList(2, QStringLiteral("Error: No implementado")));
    QVERIFY(env.sentencias().isEmpty());
    QVERIFY(login->isVisible());
    QVERIFY(!frmMenu::siExiste());
}

void tst_Login::ingresoCorrecto()
{
    EntornoPrueba env;
    Sesiones::regionalRequerido();
    // The second profile is the one chosen; its database column is ignored.
    perfiles(env, {QStringLiteral("Primera|sqlite:no-existe/otra.db|0"),
                   QStringLiteral("Demostracion Norte|") + env.servidor() + QStringLiteral("|0")});
    fLogin *login = Sesiones::arrancar();
    login->IdConexion->setPosicion(1);
    teclear(login->tUsuario, QStringLiteral("ADMIN"));
    teclear(login->tClave, QStringLiteral("admin123"));
    login->cLogIn->click();

    const QStringList enviadas = env.sentencias();
    QVERIFY2(enviadas.size() >= 4, qPrintable(enviadas.join(QLatin1Char('\n'))));
    QCOMPARE(enviadas.mid(0, 4),
             (QStringList{kConsultaAdmin, QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'"),
                          QStringLiteral("SELECT * FROM SYSDATA"),
                          QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario='admin'")}));
    QVERIFY(env.cajas().isEmpty());
    QVERIFY(!env.terminado());

    QCOMPARE(Sesion.CadenaConexion, CadenaConexionPara(env.servidor()));
    QVERIFY(Sesion.CadenaConexion.contains(QStringLiteral(";Initial Catalog=TarvixOne;")));
    QCOMPARE(Sesion.IdUsuario, QStringLiteral("admin"));
    QCOMPARE(Sesion.NombreUsuario, QStringLiteral("Administrador General"));
    QCOMPARE(Sesion.Servidor, env.servidor());
    QCOMPARE(Sesion.CambiarClave, false);
    QCOMPARE(Sesion.Empresa.NOMCORP, QStringLiteral("Distribuidora Tarvix, S.A."));
    QVERIFY(!env.valorSql(QStringLiteral("SELECT LastLogin FROM Usuarios WHERE IdUsuario='admin'")).isEmpty());

    frmMenu *menu = frmMenu::siExiste();
    QVERIFY(menu && menu->isVisible());
    QVERIFY(!env.terminado()); // the login screen closing after a login ends nothing
    QCOMPARE(menu->SBMain->texto(1), QStringLiteral("Administrador General"));
    QCOMPARE(menu->SBMain->texto(2), QStringLiteral("Demostracion Norte"));
    QCOMPARE(menu->SBMain->texto(3), QStringLiteral("1.0.0.001"));
    QTRY_VERIFY(!fLogin::siExiste());
    QVERIFY(!ConexionActiva);
}

void tst_Login::cambioDeClave()
{
    EntornoPrueba env;
    QVERIFY(Sesiones::ingresar(env, QStringLiteral("cambio"), QStringLiteral("cambio123")));
    QCOMPARE(Sesion.CambiarClave, true);
    QCOMPARE(env.sentencias().value(0), consultaLogin(QStringLiteral("cambio"), QStringLiteral("cambio123")));
}

void tst_Login::ingresoAutomatico()
{
    EntornoPrueba env;
    Sesiones::regionalRequerido();
    Sesiones::perfilDemo(env);
    Sesiones::arrancar(QStringLiteral("-u admin -p admin123 -c 0"));
    QCOMPARE(env.sentencias().value(0), kConsultaAdmin);
    QCOMPARE(Sesion.IdUsuario, QStringLiteral("admin"));
    QVERIFY(frmMenu::siExiste() && frmMenu::siExiste()->isVisible());
    QVERIFY(env.cajas().isEmpty());
}

void tst_Login::ingresoAutomaticoRepetidoTrasCatalogo()
{
    EntornoPrueba env;
    Sesiones::regionalRequerido();
    Sesiones::perfilDemo(env);
    // The password keeps its case from the command line, so it is refused.
    fLogin *login = Sesiones::arrancar(QStringLiteral("-u admin -p ADMIN123 -c 0"));
    const QString rechazada = consultaLogin(QStringLiteral("admin"), QStringLiteral("ADMIN123"));
    QCOMPARE(env.sentencias(), QStringList{rechazada});
    QCOMPARE(textosCajas(env), QStringList{QStringLiteral("Error: Usuario o contraseña incorrectos")});
    QVERIFY(login->isVisible() && login->isEnabled());

    login->cEmpresas->click();
    auto *catalogo = frmCat_Conexiones::siExiste();
    QVERIFY(catalogo && catalogo->isVisible());
    QVERIFY(!login->isEnabled());
    control<BarraHerramientas>(catalogo, "Toolbar1")->pulsar(QStringLiteral("S"));

    // Back on the login screen the automatic attempt runs again.
    QVERIFY(login->isEnabled());
    QCOMPARE(env.sentencias(), (QStringList{rechazada, rechazada}));
    QCOMPARE(env.cajas().size(), 2);
}

void tst_Login::conexionDeLineaInexistente()
{
    EntornoPrueba env;
    Sesiones::perfilDemo(env);
    for (const QString &c : {QStringLiteral("1"), QStringLiteral("-1"), QStringLiteral("x")}) {
        env.limpiarCajas();
        fLogin *login = Sesiones::arrancar(QStringLiteral("-u admin -p admin123 -c ") + c);
        QCOMPARE(env.cajas().size(), 1);
        QCOMPARE(env.cajas().first().titulo, QStringLiteral("Error"));
        QVERIFY2(env.cajas().first().texto.contains(QStringLiteral("(") + c + QStringLiteral(")")), qPrintable(c));
        QVERIFY(env.sentencias().isEmpty());
        QVERIFY(login->isVisible() && login->isEnabled());
        delete login;
    }

    // An empty profile list: a clear refusal instead of a connection to nowhere.
    env.escribirKavoIni(QStringLiteral("[GENERAL]\nCONEXIONES=0\n"));
    env.limpiarCajas();
    fLogin *login = Sesiones::arrancar();
    QCOMPARE(login->IdConexion->posicion(), -1);
    login->tUsuario->setText(QStringLiteral("admin"));
    login->tClave->setText(QStringLiteral("admin123"));
    login->cLogIn->click();
    QCOMPARE(textosCajas(env), QStringList{QStringLiteral(
        "Error: No hay ninguna empresa configurada; agregue una con el boton \"Administrar Empresas\"")});
    QVERIFY(env.sentencias().isEmpty());
    QVERIFY(Sesion.CadenaConexion == env.cadenaConexion());
}

void tst_Login::salir_data()
{
    QTest::addColumn<bool>("boton");
    QTest::newRow("boton Salir") << true;
    QTest::newRow("cerrar la ventana") << false;
}

void tst_Login::salir()
{
    QFETCH(bool, boton);
    EntornoPrueba env;
    fLogin *login = Sesiones::arrancar();
    if (boton)
        login->cSalir->click();
    else
        login->close();
    QVERIFY(env.terminado());
    QVERIFY(env.sentencias().isEmpty());
    QVERIFY(env.cajas().isEmpty());
}

void tst_Login::servidorInalcanzable_data()
{
    QTest::addColumn<bool>("odbc");
    QTest::addColumn<qlonglong>("numero");
    QTest::newRow("archivo imposible") << false << qlonglong(NumeroError::Conexion);
    QTest::newRow("servidor que no contesta en 10 segundos") << true << qlonglong(NumeroError::TiempoAgotado);
}

void tst_Login::servidorInalcanzable()
{
    QFETCH(bool, odbc);
    QFETCH(qlonglong, numero);
    EntornoPrueba env;
    PuertoMudo mudo;
    QString servidor;
    // the driver this machine has (on Windows the default is Microsoft's)
    qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS");
    const auto restaurar = qScopeGuard([] { qunsetenv("TARVIXWMS_ODBC_DRIVER"); });
    if (odbc) {
        QVERIFY(mudo.puerto() > 0);
        servidor = QStringLiteral("127.0.0.1,") + QString::number(mudo.puerto());
    } else {
        QFile bloqueo(env.carpeta() + QStringLiteral("/archivo"));
        QVERIFY(bloqueo.open(QIODevice::WriteOnly));
        servidor = QStringLiteral("sqlite:archivo/sub/base.db");
    }
    perfiles(env, {QStringLiteral("Lejana|") + servidor + QStringLiteral("|0")});
    fLogin *login = Sesiones::arrancar();
    login->tUsuario->setText(QStringLiteral("admin"));
    login->tClave->setText(QStringLiteral("admin123"));
    login->cLogIn->click();

    QCOMPARE(env.cajas().size(), 1);
    QCOMPARE(env.cajas().first().titulo, QStringLiteral("Error"));
    // The error's number and a description of its own.
    const QString texto = env.cajas().first().texto;
    QVERIFY2(texto.startsWith(QStringLiteral("Error ") + QString::number(numero) + QLatin1Char('\n')), qPrintable(texto));
    QVERIFY(texto.size() > 30);
    QVERIFY(!env.terminado());
    QVERIFY(login->isVisible() && login->isEnabled());
    QCOMPARE(login->tUsuario->text(), QStringLiteral("admin"));
    QCOMPARE(login->tClave->text(), QStringLiteral("admin123"));
    QVERIFY(!frmMenu::siExiste());
    QVERIFY(!ConexionActiva);
}

PRUEBA_MAIN(tst_Login)
#include "tst_login.moc"
