#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// The embedded database behind a SQL Server front: a server on 127.0.0.1
// (port chosen by the system) that speaks TDS 7.4 as SQL Server does and
// runs each batch on the embedded engine, the same way the program's
// embedded connection runs it. Clients reach it through the ODBC driver
// (FreeTDS) with a profile server "127.0.0.1,<port>".
//
// - Pre-login without encryption; the login is answered as SQL Server
//   answers it (database, collation, language and packet size changes, the
//   two informational messages, LOGINACK). A database login and password,
//   when given, are checked (18456 otherwise).
// - A procedure's answer is wrapped as a procedure's (COLMETADATA, ROW or
//   NBCROW, DONEINPROC, RETURNSTATUS, DONEPROC); a plain SELECT ends with
//   DONE. Each column goes with the type the SQL Server scripts give it
//   (tipoDeColumna), falling back to one that holds the values.
// - Errors go as ERROR tokens with SQL Server's number, state and class;
//   "PRINT '...'" answers an INFO token; "SET ..." batches are taken, and
//   so are a session's own questions ("SELECT 1", "SELECT @@TRANCOUNT",
//   "SELECT @@SPID", "IF @@TRANCOUNT > 0 ROLLBACK").
// - An attention (the client cancelling) is answered with DONE(attention).
// - Faults can be scripted per batch: the link closed, reset (RST) or
//   stalled at the start of the answer, in the middle of its rows, or after
//   the rows before the final DONE.
//
// Every link runs on a thread of its own with an embedded connection of
// its own, opened at login and closed with the link.
class FrenteTds
{
public:
    // A SQL Server column type.
    struct Tipo
    {
        enum Clase : quint8 { Int, SmallInt, BigInt, Bit, Decimal, Float, DateTime, Char, VarChar, NVarChar, VarBinary };
        Clase clase = NVarChar;
        int largo = 4000; // characters (bytes for binary); Max = (MAX), sent in pieces
        quint8 precision = 18, escala = 0;
        bool nulos = true; // false: a NOT NULL column (sent with the fixed-length type)

        static constexpr int Max = -1;
        static Tipo de(Clase c, int largo = 0, bool nulos = true) { return Tipo{c, largo, 18, 0, nulos}; }
        static Tipo decimal(quint8 p, quint8 s) { return Tipo{Decimal, 0, p, s, true}; }
        QString nombre() const; // as T-SQL writes it, e.g. "DECIMAL(18,4)"
    };
    struct Columna
    {
        QString nombre;
        Tipo tipo;
    };
    // An answer of a test's own (instead of the embedded engine's).
    struct Respuesta
    {
        QList<Columna> columnas; // none: an answer without rows
        QList<QVariantList> filas;
        QStringList avisos;      // INFO messages sent before the rows
        bool procedimiento = true;
    };
    enum class Falla { Cerrar, Reiniciar, Detener };
    enum class Momento { AlInicio, EnFilas, AntesDelFinal };

    // cadenaEmbebida: a connection string of the embedded database
    // ("...;Data Source=sqlite:<path>;..."). usuario/clave: the database
    // login the front accepts (empty: any).
    explicit FrenteTds(const QString &cadenaEmbebida, const QString &usuario = QString(),
                       const QString &clave = QString());
    ~FrenteTds();
    FrenteTds(const FrenteTds &) = delete;
    FrenteTds &operator=(const FrenteTds &) = delete;

    int puerto() const;
    // The server as a profile holds it: "127.0.0.1,<port>".
    QString servidor() const;
    // Logins accepted since the start.
    int logins() const;
    // Links open now.
    int enlacesAbiertos() const;
    // Batches received, in order.
    QStringList lotes() const;

    // The next batch whose text contains `contiene` (any batch when empty)
    // meets this fault, once. Detener keeps silent until the client cancels
    // (ATTENTION, answered) or drops the link.
    void programarFalla(const QString &contiene, Falla falla, Momento momento);
    // Answers of the test's own: a batch for which it returns an answer is
    // not run on the embedded engine.
    void responderCon(std::function<std::optional<Respuesta>(const QString &)> propia);

    // The type SQL Server's scripts (database/mssql) give a column of an
    // answer: procedure (empty for a plain SELECT) and option as called,
    // without regard to case; nullopt when the scripts do not say.
    static std::optional<Tipo> tipoDeColumna(const QString &procedimiento, const QString &opcion,
                                             const QString &columna);

    struct Datos;

private:
    std::unique_ptr<Datos> d;
};
