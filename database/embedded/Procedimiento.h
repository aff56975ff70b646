#pragma once

// The framework of the embedded database's procedures. A procedure family is
// one small file in database/embedded/procedimientos/: Xyz.cpp defines
//
//     void registrarXyz(Embebida::Procedimientos &p)
//
// which adds its procedures with p.agregar(...). The build finds the file
// and calls that function by itself; nothing else is to be edited. Several
// files may add options to the same procedure (the warehouse procedures
// serve several areas): agregar merges them. A
// procedure receives its parameters by name (any letter case) and the open
// database, runs SQL with bound values only, and returns its answer.

#include "data/ErrorBd.h"
#include "data/Lectura.h"
#include "data/Resultado.h"
#include "database/embedded/Analizador.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <set>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace Embebida {

// The parameters of one call, checked against the procedure's list.
class Parametros
{
public:
    // A parameter of `requeridos` (those the server declares without a
    // default) that the call leaves out: error 201, the first in declared
    // order. Any other parameter left out reads as NULL, as on the server.
    // largos: the declared length of the text parameters (see
    // Procedimiento::largos), keyed by declared name.
    Parametros(const QString &procedimiento, const QStringList &declarados, const QStringList &requeridos,
               const std::vector<ParametroEscrito> &escritos, const QHash<QString, int> &largos = {});

    bool tiene(const QString &nombre) const;
    bool esNulo(const QString &nombre) const; // missing or NULL

    // Text: a number is taken as written; missing or NULL gives a null QString.
    // A value longer than the parameter's declared length is cut to it.
    QString texto(const QString &nombre) const;
    QString texto(const QString &nombre, const QString &porDefecto) const;
    // Whole number (the server's int). Text that is not a whole number, or
    // a value beyond int: error 8114, as the server reports a value it
    // cannot bind to a parameter. Missing or NULL: error 8114 (entero) or
    // no value (enteroOpcional).
    qint64 entero(const QString &nombre) const;
    std::optional<qint64> enteroOpcional(const QString &nombre) const;
    // Number (decimals allowed).
    double numero(const QString &nombre) const;
    // A DECIMAL(precision, escala) parameter: rounded to `escala` decimals
    // (half away from zero) as the server converts it; a value that does not
    // fit: error 8114 (as for int). Missing or NULL: no value.
    std::optional<double> decimal(const QString &nombre, int precision, int escala) const;

    // The value to bind: text as QString, numbers as their text, NULL (or
    // missing) as a null QVariant.
    QVariant comoTexto(const QString &nombre) const;

    const QString &procedimiento() const { return m_procedimiento; }

private:
    const Valor *buscar(const QString &nombre) const;
    const Valor &requerido(const QString &nombre) const;
    [[noreturn]] void conversion(const Valor &v, const char *tipo) const;

    QString m_procedimiento;
    QHash<QString, Valor> m_valores; // lower-case name -> value
    QHash<QString, QString> m_nombres; // lower-case name -> declared name
    QHash<QString, int> m_largos;      // lower-case name -> declared length of a text parameter
};

// What a procedure answers: rows it made itself (a status row, a count), or
// the query whose rows are the answer (Base::respuesta), which the caller
// runs after the procedure's work: its rows streamed to the receiver of a
// streamed read, or kept whole.
class Respuesta
{
public:
    Respuesta(Resultado filas) // NOLINT: a procedure returns its rows as they are
        : m_filas(std::move(filas))
    {
    }
    static Respuesta deConsulta(const char *sql, std::initializer_list<QVariant> valores)
    {
        Respuesta r{Resultado()};
        r.m_sql = sql;
        r.m_valores.assign(valores.begin(), valores.end());
        return r;
    }
    bool esConsulta() const { return m_sql != nullptr; }
    const char *sql() const { return m_sql; }
    const std::vector<QVariant> &valores() const { return m_valores; }
    Resultado &filas() { return m_filas; }

private:
    Resultado m_filas;
    const char *m_sql = nullptr; // a literal or a static text
    std::vector<QVariant> m_valores;
};

