// Whole operations of the program against SQL Server's driver (FreeTDS) and
// a TDS server on 127.0.0.1 (open a connection, send one list statement,
// read the answer by column name, close), against plain ODBC code doing the
// same statements on one connection it keeps open, its statement handle
// allocated and its columns bound once, fetching blocks of rows. Rounds are
// paired and interleaved; the two answers are checked equal cell by cell;
// the median and spread of the paired ratios are printed (goal: at most 1.2),
// with the server's count of logins (goal: one per kept link, not one per
// operation).
//
// Usage: bench_enlaces [operations per round] [rounds] (default 1000 and 15).

#include "../support/Rondas.h"

#include "data/Conexion.h"
#include "data/Funciones.h"
#include "data/OdbcConexion.h"
#include "data/ServidorTds.h"
#include "startup/Sesion.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The TDS server the operations talk to. It is the one type to change for
// another server speaking TDS on 127.0.0.1 (such as a front of the embedded
// database answering the same statement): it gives its port and its count
// of logins.
class ServidorBanco
{
public:
    static constexpr int Filas = 25;

    ServidorBanco()
        : m_servidor([](const QString &sql) -> QByteArray {
            if (!sql.startsWith(QLatin1String("Exec orvGetWmsAlmacenes @Opcion='01'")))
                return tds::done(0);
            const QList<QPair<char, QString>> cols{{'i', QStringLiteral("IdAlmacen")},
                                                   {'t', QStringLiteral("Codigo")},
                                                   {'t', QStringLiteral("Nombre")},
                                                   {'i', QStringLiteral("Bodegas")}};
            QByteArray b = tds::columnas(cols);
            for (int i = 1; i <= Filas; ++i)
                b += tds::fila(cols, {qint64(i), QStringLiteral("AL%1").arg(i, 3, 10, QLatin1Char('0')),
                                      QStringLiteral("Almacén central %1 — Ñuñoa").arg(i), qint64(i % 4)});
            return b + tds::done(tds::ConCuenta, Filas);
        })
    {
    }
    int puerto() const { return m_servidor.puerto(); }
    int logins() const { return m_servidor.logins(); }

private:
    ServidorTds m_servidor;
};

// One row of the answer as both sides read it.
struct Fila
{
    qint64 id = 0;
    QString codigo;
    QString nombre;
    qint64 bodegas = 0;
    bool operator==(const Fila &o) const = default;
};

// Plain ODBC: one connection kept open, one statement handle, the columns
// bound once to arrays of rows.
class OdbcCrudo
{
public:
    static constexpr SQLULEN Bloque = 64;
    static constexpr SQLLEN Ancho = 256; // characters per text cell

    explicit OdbcCrudo(const QString &cadena)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_OV_ODBC3)), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        SQLSMALLINT largo = 0;
        m_ok = SQL_SUCCEEDED(SQLDriverConnectW(m_dbc, nullptr,
                                               const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(cadena.utf16())),
                                               SQL_NTS, nullptr, 0, &largo, SQL_DRIVER_NOPROMPT));
        if (!m_ok)
            return;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_st);
        SQLSetStmtAttrW(m_st, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_BIND_BY_COLUMN)), 0);
        SQLSetStmtAttrW(m_st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(Bloque), 0);
        SQLSetStmtAttrW(m_st, SQL_ATTR_ROWS_FETCHED_PTR, &m_obtenidas, 0);
        m_codigo.resize(size_t(Ancho) * Bloque);
        m_nombre.resize(size_t(Ancho) * Bloque);
        SQLBindCol(m_st, 1, SQL_C_SBIGINT, m_id, sizeof(SQLBIGINT), m_indId);
        SQLBindCol(m_st, 2, SQL_C_WCHAR, m_codigo.data(), Ancho * SQLLEN(sizeof(SQLWCHAR)), m_indCodigo);
        SQLBindCol(m_st, 3, SQL_C_WCHAR, m_nombre.data(), Ancho * SQLLEN(sizeof(SQLWCHAR)), m_indNombre);
        SQLBindCol(m_st, 4, SQL_C_SBIGINT, m_bodegas, sizeof(SQLBIGINT), m_indBodegas);
    }
    ~OdbcCrudo()
    {
        if (m_st)
            SQLFreeHandle(SQL_HANDLE_STMT, m_st);
        if (m_ok)
            SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    bool ok() const { return m_ok; }

    // Sends the statement and reads its answer; false on an error.
    bool consultar(const QString &sentencia, std::vector<Fila> &filas)
    {
        filas.clear();
        SQLRETURN rc = SQLExecDirectW(m_st, const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(sentencia.utf16())),
                                      SQLINTEGER(sentencia.size()));
        if (!SQL_SUCCEEDED(rc))
            return false;
        while (SQL_SUCCEEDED(rc = SQLFetch(m_st))) {
            for (SQLULEN f = 0; f < m_obtenidas; ++f) {
                const auto texto = [&](const std::vector<SQLWCHAR> &datos, const SQLLEN *ind) {
                    return QString(reinterpret_cast<const QChar *>(datos.data() + size_t(Ancho) * f),
                                   qsizetype(ind[f]) / qsizetype(sizeof(SQLWCHAR)));
                };
                filas.push_back(Fila{qint64(m_id[f]), texto(m_codigo, m_indCodigo), texto(m_nombre, m_indNombre),
                                     qint64(m_bodegas[f])});
            }
        }
        if (rc != SQL_NO_DATA)
            return false;
        while (SQL_SUCCEEDED(SQLMoreResults(m_st))) {
        }
        SQLFreeStmt(m_st, SQL_CLOSE);
        return true;
    }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    SQLHSTMT m_st = SQL_NULL_HSTMT;
    bool m_ok = false;
    SQLULEN m_obtenidas = 0;
    SQLBIGINT m_id[Bloque] = {};
    SQLBIGINT m_bodegas[Bloque] = {};
    std::vector<SQLWCHAR> m_codigo, m_nombre;
    SQLLEN m_indId[Bloque] = {}, m_indCodigo[Bloque] = {}, m_indNombre[Bloque] = {}, m_indBodegas[Bloque] = {};
};

