// The open database as procedures use it: statements prepared once and
// kept, values bound, answers read whole or streamed, the time limit, the
// server's clock, SQLite's failures as the server's errors.

#include "database/embedded/BaseEmbebida.h"
#include "database/embedded/Interno.h"
#include "database/embedded/Procedimiento.h"

#include <QMutex>
#include <QRegularExpression>

#include <sqlite3.h>

#include <span>

namespace Embebida {

// ---------------------------------------------------------------- Base

namespace {

// Called by SQLite every few thousand steps of a statement: non-zero
// interrupts it once the time limit has passed.
int revisarPlazo(void *estado)
{
    // The time spent in receivers (pausaNs) is taken off the elapsed time. With a 30-second limit,
    // limiteNs is 30000000000, and the statement stops once elapsed time minus pausaNs goes above
    // it.
    const auto *p = static_cast<const Base::EstadoPlazo *>(estado);
    return p->activo && p->reloj.nsecsElapsed() - p->pausaNs > p->limiteNs ? 1 : 0;
}

} // namespace

Base::Base(sqlite3 *db)
    : m_db(db)
{
    // Runs revisarPlazo every 4096 virtual machine steps, reading m_plazo, so m_plazo must stay at
    // its address for as long as the handle has this handler.
    sqlite3_progress_handler(m_db, 4096, revisarPlazo, &m_plazo);
}

Base::~Base()
{
    // The handler is removed first, before the kept statements are finalized, so nothing calls
    // into m_plazo while this object is destroyed.
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    olvidarSentencias();
}

Base::Plazo::Plazo(Base &b, int segundos)
    : m_base(b)
{
    EstadoPlazo &p = m_base.m_plazo;
    p.segundos = segundos;
    // Built as a 64-bit value before multiplying, so large second counts do not overflow int.
    p.limiteNs = qint64(segundos) * 1000000000;
    p.pausaNs = 0;
    // A limit of zero or less leaves the handler inert, so the statement has no limit.
    p.activo = segundos > 0;
    p.reloj.start();
}

// Only the activo flag is cleared. The next Plazo resets every field.
Base::Plazo::~Plazo() { m_base.m_plazo.activo = false; }

void Base::esperarBloqueo(int ms)
{
    // The wait is remembered so that SinEspera can put it back and fallo can report it in seconds.
    m_esperaMs = ms;
    sqlite3_busy_timeout(m_db, ms);
}

Base::SinEspera::SinEspera(Base &b)
    : m_base(b)
{
    sqlite3_busy_timeout(m_base.m_db, 0);
}

// Restores the wait that was last set with esperarBloqueo.
Base::SinEspera::~SinEspera() { sqlite3_busy_timeout(m_base.m_db, m_base.m_esperaMs); }

// Finalizes every kept statement. Pointers that preparar returned earlier must not be used after
// this.
void Base::olvidarSentencias()
{
    for (auto &[sql, st] : m_sentencias)
        sqlite3_finalize(st);
    m_sentencias.clear();
}

namespace {

// The index made with CREATE UNIQUE INDEX whose key a write broke; empty
// when the key is the table's own (a PRIMARY KEY or UNIQUE of the table).
// SQLite names the key's columns ("UNIQUE constraint failed: T.a, T.b") or,
// for an index on expressions, the index itself.
QString indiceUnico(sqlite3 *db, const QString &mensaje)
{
    // For "UNIQUE constraint failed: T.a, T.b" the table is T and the column list is "a, b". The
    // query looks for an index on T with exactly those columns whose sql is not NULL, which leaves
    // out the automatic indexes SQLite makes for a table's own keys.
    const QString prefijo = QStringLiteral("UNIQUE constraint failed: ");
    if (!mensaje.startsWith(prefijo))
        return {};
    const QString resto = mensaje.mid(prefijo.size());
    // "index '" is 7 characters, so the name runs from there to the next quote.
    if (resto.startsWith(QLatin1String("index '")))
        return resto.mid(7).section(QLatin1Char('\''), 0, 0);
    QString tabla;
    QStringList columnas;
    for (const QString &c : resto.split(QStringLiteral(", "))) {
        const qsizetype punto = c.indexOf(QLatin1Char('.'));
        // Any part without a table prefix ends the search with no index found. When parts name
        // several tables, the last one wins.
        if (punto < 0)
            return {};
        tabla = c.left(punto);
        columnas.append(c.mid(punto + 1));
    }
    sqlite3_stmt *st = nullptr;
    const char *consulta = "SELECT m.name FROM sqlite_master m WHERE m.type = 'index' AND m.tbl_name = ?1"
                           " AND m.sql IS NOT NULL"
                           " AND (SELECT group_concat(i.name, ', ') FROM pragma_index_info(m.name) i) = ?2";
    // If the lookup cannot be prepared, the key is taken as the table's own.
    if (sqlite3_prepare_v2(db, consulta, -1, &st, nullptr) != SQLITE_OK)
        return {};
    const QByteArray t = tabla.toUtf8();
    const QByteArray c = columnas.join(QStringLiteral(", ")).toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, c.constData(), int(c.size()), SQLITE_TRANSIENT);
    QString indice;
    if (sqlite3_step(st) == SQLITE_ROW)
        indice = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return indice;
}

// Unique indexes of the file that stand for a UNIQUE constraint of SQL
// Server's table (a broken one is 2627 there, not 2601): the locations'
// UQ_Ubicaciones on rack, level, section and partition, kept here as one
// index for the rack locations and one for those without rack.
bool esRestriccionDelServidor(const QString &indice)
{
    return indice == QLatin1String("Ubicaciones_Rack") || indice == QLatin1String("Ubicaciones_SinRackPosicion");
}

} // namespace

