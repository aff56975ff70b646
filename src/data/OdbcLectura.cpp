// Reading an answer through ODBC: in blocks of rows into column arrays
// bound once where the driver allows it, else row by row with long values
// read in pieces; every cell handed on as it is read.

#include "data/OdbcInterno.h"

#include "data/ErrorBd.h"
#include "data/Resultado.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace OdbcInterno;

namespace {

// Reads a long value piece by piece; false when it is NULL.
template <typename Fragmento>
bool leerPorPartes(SQLHSTMT st, SQLUSMALLINT columna, SQLSMALLINT tipoC, int tiempo, Fragmento agregar)
{
    constexpr SQLLEN tamano = 8192;
    alignas(8) char buffer[tamano];
    // Wide text keeps room for its terminating zero in every piece.
    const SQLLEN terminador = tipoC == SQL_C_WCHAR ? SQLLEN(sizeof(SQLWCHAR)) : 0;
    for (;;) {
        SQLLEN indicador = 0;
        const SQLRETURN rc = SQLGetData(st, columna, tipoC, buffer, tamano, &indicador);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            lanzar(SQL_HANDLE_STMT, st, Momento::Sentencia, tiempo);
        if (indicador == SQL_NULL_DATA)
            return false;
        const bool cortado =
            rc == SQL_SUCCESS_WITH_INFO && (indicador == SQL_NO_TOTAL || indicador > tamano - terminador);
        agregar(buffer, cortado ? tamano - terminador : indicador);
        if (!cortado)
            break;
    }
    return true;
}

QVariant leerTexto(SQLHSTMT st, SQLUSMALLINT columna, int tiempo)
{
    QString texto = QStringLiteral("");
    const bool hay = leerPorPartes(st, columna, SQL_C_WCHAR, tiempo, [&](const char *datos, SQLLEN bytes) {
        texto.append(QStringView(reinterpret_cast<const char16_t *>(datos), qsizetype(bytes) / 2));
    });
    return hay ? QVariant(texto) : QVariant();
}

QVariant leerBinario(SQLHSTMT st, SQLUSMALLINT columna, int tiempo)
{
    QByteArray datos("");
    const bool hay = leerPorPartes(st, columna, SQL_C_BINARY, tiempo, [&](const char *parte, SQLLEN bytes) {
        datos.append(parte, qsizetype(bytes));
    });
    return hay ? QVariant(datos) : QVariant();
}

template <typename T>
bool leerFijo(SQLHSTMT st, SQLUSMALLINT columna, SQLSMALLINT tipoC, T &valor, int tiempo)
{
    SQLLEN indicador = 0;
    const SQLRETURN rc = SQLGetData(st, columna, tipoC, &valor, sizeof(T), &indicador);
    if (!SQL_SUCCEEDED(rc))
        lanzar(SQL_HANDLE_STMT, st, Momento::Sentencia, tiempo);
    return indicador != SQL_NULL_DATA;
}

// SQL Server's own type codes (time, datetimeoffset).
constexpr SQLSMALLINT SQL_SS_TIME2 = -154;
constexpr SQLSMALLINT SQL_SS_TIMESTAMPOFFSET = -155;

QVariant leerValor(SQLHSTMT st, SQLUSMALLINT columna, SQLSMALLINT tipo, int tiempo)
{
    switch (tipo) {
    case SQL_BIT: {
        // A truth value, as the classic data objects give it: it is not the
        // number 1 where a caller asks for a number.
        SQLBIGINT v = 0;
        return leerFijo(st, columna, SQL_C_SBIGINT, v, tiempo) ? QVariant(v != 0) : QVariant();
    }
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: {
        SQLBIGINT v = 0;
        return leerFijo(st, columna, SQL_C_SBIGINT, v, tiempo) ? QVariant(qint64(v)) : QVariant();
    }
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        SQLDOUBLE v = 0;
        return leerFijo(st, columna, SQL_C_DOUBLE, v, tiempo) ? QVariant(double(v)) : QVariant();
    }
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
    case SQL_SS_TIMESTAMPOFFSET: {
        SQL_TIMESTAMP_STRUCT v = {};
        if (!leerFijo(st, columna, SQL_C_TYPE_TIMESTAMP, v, tiempo))
            return QVariant();
        return QVariant(Resultado::fechaServidor(QDate(v.year, v.month, v.day),
                                                   QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000))));
    }
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case SQL_SS_TIME2: {
        // A time of day alone is a date-time on the classic day zero.
        SQL_TIME_STRUCT v = {};
        if (!leerFijo(st, columna, SQL_C_TYPE_TIME, v, tiempo))
            return QVariant();
        return QVariant(Resultado::fechaServidor(QDate(1899, 12, 30), QTime(v.hour, v.minute, v.second)));
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return leerBinario(st, columna, tiempo);
    default:
        return leerTexto(st, columna, tiempo);
    }
}

