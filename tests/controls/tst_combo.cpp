#include "support/Prueba.h"

#include "controls/LlenarCombo.h"
#include "controls/TDBCombo.h"
#include "data/ErrorBd.h"
#include "data/Funciones.h"

#include <QSignalSpy>
#include <QtTest>

// The multi-column drop-down and LlenarCombo against the embedded database.
class TstCombo : public QObject
{
    Q_OBJECT
private slots:
    void agregar_data()
    {
        QTest::addColumn<QString>("fila");
        QTest::addColumn<QStringList>("columnas");
        QTest::newRow("texto y codigo") << "ALMACEN GENERAL;G" << QStringList{QStringLiteral("ALMACEN GENERAL"), QStringLiteral("G")};
        QTest::newRow("solo texto") << "Uno" << QStringList{QStringLiteral("Uno"), QStringLiteral("")};
        QTest::newRow("codigo vacio") << "Uno;" << QStringList{QStringLiteral("Uno"), QStringLiteral("")};
        QTest::newRow("texto vacio") << ";7" << QStringList{QStringLiteral(""), QStringLiteral("7")};
        QTest::newRow("tres columnas") << "a;b;c" << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("blancos se quedan") << " a ; 1 " << QStringList{QStringLiteral(" a "), QStringLiteral(" 1 ")};
    }
    void agregar()
    {
        QFETCH(QString, fila);
        QFETCH(QStringList, columnas);
        TDBCombo combo;
        combo.AddItem(fila);
        QCOMPARE(combo.filas(), 1);
        for (int c = 0; c < columnas.size(); ++c)
            QCOMPARE(combo.columna(0, c), columnas.at(c));
        // Adding never selects a row.
        QCOMPARE(combo.posicion(), -1);
        QCOMPARE(combo.texto(), QString());
        QCOMPARE(combo.currentText(), QString());
    }

    void seisColumnas()
    {
        // The login's profile list: each value in its own column, ";" included.
        TDBCombo combo;
        const QStringList perfil{QStringLiteral("Norte; Sur"), QStringLiteral("srv;1"), QStringLiteral("TarvixOne"), QStringLiteral("http://a;b"), QString(), QStringLiteral("1")};
        combo.agregarFila(perfil);
        combo.agregarFila({QStringLiteral("Centro"), QStringLiteral("srv2"), QStringLiteral("TarvixOne"), QString(), QString(), QStringLiteral("0")});
        for (int c = 1; c <= 5; ++c)
            combo.setColumnaOculta(c, true);
        QCOMPARE(combo.filas(), 2);
        for (int c = 0; c < 6; ++c)
            QCOMPARE(combo.columna(0, c), perfil.at(c));
        combo.setPosicion(0);
        QCOMPARE(combo.texto(), QStringLiteral("Norte; Sur"));
        QCOMPARE(combo.columna(5), QStringLiteral("1"));
        QCOMPARE(combo.columna(6), QString());
        QVERIFY(combo.columnaOculta(1) && combo.columnaOculta(5) && !combo.columnaOculta(0));
        combo.setColumnaOculta(3, false);
        QVERIFY(!combo.columnaOculta(3));
    }

    void posicion_data()
    {
        QTest::addColumn<int>("fila");
        QTest::addColumn<int>("esperada");
        QTest::addColumn<QString>("texto");
        QTest::newRow("primera") << 0 << 0 << "Uno";
        QTest::newRow("ultima") << 2 << 2 << "Tres";
        QTest::newRow("fuera por arriba") << 3 << -1 << "";
        QTest::newRow("ninguna") << -1 << -1 << "";
    }
    void posicion()
    {
        QFETCH(int, fila);
        QFETCH(int, esperada);
        QFETCH(QString, texto);
        TDBCombo combo;
        for (const char *f : {"Uno;1", "Dos;2", "Tres;3"})
            combo.AddItem(QString::fromLatin1(f));
        combo.Tag = QStringLiteral("X");
        QSignalSpy elegida(&combo, &TDBCombo::filaElegida);
        combo.setPosicion(1);
        combo.setPosicion(fila);
        QCOMPARE(combo.posicion(), esperada);
        QCOMPARE(combo.texto(), texto);
        // Positioning by program is not a pick: Tag stays.
        QCOMPARE(combo.Tag, QStringLiteral("X"));
        QCOMPARE(elegida.size(), 0);
    }

