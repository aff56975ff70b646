// Start-up: command line, session values fixed at start, the login screen's
// caption and module label.
#include "support/Prueba.h"

#include "login/General.h"
#include "startup/Sesion.h"
#include "login/fLogin.h"

#include <QLabel>
#include <QLineEdit>

class tst_General : public QObject
{
    Q_OBJECT
private slots:
    void lineaDeComandos_data();
    void lineaDeComandos();
    void valoresFijosYPantallaDeIngreso();
};

void tst_General::lineaDeComandos_data()
{
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("conexion");
    QTest::addColumn<int>("automatico");

    QTest::newRow("sin argumentos") << "" << "" << "" << "" << 0;
    QTest::newRow("los tres con guion") << "-u admin -p admin123 -c 0" << "admin" << "admin123" << "0" << 1;
    QTest::newRow("mayusculas y barras, valores con su caja")
        << "/U Admin -P ClaVe /C 1" << "Admin" << "ClaVe" << "1" << 1;
    QTest::newRow("sin conexion no hay ingreso automatico") << "-u admin -p admin123" << "admin" << "admin123" << "" << 0;
    QTest::newRow("dos espacios dan una palabra vacia")
        << "-u  admin -p x -c 0" << "" << "x" << "0" << 0;
    QTest::newRow("el valor de un modificador nunca es otro modificador")
        << "-u -p x -c 0" << "-p" << "" << "0" << 0;
    QTest::newRow("repetido: vale el ultimo") << "-u uno -p x -u dos -c 0" << "dos" << "x" << "0" << 1;
    QTest::newRow("modificador al final queda vacio") << "-u a -p b -c" << "a" << "b" << "" << 0;
    QTest::newRow("repetido al final vacia el valor") << "-u a -p b -c 0 -u" << "" << "b" << "0" << 0;
    QTest::newRow("otras palabras se ignoran") << "hola -x y -u a extra -p b -c 2 fin" << "a" << "b" << "2" << 1;
    QTest::newRow("pegado no es modificador") << "-uadmin -p b -c 0" << "" << "b" << "0" << 0;
    QTest::newRow("espacio final") << "-u a -p b -c 0 " << "a" << "b" << "0" << 1;
    QTest::newRow("espacio inicial") << " -u a -p b -c 0" << "a" << "b" << "0" << 1;
}

void tst_General::lineaDeComandos()
{
    QFETCH(QString, linea);
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(QString, conexion);
    QFETCH(int, automatico);

    EntornoPrueba env; // no profile file: an automatic login stops before sending anything
    IniciarPrograma(linea);

    QCOMPARE(Sesion.ParamUsuario, usuario);
    QCOMPARE(Sesion.ParamClave, clave);
    QCOMPARE(Sesion.ParamConexion, conexion);
    QCOMPARE(Sesion.IngresoAutomatico, automatico);
    QVERIFY(env.sentencias().isEmpty());

    fLogin *login = fLogin::siExiste();
    QVERIFY(login);
    if (automatico == 1) {
        // The command-line values are put in the boxes as given, case kept.
        QCOMPARE(login->tUsuario->text(), usuario);
        QCOMPARE(login->tClave->text(), clave);
    } else {
        QVERIFY(login->tUsuario->text().isEmpty());
        QVERIFY(login->tClave->text().isEmpty());
        QVERIFY(env.cajas().isEmpty());
    }
}

void tst_General::valoresFijosYPantallaDeIngreso()
{
    EntornoPrueba env;
    IniciarPrograma(QString());

    QCOMPARE(Sesion.IdModulo, QStringLiteral("VJ"));
    QCOMPARE(Sesion.Version, QStringLiteral("1.0.0.001"));
    QCOMPARE(Sesion.FechaVersion, QStringLiteral("12-SEP-2019"));
    QCOMPARE(Sesion.IngresoAutomatico, 0);

    fLogin *login = fLogin::siExiste();
    QVERIFY(login);
    QVERIFY(login->isVisible());
    QVERIFY(!login->isModal());
    QCOMPARE(login->Modulo->text(), QStringLiteral("Tarvix WMS ®"));

    const QString titulo = login->windowTitle();
    const QString inicio = QStringLiteral("Tarvix WMS ®");
    QVERIFY(titulo.startsWith(inicio));
    QCOMPARE(titulo.mid(inicio.size(), 105), QString(105, QLatin1Char(' ')));
    QCOMPARE(titulo.mid(inicio.size() + 105), QStringLiteral("Version: 1.0.0.001 del 12-SEP-2019"));
    QVERIFY(env.cajas().isEmpty());
    QVERIFY(!env.terminado());
}

QTEST_MAIN(tst_General)
#include "tst_general.moc"