// The open database as procedures use it. Values are bound, never spliced:
// QString -> text, integers -> integer, double -> real, QByteArray -> blob,
// a null QVariant -> NULL. Prepared statements are kept for reuse.
class Base
{
public:
    explicit Base(sqlite3 *db);
    ~Base();
    Base(const Base &) = delete;
    Base &operator=(const Base &) = delete;

    // Rows of a query; column names as the SQL names them.
    Resultado consulta(const char *sql, std::initializer_list<QVariant> valores = {})
    {
        return consulta(sql, valores.begin(), valores.size());
    }
    Resultado consulta(const char *sql, const QVariant *valores, size_t n);
    // A statement without answer; returns the number of rows changed.
    int ejecutar(const char *sql, std::initializer_list<QVariant> valores = {});
    // The answer of the procedure being run, for list answers that may be
    // large: `return b.respuesta(sql, ...)`. The query runs when the caller
    // takes the answer (streamed or whole); sql must outlive the call.
    static Respuesta respuesta(const char *sql, std::initializer_list<QVariant> valores = {})
    {
        return Respuesta::deConsulta(sql, valores);
    }
    // A procedure's answer kept whole (its query run now).
    Resultado entera(Respuesta &&a);
    // Streams the rows of a query to a receiver, keeping none.
    void leer(const char *sql, ReceptorFilas &receptor, std::initializer_list<QVariant> valores = {})
    {
        leer(sql, receptor, valores.begin(), valores.size());
    }
    void leer(const char *sql, ReceptorFilas &receptor, const QVariant *valores, size_t n);

    // A value the running call adds to its audit row, after its parameters
    // ("Nombre=valor"); cleared before each call.
    void anotarAuditoria(const QString &nota) { m_notaAuditoria = nota; }
    const QString &notaAuditoria() const { return m_notaAuditoria; }
    // The warehouse of the running call's change where its parameters do
    // not name one (a new warehouse, a storage area detached by its
    // attachment row); cleared before each call.
    void anotarAlmacenAuditado(const QVariant &idAlmacen) { m_almacenAuditado = idAlmacen; }
    const QVariant &almacenAuditado() const { return m_almacenAuditado; }

    // First column of the first row; null QVariant when no row.
    QVariant valor(const char *sql, std::initializer_list<QVariant> valores = {});
    qint64 ultimoId() const;

    // The server clock (GETDATE()): the local time, or the time a test fixed
    // with BaseEmbebida::fijarReloj.
    QDateTime reloj();
    // The clock as stored in datetime columns ("yyyy-MM-dd HH:mm:ss").
    QString relojTexto();

    sqlite3 *handle() const { return m_db; }
    // How long a statement waits for a lock another connection holds.
    void esperarBloqueo(int ms);

    // For the life of the scope a statement does not wait for a lock at all
    // (it fails at once); the wait set before is back afterwards.
    class SinEspera
    {
    public:
        explicit SinEspera(Base &b);
        ~SinEspera();
        SinEspera(const SinEspera &) = delete;
        SinEspera &operator=(const SinEspera &) = delete;

    private:
        Base &m_base;
    };
    // Drops the kept statements (before closing the handle).
    void olvidarSentencias();

    // The statement time limit: for the life of the scope, SQLite's work
    // on the statement (every query of the procedure, its commit, and the
    // reading of its answer, but not the time the receiver of a streamed
    // answer takes) may last `segundos` at most (0: no limit); past it the
    // running query is interrupted, the transaction rolled back and the
    // call fails as a time-out does on SQL Server.
    class Plazo
    {
    public:
        Plazo(Base &b, int segundos);
        ~Plazo();
        Plazo(const Plazo &) = delete;
        Plazo &operator=(const Plazo &) = delete;

    private:
        Base &m_base;
    };
    // No limit from here on (before rolling back).
    void sinPlazo() { m_plazo.activo = false; }
    // The time the receiver of a streamed answer takes is not counted.
    void pausarPlazo(qint64 ns) { m_plazo.pausaNs += ns; }
    qint64 relojPlazo() const { return m_plazo.activo ? m_plazo.reloj.nsecsElapsed() : 0; }

    struct EstadoPlazo
    {
        QElapsedTimer reloj;
        qint64 limiteNs = 0;
        qint64 pausaNs = 0;
        int segundos = 0;
        bool activo = false;
    };

private:
    sqlite3_stmt *preparar(const char *sql, const QVariant *valores, size_t n);
    [[noreturn]] void fallo(const char *sql) const;

