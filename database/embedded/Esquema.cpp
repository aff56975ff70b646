#include "database/embedded/BaseEmbebida.h"
#include "database/embedded/Clave.h"
#include "database/embedded/Interno.h"

#include "data/Ajustes.h"
#include "data/ErrorBd.h"
#include "data/RutaNativa.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QElapsedTimer>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>

#include <sqlite3.h>

#ifdef Q_OS_WIN
#include <QFile>
#include <qt_windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <climits>

#include <utility>
#include <vector>

namespace Embebida {

namespace {

void minusculas(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    if (!t) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray r = QString::fromUtf8(t, sqlite3_value_bytes(argv[0])).toCaseFolded().toUtf8();
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

} // namespace

QByteArray unirTrozos(Trozos trozos)
{
    QByteArray r;
    for (Trozos t = trozos; *t; ++t)
        r += *t;
    return r;
}

QString textoErrorSqlite(sqlite3 *db)
{
    if (!db)
        return BaseEmbebida::textoError(SQLITE_NOMEM, SQLITE_NOMEM, QString());
    return BaseEmbebida::textoError(sqlite3_errcode(db), sqlite3_extended_errcode(db),
                                    QString::fromUtf8(sqlite3_errmsg(db)));
}

void errorSqlite(sqlite3 *db, const QString &contexto)
{
    const int codigo = db ? sqlite3_errcode(db) : SQLITE_NOMEM;
    if (codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED)
        throw ErrorBd(NumeroError::TiempoAgotado,
                      QStringLiteral("Tiempo de espera agotado: %1 (%2).").arg(textoErrorSqlite(db), contexto),
                      ErrorBd::Clase::TiempoAgotado);
    throw ErrorBd(NumeroError::Conexion, QStringLiteral("%1: %2").arg(contexto, textoErrorSqlite(db)),
                  ErrorBd::Clase::Conexion);
}

sqlite3 *abrirArchivo(const QString &ruta, bool crear, int esperaMs)
{
    sqlite3 *db = nullptr;
    const int modo = SQLITE_OPEN_READWRITE | (crear ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    // SQLite takes the name in UTF-8 on every system (on Windows, not in the
    // ANSI code page that QFile::encodeName gives).
    if (sqlite3_open_v2(ruta.toUtf8().constData(), &db, modo, nullptr) != SQLITE_OK) {
        const QString contexto = QStringLiteral("No se pudo abrir la base de datos \"%1\"").arg(ruta);
        try {
            errorSqlite(db, contexto);
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
    }
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, esperaMs);
    // What SQL Server refuses is refused here too.
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "minusculas", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, minusculas,
                               nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    return db;
}

namespace {

// How long preparing the file waits for the locks of other copies, in ms.
int esperaPreparacion()
{
    const int segundos = Ajustes::limiteSentencia();
    return segundos < INT_MAX / 1000 ? segundos * 1000 : INT_MAX;
}

// A new file is created readable and writable by its owner only (SQLite
// gives its journal the same permissions): it holds the users' password
// hashes. An existing file is left as it is.
void crearSoloDueno(const QString &ruta)
{
#ifdef Q_OS_WIN
    // The owner-only permissions become an access list granting the owner
    // alone; NewOnly leaves an existing file untouched.
    QFile f(ruta);
    f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#else
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
#endif
}

class Archivo
{
public:
    Archivo(const QString &ruta, bool crear)
        : db(abrirArchivo(ruta, crear, esperaPreparacion()))
        , m_ruta(ruta)
    {
        // Schema steps rebuild tables; their rows are checked as a whole
        // before the steps are committed.
        sqlite3_exec(db, "PRAGMA foreign_keys = OFF", nullptr, nullptr, nullptr);
    }
    ~Archivo() { sqlite3_close_v2(db); }
    void exec(const char *sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const QString texto = textoErrorSqlite(db);
            sqlite3_free(error);
            if (sqlite3_errcode(db) == SQLITE_BUSY)
                errorSqlite(db, m_ruta);
            throw ErrorBd(NumeroError::Conexion,
                          QStringLiteral("No se pudo preparar la base de datos \"%1\": %2").arg(m_ruta, texto),
                          ErrorBd::Clase::Conexion);
        }
    }
    int entero(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        int r = 0;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            errorSqlite(db, m_ruta);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            r = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            errorSqlite(db, m_ruta);
        return r;
    }
    sqlite3 *db;

private:
    QString m_ruta;
};

// The demo data gives each login's password in the clear (ClaveHash); the
// new file keeps only its hash. A user given no password keeps none (no
// password matches an empty stored text).
void clavesDemo(Archivo &a)
{
    std::vector<std::pair<QByteArray, QString>> claves;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(a.db, "SELECT IdUsuario, ClaveHash FROM Usuarios WHERE ClaveHash <> ''", -1, &st, nullptr) != SQLITE_OK)
        errorSqlite(a.db, QStringLiteral("clave"));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        claves.emplace_back(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) // no demo password may stay unhashed
        errorSqlite(a.db, QStringLiteral("clave"));
    if (sqlite3_prepare_v2(a.db, "UPDATE Usuarios SET ClaveHash = ?1 WHERE IdUsuario = ?2", -1, &st, nullptr) != SQLITE_OK)
        errorSqlite(a.db, QStringLiteral("clave"));
    for (const auto &[usuario, clave] : claves) {
        const QByteArray hash = Clave::hash(clave).toUtf8();
        sqlite3_bind_text(st, 1, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, usuario.constData(), int(usuario.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) {
            sqlite3_finalize(st);
            errorSqlite(a.db, QStringLiteral("clave"));
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

QMutex g_mutex;
QHash<QString, MarcaArchivo> g_actuales;

} // namespace

bool marcaArchivo(const QString &ruta, MarcaArchivo *m)
{
#ifdef Q_OS_WIN
    // Opened for its attributes only, sharing everything: an open database
    // (SQLite's own handle, another copy's) does not stand in the way.
    const QString nativa = RutaNativa::win32(QFileInfo(ruta).absoluteFilePath());
    const HANDLE h = CreateFileW(RutaNativa::ancho(nativa), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION i;
    const bool ok = GetFileInformationByHandle(h, &i) != 0;
    CloseHandle(h);
    if (!ok)
        return false;
    const auto ambas = [](DWORD alta, DWORD baja) { return qint64((quint64(alta) << 32) | baja); };
    m->dispositivo = qint64(i.dwVolumeSerialNumber);
    m->nodo = ambas(i.nFileIndexHigh, i.nFileIndexLow);
    m->largo = ambas(i.nFileSizeHigh, i.nFileSizeLow);
    m->tiempo = ambas(i.ftLastWriteTime.dwHighDateTime, i.ftLastWriteTime.dwLowDateTime); // 100 ns units
    return true;
#else
    struct stat s;
    if (::stat(QFile::encodeName(ruta).constData(), &s) != 0)
        return false;
    m->dispositivo = qint64(s.st_dev);
    m->nodo = qint64(s.st_ino);
    m->largo = qint64(s.st_size);
    m->tiempo = qint64(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec;
    return true;
#endif
}

} // namespace Embebida

QString BaseEmbebida::textoError(int codigo, int extendido, const QString &mensaje)
{
    QString t;
    switch (codigo & 0xff) {
    case SQLITE_ERROR:
        if (mensaje.startsWith(QLatin1String("no such table: ")))
            t = QStringLiteral("no existe la tabla %1").arg(mensaje.mid(15));
        else if (mensaje.startsWith(QLatin1String("no such column: ")))
            t = QStringLiteral("no existe la columna %1").arg(mensaje.mid(16));
        else if (mensaje.contains(QLatin1String("pattern too complex")))
            t = QStringLiteral("el texto de búsqueda es demasiado largo o complejo");
        else if (mensaje.contains(QLatin1String("syntax error")))
            t = QStringLiteral("error de sintaxis en la sentencia");
        else
            t = QStringLiteral("error en la sentencia");
        break;
    case SQLITE_INTERNAL: t = QStringLiteral("error interno del motor de base de datos"); break;
    case SQLITE_PERM: t = QStringLiteral("no hay permiso para usar el archivo de la base de datos"); break;
    case SQLITE_ABORT: t = QStringLiteral("la operación fue anulada"); break;
    case SQLITE_BUSY: t = QStringLiteral("la base de datos está ocupada por otra conexión"); break;
    case SQLITE_LOCKED: t = QStringLiteral("una tabla está bloqueada por otra sentencia"); break;
    case SQLITE_NOMEM: t = QStringLiteral("no hay memoria suficiente"); break;
    case SQLITE_READONLY: t = QStringLiteral("la base de datos es de solo lectura"); break;
    case SQLITE_INTERRUPT: t = QStringLiteral("la sentencia fue interrumpida"); break;
    case SQLITE_IOERR: t = QStringLiteral("error de lectura o escritura en el disco de la base de datos"); break;
    case SQLITE_CORRUPT: t = QStringLiteral("el archivo de la base de datos está dañado"); break;
    case SQLITE_FULL: t = QStringLiteral("la base de datos o el disco están llenos"); break;
    case SQLITE_CANTOPEN: t = QStringLiteral("no se pudo abrir el archivo de la base de datos"); break;
    case SQLITE_PROTOCOL: t = QStringLiteral("falló el bloqueo del archivo de la base de datos"); break;
    case SQLITE_SCHEMA: t = QStringLiteral("la estructura de la base de datos cambió durante la sentencia"); break;
    case SQLITE_TOOBIG: t = QStringLiteral("un texto o un valor es demasiado grande"); break;
    case SQLITE_CONSTRAINT:
        switch (extendido) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY: t = QStringLiteral("ya existe un registro con esa clave"); break;
        case SQLITE_CONSTRAINT_NOTNULL: t = QStringLiteral("falta un valor obligatorio"); break;
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            t = QStringLiteral("el registro hace referencia a otro que no existe, o otros dependen de él");
            break;
        case SQLITE_CONSTRAINT_CHECK: t = QStringLiteral("un valor no cumple las reglas de la tabla"); break;
        default: t = QStringLiteral("se infringió una restricción de la tabla"); break;
        }
        break;
    case SQLITE_MISMATCH: t = QStringLiteral("un valor no es del tipo de su columna"); break;
    case SQLITE_MISUSE: t = QStringLiteral("uso indebido del motor de base de datos"); break;
    case SQLITE_NOLFS: t = QStringLiteral("el sistema no admite archivos tan grandes"); break;
    case SQLITE_AUTH: t = QStringLiteral("operación no autorizada"); break;
    case SQLITE_RANGE: t = QStringLiteral("parámetro fuera de rango"); break;
    case SQLITE_NOTADB: t = QStringLiteral("el archivo no es una base de datos"); break;
    default: t = QStringLiteral("error del motor de base de datos"); break;
    }
    return QStringLiteral("%1 (código SQLite %2)").arg(t).arg(extendido ? extendido : codigo);
}


using namespace Embebida;

int BaseEmbebida::versionEsquema()
{
    return numeroMigraciones == 0 ? 0 : migraciones[numeroMigraciones - 1].version;
}

namespace {

// One attempt at bringing the file up to date; ErrorBd (TiempoAgotado) when
// another copy holds a lock that cannot be waited for here.
void prepararUnaVez(const QString &ruta)
{
    const int actual = BaseEmbebida::versionEsquema();
    crearSoloDueno(ruta);
    Archivo a(ruta, true);
    if (a.entero("PRAGMA user_version") >= actual)
        return;
    a.exec("PRAGMA journal_mode = WAL");
    a.exec("BEGIN EXCLUSIVE");
    try {
        const int version = a.entero("PRAGMA user_version");
        const bool nueva = version == 0 && a.entero("SELECT count(*) FROM sqlite_master") == 0;
        for (int i = 0; i < numeroMigraciones; ++i) {
            if (migraciones[i].version > version)
                a.exec(migraciones[i].sql().constData());
        }
        if (nueva) {
            a.exec(unirTrozos(datosDemo).constData());
            clavesDemo(a);
        }
        if (version < actual)
            a.exec(QByteArray("PRAGMA user_version = " + QByteArray::number(actual)).constData());
        if (const int huerfanas = a.entero("SELECT count(*) FROM pragma_foreign_key_check"))
            throw ErrorBd(NumeroError::Conexion,
                          QStringLiteral("No se pudo preparar la base de datos \"%1\": %2 filas sin su registro "
                                         "relacionado")
                              .arg(ruta)
                              .arg(huerfanas),
                          ErrorBd::Clase::Conexion);
        a.exec("COMMIT");
    } catch (...) {
        sqlite3_exec(a.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace

void BaseEmbebida::preparar(const QString &rutaDada)
{
    const QString ruta = QDir::cleanPath(rutaDada);
    QMutexLocker bloqueo(&g_mutex);
    MarcaArchivo m;
    if (marcaArchivo(ruta, &m) && g_actuales.value(ruta) == m)
        return;
    // Several copies may create or update the same file at once. SQLite
    // answers "busy" at once, without waiting, where waiting could lock two
    // copies against each other (two changing the journal mode of a new
    // file): the whole step is tried again until the wait limit.
    QElapsedTimer reloj;
    reloj.start();
    const int limite = esperaPreparacion();
    for (;;) {
        try {
            prepararUnaVez(ruta);
            break;
        } catch (const ErrorBd &e) {
            if (e.clase() != ErrorBd::Clase::TiempoAgotado || reloj.elapsed() >= limite)
                throw;
            QThread::msleep(5 + QRandomGenerator::global()->bounded(20));
        }
    }
    if (marcaArchivo(ruta, &m))
        g_actuales.insert(ruta, m);
}

namespace {

// Runs each statement of `sql` on the file in turn: `paso` steps one
// prepared statement and answers false when stepping failed.
template <typename Paso>
void porSentencia(const QString &ruta, const QString &sql, Paso &&paso)
{
    BaseEmbebida::preparar(ruta);
    Archivo a(ruta, false);
    const QByteArray texto = sql.toUtf8();
    const char *resto = texto.constData();
    while (resto && *resto) {
        sqlite3_stmt *st = nullptr;
        const char *siguiente = nullptr;
        if (sqlite3_prepare_v2(a.db, resto, -1, &st, &siguiente) != SQLITE_OK)
            errorSqlite(a.db, QStringLiteral("consulta"));
        resto = siguiente;
        if (!st)
            continue;
        bool bien = false;
        try {
            bien = paso(a.db, st);
        } catch (...) {
            sqlite3_finalize(st);
            throw;
        }
        sqlite3_finalize(st);
        if (!bien)
            errorSqlite(a.db, QStringLiteral("consulta"));
    }
}

} // namespace

Resultado BaseEmbebida::consultaDirecta(const QString &ruta, const QString &sql)
{
    Resultado ultimo;
    porSentencia(ruta, sql, [&](sqlite3 *, sqlite3_stmt *st) {
        bool error = false;
        Resultado r = leerRespuesta(st, &error);
        if (r.tieneColumnas())
            ultimo = std::move(r);
        return !error;
    });
    return ultimo;
}

void BaseEmbebida::leerDirecta(const QString &ruta, const QString &sql, ReceptorFilas &receptor)
{
    porSentencia(ruta, sql, [&](sqlite3 *, sqlite3_stmt *st) {
        if (sqlite3_column_count(st) == 0) {
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
            return rc == SQLITE_DONE;
        }
        bool error = false;
        entregarRespuesta(st, receptor, &error);
        return !error;
    });
}