// One operation of the program: AbrirConexion, the statement, the answer
// read by column name, CerrarConexion.
void leerPrograma(const QString &sentencia, std::vector<Fila> &filas)
{
    filas.clear();
    const Resultado r = Consultar(sentencia);
    for (qsizetype f = 0; f < r.filas(); ++f)
        filas.push_back(Fila{r.valor(f, QStringLiteral("IdAlmacen")).toLongLong(), r.texto(f, QStringLiteral("Codigo")),
                             r.texto(f, QStringLiteral("Nombre")), r.valor(f, QStringLiteral("Bodegas")).toLongLong()});
}

bool iguales(const std::vector<Fila> &a, const std::vector<Fila> &b)
{
    return a.size() == size_t(ServidorBanco::Filas) && a == b;
}

} // namespace

int main(int argc, char **argv)
{
    const int operaciones = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int rondas = argc > 2 ? std::max(1, atoi(argv[2])) : 15;
    qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS");
    qunsetenv("TARVIXWMS_ODBC_EXTRA");
    qunsetenv("TARVIXWMS_SQL_LOG");

    ServidorBanco servidor;
    Sesion.CadenaConexion = CadenaConexionPara(QStringLiteral("127.0.0.1,%1").arg(servidor.puerto()));
    const QString sentencia = QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta=''");

    OdbcCrudo crudo(Odbc::cadenaOdbc(Sesion.CadenaConexion, QStringLiteral("FreeTDS"), QString()));
    if (!crudo.ok()) {
        std::fprintf(stderr, "plain ODBC could not connect to 127.0.0.1,%d\n", servidor.puerto());
        return 1;
    }
    const int loginsBase = servidor.logins();

    std::vector<Fila> filasBase, filasPrograma;
    filasBase.reserve(64);
    filasPrograma.reserve(64);
    bool distintas = false;
    auto base = [&]() -> double {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < operaciones; ++i)
            if (!crudo.consultar(sentencia, filasBase))
                return -1;
        return Rondas::msDesde(t);
    };
    auto programa = [&]() -> double {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < operaciones; ++i)
            leerPrograma(sentencia, filasPrograma);
        const double ms = Rondas::msDesde(t);
        // The last answers of the round, cell by cell.
        distintas = distintas || !iguales(filasPrograma, filasBase);
        return ms;
    };

    // Warm-up pair: both answers read once and compared.
    if (base() < 0) {
        std::fprintf(stderr, "plain ODBC failed\n");
        return 1;
    }
    programa();
    if (distintas || !iguales(filasPrograma, filasBase)) {
        std::fprintf(stderr, "the program's answer differs from plain ODBC's\n");
        return 1;
    }

    Rondas::Resultado x;
    if (!Rondas::pareadasMedidas(rondas, base, programa, x) || distintas) {
        std::fprintf(stderr, "a round failed or the answers differ\n");
        return 1;
    }
    const int loginsPrograma = servidor.logins() - loginsBase;
    std::printf("%d operations per round, %d rows each, FreeTDS against a TDS server on 127.0.0.1\n", operaciones,
                ServidorBanco::Filas);
    Rondas::imprimir("whole operation (open, list, read, close) against one connection kept open", rondas, x, 1.2,
                     "plain ODBC, one connection (baseline)");
    std::printf("  answers equal cell by cell: yes\n");
    std::printf("  server logins: %d by the program for %d operations (goal: one per kept link), %d by the "
                "baseline\n",
                loginsPrograma, operaciones * (rondas + 1), loginsBase);

    CerrarConexion();
    Odbc::cerrarEnlacesGuardados();
    return loginsPrograma == 1 ? 0 : 1;
}
