/*
 * Exercises EscribirRegistro, LeerRegistro and SiNulo against a store kept under a temporary
 * folder for each test. init builds a fresh RegistroPrueba from the path archivo() gives, and
 * cleanup destroys it, so no value written by one test or data row reaches the next. Data-driven
 * cases either write through EscribirRegistro and read the value back, or seed the store with
 * registry-editor text through importar and then read it. The other tests check what a write
 * leaves behind: untouched values stay in their places, a write that fails under a file-size limit
 * keeps the earlier file intact, and a store whose folder cannot exist refuses both writing and
 * reading.
 */
#include "startup/Registro.h"

#include "support/LimiteArchivo.h"
#include "support/RegistroPrueba.h"

#include <QDir>
#include <QFileInfo>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// The current user's settings store: the file that stands in for the
// registry, or on Windows the registry itself (below a key of the test's own).
class TstRegistro : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The store lives in its own cfg subfolder, which gives discoLleno a folder where registro.reg
    // should be the only file.
    QString archivo() const { return m_dir.filePath(QStringLiteral("cfg/registro.reg")); }
    const QString kInternacional = QStringLiteral("Control Panel\\International");

    // Optional so that init can build a new one for each test and cleanup can destroy it in
    // between.
    std::optional<RegistroPrueba> m_registro;

    // QVERIFY in a void helper only returns from the helper, so a refused import is recorded as a
    // failure while the calling test goes on.
    void escribirArchivo(const QByteArray &b) const { QVERIFY(m_registro->importar(b)); }

private slots:
    // Qt runs init before every test function and every data row, so each row starts from a store
    // holding only what that row writes.
    void init() { m_registro.emplace(archivo()); }
    void cleanup() { m_registro.reset(); }

    void idaYVuelta_data()
    {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("leido");
        QTest::newRow("texto") << "0000409" << "0000409";
        // Leading and trailing blanks are dropped on the way through: "  en-US  " reads back as
        // "en-US".
        QTest::newRow("blancos quitados") << "  en-US  " << "en-US";
        QTest::newRow("vacio") << "" << "";
        QTest::newRow("comillas y barras") << "a\"b\\c" << "a\"b\\c";
        QTest::newRow("acentos") << "Español ñ €" << "Español ñ €";
        // An embedded QChar(0) ends the stored text: "dd-MMM" + NUL + "yyyy" reads back as
        // "dd-MMM".
        QTest::newRow("hasta el NUL") << QStringLiteral("dd-MMM") + QChar(0) + QStringLiteral("yyyy") << "dd-MMM";
        // Text shaped like a dword line must come back as that string, not as the number 42 that
        // the same text gives when it is read from an imported file.
        QTest::newRow("parece numero") << "dword:0000002a" << "dword:0000002a";
    }
    void idaYVuelta()
    {
        QFETCH(QString, escrito);
        QFETCH(QString, leido);
        QVERIFY(EscribirRegistro(RaizRegistro::UsuarioActual, kInternacional, QStringLiteral("sShortDate"), escrito));
        const QVariant v = LeerRegistro(RaizRegistro::UsuarioActual, kInternacional, QStringLiteral("sShortDate"));
        // The type is checked apart from the value, so a QVariant that compares equal but holds
        // another type still fails.
        QCOMPARE(v.typeId(), QMetaType::QString);
        QCOMPARE(v.toString(), leido);
    }

    // Values as another program (or a regedit import) left them.
    void lectura_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QVariant>("esperado");
        // One import serves every row: a string, two dwords, binary and expandable hex values, a
        // string with an escaped NUL, the key's default value (@), and a second key holding
        // another sDate.
        const QByteArray base = "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\Control Panel\\International]\n"
                                "\"sDate\"=\"-\"\n"
                                "\"iDigits\"=dword:0000002a\n"
                                "\"Grande\"=dword:ffffffff\n"
                                "\"Binario\"=hex:01,02,03\n"
                                "\"Expandible\"=hex(2):25,00,00,00\n"
                                "\"ConNul\"=\"ab\\0cd\"\n"
                                "@=\"por defecto\"\n"
                                "\n[HKEY_CURRENT_USER\\Otra]\n\"sDate\"=\"/\"\n";
        QTest::newRow("texto") << base << "Control Panel\\International" << "sDate" << QVariant(QStringLiteral("-"));
        QTest::newRow("numero") << base << "Control Panel\\International" << "iDigits" << QVariant(qint32(42));
        // dword:ffffffff reads as qint32 -1, so dwords come back as signed 32-bit values, not as
        // 4294967295.
        QTest::newRow("numero de 32 bits") << base << "Control Panel\\International" << "Grande" << QVariant(qint32(-1));
        // Values of any type other than string and dword read as an invalid QVariant, just like a
        // missing value.
        QTest::newRow("binario es otro tipo") << base << "Control Panel\\International" << "Binario" << QVariant();
        QTest::newRow("expandible es otro tipo") << base << "Control Panel\\International" << "Expandible" << QVariant();
        // The escaped \0 in the file ends the string, so "ab\0cd" reads as "ab".
        QTest::newRow("texto con NUL") << base << "Control Panel\\International" << "ConNul" << QVariant(QStringLiteral("ab"));
        QTest::newRow("valor ausente") << base << "Control Panel\\International" << "sCountry" << QVariant();
        QTest::newRow("clave ausente") << base << "Control Panel\\Desktop" << "sDate" << QVariant();
        // Key path and value name match without regard to case.
        QTest::newRow("sin distinguir mayusculas") << base << "control panel\\INTERNATIONAL" << "SDATE" << QVariant(QStringLiteral("-"));
        QTest::newRow("otra clave") << base << "Otra" << "sDate" << QVariant(QStringLiteral("/"));
        // An empty value name reads the key's default value, which is written @ in the file.
        QTest::newRow("valor por defecto") << base << "Control Panel\\International" << "" << QVariant(QStringLiteral("por defecto"));
        // An empty contenido skips the import below, so the store has no file at all.
        QTest::newRow("sin archivo") << QByteArray() << "Control Panel\\International" << "sDate" << QVariant();
        // Malformed text: whether importar accepts or refuses it, reading x under key A gives
        // nothing.
        QTest::newRow("archivo roto") << QByteArray("\"x\n[HKEY_CURRENT_USER\\A\n\"=") << "A" << "x" << QVariant();
    }
    void lectura()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(QString, ruta);
        QFETCH(QString, nombre);
        QFETCH(QVariant, esperado);