    sqlite3 *m_db;
    int m_esperaMs = 0;
    std::unordered_map<std::string, sqlite3_stmt *> m_sentencias;
    QString m_notaAuditoria;
    QVariant m_almacenAuditado;
    EstadoPlazo m_plazo;
};

using Funcion = std::function<Respuesta(const Parametros &, Base &)>;

struct Procedimiento
{
    QString nombre;                 // as the errors name it, e.g. "orvGetMenu"
    QStringList parametros;         // every parameter it accepts, without "@"
    // Those the server declares without a default (missing: error 201);
    // every other one defaults to NULL. Empty: the option parameter only
    // (the procedures with options), or none.
    QStringList requeridos;
    bool escribe = false;           // runs in a write transaction
    Funcion funcion;                // when there are no options
    // Dispatch on @Opcion, compared as the server compares the code: without
    // regard to case or trailing blanks (codes are kept in capitals).
    std::map<QString, Funcion> opciones;
    QString parametroOpcion = QStringLiteral("Opcion");
    // The declared length of each text parameter, as the server's signature
    // declares it (VARCHAR(n), NVARCHAR(n); a MAX one is not listed): a
    // longer value is cut to that length, as the server cuts a value it
    // binds to the parameter, without an error.
    QHash<QString, int> largos;
    // Writes one row of the change audit (Auditoria) in the same transaction
    // after each call whose answer is not a refusal (no "Error" text): the
    // user (@IdUsuario), the server time, the procedure, the option and the
    // values of `auditados` (see Auditado).
    bool audita = false;
    struct Auditado
    {
        QString parametro;
        bool entero = false; // an int parameter: written as its number, else quoted text
    };
    // The values the audit writes, in this order, as the server writes them:
    // "@Name=value" joined by ", ", a NULL one left out.
    std::vector<Auditado> auditados;
    // Options that check the parent rows of what they write themselves,
    // inside their write transaction, and then write many rows at once: the
    // file's per-row foreign key checks are off for the call (and back on
    // after it, whatever its end).
    std::set<QString> padresComprobados;
    // A check of the call's values before any option runs: a non-empty
    // text is the refusal, answered as the "Error" row (nothing changed,
    // nothing audited).
    std::function<QString(const Parametros &)> revisar;
};

class Procedimientos
{
public:
    // Adds a procedure; one already added under that name gains the new
    // options and parameters (an option added twice is a build fault and
    // aborts).
    void agregar(Procedimiento p);
    // The names of every procedure, as declared.
    QStringList nombres() const;
    const Procedimiento *buscar(const QString &nombre) const; // any letter case

    // Every procedure of the build.
    static const Procedimientos &todos();

    // Tests only: the same list, to plant a fault for the checks that read
    // it (a procedure taken away, an option's answer changed).
    static Procedimientos &todosParaPruebas();
    void quitar(const QString &nombre);
    Procedimiento *buscarParaCambiar(const QString &nombre);

private:
    std::unordered_map<std::string, std::shared_ptr<Procedimiento>> m_porNombre;
};

// Runs one call: unknown procedure (2812), unknown (8145) or repeated (8143)
// parameter, option dispatch (50000), then the procedure inside a transaction.
// With a receiver, the answer is streamed to it (see Base::respuesta) and
// an empty Resultado comes back.
Resultado ejecutarProcedimiento(const Sentencia &s, Base &base, ReceptorFilas *receptor = nullptr);

// LTRIM(RTRIM(t)) of the server: the blanks (spaces) around a text dropped,
// not tabs or line ends. A text of blanks only is what the server's "= ''"
// finds empty.
QString sinBlancos(const QString &t);

// A code as the server's "=" compares it: blanks at its end do not count
// (the case is left to the comparison: COLLATE NOCASE in the SQL). A null
// text stays null.
QString comoCodigo(const QString &t);

// Answers.
Resultado estado(const QString &error = QString());              // one row "Error"
Resultado fila(const QStringList &columnas, std::vector<QVariant> &&valores);
[[noreturn]] void errorProcedimiento(long numero, const QString &mensaje);

} // namespace Embebida
