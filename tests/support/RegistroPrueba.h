#pragma once

// The current user's settings store of one test, never the user's own: the
// file that stands in for the registry (its path given), or on Windows a
// key of its own under HKEY_CURRENT_USER\Software\TarvixWMS\Pruebas that the
// program takes for the root (TARVIXWMS_REGISTRY_KEY), removed at the end.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#ifdef Q_OS_WIN
#include <QProcess>
#include <QTemporaryDir>
#include <qt_windows.h>
#endif

class RegistroPrueba
{
public:
    explicit RegistroPrueba(const QString &archivo)
        : m_archivo(archivo)
    {
        qputenv("TARVIXWMS_REGISTRY_FILE", QFile::encodeName(archivo));
        QFile::remove(archivo);
#ifdef Q_OS_WIN
        static int cuenta = 0;
        m_clave = QStringLiteral("Software\\TarvixWMS\\Pruebas\\%1-%2")
                      .arg(QCoreApplication::applicationPid())
                      .arg(++cuenta);
        borrarClave();
        qputenv("TARVIXWMS_REGISTRY_KEY", m_clave.toUtf8());
#endif
    }
    ~RegistroPrueba()
    {
        qunsetenv("TARVIXWMS_REGISTRY_FILE");
#ifdef Q_OS_WIN
        qunsetenv("TARVIXWMS_REGISTRY_KEY");
        borrarClave();
#endif
    }
    RegistroPrueba(const RegistroPrueba &) = delete;
    RegistroPrueba &operator=(const RegistroPrueba &) = delete;

    // Puts in place the keys and values of a registry editor's export:
    // as the stand-in file, or on Windows imported by the system's own
    // reg.exe below the test's key. False when they could not be.
    bool importar(const QByteArray &reg) const
    {
#ifdef Q_OS_WIN
        QString texto = QString::fromUtf8(reg);
        // reg.exe takes nothing without the registry editor's first line
        if (!texto.startsWith(QLatin1String("Windows Registry Editor")) && !texto.startsWith(QLatin1String("REGEDIT4")))
            texto.prepend(QStringLiteral("Windows Registry Editor Version 5.00\n\n"));
        texto.replace(QStringLiteral("[HKEY_CURRENT_USER\\"), QStringLiteral("[HKEY_CURRENT_USER\\") + m_clave + u'\\');
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("importar.reg"));
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        // UTF-16 with its mark, as the registry editor writes its exports
        f.write("\xFF\xFE");
        f.write(reinterpret_cast<const char *>(texto.utf16()), texto.size() * 2);
        f.close();
        QProcess importacion;
        importacion.start(QStringLiteral("reg"), {QStringLiteral("import"), QDir::toNativeSeparators(ruta)});
        return importacion.waitForFinished(60000) && importacion.exitStatus() == QProcess::NormalExit
               && importacion.exitCode() == 0;
#else
        QDir().mkpath(QFileInfo(m_archivo).absolutePath());
        QFile f(m_archivo);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(reg) == reg.size();
#endif
    }

private:
#ifdef Q_OS_WIN
    void borrarClave() const
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(m_clave.utf16()));
        RegDeleteKeyW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(m_clave.utf16()));
    }
    QString m_clave;
#endif
    QString m_archivo;
};
