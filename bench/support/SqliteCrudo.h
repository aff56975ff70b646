#pragma once

// The raw fetch of an answer with the plain SQLite C API at its best: one
// connection, the statement prepared once, every row's columns read as
// text. The connection has the embedded database's "minusculas" function,
// so a procedure's own query runs as it is.

#include <QString>

#include <sqlite3.h>

#include <cstdio>

#include <vector>

class SqliteCrudo
{
public:
    SqliteCrudo(const QString &ruta, const char *sql)
    {
        sqlite3_open_v2(ruta.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_create_function_v2(m_db, "minusculas", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, minusculas,
                                   nullptr, nullptr, nullptr);
        if (sqlite3_prepare_v2(m_db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(m_db));
    }
    ~SqliteCrudo()
    {
        sqlite3_finalize(m_st);
        sqlite3_close(m_db);
    }
    SqliteCrudo(const SqliteCrudo &) = delete;
    SqliteCrudo &operator=(const SqliteCrudo &) = delete;

    sqlite3_stmt *sentencia() { return m_st; }

    // Steps the bound statement to its end; the answer, as texts row by row.
    std::vector<QString> leer()
    {
        std::vector<QString> celdas;
        celdas.reserve(m_ultimo); // the size of the previous answer
        const int n = sqlite3_column_count(m_st);
        while (sqlite3_step(m_st) == SQLITE_ROW)
            for (int c = 0; c < n; ++c)
                celdas.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_st, c)),
                                                   sqlite3_column_bytes(m_st, c)));
        sqlite3_reset(m_st);
        m_ultimo = celdas.size();
        return celdas;
    }

private:
    static void minusculas(sqlite3_context *ctx, int, sqlite3_value **argv)
    {
        const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        if (!t) {
            sqlite3_result_null(ctx);
            return;
        }
        const QByteArray r = QString::fromUtf8(t, sqlite3_value_bytes(argv[0])).toCaseFolded().toUtf8();
        sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_st = nullptr;
    size_t m_ultimo = 0;
};
