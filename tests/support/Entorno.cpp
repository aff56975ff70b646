/*
 * Builds and tears down each test's data world. A per-process template database is prepared once
 * and copied into the test's temporary folder, and environment variables point the program at that
 * folder. The session's connection string is aimed at the copy, either as a plain sqlite server or
 * through a FrenteTds front. A Bitacora observer collects every statement sent, for sentencias().
 * sql() and valorSql() reach the file directly through SQLite, outside the program's connection.
 */
#include "Entorno.h"

#include "FrenteTds.h"
#include "RegistroPrueba.h"

#include "data/Bitacora.h"
#include "data/Conexion.h"
#include "data/Funciones.h"
#include "database/embedded/BaseEmbebida.h"
#include "startup/Sesion.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace {

// One template database per test process, copied for every test.
QString plantilla()
{
    // Both statics live until the process ends, so the template is prepared only on the first call
    // and every later test copies the same file.
    static QTemporaryDir dir;
    static QString ruta;
    if (ruta.isEmpty()) {
        ruta = dir.filePath(QStringLiteral("plantilla.db"));
        BaseEmbebida::preparar(ruta);
    }
    return ruta;
}

QByteArray aWindows1252(const QString &s)
{
    QByteArray r;
    r.reserve(s.size());
    for (QChar c : s)
        r.append(c.unicode() < 256 ? char(c.unicode()) : '?');
    return r;
}

} // namespace

EntornoDatos::EntornoDatos()
{
    ReiniciarEstadoGlobal();
    CerrarConexion();
    BaseEmbebida::fijarReloj(QDateTime());
    // Logins stay quick: the lowest work factor for password hashes (a
    // test of its own proves the default).
    qputenv("TARVIXWMS_PASSWORD_ITERATIONS", "1000");
    // Points the program's folder at this test's temporary directory; the destructor unsets it.
    qputenv("TARVIXWMS_PROGRAM_DIR", m_dir.path().toLocal8Bit());
    m_registro = std::make_unique<RegistroPrueba>(m_dir.filePath(QStringLiteral("registro.ini")));
    qunsetenv("TARVIXWMS_SQL_LOG");
    QFile::copy(plantilla(), rutaBase());
    // The copy is made owner read-write so the test can change it.
    QFile(rutaBase()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Sesion.CadenaConexion = cadenaConexion();

    // The observer captures this, so the destructor removes it before anything else of the object
    // goes.
    m_observador = Bitacora::agregarObservador([this](const RegistroSentencia &r) { m_sentencias.append(r.sentencia); });
    if (qEnvironmentVariable("TARVIXWMS_TEST_FRENTE") == QLatin1String("1"))
        porFrente();
}

FrenteTds &EntornoDatos::porFrente()
{
    if (!m_frente) {
        qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS");
        m_frente = std::make_unique<FrenteTds>(CadenaConexionPara(QStringLiteral("sqlite:") + rutaBase()));
    }
    Sesion.CadenaConexion = cadenaConexion();
    return *m_frente;
}

EntornoDatos::~EntornoDatos()
{
    Bitacora::quitarObservador(m_observador);
    CerrarConexion();
    // The front and its driver choice go only after the program's connection has been closed.
    if (m_frente) {
        m_frente.reset();
        qunsetenv("TARVIXWMS_ODBC_DRIVER");
    }
    BaseEmbebida::fijarReloj(QDateTime());
    ReiniciarEstadoGlobal();
    qunsetenv("TARVIXWMS_PROGRAM_DIR");
    m_registro.reset();
}

QString EntornoDatos::carpeta() const { return m_dir.path(); }
QString EntornoDatos::rutaBase() const { return m_dir.filePath(QStringLiteral("demo.db")); }
QString EntornoDatos::servidor() const
{
    // Without a front, the value is the fixed text sqlite:demo.db, not the full rutaBase() path.
    return m_frente ? m_frente->servidor() : QStringLiteral("sqlite:demo.db");
}

QString EntornoDatos::cadenaConexion() const
{
    return CadenaConexionPara(servidor());
}

QStringList EntornoDatos::sentencias() const { return m_sentencias; }
void EntornoDatos::limpiarSentencias() { m_sentencias.clear(); }

void EntornoDatos::sql(const QString &sentencias) const
{
    sqlite3 *db = nullptr;
    // Each call opens and closes its own handle. Several statements in one text all run, and a
    // failure only warns.
    sqlite3_open(rutaBase().toUtf8().constData(), &db);
    char *error = nullptr;
    if (sqlite3_exec(db, sentencias.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        qWarning("sql: %s", error);
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

QString EntornoDatos::valorSql(const QString &consulta) const
{
    sqlite3 *db = nullptr;
    sqlite3_open(rutaBase().toUtf8().constData(), &db);
    sqlite3_stmt *st = nullptr;
    QString r;
    if (sqlite3_prepare_v2(db, consulta.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW) {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        // A SQL NULL gives a null QString. No row, or a query that fails to prepare, gives an
        // empty one plus a warning.
        r = t ? QString::fromUtf8(t) : QString();
    } else {
        qWarning("valorSql: %s", sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

QString EntornoDatos::rutaKavoIni() const { return m_dir.filePath(QStringLiteral("Kavo.ini")); }

void EntornoDatos::escribirKavoIni(const QString &contenido) const
{
    QFile f(rutaKavoIni());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QString t = contenido;
    // Line ends are first folded to LF, then all turned to CRLF. Mixed input such as "a\r\nb\nc"
    // becomes "a\r\nb\r\nc" without doubled CRs.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    f.write(aWindows1252(t));
}

void EntornoDatos::fijarReloj(const QString &momento) const
{
    // ISO is tried first, then the space-separated form. An empty text leaves d invalid, which
    // stands for the real clock.
    QDateTime d = QDateTime::fromString(momento, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(momento, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    BaseEmbebida::fijarReloj(d);
}
