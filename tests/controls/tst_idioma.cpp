// Qt's own texts in Spanish: where the translation comes from, and what the
// user reads on a question box, a file dialog and a text box's context menu.
#include "support/Prueba.h"

#include "controls/Idioma.h"
#include "controls/Mensajes.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// A text as the user reads it: without the mnemonic mark and the shortcut.
QString leido(QString t)
{
    // Keeps only the part before the first tab, where a menu text carries its shortcut; a text
    // with no tab is kept whole. For example "&Deshacer\tCtrl+Z" becomes "&Deshacer" here and
    // "Deshacer" after the next line.
    t = t.section(QLatin1Char('\t'), 0, 0);
    // Removes every ampersand, so a doubled "&&" would vanish too; none of the compared Spanish
    // texts contain one.
    t.remove(QLatin1Char('&'));
    return t;
}

// The texts are sorted so the comparison does not depend on the order in which the style lays out
// the buttons. Because of this, the expected lists in the data rows are written in sorted
// code-point order, for example "No" before "Sí".
QStringList textosBotones(const QList<QAbstractButton *> &botones)
{
    QStringList r;
    for (QAbstractButton *b : botones)
        r << leido(b->text());
    r.sort();
    return r;
}

} // namespace

class TstIdioma : public QObject
{
    Q_OBJECT
private slots:
    void origen_data();
    void origen();
    void cajaDePregunta_data();
    void cajaDePregunta();
    void letrasAlt_data();
    void letrasAlt();
    void dialogoDeArchivo();
    void menuDeCaja();
};

// The program's folder comes first, Qt's translations folder second.
void TstIdioma::origen_data()
{
    // Each row decides whether a copy of Qt's Spanish catalogue is placed in the test's folder
    // before loading, so both sources get exercised.
    QTest::addColumn<bool>("enLaCarpeta");
    QTest::newRow("beside the program") << true;
    QTest::newRow("Qt's translations folder") << false;
}

void TstIdioma::origen()
{
    QFETCH(bool, enLaCarpeta);
    EntornoPrueba env;
    const QString deQt = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm");
    // Fails with a readable reason instead of a misleading path comparison when the system package
    // with Qt's Spanish catalogue is absent.
    QVERIFY2(QFile::exists(deQt), "qt6-translations-l10n is not installed");
    const QString propio = env.carpeta() + QStringLiteral("/qtbase_es.qm");
    if (enLaCarpeta)
        QVERIFY(QFile::copy(deQt, propio));
    const QString cargado = CargarTraduccionesQt();
    // Canonical paths are compared so that symbolic links or different spellings of the same
    // folder do not make one file look like two.
    QCOMPARE(QFileInfo(cargado).canonicalFilePath(), QFileInfo(enLaCarpeta ? propio : deQt).canonicalFilePath());
    // A sample lookup in Qt's own context shows that the translator is installed, not merely that
    // the file was found.
    QCOMPARE(leido(QCoreApplication::translate("QPlatformTheme", "Cancel")), QStringLiteral("Cancelar"));
}

void TstIdioma::cajaDePregunta_data()
{
    QTest::addColumn<int>("botones");
    QTest::addColumn<QStringList>("textos");
    QTest::newRow("Si / No") << int(Mensajes::Botones::SiNo) << QStringList{QStringLiteral("No"), QStringLiteral("Sí")};
    QTest::newRow("Aceptar") << int(Mensajes::Botones::Aceptar) << QStringList{QStringLiteral("Aceptar")};
    QTest::newRow("Aceptar / Cancelar") << int(Mensajes::Botones::AceptarCancelar)
                                        << QStringList{QStringLiteral("Aceptar"), QStringLiteral("Cancelar")};
}

// The buttons of the message service's boxes, with and without Qt's translation.
void TstIdioma::cajaDePregunta()
{
    QFETCH(int, botones);
    QFETCH(QStringList, textos);
    EntornoPrueba env;
    // The catalogue is loaded before the box is built, because the details button added below
    // takes its text from Qt's translation.
    CargarTraduccionesQt();
    const Mensajes::Caja caja{QStringLiteral("¿Desea continuar?"), QStringLiteral("Inicializar?"),
                              Mensajes::Icono::Pregunta, static_cast<Mensajes::Botones>(botones),
                              Mensajes::Respuesta::Aceptar};
    const std::unique_ptr<QMessageBox> box = Mensajes::crearCaja(caja);
    QCOMPARE(textosBotones(box->buttons()), textos);
    QCOMPARE(box->windowTitle(), QStringLiteral("Inicializar?"));
    // A box's own extras (details) come from Qt's translation.
    box->setDetailedText(QStringLiteral("x"));
    QStringList extras;
    for (QAbstractButton *b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::ActionRole)
            extras << leido(b->text());
    QCOMPARE(extras, QStringList{QStringLiteral("Mostrar los detalles...")});
}