// Names, types and sizes of an answer's columns.
struct Columnas
{
    QStringList nombres;
    std::vector<SQLSMALLINT> tipos;
    std::vector<SQLULEN> tamanos;
};

Columnas describir(SQLHSTMT st, SQLSMALLINT columnas, int tiempo)
{
    Columnas d;
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(columnas); ++i) {
        std::vector<SQLWCHAR> nombre(256);
        SQLSMALLINT largo = 0, tipo = 0, decimales = 0, nulos = 0;
        SQLULEN tamano = 0;
        SQLRETURN rc = SQLDescribeColW(st, i, nombre.data(), SQLSMALLINT(nombre.size()), &largo, &tipo, &tamano,
                                       &decimales, &nulos);
        if (SQL_SUCCEEDED(rc) && largo >= SQLSMALLINT(nombre.size())) {
            nombre.resize(size_t(largo) + 1);
            rc = SQLDescribeColW(st, i, nombre.data(), SQLSMALLINT(nombre.size()), &largo, &tipo, &tamano,
                                 &decimales, &nulos);
        }
        if (!SQL_SUCCEEDED(rc))
            lanzar(SQL_HANDLE_STMT, st, Momento::Sentencia, tiempo);
        d.nombres << desdeAncho(nombre.data(), largo);
        d.tipos.push_back(tipo);
        d.tamanos.push_back(tamano);
    }
    return d;
}

// A cell of a value read whole (one-row reads, dates, truth values).
CeldaLeida celdaDe(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString *t = static_cast<const QString *>(v.constData());
        return CeldaLeida::deUtf16(reinterpret_cast<const char16_t *>(t->utf16()), t->size());
    }
    case QMetaType::LongLong:
        return CeldaLeida::deEntero(v.toLongLong());
    case QMetaType::Double:
        return CeldaLeida::deReal(v.toDouble());
    default:
        return CeldaLeida::deValor(v);
    }
}

// How a column is bound for block fetches; tipoC 0 = it cannot be.
struct Enlace
{
    SQLSMALLINT tipoC = 0;
    SQLLEN ancho = 0; // bytes per row
};

// Texts up to this many characters are bound; longer ones (and
// nvarchar(max), reported as size 0) are read piece by piece.
constexpr SQLULEN TextoEnlazable = 4000;

Enlace enlaceDe(SQLSMALLINT tipo, SQLULEN tamano)
{
    switch (tipo) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return {SQL_C_SBIGINT, SQLLEN(sizeof(SQLBIGINT))};
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return {SQL_C_DOUBLE, SQLLEN(sizeof(SQLDOUBLE))};
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
    case SQL_SS_TIMESTAMPOFFSET:
        return {SQL_C_TYPE_TIMESTAMP, SQLLEN(sizeof(SQL_TIMESTAMP_STRUCT))};
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case SQL_SS_TIME2:
        return {SQL_C_TYPE_TIME, SQLLEN(sizeof(SQL_TIME_STRUCT))};
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return {};
    default:
        if (tamano == 0 || tamano > TextoEnlazable)
            return {};
        return {SQL_C_WCHAR, SQLLEN((tamano + 1) * sizeof(SQLWCHAR))};
    }
}

} // namespace

