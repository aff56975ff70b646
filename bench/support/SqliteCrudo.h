#pragma once

// The raw fetch of an answer with the plain SQLite C API at its best: one
// connection, the statement prepared once, each column read in its own type
// as the program reads it (whole numbers as 64-bit integers, reals as
// doubles, texts converted to UTF-16 into one buffer), no allocation per
// cell, no copy on growth and no size known beforehand. The connection has the embedded
// database's "minusculas" function, so a procedure's own query runs as it
// is. The answer of the previous round is let go before the next one is
// timed (leer() takes an empty answer), as the program side starts each
// round from an empty grid.
//
// HashCeldas: both sides of a pair hash the text of every cell of their
// answer, row by row, so that a pair checks the same answer and not only its
// size.

#include "data/Resultado.h"

#include <QString>
#include <QStringView>

#include <sqlite3.h>

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <malloc.h>
#else
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

class HashCeldas
{
public:
    void celda(QStringView texto)
    {
        for (const QChar c : texto)
            mezclar(c.unicode());
        mezclar(0xFFFF);
    }
    void finFila()
    {
        mezclar(0xFFFE);
        ++m_filas;
    }
    quint64 valor() const { return m_h; }
    qint64 filas() const { return m_filas; }
    bool operator==(const HashCeldas &o) const { return m_h == o.m_h && m_filas == o.m_filas; }

private:
    void mezclar(char16_t u)
    {
        m_h ^= u;
        m_h *= 1099511628211ULL;
    }
    quint64 m_h = 1469598103934665603ULL;
    qint64 m_filas = 0;
};

// Storage in blocks of 2 MiB taken from the system as they fill (backed by
// large pages where the system has them): growing never copies.
template <typename T>
class Bloques
{
public:
    static constexpr size_t Bytes = size_t(2) << 20;
    // Room for n contiguous items at the end; returns its index.
    size_t reservar(size_t n)
    {
        if (m_bloques.empty() || m_usado + n > m_bloques.back().capacidad) {
            const size_t capacidad = std::max(Bytes / sizeof(T), n);
            const size_t largo = (capacidad * sizeof(T) + Bytes - 1) / Bytes * Bytes;
#ifdef Q_OS_WIN
            void *p = _aligned_malloc(largo, Bytes); // Windows has no aligned_alloc
#else
            void *p = std::aligned_alloc(Bytes, largo);
#endif
            if (!p)
                throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
            madvise(p, capacidad * sizeof(T), MADV_HUGEPAGE);
#endif
            m_bloques.push_back({std::unique_ptr<T[], Libre>(static_cast<T *>(p)), capacidad});
            m_usado = 0;
        }
        const size_t i = (m_bloques.size() - 1) << 32 | m_usado;
        m_usado += n;
        return i;
    }
    T *en(size_t i) { return m_bloques[i >> 32].datos.get() + (i & 0xFFFFFFFFu); }
    const T *en(size_t i) const { return m_bloques[i >> 32].datos.get() + (i & 0xFFFFFFFFu); }
    void vaciar()
    {
        std::vector<Bloque>().swap(m_bloques);
        m_usado = 0;
    }

private:
    struct Libre
    {
        void operator()(T *p) const noexcept
        {
#ifdef Q_OS_WIN
            _aligned_free(p);
#else
            std::free(p);
#endif
        }
    };
    struct Bloque
    {
        std::unique_ptr<T[], Libre> datos;
        size_t capacidad;
    };
    std::vector<Bloque> m_bloques;
    size_t m_usado = 0;
};

class RespuestaCruda
{
public:
    int columnas() const { return m_columnas; }
    qsizetype filas() const { return m_filas; }
    void vaciar()
    {
        m_celdas.vaciar();
        m_texto.vaciar();
        m_columnas = 0;
        m_filas = 0;
    }
    // Reads the stepped statement's rows to their end.
    void leer(sqlite3_stmt *st)
    {
        m_columnas = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            Celda *fila = m_celdas.en(m_celdas.reservar(size_t(m_columnas)));
            for (int c = 0; c < m_columnas; ++c) {
                Celda &x = fila[c];
                x.tipo = sqlite3_column_type(st, c);
                x.largo = 0;
                switch (x.tipo) {
                case SQLITE_INTEGER:
                    x.entero = sqlite3_column_int64(st, c);
                    break;
                case SQLITE_FLOAT:
                    x.real = sqlite3_column_double(st, c);
                    break;
                case SQLITE_NULL:
                    break;
                default: {
                    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                    const int n = sqlite3_column_bytes(st, c);
                    x.tipo = SQLITE_TEXT;
                    agregarUtf8(p, n, x);
                }
                }
            }
            ++m_filas;
        }
    }
    // Hashes columns [desde, desde + n) of every row, in order.
    HashCeldas hash(int desde = 0, int n = -1) const
    {
        HashCeldas h;
        const int hasta = n < 0 ? m_columnas : desde + n;
        // the rows where reservar put them: one after another, a row that
        // does not fit at the end of a block starting the next one
        const size_t porBloque = Bloques<Celda>::Bytes / sizeof(Celda);
        size_t i = 0;
        for (qsizetype f = 0; f < m_filas; ++f) {
            if ((i & 0xFFFFFFFFu) + size_t(m_columnas) > porBloque)
                i = ((i >> 32) + 1) << 32;
            const Celda *fila = m_celdas.en(i);
            i += size_t(m_columnas);
            for (int c = desde; c < hasta; ++c)
                h.celda(texto(fila[c]));
            h.finFila();
        }
        return h;
    }

private:
    struct Celda
    {
        union {
            qint64 entero = 0;
            double real;
            size_t inicio;
        };
        quint32 largo = 0;
        int tipo = SQLITE_NULL;
    };
    // The text of a cell as the program shows it.
    QString texto(const Celda &x) const
    {
        switch (x.tipo) {
        case SQLITE_INTEGER:
            return QString::number(x.entero);
        case SQLITE_FLOAT:
            return Resultado::aTexto(QVariant(x.real));
        case SQLITE_TEXT:
            return QString(reinterpret_cast<const QChar *>(m_texto.en(x.inicio)), qsizetype(x.largo));
        default:
            return {};
        }
    }
    void agregarUtf8(const char *p, int n, Celda &x)
    {
        bool ascii = true;
        for (int i = 0; i < n && ascii; ++i)
            ascii = static_cast<unsigned char>(p[i]) < 0x80;
        if (ascii) {
            x.inicio = m_texto.reservar(size_t(n));
            char16_t *t = m_texto.en(x.inicio);
            for (int i = 0; i < n; ++i)
                t[i] = char16_t(static_cast<unsigned char>(p[i]));
            x.largo = quint32(n);
            return;
        }
        const QString s = QString::fromUtf8(p, n);
        x.inicio = m_texto.reservar(size_t(s.size()));
        std::memcpy(m_texto.en(x.inicio), s.utf16(), size_t(s.size()) * sizeof(char16_t));
        x.largo = quint32(s.size());
    }

    int m_columnas = 0;
    qsizetype m_filas = 0;
    Bloques<Celda> m_celdas;
    Bloques<char16_t> m_texto;
};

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

    // Steps the bound statement to its end into r (emptied beforehand by
    // the caller, outside the timing).
    void leer(RespuestaCruda &r)
    {
        r.leer(m_st);
        sqlite3_reset(m_st);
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
};
