// The one writer of every file the program writes: whole or not at all,
// the older file kept on any failure, nothing left behind, the reason in
// Spanish.
#include "data/ArchivoSeguro.h"
#include "data/RutaNativa.h"

#include "support/LimiteArchivo.h"
#include "support/Superusuario.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#ifndef Q_OS_WIN
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

const QString DiscoLleno = QStringLiteral("no se pudo escribir el archivo (¿disco lleno?)");

QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribirCrudo(const QString &ruta, const QByteArray &b)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

QStringList contenido(const QString &carpeta)
{
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TstArchivoSeguro : public QObject
{
    Q_OBJECT

private slots:
    void escribeYReemplaza()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("lista.csv"));
        escribirCrudo(ruta, "anterior");
#ifndef Q_OS_WIN
        ::chmod(QFile::encodeName(ruta).constData(), 0640);
#endif
        ArchivoSeguro a(ruta);
        QVERIFY(a.abrir());
        QVERIFY(QFileInfo(a.rutaTemporal()).fileName().startsWith(QLatin1String(".escribiendo-")));
        QCOMPARE(a.write("nuevo "), 6);
        QCOMPARE(a.write(QByteArray(100000, 'x')), 100000);
        QCOMPARE(leer(ruta), QByteArray("anterior")); // nothing shows before the end
        QVERIFY(a.confirmar());
        QVERIFY(a.error().isEmpty());
        QCOMPARE(leer(ruta), QByteArray("nuevo ") + QByteArray(100000, 'x'));
        QCOMPARE(contenido(dir.path()), QStringList{QStringLiteral("lista.csv")});
#ifndef Q_OS_WIN // (a Windows file takes its folder's access list)
        struct stat s;
        QCOMPARE(::stat(QFile::encodeName(ruta).constData(), &s), 0);
        QCOMPARE(int(s.st_mode & 07777), 0640); // the older file's permissions
#endif
    }

    // A disk that fills up (here: the file-size limit of the process) in
    // the first write, in the middle, or exactly at the end.
    void discoLleno_data()
    {
        QTest::addColumn<int>("limite");
        QTest::addColumn<int>("trozos"); // writes of 4 KB
        QTest::newRow("en la primera escritura") << 1 << 1;
        QTest::newRow("a mitad") << 64 * 1024 << 50;
        QTest::newRow("en la ultima") << 49 * 4096 + 10 << 50;
    }
    void discoLleno()
    {
        QFETCH(int, limite);
        QFETCH(int, trozos);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("previo.csv"));
        escribirCrudo(ruta, QByteArray(300000, 'a')); // larger than the limit: it stays whole
        ArchivoSeguro a(ruta);
        QVERIFY(a.abrir());
        {
            LimiteArchivo limite_(static_cast<quint64>(limite));
            LIMITE_PUESTO(limite_);
            for (int i = 0; i < trozos; ++i)
                a.write(QByteArray(4096, 'b'));
            QVERIFY(!a.confirmar());
        }
        QCOMPARE(a.error(), DiscoLleno);
        QCOMPARE(leer(ruta), QByteArray(300000, 'a'));
        QCOMPARE(contenido(dir.path()), QStringList{QStringLiteral("previo.csv")});
        QVERIFY(!a.confirmar()); // a failed file stays failed
    }

    void noSePuedeCrear_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("carpeta inexistente") << QStringLiteral("no/existe/a.csv") << QStringLiteral("la carpeta no existe");
        QTest::newRow("una carpeta de ese nombre") << QStringLiteral("carpeta") << QStringLiteral("ya hay una carpeta con ese nombre");
        QTest::newRow("sin permiso") << QStringLiteral("cerrada/a.csv")
                                     << QStringLiteral("no tiene permiso para escribir en esa carpeta");
    }
    void noSePuedeCrear()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, mensaje);
#ifdef Q_OS_WIN
        if (nombre.startsWith(u"cerrada"))
            QSKIP("a folder's permissions are access lists Qt does not change");