// Always throws: a time-out error for lock waits and interrupts, otherwise a numbered procedure
// error.
void Base::fallo(const char *sql) const
{
    const int codigo = sqlite3_errcode(m_db);
    const QString mensaje = QString::fromUtf8(sqlite3_errmsg(m_db));
    // A lock held by another copy waited for until the statement's limit,
    // and the limit itself, read as the ODBC driver reports a statement's
    // time-out: one text for the user whatever ran out.
    if (codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED || codigo == SQLITE_INTERRUPT) {
        // A lock wait reports whole seconds rounded up, so 2500 ms gives 3. An interrupt reports
        // the Plazo's seconds.
        const int segundos =
            codigo == SQLITE_INTERRUPT ? m_plazo.segundos : m_esperaMs / 1000 + (m_esperaMs % 1000 != 0 ? 1 : 0);
        throw ErrorBd(NumeroError::TiempoAgotado,
                      segundos > 0 ? QStringLiteral("Se agotó el tiempo de espera de %1 segundos para la sentencia.")
                                         .arg(segundos)
                                   : QStringLiteral("Se agotó el tiempo de espera para la sentencia."),
                      ErrorBd::Clase::TiempoAgotado, QStringLiteral("HYT00"));
    }
    Q_UNUSED(sql);
    // Numbered as SQL Server numbers the same failure.
    long numero = 3621; // the statement has been terminated
    // Checked from the most specific case to the least: missing table 208, missing column 207,
    // unique or primary key 2601 or 2627, NOT NULL 515, any other constraint 547, and anything
    // else 3621.
    const int extendido = sqlite3_extended_errcode(m_db);
    if (mensaje.startsWith(QLatin1String("no such table")))
        numero = 208;
    else if (mensaje.startsWith(QLatin1String("no such column")))
        numero = 207;
    else if (extendido == SQLITE_CONSTRAINT_UNIQUE || extendido == SQLITE_CONSTRAINT_PRIMARYKEY) {
        const QString indice = indiceUnico(m_db, mensaje);
        // 2601 only for an index made with CREATE UNIQUE INDEX that is not one of the two that
        // stand for the server's constraint. A table's own key gives 2627.
        numero = !indice.isEmpty() && !esRestriccionDelServidor(indice) ? 2601 : 2627;
    }
    else if (extendido == SQLITE_CONSTRAINT_NOTNULL)
        numero = 515;
    else if (codigo == SQLITE_CONSTRAINT)
        numero = 547;
    throw ErrorBd(numero, QStringLiteral("Error de la base de datos: %1").arg(textoErrorSqlite(m_db)),
                  ErrorBd::Clase::Procedimiento);
}