// Each button of a box answers to its Alt letter, by keyboard alone.
void TstIdioma::letrasAlt_data()
{
    QTest::addColumn<int>("botones");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("respuesta");
    // Each row pairs a button set with the Alt letter to press and the standard button it must
    // click; every letter is the initial of a Spanish caption.
    QTest::newRow("Alt+S Sí") << int(Mensajes::Botones::SiNo) << int(Qt::Key_S) << int(QMessageBox::Yes);
    QTest::newRow("Alt+N No") << int(Mensajes::Botones::SiNo) << int(Qt::Key_N) << int(QMessageBox::No);
    QTest::newRow("Alt+A Aceptar") << int(Mensajes::Botones::AceptarCancelar) << int(Qt::Key_A) << int(QMessageBox::Ok);
    QTest::newRow("Alt+C Cancelar") << int(Mensajes::Botones::AceptarCancelar) << int(Qt::Key_C)
                                    << int(QMessageBox::Cancel);
}

void TstIdioma::letrasAlt()
{
    QFETCH(int, botones);
    QFETCH(int, tecla);
    QFETCH(int, respuesta);
    EntornoPrueba env;
    const Mensajes::Caja caja{QStringLiteral("¿Desea continuar?"), QStringLiteral("Inicializar?"),
                              Mensajes::Icono::Pregunta, static_cast<Mensajes::Botones>(botones),
                              Mensajes::Respuesta::No};
    const std::unique_ptr<QMessageBox> box = Mensajes::crearCaja(caja);
    box->show();
    // Key events only reach an active window, so the test waits for activation before pressing the
    // key.
    QVERIFY(QTest::qWaitForWindowActive(box.get()));
    QTest::keyClick(box.get(), static_cast<Qt::Key>(tecla), Qt::AltModifier);
    // QTRY_VERIFY polls because the click is not registered within keyClick itself.
    QTRY_VERIFY(box->clickedButton()); // a button's letter clicks it as the mouse does, drawn pressed a moment
    // standardButton maps the clicked button back to its QMessageBox enum, which is compared as an
    // int like the data column.
    QCOMPARE(int(box->standardButton(box->clickedButton())), respuesta);
}

// The file dialog of the exports (Qt's own, not the system's).
void TstIdioma::dialogoDeArchivo()
{
    EntornoPrueba env;
    QVERIFY(!CargarTraduccionesQt().isEmpty());
    QFileDialog d(nullptr, QStringLiteral("Exportar a CSV"), env.carpeta(), QStringLiteral("CSV (*.csv)"));
    // Forces Qt's widget-based dialog, whose child widgets can be found by name and whose texts
    // come from Qt's catalogue.
    d.setOption(QFileDialog::DontUseNativeDialog);
    // The save mode makes the accept button read "Guardar" instead of an open caption.
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // "buttonBox" and the label names below are the object names that Qt gives the widgets of its
    // non-native file dialog.
    auto *cajaBotones = d.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QVERIFY(cajaBotones);
    QCOMPARE(textosBotones(cajaBotones->buttons()), (QStringList{QStringLiteral("Cancelar"), QStringLiteral("Guardar")}));
    QStringList etiquetas;
    for (const char *n : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        etiquetas << leido(d.findChild<QLabel *>(QLatin1String(n))->text());
    QCOMPARE(etiquetas, (QStringList{QStringLiteral("Ver en:"), QStringLiteral("Nombre de fichero:"),
                                     QStringLiteral("Ficheros de tipo:")}));
    // The dialog is closed before it is destroyed at the end of the scope.
    d.reject();
}

void TstIdioma::menuDeCaja()
{
    EntornoPrueba env;
    QVERIFY(!CargarTraduccionesQt().isEmpty());
    QLineEdit caja(QStringLiteral("texto"));
    // createStandardContextMenu hands over a new menu that the caller must delete, hence the
    // unique_ptr.
    const std::unique_ptr<QMenu> menu(caja.createStandardContextMenu());
    QStringList textos;
    // Separators are skipped, and the expected list keeps the menu's own order, which is not
    // sorted.
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            textos << leido(a->text());
    QCOMPARE(textos, (QStringList{QStringLiteral("Deshacer"), QStringLiteral("Rehacer"), QStringLiteral("Cortar"),
                                  QStringLiteral("Copiar"), QStringLiteral("Pegar"), QStringLiteral("Borrar"),
                                  QStringLiteral("Seleccionar todo")}));
}

// Creates the application object and runs every private slot, with each _data slot feeding rows to
// the test of the same name.
QTEST_MAIN(TstIdioma)
#include "tst_idioma.moc"