#endif
        if (nombre.startsWith(u"cerrada") && esSuperusuario())
            QSKIP("permissions do not bind the superuser");
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("carpeta")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cerrada")));
        QFile::setPermissions(dir.filePath(QStringLiteral("cerrada")), QFile::ReadOwner | QFile::ExeOwner);
        ArchivoSeguro a(dir.filePath(nombre));
        const bool abierto = a.abrir();
        QFile::setPermissions(dir.filePath(QStringLiteral("cerrada")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!abierto);
        QCOMPARE(a.error(), mensaje);
        QVERIFY(!a.confirmar());
        QCOMPARE(a.error(), mensaje);
        QVERIFY(QDir(dir.filePath(QStringLiteral("carpeta"))).isEmpty());
        QVERIFY(QDir(dir.filePath(QStringLiteral("cerrada"))).isEmpty());
    }

    // Dropped unconfirmed (a cancel, an exception): no trace.
    void descartadoNoDejaNada()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("etiquetas.pdf"));
        {
            ArchivoSeguro a(ruta);
            QVERIFY(a.abrir());
            a.write("%PDF-1.4");
        }
        QCOMPARE(contenido(dir.path()), QStringList());
    }

    // A writer that writes to a path of its own (the Excel library) gets a
    // free name beside the temporary file that nothing holds open, under a
    // folder named in any letters; what it left there takes the place, or,
    // when it failed or left nothing, nothing changes and nothing is left.
    void otroEscritor_data()
    {
        QTest::addColumn<bool>("anterior");  // an older file of that name
        QTest::addColumn<QString>("falla");  // the writer's own failure
        QTest::addColumn<bool>("escribe");   // the writer leaves a file
        QTest::addColumn<QString>("error");  // empty: confirmed
        QTest::newRow("nuevo") << false << QString() << true << QString();
        QTest::newRow("sobre uno anterior") << true << QString() << true << QString();
        QTest::newRow("falla el escritor") << true << QStringLiteral("no se pudo escribir el libro") << true
                                           << QStringLiteral("no se pudo escribir el libro");
        QTest::newRow("el escritor no deja nada") << true << QString() << false
                                                  << QStringLiteral("no se pudo escribir el archivo");
    }
    void otroEscritor()
    {
        QFETCH(bool, anterior);
        QFETCH(QString, falla);
        QFETCH(bool, escribe);
        QFETCH(QString, error);
        QTemporaryDir raiz;
        const QString carpeta = raiz.filePath(QStringLiteral("Peña de España"));
        QVERIFY(QDir().mkpath(carpeta));
        const QString ruta = carpeta + QStringLiteral("/Ubicación ñ.xlsx");
        if (anterior)
            escribirCrudo(ruta, "anterior");
        ArchivoSeguro a(ruta);
        QVERIFY(a.rutaEscritor().isEmpty()); // nothing before abrir()
        QVERIFY(a.abrir());
        const QString otro = a.rutaEscritor();
        QCOMPARE(QFileInfo(otro).absolutePath(), QFileInfo(ruta).absolutePath());
        QVERIFY(QFileInfo(otro).fileName().startsWith(QLatin1String(".escribiendo-")));
        QVERIFY(otro != a.rutaTemporal());
        QVERIFY(!QFile::exists(otro));
        if (escribe) {
            // opened only where nobody else holds it: no sharing asked
            QFile f(otro);
            QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::NewOnly), qPrintable(f.errorString()));
            QCOMPARE(f.write("PK libro"), 8);
        }
        if (!falla.isEmpty())
            a.fallar(falla);
        QCOMPARE(a.confirmar(), error.isEmpty());
        QCOMPARE(a.error(), error);
        const QByteArray queda = !error.isEmpty() ? QByteArray("anterior") : QByteArray("PK libro");
        QCOMPARE(leer(ruta), anterior || error.isEmpty() ? queda : QByteArray());
        QCOMPARE(contenido(carpeta), anterior || error.isEmpty() ? QStringList{QStringLiteral("Ubicación ñ.xlsx")}
                                                                 : QStringList());
        QCOMPARE(contenido(raiz.path()), QStringList()); // no file named otherwise beside the folder
    }

    // The wide Win32 file calls get a path past the length Windows takes
    // plainly under the long-path prefix, cleaned, and others as they are
    // with backslashes.
    void rutaWin32_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("nativa");
        const QString largo(250, u'a');
        QTest::newRow("corta") << QStringLiteral("C:/Datos/lista.csv") << QStringLiteral("C:\\Datos\\lista.csv");
        QTest::newRow("corta con puntos") << QStringLiteral("C:/Datos/./x/../lista.csv")
                                          << QStringLiteral("C:\\Datos\\lista.csv");
        QTest::newRow("larga") << QStringLiteral("C:/Datos/") + largo
                               << QStringLiteral("\\\\?\\C:\\Datos\\") + largo;
        QTest::newRow("larga con puntos") << QStringLiteral("C:/Datos/x/../") + largo + QStringLiteral("/./b.csv")
                                          << QStringLiteral("\\\\?\\C:\\Datos\\") + largo + QStringLiteral("\\b.csv");
        QTest::newRow("de red larga") << QStringLiteral("//servidor/compartida/") + largo
                                      << QStringLiteral("\\\\?\\UNC\\servidor\\compartida\\") + largo;
        QTest::newRow("ya con prefijo") << QStringLiteral("\\\\?\\C:\\") + largo
                                        << QStringLiteral("\\\\?\\C:\\") + largo;
        QTest::newRow("relativa larga") << QStringLiteral("Datos/") + largo << QStringLiteral("Datos\\") + largo;
    }
    void rutaWin32()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, nativa);
        QCOMPARE(RutaNativa::win32(ruta), nativa);
    }

    // A copy killed while writing leaves its temporary file; the next file
    // written in that folder removes it, and removes nothing another copy
    // is still writing.
    void abandonadosSeRetiran()
    {
#ifdef Q_OS_WIN
        QSKIP("a copy killed while writing is made with fork(), which Windows lacks");
#else
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("lista.csv"));
        const pid_t hijo = ::fork();
        if (hijo == 0) {
            ArchivoSeguro a(ruta);
            if (a.abrir()) {
                a.write("a medias");
                QFile libro(a.rutaEscritor());
                if (libro.open(QIODevice::WriteOnly))
                    libro.write("libro a medias");
                libro.close();
            }
            ::kill(::getpid(), SIGKILL);
            ::_exit(1);
        }
        QVERIFY(hijo > 0);
        int estado = 0;
        QCOMPARE(::waitpid(hijo, &estado, 0), hijo);
        QVERIFY(WIFSIGNALED(estado));
        const QStringList dejados = contenido(dir.path());
        QCOMPARE(dejados.size(), 2); // its own file and the other writer's
        for (const QString &d : dejados)
            QVERIFY(d.startsWith(QLatin1String(".escribiendo-")));
        // an empty workbook of an earlier build, abandoned two hours ago, and a recent one
        const QString viejo = dir.filePath(QStringLiteral(".exportando-Ab12Cd.xlsx"));
        const QString reciente = dir.filePath(QStringLiteral(".exportando-Ef34Gh.xlsx"));
        escribirCrudo(viejo, QByteArray());
        escribirCrudo(reciente, QByteArray());
        {
            QFile f(viejo);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
        }
        // another copy writing in that folder now
        ArchivoSeguro otro(dir.filePath(QStringLiteral("otro.csv")));
        QVERIFY(otro.abrir());
        {
            QFile f(otro.rutaEscritor());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("del otro");
        }

        ArchivoSeguro a(ruta);
        QVERIFY(a.abrir());
        a.write("nuevo");
        QVERIFY(a.confirmar());
        QVERIFY(otro.confirmar());
        QCOMPARE(leer(dir.filePath(QStringLiteral("otro.csv"))), QByteArray("del otro"));
        QCOMPARE(contenido(dir.path()),
                 (QStringList{QStringLiteral(".exportando-Ef34Gh.xlsx"), QStringLiteral("lista.csv"),
                              QStringLiteral("otro.csv")}));
#endif
    }
};

QTEST_GUILESS_MAIN(TstArchivoSeguro)
#include "tst_archivoseguro.moc"
