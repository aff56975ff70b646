// The profile file Kavo.ini: the count, reading into the login list,
// rewriting from the catalogue.
#include "support/Prueba.h"
#include "support/Sesiones.h"

#include "connections/ArchivoIni.h"
#include "connections/Conexiones.h"
#include "controls/TDBCombo.h"
#include "startup/Sesion.h"
#include "login/fLogin.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace {

QString contenido(const QString &ruta)
{
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll());
}

// The rows of the login list, columns joined by "|".
QStringList filasLogin(fLogin *login)
{
    QStringList r;
    for (int f = 0; f < login->IdConexion->filas(); ++f) {
        QStringList c;
        for (int col = 0; col < 6; ++col)
            c << login->IdConexion->columna(f, col);
        r << c.join(QLatin1Char('|'));
    }
    return r;
}

PerfilConexion perfil(const QString &nombre, const QString &servidor, const QString &web = QStringLiteral("0"))
{
    PerfilConexion p;
    p.NOMBRE = nombre;
    p.SERVER = servidor;
    p.WS1 = QStringLiteral("http://ws1/") + nombre;
    p.WS2 = QString();
    p.WEBSERVICE = web;
    return p;
}

QStringList lista(std::initializer_list<const char *> textos)
{
    QStringList r;
    for (const char *t : textos)
        r << QString::fromUtf8(t);
    return r;
}

} // namespace

class tst_Conexiones : public QObject
{
    Q_OBJECT
private slots:
    void cantidad_data();
    void cantidad();
    void listaDelIngreso_data();
    void listaDelIngreso();
    void guardarArchivoNuevo();
    void guardarLuegoDeReducir();
    void guardarValoresEspeciales();
    void guardarListaVacia();
    void fallaAlEscribir();
    void guardarDeUnaVez_data();
    void guardarDeUnaVez();
};

void tst_Conexiones::cantidad_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<int>("n");
    QTest::newRow("sin archivo") << QString() << 0;
    QTest::newRow("sin clave") << "[GENERAL]\nOTRA=1\n" << 0;
    QTest::newRow("tres") << "[GENERAL]\nCONEXIONES=3\n" << 3;
    QTest::newRow("con blancos") << "[GENERAL]\nCONEXIONES = 2 \n" << 2;
    QTest::newRow("minusculas") << "[general]\nconexiones=4\n" << 4;
    QTest::newRow("vacio") << "[GENERAL]\nCONEXIONES=\n" << 0;
    QTest::newRow("no es numero") << "[GENERAL]\nCONEXIONES=dos\n" << 0;
    QTest::newRow("numero con letras") << "[GENERAL]\nCONEXIONES=2x\n" << 0;
    QTest::newRow("cero") << "[GENERAL]\nCONEXIONES=0\n" << 0;
    QTest::newRow("negativo") << "[GENERAL]\nCONEXIONES=-2\n" << 0;
}

void tst_Conexiones::cantidad()
{
    QFETCH(QString, ini);
    QFETCH(int, n);
    EntornoPrueba env;
    if (!ini.isNull())
        env.escribirKavoIni(ini);
    QCOMPARE(RutaIniPrograma(), QDir(env.carpeta()).filePath(QStringLiteral("Kavo.ini")));
    QCOMPARE(CantidadConexiones(RutaIniPrograma()), n);
}

void tst_Conexiones::listaDelIngreso_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QStringList>("filas");

    QTest::newRow("dos perfiles") << "[GENERAL]\nCONEXIONES=2\n[CONEXION1]\nNOMBRE=Central\nSERVER=srv1\nDATABASE=TarvixOne\n"
                                     "WS1=a\nWS2=b\nWEBSERVICE=0\n[CONEXION2]\nNOMBRE=Web\nSERVER=srv2\nWEBSERVICE=1\n"
                                  << lista({"Central|srv1|TarvixOne|a|b|0", "Web|srv2||||1"});
    QTest::newRow("cuenta mayor que las secciones")
        << "[GENERAL]\nCONEXIONES=3\n[CONEXION1]\nNOMBRE=Uno\nSERVER=s\n"
        << lista({"Uno|s||||", "|||||", "|||||"});
    QTest::newRow("secciones sobre la cuenta se ignoran")
        << "[GENERAL]\nCONEXIONES=1\n[CONEXION1]\nNOMBRE=Uno\n[CONEXION2]\nNOMBRE=Vieja\n"
        << lista({"Uno|||||"});
    QTest::newRow("cada valor en su columna")
        << "[GENERAL]\nCONEXIONES=1\n[CONEXION1]\nNOMBRE=Norte;Sur\nSERVER=srv;x\nWS1=http://a/b?c=1;d=2\n"
        << lista({"Norte;Sur|srv;x||http://a/b?c=1;d=2||"});
    QTest::newRow("nombres en minusculas") << "[general]\nconexiones=1\n[conexion1]\nnombre=Baja\nServer=srvb\n"
                                           << lista({"Baja|srvb||||"});
    QTest::newRow("valor de 300 caracteres") << QStringLiteral("[GENERAL]\nCONEXIONES=1\n[CONEXION1]\nNOMBRE=") + QString(300, QLatin1Char('x')) + QStringLiteral("\n")
                                             << QStringList{QString(254, QLatin1Char('x')) + QStringLiteral("|||||")};
    QTest::newRow("sin perfiles") << "[GENERAL]\nCONEXIONES=0\n[CONEXION1]\nNOMBRE=Uno\n" << QStringList{};
    QTest::newRow("sin archivo") << QString() << QStringList{};
}