namespace OdbcInterno {

// Streams an answer: in blocks of rows into column arrays bound once, when
// every column can be bound and the driver takes a row array; otherwise one
// row at a time.
void entregarRespuesta(SQLHSTMT st, SQLSMALLINT columnas, int tiempo, ReceptorFilas &receptor)
{
    const Columnas d = describir(st, columnas, tiempo);
    receptor.columnas(d.nombres);
    const size_t n = size_t(columnas);
    std::vector<CeldaLeida> celdas(n);
    std::vector<QVariant> valores(n);

    std::vector<Enlace> enlaces(n);
    bool enBloque = true;
    SQLLEN porFila = 0;
    for (size_t c = 0; c < n; ++c) {
        enlaces[c] = enlaceDe(d.tipos[c], d.tamanos[c]);
        enBloque = enBloque && enlaces[c].tipoC != 0;
        porFila += enlaces[c].ancho + SQLLEN(sizeof(SQLLEN));
    }
    SQLULEN filasBloque = 1;
    if (enBloque) {
        filasBloque = SQLULEN(std::clamp<SQLLEN>((SQLLEN(1) << 20) / std::max<SQLLEN>(porFila, 1), 1, 1024));
        SQLSetStmtAttrW(st, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_BIND_BY_COLUMN)), 0);
        const SQLRETURN rc =
            SQLSetStmtAttrW(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(filasBloque), 0);
        if (!SQL_SUCCEEDED(rc)) {
            enBloque = false; // the driver fetches one row at a time
        } else if (rc == SQL_SUCCESS_WITH_INFO) {
            SQLULEN tomado = 1; // the driver chose another size (01S02)
            SQLGetStmtAttrW(st, SQL_ATTR_ROW_ARRAY_SIZE, &tomado, 0, nullptr);
            filasBloque = std::max<SQLULEN>(tomado, 1);
        }
    }

    if (!enBloque) {
        for (;;) {
            const SQLRETURN rc = SQLFetch(st);
            if (rc == SQL_NO_DATA) {
                fallarSiHayError(SQL_HANDLE_STMT, st, tiempo);
                return;
            }
            if (!SQL_SUCCEEDED(rc))
                lanzar(SQL_HANDLE_STMT, st, Momento::Sentencia, tiempo);
            if (rc == SQL_SUCCESS_WITH_INFO)
                fallarSiHayError(SQL_HANDLE_STMT, st, tiempo);
            for (size_t c = 0; c < n; ++c) { // SQLGetData: ascending order
                valores[c] = leerValor(st, SQLUSMALLINT(c + 1), d.tipos[c], tiempo);
                celdas[c] = celdaDe(valores[c]);
            }
            receptor.fila(celdas.data(), int(n));
        }
    }

    // The column arrays of a block: one area per thread kept from statement
    // to statement (a block is up to a megabyte: allocating and touching it
    // anew cost more than a short answer), left uninitialised, the driver
    // writes what is read; a read started while another one on this thread
    // is still handing rows out gets an area of its own.
    struct Area
    {
        std::unique_ptr<char[]> datos;
        size_t tamano = 0;
        bool enUso = false;
    };
    thread_local Area compartida;
    Area propia;
    Area &area = compartida.enUso ? propia : compartida;
    // Each column's array starts on a 16-byte boundary (numbers, dates).
    const auto region = [&](size_t c) { return (size_t(enlaces[c].ancho) * filasBloque + 15) & ~size_t(15); };
    size_t total = 0;
    for (size_t c = 0; c < n; ++c)
        total += region(c);
    if (area.tamano < total) {
        area.datos.reset(new char[total]);
        area.tamano = total;
    }
    area.enUso = true;
    struct Liberar
    {
        Area &area;
        ~Liberar() { area.enUso = false; }
    } liberarArea{area};
    std::vector<char *> datos(n);
    for (size_t c = 0, desde = 0; c < n; desde += region(c), ++c)
        datos[c] = area.datos.get() + desde;
    std::vector<std::vector<SQLLEN>> indicadores(n);
    std::vector<SQLUSMALLINT> estados(filasBloque);
    SQLULEN obtenidas = 0;
    struct Desenlazar
    {
        SQLHSTMT st;
        ~Desenlazar()
        {
            SQLFreeStmt(st, SQL_UNBIND);
            SQLSetStmtAttrW(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
            SQLSetStmtAttrW(st, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
            SQLSetStmtAttrW(st, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
        }
    } desenlazar{st};
    SQLSetStmtAttrW(st, SQL_ATTR_ROWS_FETCHED_PTR, &obtenidas, 0);
    SQLSetStmtAttrW(st, SQL_ATTR_ROW_STATUS_PTR, estados.data(), 0);
    for (size_t c = 0; c < n; ++c) {
        indicadores[c].resize(filasBloque);
        if (!SQL_SUCCEEDED(SQLBindCol(st, SQLUSMALLINT(c + 1), enlaces[c].tipoC, datos[c], enlaces[c].ancho,
                                      indicadores[c].data())))
            lanzar(SQL_HANDLE_STMT, st, Momento::Sentencia, tiempo);
    }
    for (;;) {
        obtenidas = 0;
        const SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA) {
            fallarSiHayError(SQL_HANDLE_STMT, st, tiempo);
            return;
        }
        if (!SQL_SUCCEEDED(rc))
            lanzar(SQL_HANDLE_STMT, st, Momento::Sentencia, tiempo);
        // The rows of a block that ends in an error are not handed on: the
        // statement fails as a whole.
        if (rc == SQL_SUCCESS_WITH_INFO)
            fallarSiHayError(SQL_HANDLE_STMT, st, tiempo);
        for (SQLULEN f = 0; f < obtenidas; ++f) {
            if (estados[f] == SQL_ROW_ERROR)
                lanzar(SQL_HANDLE_STMT, st, Momento::Sentencia, tiempo);
            for (size_t c = 0; c < n; ++c) {
                const SQLLEN indicador = indicadores[c][f];
                const char *p = datos[c] + size_t(enlaces[c].ancho) * f;
                if (indicador == SQL_NULL_DATA) {
                    celdas[c] = CeldaLeida::nulo();
                    continue;
                }
                switch (enlaces[c].tipoC) {
                case SQL_C_SBIGINT: {
                    SQLBIGINT v;
                    std::memcpy(&v, p, sizeof v);
                    if (d.tipos[c] == SQL_BIT) { // a truth value, as read whole
                        valores[c] = QVariant(v != 0);
                        celdas[c] = CeldaLeida::deValor(valores[c]);
                    } else {
                        celdas[c] = CeldaLeida::deEntero(qint64(v));
                    }
                    break;
                }
                case SQL_C_DOUBLE: {
                    SQLDOUBLE v;
                    std::memcpy(&v, p, sizeof v);
                    celdas[c] = CeldaLeida::deReal(double(v));
                    break;
                }
                case SQL_C_TYPE_TIMESTAMP: {
                    SQL_TIMESTAMP_STRUCT v;
                    std::memcpy(&v, p, sizeof v);
                    valores[c] = QVariant(Resultado::fechaServidor(
                        QDate(v.year, v.month, v.day), QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000))));
                    celdas[c] = CeldaLeida::deValor(valores[c]);
                    break;
                }
                case SQL_C_TYPE_TIME: {
                    SQL_TIME_STRUCT v;
                    std::memcpy(&v, p, sizeof v);
                    valores[c] = QVariant(Resultado::fechaServidor(QDate(1899, 12, 30), QTime(v.hour, v.minute, v.second)));
                    celdas[c] = CeldaLeida::deValor(valores[c]);
                    break;
                }
                default: // wide text
                    if (indicador == SQL_NO_TOTAL || indicador > enlaces[c].ancho - SQLLEN(sizeof(SQLWCHAR)))
                        throw ErrorBd(NumeroError::Conexion,
                                      QStringLiteral("El controlador entregó un texto más largo que su columna "
                                                     "\"%1\".").arg(d.nombres[qsizetype(c)]),
                                      ErrorBd::Clase::General);
                    celdas[c] = CeldaLeida::deUtf16(reinterpret_cast<const char16_t *>(p),
                                                    qsizetype(indicador) / qsizetype(sizeof(SQLWCHAR)));
                }
            }
            receptor.fila(celdas.data(), int(n));
        }
    }
}

bool esErrorDeSecuencia(SQLHSTMT st)
{
    const auto lista = diagnosticos(SQL_HANDLE_STMT, st);
    return !lista.empty() && lista.front().estado == QLatin1String("HY010");
}

} // namespace OdbcInterno
