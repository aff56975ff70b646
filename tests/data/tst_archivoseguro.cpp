// The one writer of every file the program writes: whole or not at all,
// the older file kept on any failure, nothing left behind, the reason in
// Spanish.
#include "data/ArchivoSeguro.h"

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
#endif
#include <unistd.h>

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
        ::chmod(QFile::encodeName(ruta).constData(), 0640);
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
        struct stat s;
        QCOMPARE(::stat(QFile::encodeName(ruta).constData(), &s), 0);
        QCOMPARE(int(s.st_mode & 07777), 0640); // the older file's permissions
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
            QVERIFY(limite_.puesto());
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

    // A writer's own failure (the Excel library's) makes confirmar refuse.
    void falloDelQueEscribe()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("lista.xlsx"));
        escribirCrudo(ruta, "anterior");
        ArchivoSeguro a(ruta);
        QVERIFY(a.abrir());
        escribirCrudo(a.rutaTemporal(), "a medias");
        a.fallar(QStringLiteral("no se pudo escribir el libro"));
        QVERIFY(!a.confirmar());
        QCOMPARE(a.error(), QStringLiteral("no se pudo escribir el libro"));
        QCOMPARE(leer(ruta), QByteArray("anterior"));
        QCOMPARE(contenido(dir.path()), QStringList{QStringLiteral("lista.xlsx")});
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
            if (a.abrir())
                a.write("a medias");
            ::kill(::getpid(), SIGKILL);
            ::_exit(1);
        }
        QVERIFY(hijo > 0);
        int estado = 0;
        QCOMPARE(::waitpid(hijo, &estado, 0), hijo);
        QVERIFY(WIFSIGNALED(estado));
        const QStringList dejados = contenido(dir.path());
        QCOMPARE(dejados.size(), 1);
        QVERIFY(dejados.first().startsWith(QLatin1String(".escribiendo-")));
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
        otro.write("del otro");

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