// Statements are kept in m_sentencias under sql and made once. A kept one is reset and its
// bindings cleared, so values left from the previous run never leak in.
sqlite3_stmt *Base::preparar(const char *sql, const QVariant *valores, size_t n)
{
    sqlite3_stmt *st = nullptr;
    auto it = m_sentencias.find(sql);
    if (it != m_sentencias.end()) {
        st = it->second;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    } else {
        // The statement is kept only after it compiles, because fallo throws before emplace is
        // reached.
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            fallo(sql);
        m_sentencias.emplace(sql, st);
    }
    int i = 1;
    // Values are bound to ?1, ?2 and so on, in order. With n of 0 no value is bound.
    for (const QVariant &v : std::span(valores, n)) {
        int rc = SQLITE_OK;
        // A null or invalid QVariant binds NULL.
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(st, i);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                // Int, LongLong, UInt and Bool all bind as 64-bit integers, so true binds 1.
                rc = sqlite3_bind_int64(st, i, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(st, i, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                // Every other type is bound as its UTF-8 text. SQLITE_TRANSIENT makes SQLite copy
                // the bytes, so the local QByteArray can be freed when the loop moves on.
                rc = sqlite3_bind_text64(st, i, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            fallo(sql);
        ++i;
    }
    return st;
}

namespace {

// For a DATETIME column a text value that leerFechaServidor cannot read falls back to a plain
// string.
QVariant leerColumna(sqlite3_stmt *st, int c, bool fecha)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, c));
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(st, c));
        return QVariant(QByteArray(p, sqlite3_column_bytes(st, c)));
    }
    case SQLITE_NULL:
        return QVariant();
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
        const int n = sqlite3_column_bytes(st, c);
        if (fecha) {
            const QDateTime d = Resultado::leerFechaServidor(p, n);
            if (d.isValid())
                return QVariant(d);
        }
        return QVariant(QString::fromUtf8(p, n));
    }
    }
}

} // namespace

// Reads every row of a prepared statement into the receiver and sets *error when stepping ends in
// anything but SQLITE_DONE. It leaves the statement un-reset.
void entregarRespuesta(sqlite3_stmt *st, ReceptorFilas &receptor, bool *error)
{
    const int n = sqlite3_column_count(st);
    QStringList columnas;
    std::vector<bool> fechas;
    for (int c = 0; c < n; ++c) {
        columnas.append(QString::fromUtf8(sqlite3_column_name(st, c)));
        const char *tipo = sqlite3_column_decltype(st, c);
        // Date columns are picked by their declared type, compared without letter case. A column
        // from an expression has no declared type and is never a date.
        fechas.push_back(tipo && sqlite3_stricmp(tipo, "DATETIME") == 0);
    }
    receptor.columnas(columnas);
    // celdas and otros are reused for every row, so a receiver has to copy what it keeps during
    // fila.
    std::vector<CeldaLeida> celdas(static_cast<size_t>(n));
    std::vector<QVariant> otros(static_cast<size_t>(n));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            CeldaLeida &celda = celdas[static_cast<size_t>(c)];
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                celda = CeldaLeida::deEntero(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                celda = CeldaLeida::deReal(sqlite3_column_double(st, c));
                break;
            case SQLITE_NULL:
                celda = CeldaLeida::nulo();
                break;
            case SQLITE_TEXT:
                // Plain text is read straight as UTF-8. Date text, blobs and any other type go
                // through leerColumna.
                if (!fechas[static_cast<size_t>(c)]) {
                    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                    celda = CeldaLeida::deUtf8(p, sqlite3_column_bytes(st, c));
                    break;
                }
                [[fallthrough]];
            default:
                // The QVariant is held in otros, which outlives the whole row loop, while deValor
                // builds the cell from it.
                otros[static_cast<size_t>(c)] = leerColumna(st, c, fechas[static_cast<size_t>(c)]);
                celda = CeldaLeida::deValor(otros[static_cast<size_t>(c)]);
            }
        }
        // Called once per row. It is never called for a query with no rows, although columnas is
        // still called.
        receptor.fila(celdas.data(), n);
    }
    *error = rc != SQLITE_DONE;
}

