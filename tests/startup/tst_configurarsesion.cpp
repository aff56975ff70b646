// Session set-up: company settings and picture, the regional check and the
// last-login update, with the exact statements sent.
#include "support/LimiteArchivo.h"
#include "support/Prueba.h"
#include "support/RegistroPrueba.h"
#include "support/Sesiones.h"

#include "controls/Programa.h"
#include "data/Funciones.h"
#include "login/ConfigurarSesion.h"
#include "startup/Registro.h"
#include "startup/Sesion.h"
#include "login/zCommon.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <optional>

namespace {

// The first statement of every set-up, and the only one when the set-up stops early.
const QString kSysdata = QStringLiteral("SELECT * FROM SYSDATA");
// Sent only when the regional check passes. When the program ends at the warning, the last login
// is never recorded.
const QString kUltimoIngreso = QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario='admin'");
const QString kAviso = QStringLiteral("Se ha reconfigurado las opciones de fecha e idioma, debe ingresar nuevamente");

// Reads one value under the program's regional key. A missing value comes back as an empty string
// through toString.
QString regional(const QString &nombre)
{
    return LeerRegistro(RaizRegistro::UsuarioActual, ClaveInternacional(), nombre).toString();
}

// COALESCE turns a login that was never recorded into an empty string.
QString ultimoIngreso(const EntornoPrueba &env)
{
    return env.valorSql(QStringLiteral("SELECT COALESCE(LastLogin, '') FROM Usuarios WHERE IdUsuario='admin'"));
}

// Encodes a single-colour picture of the given size as PNG bytes in memory, to be stored as the
// company logo.
QByteArray imagenPng(const QSize &tam, Qt::GlobalColor color)
{
    QImage img(tam, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// The user is set to admin because kUltimoIngreso expects that id. The set-up then runs through
// ManejarEvento.
void configurar()
{
    Sesion.IdUsuario = QStringLiteral("admin");
    ManejarEvento([] { ConfigurarSesion(); });
}

} // namespace

class tst_ConfigurarSesion : public QObject
{
    Q_OBJECT
private slots:
    void empresaSinImagen();
    void empresaConImagen();
    void clienteNulo();
    void cliente23NoRevisaRegional();
    void unValorRegionalDistinto_data();
    void unValorRegionalDistinto();
    void registroVacio();
    void valoresRequeridos_data();
    void valoresRequeridos();
    void valorDeOtroTipo();
    void sysdataVacio();
    void imagenesIncorporadas();
    void regionalSinEscribir_data();
    void regionalSinEscribir();
};

void tst_ConfigurarSesion::empresaSinImagen()
{
    EntornoPrueba env;
    // The regional values are already as required, so the set-up sends both statements and shows
    // no box.
    Sesiones::regionalRequerido();
    configurar();

    QCOMPARE(env.sentencias(), (QStringList{kSysdata, kUltimoIngreso}));
    QVERIFY(env.cajas().isEmpty());
    QVERIFY(!env.terminado());
    QCOMPARE(Sesion.Empresa.NOMCORP, QStringLiteral("Distribuidora Tarvix, S.A."));
    QCOMPARE(Sesion.Empresa.LOGO_INDEX, qint16(5));
    QCOMPARE(Sesion.Empresa.IdCliente, qint16(1));
    QVERIFY(Sesion.Empresa.LOGO.isEmpty());
    QVERIFY(!ultimoIngreso(env).isEmpty());
    QVERIFY(!ConexionActiva);
    // With no logo stored, the set-up places no picture at slot 27.
    QVERIFY(zCommon::instancia()->ListaDeIconos.clave(27).isEmpty());
}

void tst_ConfigurarSesion::empresaConImagen()
{
    EntornoPrueba env;
    Sesiones::regionalRequerido();
    const QByteArray png = imagenPng(QSize(48, 20), Qt::red);
    // The PNG goes into SYSDATA as a hex blob literal. A stored LOGO_INDEX of 3 is set so the next
    // step can show it replaced.
    env.sql(QStringLiteral("UPDATE SYSDATA SET LOGO = x'") + QString::fromLatin1(png.toHex())
            + QStringLiteral("', LOGO_INDEX = 3"));
    configurar();

    QCOMPARE(env.sentencias(), (QStringList{kSysdata, kUltimoIngreso}));
    // With a logo present, the index becomes 27 whatever was stored. The picture is registered at
    // slot 27 under the key "OX", keeping its size and colour.
    QCOMPARE(Sesion.Empresa.LOGO_INDEX, qint16(27));
    QCOMPARE(Sesion.Empresa.LOGO, png);
    const ListaImagenes &lista = zCommon::instancia()->ListaDeIconos;
    QCOMPARE(lista.clave(27), QStringLiteral("OX"));
    const QImage imagen = lista.imagen(27).toImage();
    QCOMPARE(imagen.size(), QSize(48, 20));
    QCOMPARE(QColor(imagen.pixel(5, 5)), QColor(Qt::red));
    // The built-in pictures are still there.
    QCOMPARE(lista.imagen(3).size(), QSize(160, 120));
}

void tst_ConfigurarSesion::clienteNulo()
{
    EntornoPrueba env;
    env.sql(QStringLiteral("UPDATE SYSDATA SET IdCliente = NULL"));
    Sesiones::regionalRequerido();
    configurar();
    // A NULL client id is read as 0 and does not stop the set-up.
    QCOMPARE(Sesion.Empresa.IdCliente, qint16(0));
    QCOMPARE(env.sentencias(), (QStringList{kSysdata, kUltimoIngreso}));
    QVERIFY(env.cajas().isEmpty());
}

void tst_ConfigurarSesion::cliente23NoRevisaRegional()
{
    EntornoPrueba env;
    env.sql(QStringLiteral("UPDATE SYSDATA SET IdCliente = 23"));
    // Client 23 skips the check: sDate keeps "/" and Locale is never written.
    EscribirRegistro(RaizRegistro::UsuarioActual, ClaveInternacional(), QStringLiteral("sDate"), QStringLiteral("/"));
    configurar();

    QCOMPARE(Sesion.Empresa.IdCliente, qint16(23));
    QCOMPARE(env.sentencias(), (QStringList{kSysdata, kUltimoIngreso}));
    QVERIFY(env.cajas().isEmpty());
    QVERIFY(!env.terminado());
    QCOMPARE(regional(QStringLiteral("sDate")), QStringLiteral("/"));
    QVERIFY(!LeerRegistro(RaizRegistro::UsuarioActual, ClaveInternacional(), QStringLiteral("Locale")).isValid());
}

void tst_ConfigurarSesion::unValorRegionalDistinto_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("valor");
    // Each row changes a single value, and that alone triggers the rewrite. Eight digits differ
    // from the required seven, and "enu" differs from "ENU", so the comparison is case-sensitive.
    QTest::newRow("Locale de ocho cifras") << "Locale" << "00000409";
    QTest::newRow("LocaleName") << "LocaleName" << "es-GT";
    QTest::newRow("sShortDate") << "sShortDate" << "dd/MM/yyyy";
    QTest::newRow("sDate") << "sDate" << "/";
    QTest::newRow("sCountry") << "sCountry" << "Guatemala";
    QTest::newRow("sLanguage en minusculas") << "sLanguage" << "enu";
}

void tst_ConfigurarSesion::unValorRegionalDistinto()
{
    QFETCH(QString, nombre);
    QFETCH(QString, valor);
    EntornoPrueba env;
    Sesiones::regionalRequerido();
    EscribirRegistro(RaizRegistro::UsuarioActual, ClaveInternacional(), nombre, valor);
    // Another setting under the same key is none of the program's business.
    EscribirRegistro(RaizRegistro::UsuarioActual, ClaveInternacional(), QStringLiteral("iCountry"), QStringLiteral("502"));

    QStringList vistos;
    // Records every regional value at the moment the box appears, to prove the rewrite happened
    // before the warning.
    env.alMostrarCaja = [&](const Mensajes::Caja &) {
        for (const ValorRegional &v : ValoresRegionales())
            vistos << regional(v.nombre);
    };
    configurar();

    QCOMPARE(env.cajas().size(), 1);
    const Mensajes::Caja caja = env.cajas().first();
    QCOMPARE(caja.texto, kAviso);
    QCOMPARE(caja.titulo, QStringLiteral("Internacional"));
    QCOMPARE(caja.icono, Mensajes::Icono::Informacion);
    QCOMPARE(caja.botones, Mensajes::Botones::Aceptar);
    QVERIFY(env.terminado());
    // Already rewritten when the box is shown; the last login is not recorded.
    QStringList requeridos;
    for (const ValorRegional &v : ValoresRegionales())
        requeridos << v.requerido;
    QCOMPARE(vistos, requeridos);
    QCOMPARE(regional(QStringLiteral("iCountry")), QStringLiteral("502"));
    // Ending at the warning means only the SYSDATA read was sent.
    QCOMPARE(env.sentencias(), QStringList{kSysdata});
    QVERIFY(ultimoIngreso(env).isEmpty());
    QVERIFY(!ConexionActiva);
}

void tst_ConfigurarSesion::registroVacio()
{
    EntornoPrueba env;
    // With no values stored at all, every value is written, the warning is shown and the program
    // ends.
    configurar();
    QCOMPARE(env.cajas().size(), 1);
    QCOMPARE(env.cajas().first().texto, kAviso);
    QVERIFY(env.terminado());
    for (const ValorRegional &v : ValoresRegionales())
        QCOMPARE(regional(v.nombre), v.requerido);
    QCOMPARE(env.sentencias(), QStringList{kSysdata});

    // The next start passes the check and records the login.
    env.limpiarCajas();
    env.limpiarSentencias();
    establecerTerminador({});
    // The second run finds the values in place, so it shows no box and records the login.
    configurar();
    QVERIFY(env.cajas().isEmpty());
    QCOMPARE(env.sentencias(), (QStringList{kSysdata, kUltimoIngreso}));
}

void tst_ConfigurarSesion::valoresRequeridos_data()
{
    // The values as the current user's regional settings must hold them,
    // under HKEY_CURRENT_USER\Control Panel\International.
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("valor");
    // Seven digits are required here, so eight ("Locale de ocho cifras") counts as different.
    QTest::newRow("Locale de siete cifras") << "Locale" << "0000409";
    QTest::newRow("LocaleName") << "LocaleName" << "en-US";
    QTest::newRow("sShortDate") << "sShortDate" << "dd-MMM-yyyy";
    QTest::newRow("sDate") << "sDate" << "-";
    QTest::newRow("sCountry") << "sCountry" << "United States";
    QTest::newRow("sLanguage") << "sLanguage" << "ENU";
}

void tst_ConfigurarSesion::valoresRequeridos()
{
    QFETCH(QString, nombre);
    QFETCH(QString, valor);
    EntornoPrueba env;
    configurar();
    QVERIFY(env.terminado());
    // Read through the literal key rather than ClaveInternacional(). The value must be stored as a
    // string, not just compare equal as text.
    const QVariant escrito =
        LeerRegistro(RaizRegistro::UsuarioActual, QStringLiteral("Control Panel\\International"), nombre);
    QCOMPARE(escrito.typeId(), QMetaType::QString);
    QCOMPARE(escrito.toString(), valor);
}

void tst_ConfigurarSesion::valorDeOtroTipo()
{
    // "sDate" held as a number, as another program might leave it: not the
    // required text, so it is written again, as text.
    EntornoPrueba env;
    // Builds registry-import text that stores every required value as text, except sDate, which is
    // stored as a dword.
    QByteArray contenido = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\"
                           + ClaveInternacional().toUtf8() + "]\n";
    for (const ValorRegional &v : ValoresRegionales())
        contenido += v.nombre == QLatin1String("sDate")
                         ? QByteArray("\"sDate\"=dword:0000002d\n")
                         : "\"" + v.nombre.toUtf8() + "\"=\"" + v.requerido.toUtf8() + "\"\n";
    QVERIFY(env.registro().importar(contenido));
    // Confirms that the import really left sDate as a 32-bit integer before the set-up runs.
    QCOMPARE(LeerRegistro(RaizRegistro::UsuarioActual, ClaveInternacional(), QStringLiteral("sDate")),
             QVariant(qint32(0x2d)));

    configurar();
    QCOMPARE(env.cajas().size(), 1);
    QCOMPARE(env.cajas().first().texto, kAviso);
    QVERIFY(env.terminado());
    const QVariant sDate = LeerRegistro(RaizRegistro::UsuarioActual, ClaveInternacional(), QStringLiteral("sDate"));
    QCOMPARE(sDate.typeId(), QMetaType::QString);
    QCOMPARE(sDate.toString(), QStringLiteral("-"));
}

void tst_ConfigurarSesion::sysdataVacio()
{
    EntornoPrueba env;
    Sesiones::regionalRequerido();
    // With no SYSDATA row, the set-up shows an error box and stops. It does not end the program,
    // does not load the company and does not record the login.
    env.sql(QStringLiteral("DELETE FROM SYSDATA"));
    configurar();
    QCOMPARE(env.sentencias(), QStringList{kSysdata});
    QCOMPARE(env.cajas().size(), 1);
    QCOMPARE(env.cajas().first().titulo, QStringLiteral("Error"));
    QVERIFY(!env.terminado());
    QVERIFY(!Sesion.Empresa.cargada);
    QVERIFY(!ConexionActiva);
}

void tst_ConfigurarSesion::imagenesIncorporadas()
{
    const QList<QPixmap> incorporadas = zCommon::iconosIncorporados();
    // There are 26 built-in pictures. The first is 32x32, and each later one is wider than 32 and
    // differs from the one before it.
    QCOMPARE(incorporadas.size(), 26);
    QCOMPARE(incorporadas.first().size(), QSize(32, 32));
    for (int i = 1; i < incorporadas.size(); ++i) {
        QVERIFY2(!incorporadas.at(i).isNull(), qPrintable(QString::number(i + 1)));
        QVERIFY(incorporadas.at(i).width() > 32);
        QVERIFY(incorporadas.at(i).toImage() != incorporadas.at(i - 1).toImage());
    }
    const QPixmap sinLogo(QStringLiteral(":/logos/sin-logo.png"));
    QVERIFY(!sinLogo.isNull());
    EntornoPrueba env;
    // Without a logo, both slot 0 and slot 27 show the "sin-logo" picture.
    QCOMPARE(zCommon::instancia()->ListaDeIconos.imagen(0).toImage(), sinLogo.toImage());
    QCOMPARE(zCommon::instancia()->ListaDeIconos.imagen(27).toImage(), sinLogo.toImage());
}


// The regional values cannot be written: the user is told which and why
// (the store's own reason, a full disk among them), the program ends and
// the store is left as it was.
void tst_ConfigurarSesion::regionalSinEscribir_data()
{
    // When true, the store file named by TARVIXWMS_REGISTRY_FILE is used with a write limit. When
    // false, the variable points inside a folder that is really a plain file.
    QTest::addColumn<bool>("lleno"); // else: the store's folder is a file
    QTest::addColumn<QString>("motivo");
    // The box must carry the store's own reason, and the rows fix the exact wording.
    QTest::newRow("disco lleno") << true << QStringLiteral("no se pudo escribir el archivo (¿disco lleno?)");
    QTest::newRow("carpeta que es un archivo") << false << QStringLiteral("la carpeta no existe");
}

void tst_ConfigurarSesion::regionalSinEscribir()
{
#ifdef Q_OS_WIN
    QSKIP("the regional values are kept in Windows' registry there, not in a file of ours");
#endif
    QFETCH(bool, lleno);
    QFETCH(QString, motivo);
    EntornoPrueba env;
    EscribirRegistro(RaizRegistro::UsuarioActual, ClaveInternacional(), QStringLiteral("sDate"), QStringLiteral("/"));
    QTemporaryDir dir;
    const QString archivo = lleno ? QString::fromLocal8Bit(qgetenv("TARVIXWMS_REGISTRY_FILE"))
                                  : dir.filePath(QStringLiteral("archivo/registro.ini"));
    if (!lleno) {
        // Creating "archivo" as a file means "archivo/registro.ini" can never be created.
        QVERIFY(QFile(dir.filePath(QStringLiteral("archivo"))).open(QIODevice::WriteOnly));
        qputenv("TARVIXWMS_REGISTRY_FILE", QFile::encodeName(archivo));
    }
    QFile antes(archivo);
    // Snapshots the store before the set-up; a missing file counts as empty.
    const QByteArray contenido = antes.open(QIODevice::ReadOnly) ? antes.readAll() : QByteArray();
    antes.close();
    Consultar(kSysdata); // the database's own files in place before the limit
    {
        // The limit is set only in the full-disk row. Leaving the block lifts it before the store
        // is read back.
        std::optional<LimiteArchivo> limite;
        if (lleno) {
            limite.emplace(16);
            QVERIFY(limite->puesto());
        }
        configurar();
    }
    QCOMPARE(env.cajas().size(), 1);
    const Mensajes::Caja caja = env.cajas().first();
    QCOMPARE(caja.titulo, QStringLiteral("Internacional"));
    // The text has a fixed opening, something in parentheses, then the reason and the advice to
    // contact the administrator.
    QVERIFY2(caja.texto.startsWith(QStringLiteral("No se pudo reconfigurar las opciones de fecha e idioma (")), qPrintable(caja.texto));
    QVERIFY2(caja.texto.endsWith(QStringLiteral("): ") + motivo + QStringLiteral("; consulte con el administrador del sistema")),
             qPrintable(caja.texto));
    QVERIFY(env.terminado());
    QFile despues(archivo);
    // A failed rewrite leaves the store byte for byte as it was.
    QCOMPARE(despues.open(QIODevice::ReadOnly) ? despues.readAll() : QByteArray(), contenido);
}

QTEST_MAIN(tst_ConfigurarSesion)
#include "tst_configurarsesion.moc"