void tst_Conexiones::listaDelIngreso()
{
    QFETCH(QString, ini);
    QFETCH(QStringList, filas);
    EntornoPrueba env;
    if (!ini.isNull())
        env.escribirKavoIni(ini);
    fLogin *login = Sesiones::arrancar();

    QCOMPARE(RutaIni, env.rutaKavoIni());
    QCOMPARE(filasLogin(login), filas);
    QCOMPARE(login->IdConexion->posicion(), filas.isEmpty() ? -1 : 0);
    QCOMPARE(login->IdConexion->texto(), filas.isEmpty() ? QString() : filas.first().section(QLatin1Char('|'), 0, 0));

    // Reloading starts over from the file and selects the first row again.
    if (filas.size() > 1)
        login->IdConexion->setPosicion(1);
    login->CargarConexiones();
    QCOMPARE(filasLogin(login), filas);
    QCOMPARE(login->IdConexion->posicion(), filas.isEmpty() ? -1 : 0);
}

void tst_Conexiones::guardarArchivoNuevo()
{
    EntornoPrueba env;
    const QString ruta = env.rutaKavoIni();
    QVERIFY(GuardarPerfiles(ruta, {perfil(QStringLiteral("Central"), QStringLiteral("srv1")),
                                   perfil(QStringLiteral("Web"), QStringLiteral("srv2"), QStringLiteral("1"))}));

    const QString t = contenido(ruta);
    const QStringList orden{QStringLiteral("[CONEXION1]"), QStringLiteral("NOMBRE=Central"), QStringLiteral("SERVER=srv1"),
                            QStringLiteral("DATABASE=TarvixOne"), QStringLiteral("WS1=http://ws1/Central"),
                            QStringLiteral("WS2="), QStringLiteral("WEBSERVICE=0"), QStringLiteral("[CONEXION2]"),
                            QStringLiteral("NOMBRE=Web"), QStringLiteral("WEBSERVICE=1"), QStringLiteral("[GENERAL]"),
                            QStringLiteral("CONEXIONES=2")};
    qsizetype desde = 0;
    for (const QString &parte : orden) {
        const qsizetype i = t.indexOf(parte, desde);
        QVERIFY2(i >= 0, qPrintable(parte + QStringLiteral(" in\n") + t));
        desde = i + parte.size();
    }
    const QList<PerfilConexion> leidos = LeerPerfiles(ruta);
    QCOMPARE(leidos.size(), 2);
    QCOMPARE(leidos.at(1).SERVER, QStringLiteral("srv2"));
    QCOMPARE(leidos.at(1).WEBSERVICE, QStringLiteral("1"));
}

void tst_Conexiones::guardarLuegoDeReducir()
{
    EntornoPrueba env;
    const QString ruta = env.rutaKavoIni();
    QVERIFY(GuardarPerfiles(ruta, {perfil(QStringLiteral("Uno"), QStringLiteral("s1")), perfil(QStringLiteral("Dos"), QStringLiteral("s2")),
                                   perfil(QStringLiteral("Tres"), QStringLiteral("s3"))}));
    // Profile 2 of 3 deleted: the old third becomes CONEXION2, CONEXION3 stays as it was.
    QVERIFY(GuardarPerfiles(ruta, {perfil(QStringLiteral("Uno"), QStringLiteral("s1")), perfil(QStringLiteral("Tres"), QStringLiteral("s3"))}));
    QCOMPARE(CantidadConexiones(ruta), 2);
    const QList<PerfilConexion> leidos = LeerPerfiles(ruta);
    QCOMPARE(leidos.size(), 2);
    QCOMPARE(leidos.at(1).NOMBRE, QStringLiteral("Tres"));
    QCOMPARE(LeerIni(ruta, QStringLiteral("CONEXION3"), QStringLiteral("NOMBRE"), QString()), QStringLiteral("Tres"));
    QCOMPARE(LeerIni(ruta, QStringLiteral("CONEXION3"), QStringLiteral("SERVER"), QString()), QStringLiteral("s3"));
}

