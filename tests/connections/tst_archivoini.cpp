#include "connections/ArchivoIni.h"

#include "support/LimiteArchivo.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "support/Superusuario.h"

// The profile-file primitives, checked against the bytes of the file.
class TstArchivoIni : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString ruta() const { return m_dir.filePath(QStringLiteral("Kavo.ini")); }
    void escribirBytes(const QByteArray &b) const
    {
        QFile f(ruta());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    QByteArray bytes() const
    {
        QFile f(ruta());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init() { QFile::remove(ruta()); }

    void leer_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("seccion");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("esperado");
        const QByteArray base = "[GENERAL]\r\nCONEXIONES=2\r\n[CONEXION1]\r\nNOMBRE=Norte\r\nWS1=\r\n";
        QTest::newRow("valor") << base << "GENERAL" << "CONEXIONES" << "2";
        QTest::newRow("seccion minusculas") << base << "general" << "CONEXIONES" << "2";
        QTest::newRow("clave mixta") << base << "Conexion1" << "Nombre" << "Norte";
        QTest::newRow("nombres en el archivo en minusculas")
            << QByteArray("[conexion1]\nnombre=Sur\n") << "CONEXION1" << "NOMBRE" << "Sur";
        QTest::newRow("vacio no es el defecto") << base << "CONEXION1" << "WS1" << "";
        QTest::newRow("clave ausente") << base << "CONEXION1" << "SERVER" << "DEF";
        QTest::newRow("seccion ausente") << base << "CONEXION9" << "NOMBRE" << "DEF";
        QTest::newRow("clave de otra seccion") << base << "CONEXION1" << "CONEXIONES" << "DEF";
        QTest::newRow("blancos alrededor") << QByteArray("[A]\r\n  K  =   uno dos \t\r\n") << "A" << "K" << "uno dos";
        QTest::newRow("blancos en el nombre de seccion") << QByteArray("  [ A ]\r\nK=1\r\n") << "A" << "K" << "1";
        QTest::newRow("igual dentro del valor") << QByteArray("[A]\r\nK=a=b\r\n") << "A" << "K" << "a=b";
        QTest::newRow("comillas quitadas") << QByteArray("[A]\r\nK=\"entre comillas\"\r\n") << "A" << "K" << "entre comillas";
        QTest::newRow("comilla sola queda") << QByteArray("[A]\r\nK=O'Hara\r\n") << "A" << "K" << "O'Hara";
        QTest::newRow("primera de dos iguales") << QByteArray("[A]\r\nK=1\r\nK=2\r\n[A]\r\nK=3\r\n") << "A" << "K" << "1";
        QTest::newRow("acentos windows-1252") << QByteArray("[A]\r\nK=Compa\xF1\xED" "a \x80\r\n") << "A" << "K" << "Compañía €";
        QTest::newRow("saltos LF") << QByteArray("[A]\nK=lf\n") << "A" << "K" << "lf";
        QTest::newRow("sin salto final") << QByteArray("[A]\r\nK=fin") << "A" << "K" << "fin";
        QTest::newRow("linea sin igual") << QByteArray("[A]\r\nK\r\n") << "A" << "K" << "DEF";
        QTest::newRow("utf8 con marca") << QByteArray("\xEF\xBB\xBF[A]\r\nK=Peñas\r\n") << "A" << "K" << "Peñas";
    }
    void leer()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, seccion);
        QFETCH(QString, clave);
        QFETCH(QString, esperado);
        escribirBytes(archivo);
        QCOMPARE(LeerIni(ruta(), seccion, clave, QStringLiteral("DEF")), esperado);
    }

    void leerSinArchivo()
    {
        QCOMPARE(LeerIni(ruta(), QStringLiteral("GENERAL"), QStringLiteral("CONEXIONES"), QStringLiteral("0")),
                 QStringLiteral("0"));
        // The default goes through the same 254-character buffer.
        QCOMPARE(LeerIni(ruta(), QStringLiteral("A"), QStringLiteral("B"), QString(300, QLatin1Char('d'))).size(), 254);
    }

    void largoMaximo_data()
    {
        QTest::addColumn<int>("largo");
        QTest::addColumn<int>("leido");
        QTest::newRow("253") << 253 << 253;
        QTest::newRow("254") << 254 << 254;
        QTest::newRow("255") << 255 << 254;
        QTest::newRow("300") << 300 << 254;
    }
    void largoMaximo()
    {
        QFETCH(int, largo);
        QFETCH(int, leido);
        QString valor;
        for (int i = 0; i < largo; ++i)
            valor.append(QChar(u'a' + i % 26));
        QVERIFY(EscribirIni(ruta(), QStringLiteral("A"), QStringLiteral("K"), valor));
        QCOMPARE(LeerIni(ruta(), QStringLiteral("A"), QStringLiteral("K"), QString()), valor.left(leido));
    }

    // Each case: file before (empty = none), one write, the exact bytes after.
    void escribir_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QString>("seccion");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QByteArray>("despues");
        QTest::newRow("crea el archivo") << QByteArray() << "GENERAL" << "CONEXIONES" << "0"
                                         << QByteArray("[GENERAL]\r\nCONEXIONES=0\r\n");
        QTest::newRow("reemplaza en su lugar")
            << QByteArray("[A]\r\nX=1\r\nK=viejo\r\nY=2\r\n") << "A" << "K" << "nuevo"
            << QByteArray("[A]\r\nX=1\r\nK=nuevo\r\nY=2\r\n");
        QTest::newRow("reemplaza sin importar mayusculas")
            << QByteArray("[conexion1]\r\nnombre = viejo\r\n") << "CONEXION1" << "NOMBRE" << "Norte"
            << QByteArray("[conexion1]\r\nNOMBRE=Norte\r\n");
        QTest::newRow("clave nueva al final de su seccion")
            << QByteArray("[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n") << "A" << "K" << "v"
            << QByteArray("[A]\r\nX=1\r\nK=v\r\n\r\n[B]\r\nY=2\r\n");
        QTest::newRow("seccion nueva al final")
            << QByteArray("[A]\r\nX=1\r\n") << "B" << "K" << "v"
            << QByteArray("[A]\r\nX=1\r\n[B]\r\nK=v\r\n");
        QTest::newRow("archivo sin salto final")
            << QByteArray("[A]\r\nX=1") << "B" << "K" << "v"
            << QByteArray("[A]\r\nX=1\r\n[B]\r\nK=v\r\n");
        QTest::newRow("conserva saltos LF")
            << QByteArray("[A]\nX=1\n") << "A" << "K" << "v"
            << QByteArray("[A]\nX=1\nK=v\n");
        QTest::newRow("CR y LF como blancos")
            << QByteArray() << "A" << "K" << "uno\r\ndos\ntres\rcuatro"
            << QByteArray("[A]\r\nK=uno  dos tres cuatro\r\n");
        QTest::newRow("acentos en windows-1252")
            << QByteArray() << "A" << "K" << "Compañía Ñandú €"
            << QByteArray("[A]\r\nK=Compa\xF1\xED" "a \xD1" "and\xFA \x80\r\n");
        QTest::newRow("sin codigo queda como ?")
            << QByteArray() << "A" << "K" << "a☃b"
            << QByteArray("[A]\r\nK=a?b\r\n");
        QTest::newRow("otras lineas intactas")
            << QByteArray("; comentario \xE9\r\n[A]\r\nraro sin igual\r\nK=1\r\n") << "A" << "K" << "2"
            << QByteArray("; comentario \xE9\r\n[A]\r\nraro sin igual\r\nK=2\r\n");
        QTest::newRow("valor vacio") << QByteArray("[A]\r\nK=1\r\n") << "A" << "K" << ""
                                     << QByteArray("[A]\r\nK=\r\n");
        QTest::newRow("utf8 con marca se conserva")
            << QByteArray("\xEF\xBB\xBF[A]\r\nK=1\r\n") << "A" << "K" << "ñ"
            << QByteArray("\xEF\xBB\xBF[A]\r\nK=\xC3\xB1\r\n");
    }
    void escribir()
    {
        QFETCH(QByteArray, antes);
        QFETCH(QString, seccion);
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        QFETCH(QByteArray, despues);
        if (!antes.isEmpty())
            escribirBytes(antes);
        QString error = QStringLiteral("sin tocar");
        QVERIFY(EscribirIni(ruta(), seccion, clave, valor, &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(bytes(), despues);
    }

    void perfilesCompletos()
    {
        // A catalogue save from nothing: profile sections first, GENERAL last.
        const QStringList claves = {QStringLiteral("NOMBRE"), QStringLiteral("SERVER"), QStringLiteral("DATABASE")};
        for (int k = 1; k <= 2; ++k)
            for (const QString &c : claves)
                QVERIFY(EscribirIni(ruta(), QStringLiteral("CONEXION%1").arg(k), c, c.toLower() + QString::number(k)));
        QVERIFY(EscribirIni(ruta(), QStringLiteral("GENERAL"), QStringLiteral("CONEXIONES"), QStringLiteral("2")));
        QCOMPARE(bytes(), QByteArray("[CONEXION1]\r\nNOMBRE=nombre1\r\nSERVER=server1\r\nDATABASE=database1\r\n"
                                     "[CONEXION2]\r\nNOMBRE=nombre2\r\nSERVER=server2\r\nDATABASE=database2\r\n"
                                     "[GENERAL]\r\nCONEXIONES=2\r\n"));
        QCOMPARE(LeerIni(ruta(), QStringLiteral("conexion2"), QStringLiteral("server"), QString()),
                 QStringLiteral("server2"));
    }

    void nombresInvalidos_data()
    {
        QTest::addColumn<QString>("seccion");
        QTest::addColumn<QString>("clave");
        QTest::newRow("seccion vacia") << "" << "K";
        QTest::newRow("clave vacia") << "A" << " ";
        QTest::newRow("corchete en seccion") << "A]\r\n[B" << "K";
        QTest::newRow("igual en clave") << "A" << "K=1";
        QTest::newRow("salto en clave") << "A" << "K\nX";
    }
    void nombresInvalidos()
    {
        QFETCH(QString, seccion);
        QFETCH(QString, clave);
        escribirBytes("[A]\r\nK=1\r\n");
        QString error;
        QVERIFY(!EscribirIni(ruta(), seccion, clave, QStringLiteral("v"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(bytes(), QByteArray("[A]\r\nK=1\r\n"));
    }

    void variosValores_data()
    {
        // Several values land together or not at all.
        QTest::addColumn<QString>("seccionDelMedio");
        QTest::addColumn<QByteArray>("despues");
        QTest::newRow("todos validos") << "B"
                                       << QByteArray("[A]\r\nK=nuevo\r\n[B]\r\nK=2\r\n[C]\r\nK=3\r\n");
        QTest::newRow("nombre invalido en medio: nada cambia") << "B]" << QByteArray("[A]\r\nK=1\r\n");
    }
    void variosValores()
    {
        QFETCH(QString, seccionDelMedio);
        QFETCH(QByteArray, despues);
        escribirBytes("[A]\r\nK=1\r\n");
        QString error;
        const bool ok = EscribirIni(ruta(), {{QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("nuevo")},
                                             {seccionDelMedio, QStringLiteral("K"), QStringLiteral("2")},
                                             {QStringLiteral("C"), QStringLiteral("K"), QStringLiteral("3")}},
                                    &error);
        QCOMPARE(ok, error.isEmpty());
        QCOMPARE(bytes(), despues);
    }

    void carpetaDeSoloLectura()
    {
#ifdef Q_OS_WIN
        QSKIP("a folder's permissions are access lists Qt does not change");
#endif
        if (esSuperusuario())
            QSKIP("permissions do not bind the superuser");
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("Kavo.ini"));
        {
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[GENERAL]\r\nCONEXIONES=1\r\n");
        }
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QString error;
        const bool ok = EscribirIni(archivo, QStringLiteral("GENERAL"), QStringLiteral("CONEXIONES"),
                                    QStringLiteral("5"), &error);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(LeerIni(archivo, QStringLiteral("GENERAL"), QStringLiteral("CONEXIONES"), QString()),
                 QStringLiteral("1"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Kavo.ini")});
    }

    void archivoDeSoloLectura()
    {
        escribirBytes("[A]\r\nK=1\r\n");
        QFile::setPermissions(ruta(), QFile::ReadOwner);
        QString error;
        const bool ok = EscribirIni(ruta(), QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("2"), &error);
        QFile::setPermissions(ruta(), QFile::ReadOwner | QFile::WriteOwner);
        if (!esSuperusuario()) {
            QVERIFY(!ok);
            QVERIFY(!error.isEmpty());
            QCOMPARE(bytes(), QByteArray("[A]\r\nK=1\r\n"));
        }
    }

    // The disk fills up while the file is written (here: the process's
    // file-size limit): the older file stays whole, the reason in Spanish.
    void discoLleno()
    {
        QByteArray antes = "[GENERAL]\r\nCONEXIONES=40\r\n";
        for (int i = 1; i <= 40; ++i)
            antes += QStringLiteral("[CONEXION%1]\r\nNOMBRE=Empresa %1\r\nSERVER=servidor%1\\PRODUCCION\r\n")
                         .arg(i)
                         .toLatin1();
        escribirBytes(antes);
        QString error;
        bool ok = true;
        {
            LimiteArchivo limite(512);
            LIMITE_PUESTO(limite);
            ok = EscribirIni(ruta(), QStringLiteral("CONEXION41"), QStringLiteral("NOMBRE"), QStringLiteral("Nueva"),
                             &error);
        }
        QVERIFY(!ok);
        QCOMPARE(error, QStringLiteral("No se puede escribir ") + ruta()
                            + QStringLiteral(": no se pudo escribir el archivo (¿disco lleno?)"));
        QCOMPARE(bytes(), antes);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Kavo.ini")});
    }

    void rutaImposible()
    {
        QString error;
        const QString archivo = m_dir.filePath(QStringLiteral("no/existe/Kavo.ini"));
        QVERIFY(!EscribirIni(archivo, QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v"), &error));
        QCOMPARE(error, QStringLiteral("No se puede escribir ") + archivo + QStringLiteral(": la carpeta no existe"));
    }

    // Mutated files: the reader never fails and honours its limits, and a
    // write keeps whatever else the file holds readable.
    void archivosMutados()
    {
        const QByteArray semilla = "[GENERAL]\r\nCONEXIONES=3\r\n[CONEXION1]\r\nNOMBRE=\"Norte\"\r\n"
                                   "SERVER = srv\\x \r\n[conexion2]\nWS1=\xE1\xE9\r\n=\r\n[\r\n]\r\n";
        const QByteArray alfabeto("[]=\r\n \t\"'\x80\xFF\xEF\xBB\xBF\0aK;", 20);
        QRandomGenerator azar(20261212);
        for (int n = 0; n < 400; ++n) {
            QByteArray b = semilla;
            const int cambios = 1 + int(azar.bounded(8));
            for (int c = 0; c < cambios; ++c) {
                const int pos = int(azar.bounded(b.size() + 1));
                const char ch = alfabeto.at(int(azar.bounded(alfabeto.size())));
                switch (azar.bounded(3)) {
                case 0: b.insert(pos, ch); break;
                case 1: if (pos < b.size()) b[pos] = ch; break;
                default: if (pos < b.size()) b.remove(pos, 1 + int(azar.bounded(4)));
                }
            }
            escribirBytes(b);
            for (const char *s : {"GENERAL", "CONEXION1", "conexion2", "", "K"}) {
                const QString v = LeerIni(ruta(), QString::fromLatin1(s), QStringLiteral("NOMBRE"), QStringLiteral("d"));
                QVERIFY(v.size() <= 254);
                QVERIFY(!v.contains(QLatin1Char('\n')));
            }
            QVERIFY(EscribirIni(ruta(), QStringLiteral("PRUEBA"), QStringLiteral("VALOR"), QStringLiteral("x\ny")));
            QCOMPARE(LeerIni(ruta(), QStringLiteral("prueba"), QStringLiteral("valor"), QString()), QStringLiteral("x y"));
        }
    }
};

QTEST_GUILESS_MAIN(TstArchivoIni)
#include "tst_archivoini.moc"
