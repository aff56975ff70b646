#include "controls/BarraHerramientas.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

// The keyed toolbar: dispatch by key, hidden and unknown keys, pictures.
class TstBarra : public QObject
{
    Q_OBJECT

    static void llenar(BarraHerramientas &b)
    {
        b.agregarBoton(QStringLiteral("N"), QStringLiteral("Nueva"), QStringLiteral("Agregar Conexion"), QStringLiteral("nuevo"));
        b.agregarBoton(QStringLiteral("M"), QStringLiteral("Modificar"), QStringLiteral("Modificar Conexion"), QStringLiteral("modificar"));
        b.agregarBoton(QStringLiteral("E"), QStringLiteral("Eliminar"), QStringLiteral("Eliminar Conexion"), QStringLiteral("eliminar"));
        b.agregarBoton(QStringLiteral("S"), QStringLiteral("Regresar"), QString(), QStringLiteral("salir"));
    }

private slots:
    void pulsar_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("oculta");
        QTest::addColumn<QString>("deshabilitada");
        QTest::addColumn<QStringList>("emitidas");
        QTest::newRow("nueva") << "N" << "" << "" << QStringList{QStringLiteral("N")};
        QTest::newRow("salir") << "S" << "" << "" << QStringList{QStringLiteral("S")};
        QTest::newRow("oculta no hace nada") << "E" << "E" << "" << QStringList{};
        QTest::newRow("otra oculta no estorba") << "M" << "E" << "" << QStringList{QStringLiteral("M")};
        QTest::newRow("deshabilitada no hace nada") << "M" << "" << "M" << QStringList{};
        QTest::newRow("desconocida no hace nada") << "X" << "" << "" << QStringList{};
        QTest::newRow("minuscula es otra clave") << "n" << "" << "" << QStringList{};
        QTest::newRow("vacia") << "" << "" << "" << QStringList{};
    }
    void pulsar()
    {
        QFETCH(QString, clave);
        QFETCH(QString, oculta);
        QFETCH(QString, deshabilitada);
        QFETCH(QStringList, emitidas);
        BarraHerramientas b;
        llenar(b);
        if (!oculta.isEmpty())
            b.setBotonVisible(oculta, false);
        if (!deshabilitada.isEmpty())
            b.boton(deshabilitada)->setEnabled(false);
        QStringList vistas;
        connect(&b, &BarraHerramientas::botonPulsado, &b, [&](const QString &k) { vistas << k; });
        b.pulsar(clave);
        QCOMPARE(vistas, emitidas);
    }

    void clic()
    {
        QWidget ventana;
        auto *b = new BarraHerramientas(&ventana);
        b->setObjectName(QStringLiteral("Toolbar1"));
        llenar(*b);
        ventana.show();
        QSignalSpy pulsado(b, &BarraHerramientas::botonPulsado);
        for (const QString &k : b->claves()) {
            auto *boton = qobject_cast<QToolButton *>(b->widgetForAction(b->boton(k)));
            QVERIFY(boton);
            QTest::mouseClick(boton, Qt::LeftButton);
        }
        QCOMPARE(pulsado.size(), 4);
        QCOMPARE(pulsado.at(0).at(0).toString(), QStringLiteral("N"));
        QCOMPARE(pulsado.at(3).at(0).toString(), QStringLiteral("S"));
    }

    // By keyboard: Alt and the key's letter presses the button from any
    // control of its window, and the tooltip the user sees says which key;
    // a disabled or hidden button takes no key, and a disabled one's
    // tooltip only says why.
    void teclas_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("oculta");
        QTest::addColumn<QString>("deshabilitada");
        QTest::addColumn<QStringList>("emitidas");
        QTest::newRow("Alt+N") << int(Qt::Key_N) << "" << "" << QStringList{QStringLiteral("N")};
        QTest::newRow("Alt+S") << int(Qt::Key_S) << "" << "" << QStringList{QStringLiteral("S")};
        QTest::newRow("Alt+M deshabilitada") << int(Qt::Key_M) << "" << "M" << QStringList{};
        QTest::newRow("Alt+E oculta") << int(Qt::Key_E) << "E" << "" << QStringList{};
        QTest::newRow("Alt+X sin boton") << int(Qt::Key_X) << "" << "" << QStringList{};
    }
    void teclas()
    {
        QFETCH(int, tecla);
        QFETCH(QString, oculta);
        QFETCH(QString, deshabilitada);
        QFETCH(QStringList, emitidas);
        QWidget ventana;
        auto *b = new BarraHerramientas(&ventana);
        llenar(*b);
        auto *caja = new QLineEdit(&ventana);
        caja->move(0, 80);
        if (!oculta.isEmpty())
            b->setBotonVisible(oculta, false);
        if (!deshabilitada.isEmpty())
            b->boton(deshabilitada)->setEnabled(false);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        caja->setFocus();
        QStringList vistas;
        connect(b, &BarraHerramientas::botonPulsado, b, [&](const QString &k) { vistas << k; });
        QTest::keyClick(caja, static_cast<Qt::Key>(tecla), Qt::AltModifier);
        QCOMPARE(vistas, emitidas);
        if (!emitidas.isEmpty())
            QCOMPARE(caja->text(), QString()); // the key went to the button, not into the box

        // the tooltip shown over each button
        for (const QString &k : b->claves()) {
            auto *boton = qobject_cast<QToolButton *>(b->widgetForAction(b->boton(k)));
            if (!boton->isVisible())
                continue;
            QHelpEvent ayuda(QEvent::ToolTip, QPoint(2, 2), boton->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(boton, &ayuda);
            const QString esperado = b->boton(k)->toolTip()
                                     + (k == deshabilitada ? QString() : QStringLiteral(" (Alt+") + k + u')');
            QCOMPARE(QToolTip::text(), esperado);
            QToolTip::hideText();
        }
    }

    void botones()
    {
        BarraHerramientas b;
        llenar(b);
        QCOMPARE(b.claves(), (QStringList{QStringLiteral("N"), QStringLiteral("M"), QStringLiteral("E"), QStringLiteral("S")}));
        QCOMPARE(b.boton(QStringLiteral("N"))->text(), QStringLiteral("Nueva"));
        QCOMPARE(b.boton(QStringLiteral("N"))->toolTip(), QStringLiteral("Agregar Conexion"));
        QCOMPARE(b.boton(QStringLiteral("S"))->toolTip(), QStringLiteral("Regresar"));
        QCOMPARE(b.boton(QStringLiteral("X")), nullptr);
        QCOMPARE(b.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        b.setBotonVisible(QStringLiteral("E"), false);
        QVERIFY(!b.botonVisible(QStringLiteral("E")));
        QVERIFY(b.botonVisible(QStringLiteral("N")));
        QVERIFY(!b.botonVisible(QStringLiteral("X")));
        b.setBotonVisible(QStringLiteral("X"), false); // unknown: nothing happens
        b.setBotonVisible(QStringLiteral("E"), true);
        QVERIFY(b.botonVisible(QStringLiteral("E")));
        // A key added twice stays one button.
        b.agregarBoton(QStringLiteral("N"), QStringLiteral("Nuevo"));
        QCOMPARE(b.claves().size(), 4);
        QCOMPARE(b.boton(QStringLiteral("N"))->text(), QStringLiteral("Nuevo"));
    }

    void iconos_data()
    {
        QTest::addColumn<QString>("nombre");
        for (const char *n : {"nuevo", "modificar", "eliminar", "subir", "bajar", "salir", "buscar", "bodegas",
                              "infraestructura", "ubicaciones", "operarios", "administradores", "asignar",
                              "inicializar", "grabar"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void iconos()
    {
        QFETCH(QString, nombre);
        BarraHerramientas b;
        QAction *a = b.agregarBoton(QStringLiteral("K"), nombre, QString(), nombre);
        QVERIFY(!a->icon().isNull());
        const QImage imagen = a->icon().pixmap(32, 32).toImage();
        QVERIFY(!imagen.isNull());
        // Not an empty picture: some pixels are drawn.
        int pintados = 0;
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                pintados += qAlpha(imagen.pixel(x, y)) > 0 ? 1 : 0;
        QVERIFY(pintados > 32);
    }

    void iconoDesconocido()
    {
        BarraHerramientas b;
        QVERIFY(b.agregarBoton(QStringLiteral("K"), QStringLiteral("K"), QString(), QStringLiteral("no-existe"))->icon().isNull());
        QVERIFY(b.agregarBoton(QStringLiteral("L"), QStringLiteral("L"))->icon().isNull());
    }
};

QTEST_MAIN(TstBarra)
#include "tst_barra.moc"