#ifdef Q_OS_WIN
        if (QByteArray(QTest::currentDataTag()) == "texto con NUL")
            QSKIP("the registry editor's files have no escape for a NUL: reg.exe cannot put one in place");
#endif
        if (!contenido.isEmpty())
            m_registro->importar(contenido); // a broken one may be refused
        const QVariant v = LeerRegistro(RaizRegistro::UsuarioActual, ruta, nombre);
        // Validity is compared first because an invalid QVariant has no type to compare; type and
        // value are checked only when a result is expected.
        QCOMPARE(v.isValid(), esperado.isValid());
        if (esperado.isValid()) {
            QCOMPARE(v.typeId(), esperado.typeId());
            QCOMPARE(v, esperado);
        }
    }

    // A write touches only the value it names: sDate is replaced, Locale is added under the same
    // key, and iDigits and the other key's sDate stay as they were.
    void escrituraConservaLoDemas()
    {
        escribirArchivo("[HKEY_CURRENT_USER\\Control Panel\\International]\n"
                        "\"iDigits\"=dword:00000002\n\"sDate\"=\"/\"\n"
                        "[HKEY_CURRENT_USER\\Otra]\n\"sDate\"=\"x\"\n");
        // Key and value name in a different case from the file's still reach the existing sDate
        // and replace it rather than adding a second entry.
        QVERIFY(EscribirRegistro(RaizRegistro::UsuarioActual, QStringLiteral("control panel\\international"),
                                 QStringLiteral("SDATE"), QStringLiteral("-")));
        QVERIFY(EscribirRegistro(RaizRegistro::UsuarioActual, kInternacional, QStringLiteral("Locale"),
                                 QStringLiteral("0000409")));
        QCOMPARE(LeerRegistro(RaizRegistro::UsuarioActual, kInternacional, QStringLiteral("sDate")),
                 QVariant(QStringLiteral("-")));
        QCOMPARE(LeerRegistro(RaizRegistro::UsuarioActual, kInternacional, QStringLiteral("Locale")),
                 QVariant(QStringLiteral("0000409")));
        QCOMPARE(LeerRegistro(RaizRegistro::UsuarioActual, kInternacional, QStringLiteral("iDigits")),
                 QVariant(qint32(2)));
        QCOMPARE(LeerRegistro(RaizRegistro::UsuarioActual, QStringLiteral("Otra"), QStringLiteral("sDate")),
                 QVariant(QStringLiteral("x")));
#ifndef Q_OS_WIN
        // The replaced value keeps its place and the file holds no second copy.
        QFile f(archivo());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        // Two occurrences: the replaced sDate under International and the untouched one under
        // Otra.
        QCOMPARE(b.count("sDate"), 2);
        // Order in the file: iDigits, then the new sDate value where the old one stood, then the
        // appended Locale.
        QVERIFY(b.indexOf("\"iDigits\"") < b.indexOf("=\"-\"") && b.indexOf("=\"-\"") < b.indexOf("\"Locale\""));
#endif
    }

    // The disk fills up while the store is written (here: the process's
    // file-size limit): the write fails and the older store stays whole.
    void discoLleno()
    {
        QByteArray antes = "[HKEY_CURRENT_USER\\Control Panel\\International]\n";
        // A hundred lines make the seeded file far larger than the 256-byte limit below, so
        // rewriting it must fail.
        for (int i = 0; i < 100; ++i)
            antes += QStringLiteral("\"Valor%1\"=\"texto del valor %1\"\n").arg(i).toLatin1();
        escribirArchivo(antes);
        bool ok = true;
        {
            // The limit lasts only for this block, so reading the file and listing the folder
            // afterwards are not held to it.
            LimiteArchivo limite(256);
            LIMITE_PUESTO(limite);
            ok = EscribirRegistro(RaizRegistro::UsuarioActual, kInternacional, QStringLiteral("sDate"),
                                  QStringLiteral("-"));
        }
        QVERIFY(!ok);
        QFile f(archivo());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file still holds exactly the seeded bytes: the failed write changed nothing in
        // place.
        QCOMPARE(f.readAll(), antes);
        // With hidden files included, registro.reg is still the only file, so no partial or
        // temporary copy is left behind.
        QCOMPARE(QDir(QFileInfo(archivo()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("registro.reg")});
    }

    void escrituraImposible()
    {
#ifdef Q_OS_WIN
        QSKIP("the store is the registry, which a test cannot close to its own user");
#endif
        // The store's folder is a file: nothing can be written, and it says so.
        const QString bloqueo = m_dir.filePath(QStringLiteral("bloqueo"));
        QFile f(bloqueo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // TARVIXWMS_REGISTRY_FILE is pointed at a path whose parent is a plain file, so no folder
        // can ever be created for it.
        qputenv("TARVIXWMS_REGISTRY_FILE", (bloqueo + QStringLiteral("/registro.reg")).toLocal8Bit());
        QVERIFY(!EscribirRegistro(RaizRegistro::UsuarioActual, kInternacional, QStringLiteral("a"), QStringLiteral("b")));
        // Reading from that path also gives an invalid QVariant rather than a value.
        QVERIFY(!LeerRegistro(RaizRegistro::UsuarioActual, kInternacional, QStringLiteral("a")).isValid());
    }

    // SiNulo swaps in the default only for invalid or null QVariants; zero, empty text and other
    // values pass through unchanged.
    void siNulo_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QVariant>("defecto");
        QTest::addColumn<QVariant>("esperado");
        QTest::newRow("invalido") << QVariant() << QVariant(0) << QVariant(0);
        // A typed QVariant holding a default-constructed QString is null and takes the default,
        // whereas the empty literal in the row below is not null and stays.
        QTest::newRow("nulo de texto") << QVariant(QMetaType::fromType<QString>()) << QVariant(0) << QVariant(0);
        QTest::newRow("nulo de entero") << QVariant(QMetaType::fromType<int>()) << QVariant(7) << QVariant(7);
        QTest::newRow("cero se queda") << QVariant(0) << QVariant(5) << QVariant(0);
        QTest::newRow("texto vacio se queda") << QVariant(QStringLiteral("")) << QVariant(QStringLiteral("x"))
                                              << QVariant(QStringLiteral(""));
        QTest::newRow("numero se queda") << QVariant(23) << QVariant(0) << QVariant(23);
    }
    void siNulo()
    {
        QFETCH(QVariant, valor);
        QFETCH(QVariant, defecto);
        QFETCH(QVariant, esperado);
        const QVariant r = SiNulo(valor, defecto);
        // The type is compared as well, so a result with the right value but a different type
        // fails.
        QCOMPARE(r.typeId(), esperado.typeId());
        QCOMPARE(r, esperado);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since none of them needs widgets.
QTEST_GUILESS_MAIN(TstRegistro)
#include "tst_registro.moc"