void tst_Conexiones::guardarValoresEspeciales()
{
    EntornoPrueba env;
    env.escribirKavoIni(QStringLiteral("[GENERAL]\nCONEXIONES=1\n[CONEXION1]\nNOMBRE=A\nSERVER=s\nDATABASE=Otra\nWEBSERVICE=2\n"));
    const QString ruta = env.rutaKavoIni();
    PerfilConexion p = LeerPerfiles(ruta).first();
    QCOMPARE(p.WEBSERVICE, QStringLiteral("2"));
    p.NOMBRE = QStringLiteral("Linea uno\r\nlinea dos");
    QVERIFY(GuardarPerfiles(ruta, {p}));
    const PerfilConexion leido = LeerPerfiles(ruta).first();
    QCOMPARE(leido.NOMBRE, QStringLiteral("Linea uno  linea dos"));
    QCOMPARE(leido.DATABASE, QStringLiteral("TarvixOne"));
    QCOMPARE(leido.WEBSERVICE, QStringLiteral("0"));
}

void tst_Conexiones::guardarListaVacia()
{
    EntornoPrueba env;
    env.escribirKavoIni(QStringLiteral("[GENERAL]\nCONEXIONES=1\n[CONEXION1]\nNOMBRE=A\nSERVER=s\n"));
    QVERIFY(GuardarPerfiles(env.rutaKavoIni(), {}));
    QCOMPARE(LeerIni(env.rutaKavoIni(), QStringLiteral("GENERAL"), QStringLiteral("CONEXIONES"), QString()), QStringLiteral("0"));
    QCOMPARE(LeerIni(env.rutaKavoIni(), QStringLiteral("CONEXION1"), QStringLiteral("NOMBRE"), QString()), QStringLiteral("A"));
    QVERIFY(LeerPerfiles(env.rutaKavoIni()).isEmpty());
}

void tst_Conexiones::fallaAlEscribir()
{
    EntornoPrueba env;
    QFile estorbo(env.carpeta() + QStringLiteral("/archivo"));
    QVERIFY(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    QString error;
    QVERIFY(!GuardarPerfiles(env.carpeta() + QStringLiteral("/archivo/Kavo.ini"),
                             {perfil(QStringLiteral("Uno"), QStringLiteral("s1"))}, &error));
    QVERIFY(!error.isEmpty());
}

void tst_Conexiones::guardarDeUnaVez_data()
{
    // The whole file is built and put in place once: never a mix of old and
    // new profiles, nothing left beside it.
    QTest::addColumn<QString>("antes"); // empty: no file yet
    QTest::newRow("archivo nuevo") << QString();
    QTest::newRow("tres perfiles que quedan en dos")
        << QStringLiteral("[GENERAL]\nCONEXIONES=3\n[CONEXION1]\nNOMBRE=A\n[CONEXION2]\nNOMBRE=B\n[CONEXION3]\nNOMBRE=C\n");
}

void tst_Conexiones::guardarDeUnaVez()
{
    QFETCH(QString, antes);
    EntornoPrueba env;
    const QString ruta = env.rutaKavoIni();
    if (!antes.isEmpty())
        env.escribirKavoIni(antes);
    const QStringList archivos = QDir(env.carpeta()).entryList(QDir::Files | QDir::Hidden);

#ifndef Q_OS_LINUX
    QSKIP("watching the names a folder receives needs inotify");
#else
    // Every time a file lands on the name Kavo.ini while saving.
    const int vigia = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(vigia >= 0);
    QVERIFY(inotify_add_watch(vigia, QFile::encodeName(env.carpeta()).constData(), IN_MOVED_TO | IN_CREATE) >= 0);
    QVERIFY(GuardarPerfiles(ruta, {perfil(QStringLiteral("Uno"), QStringLiteral("s1")),
                                   perfil(QStringLiteral("Dos"), QStringLiteral("s2"))}));
    QStringList reemplazos;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = ::read(vigia, buffer, sizeof buffer)) > 0;) {
        for (char *p = buffer; p < buffer + n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(p);
            if (e->len && QFile::decodeName(e->name) == QLatin1String("Kavo.ini"))
                reemplazos << QStringLiteral("Kavo.ini");
            p += sizeof(inotify_event) + e->len;
        }
    }
    ::close(vigia);

    QCOMPARE(reemplazos, QStringList{QStringLiteral("Kavo.ini")});
    QStringList despues = archivos;
    if (!despues.contains(QStringLiteral("Kavo.ini")))
        despues << QStringLiteral("Kavo.ini");
    despues.sort();
    QCOMPARE(QDir(env.carpeta()).entryList(QDir::Files | QDir::Hidden, QDir::Name), despues);
    QCOMPARE(LeerPerfiles(ruta).at(1).NOMBRE, QStringLiteral("Dos"));
#endif
}

QTEST_MAIN(tst_Conexiones)
#include "tst_conexiones.moc"