Resultado leerRespuesta(sqlite3_stmt *st, bool *error)
{
    RecolectorResultado r;
    entregarRespuesta(st, r, error);
    return r.tomar();
}

namespace {

// Hands the rows on, the receiver's time left out of the time limit.
class SinContarReceptor : public ReceptorFilas
{
public:
    SinContarReceptor(ReceptorFilas &r, Base &b)
        : m_r(r)
        , m_b(b)
    {
    }
    void columnas(const QStringList &nombres) override { m_r.columnas(nombres); }
    void fila(const CeldaLeida *celdas, int n) override
    {
        // When relojPlazo gives 0, no pause is added.
        const qint64 antes = m_b.relojPlazo();
        m_r.fila(celdas, n);
        if (antes)
            m_b.pausarPlazo(m_b.relojPlazo() - antes);
    }

private:
    ReceptorFilas &m_r;
    Base &m_b;
};

} // namespace

// Streams the rows to the receiver. When a limit is active they go through the measuring wrapper,
// so time spent in the receiver does not count against the limit.
void Base::leer(const char *sql, ReceptorFilas &receptor, const QVariant *valores, size_t n)
{
    sqlite3_stmt *st = preparar(sql, valores, n);
    bool error = false;
    SinContarReceptor medido(receptor, *this);
    try {
        entregarRespuesta(st, m_plazo.activo ? static_cast<ReceptorFilas &>(medido) : receptor, &error);
    } catch (...) {
        // The kept statement is reset on every exit, including an exception from the receiver, so
        // it does not stay mid-run.
        sqlite3_reset(st);
        throw;
    }
    if (error) {
        sqlite3_reset(st);
        fallo(sql);
    }
    sqlite3_reset(st);
}

// Collects the whole answer, then resets the statement and calls fallo if stepping failed.
Resultado Base::consulta(const char *sql, const QVariant *valores, size_t n)
{
    sqlite3_stmt *st = preparar(sql, valores, n);
    bool error = false;
    Resultado r = leerRespuesta(st, &error);
    if (error) {
        sqlite3_reset(st);
        fallo(sql);
    }
    sqlite3_reset(st);
    return r;
}

// A Respuesta that is a query is run now. Otherwise its rows are moved out, leaving a emptied.
Resultado Base::entera(Respuesta &&a)
{
    return a.esConsulta() ? consulta(a.sql(), a.valores().data(), a.valores().size()) : std::move(a.filas());
}

int Base::ejecutar(const char *sql, std::initializer_list<QVariant> valores)
{
    sqlite3_stmt *st = preparar(sql, valores.begin(), valores.size());
    int rc;
    // Any rows are stepped through and dropped.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        fallo(sql);
    }
    sqlite3_reset(st);
    // Counts only the rows changed by the most recent INSERT, UPDATE or DELETE on this handle.
    return sqlite3_changes(m_db);
}

// The first column of the first row. It is a null QVariant when there are no rows or no columns.
QVariant Base::valor(const char *sql, std::initializer_list<QVariant> valores)
{
    const Resultado r = consulta(sql, valores);
    if (r.filas() == 0 || !r.tieneColumnas())
        return QVariant();
    return r.valor(0, 0);
}

qint64 Base::ultimoId() const { return sqlite3_last_insert_rowid(m_db); }

namespace {

QMutex g_mutexReloj;
QDateTime g_relojFijo;

} // namespace

// The fixed moment is read under the mutex, which is released before the real clock is read.
QDateTime Base::reloj()
{
    {
        QMutexLocker bloqueo(&g_mutexReloj);
        if (g_relojFijo.isValid())
            return g_relojFijo;
    }
    return QDateTime::currentDateTime();
}

// Seconds precision in local time. This is the text stored in the LastLogin column.
QString Base::relojTexto() { return reloj().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

} // namespace Embebida

// Shared by every Base in the process. An invalid moment gives the real clock back.
void BaseEmbebida::fijarReloj(const QDateTime &momento)
{
    QMutexLocker bloqueo(&Embebida::g_mutexReloj);
    Embebida::g_relojFijo = momento;
}