    void eleccionDelUsuario_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("tag");
        QTest::newRow("flecha abajo") << "v" << 0 << "G";
        QTest::newRow("dos abajo") << "vv" << 1 << "B";
        QTest::newRow("letra busca") << "(" << 0 << "G";
    }
    void eleccionDelUsuario()
    {
        QFETCH(QString, teclas);
        QFETCH(int, fila);
        QFETCH(QString, tag);
        QWidget ventana;
        auto *combo = new TDBCombo(&ventana);
        combo->AddItem(QStringLiteral("(G) - ALMACEN GENERAL;G"));
        combo->AddItem(QStringLiteral("(B) - BODEGA;B"));
        combo->AddItem(QStringLiteral("(T) - TRANSITO;T"));
        QSignalSpy elegida(combo, &TDBCombo::filaElegida);
        ventana.show();
        ventana.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        combo->setFocus();
        for (QChar t : teclas) {
            if (t == QLatin1Char('v'))
                QTest::keyClick(combo, Qt::Key_Down);
            else
                QTest::keyClick(combo, char(t.unicode()));
        }
        QCOMPARE(combo->posicion(), fila);
        QCOMPARE(combo->Tag, tag);
        QVERIFY(!elegida.isEmpty());
        QCOMPARE(elegida.last().at(0).toInt(), fila);
        QVERIFY(!combo->isEditable());
        QCOMPARE(combo->texto(), combo->columna(fila, 0));
    }

    void limpiar()
    {
        TDBCombo combo;
        combo.AddItem(QStringLiteral("Uno;1"));
        combo.setPosicion(0);
        combo.Tag = QStringLiteral("1");
        combo.limpiar();
        QCOMPARE(combo.filas(), 0);
        QCOMPARE(combo.posicion(), -1);
        QCOMPARE(combo.texto(), QString());
        QCOMPARE(combo.Tag, QString());
        combo.AddItem(QStringLiteral("Dos;2"));
        QCOMPARE(combo.posicion(), -1);
    }

    void textoMostrado()
    {
        TDBCombo combo;
        combo.AddItem(QStringLiteral("(G) - ALMACEN GENERAL;G"));
        combo.AddItem(QStringLiteral("(B) - BODEGA;B"));
        combo.setTexto(QStringLiteral("(B) - BODEGA"));
        QCOMPARE(combo.posicion(), 1);
        // A text that names no row is shown as it is, with no row.
        combo.setTexto(QStringLiteral("(X) - OTRO"));
        QCOMPARE(combo.posicion(), -1);
        QCOMPARE(combo.texto(), QStringLiteral("(X) - OTRO"));
        combo.limpiar();
        QCOMPARE(combo.texto(), QString());
    }

    void llenarCombo()
    {
        EntornoPrueba env;
        env.sql(QStringLiteral("INSERT INTO MenuGrupos (IdModulo, IdMenu, Nombre, Orden) VALUES ('VJ', 'PC', 'Uno;Dos', 999)"));
        const QString esperado = env.valorSql(QStringLiteral(
            "SELECT group_concat(Nombre || '|' || IdMenu, char(10)) FROM "
            "(SELECT Nombre, IdMenu FROM MenuGrupos WHERE IdModulo = 'VJ' ORDER BY Orden, IdMenu)"));
        QVERIFY(!esperado.isEmpty());
        TDBCombo combo;
        combo.AddItem(QStringLiteral("viejo;0"));
        combo.setPosicion(0);
        combo.Tag = QStringLiteral("0");
        const QString sentencia = QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'");
        LlenarCombo(&combo, QStringLiteral("Nombre"), QStringLiteral("IdMenu"), sentencia);
        QCOMPARE(env.sentencias(), QStringList{sentencia});
        QStringList filas;
        for (int f = 0; f < combo.filas(); ++f)
            filas << combo.columna(f, 0) + QLatin1Char('|') + combo.columna(f, 1);
        QCOMPARE(filas.join(QLatin1Char('\n')), esperado);
        QCOMPARE(filas.last(), QStringLiteral("Uno;Dos|PC"));
        QCOMPARE(combo.posicion(), -1);
        QCOMPARE(combo.texto(), QString());
        QCOMPARE(combo.Tag, QString());
        QVERIFY(combo.columnaOculta(1));
        QVERIFY(!ConexionActiva);
    }

    void llenarComboVacio()
    {
        EntornoPrueba env;
        TDBCombo combo;
        combo.AddItem(QStringLiteral("viejo;0"));
        LlenarCombo(&combo, QStringLiteral("Nombre"), QStringLiteral("IdMenu"),
                    QStringLiteral("Exec orvGetMenu @Opcion = 'C', @Consulta = 'no hay tal cosa', @IdModulo = 'VJ'"));
        QCOMPARE(combo.filas(), 0);
        QCOMPARE(combo.texto(), QString());
        QVERIFY(!ConexionActiva);
    }

    void llenarComboConError_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QString>("columnaTexto");
        QTest::newRow("procedimiento desconocido") << "Exec orvNoExiste @Opcion='01'" << "Nombre";
        QTest::newRow("columna inexistente") << "Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'" << "Descripcion";
    }
    void llenarComboConError()
    {
        QFETCH(QString, sentencia);
        QFETCH(QString, columnaTexto);
        EntornoPrueba env;
        TDBCombo combo;
        combo.AddItem(QStringLiteral("viejo;0"));
        QVERIFY_THROWS_EXCEPTION(ErrorBd, LlenarCombo(&combo, columnaTexto, QStringLiteral("IdMenu"), sentencia));
        QVERIFY(!ConexionActiva);
        QVERIFY(combo.filas() <= 0 || combo.columna(0, 0) != QStringLiteral("viejo"));
    }
};

QTEST_MAIN(TstCombo)
#include "tst_combo.moc"
