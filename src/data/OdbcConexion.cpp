#include "data/OdbcConexion.h"

#include "data/Ajustes.h"
#include "data/ErrorBd.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringView>
#include <QThread>
#include <QTime>
#include <QTimer>

#ifdef _WIN32
#include <windows.h>
#endif
#ifndef _WIN32
#include <dirent.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the ODBC wide character must be UTF-16");

namespace {

SQLWCHAR *ancho(const QString &texto)
{
    return const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(texto.utf16()));
}

QString desdeAncho(const SQLWCHAR *texto, qsizetype largo)
{
    return QStringView(reinterpret_cast<const char16_t *>(texto), largo).toString();
}

// "[unixODBC][FreeTDS][SQL Server]Texto" -> "Texto", as the server wrote it.
QString sinPrefijos(QString mensaje)
{
    while (mensaje.startsWith(QLatin1Char('['))) {
        const qsizetype cierre = mensaje.indexOf(QLatin1Char(']'));
        if (cierre < 0)
            break;
        mensaje.remove(0, cierre + 1);
    }
    return mensaje.trimmed();
}

QList<Odbc::Diagnostico> diagnosticos(SQLSMALLINT tipo, SQLHANDLE handle)
{
    QList<Odbc::Diagnostico> lista;
    if (!handle)
        return lista;
    for (SQLSMALLINT i = 1; i <= 64; ++i) {
        SQLWCHAR estado[6] = {};
        SQLINTEGER nativo = 0;
        std::vector<SQLWCHAR> mensaje(1024);
        SQLSMALLINT largo = 0;
        SQLRETURN rc = SQLGetDiagRecW(tipo, handle, i, estado, &nativo, mensaje.data(),
                                      SQLSMALLINT(mensaje.size()), &largo);
        if (!SQL_SUCCEEDED(rc))
            break;
        if (largo >= SQLSMALLINT(mensaje.size())) {
            mensaje.resize(size_t(largo) + 1);
            rc = SQLGetDiagRecW(tipo, handle, i, estado, &nativo, mensaje.data(), SQLSMALLINT(mensaje.size()),
                                &largo);
            if (!SQL_SUCCEEDED(rc))
                break;
        }
        Odbc::Diagnostico d;
        d.estado = desdeAncho(estado, 5);
        d.nativo = long(nativo);
        d.mensaje = sinPrefijos(desdeAncho(mensaje.data(), qMin<qsizetype>(largo, qsizetype(mensaje.size()) - 1)));
        lista.append(std::move(d));
    }
    return lista;
}

enum class Momento { Conectar, Sentencia };

[[noreturn]] void lanzar(SQLSMALLINT tipo, SQLHANDLE handle, Momento momento, int segundos,
                         const QString &clave = QString())
{
    throw Odbc::error(diagnosticos(tipo, handle), momento == Momento::Conectar, segundos, clave);
}

// Closes a statement's cursor when the scope ends; pending answers are
// dropped.
struct CerrarCursor
{
    SQLHSTMT sentencia;
    ~CerrarCursor() { SQLFreeStmt(sentencia, SQL_CLOSE); }
};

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
        return QVariant(QDateTime(QDate(v.year, v.month, v.day),
                                  QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000))));
    }
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case SQL_SS_TIME2: {
        // A time of day alone is a date-time on the classic day zero.
        SQL_TIME_STRUCT v = {};
        if (!leerFijo(st, columna, SQL_C_TYPE_TIME, v, tiempo))
            return QVariant();
        return QVariant(QDateTime(QDate(1899, 12, 30), QTime(v.hour, v.minute, v.second)));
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
            if (rc == SQL_NO_DATA)
                return;
            if (!SQL_SUCCEEDED(rc))
                lanzar(SQL_HANDLE_STMT, st, Momento::Sentencia, tiempo);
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
        if (rc == SQL_NO_DATA)
            return;
        if (!SQL_SUCCEEDED(rc))
            lanzar(SQL_HANDLE_STMT, st, Momento::Sentencia, tiempo);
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
                    valores[c] = QVariant(QDateTime(QDate(v.year, v.month, v.day),
                                                    QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000))));
                    celdas[c] = CeldaLeida::deValor(valores[c]);
                    break;
                }
                case SQL_C_TYPE_TIME: {
                    SQL_TIME_STRUCT v;
                    std::memcpy(&v, p, sizeof v);
                    valores[c] = QVariant(QDateTime(QDate(1899, 12, 30), QTime(v.hour, v.minute, v.second)));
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

// The value of a key of an ODBC connection string ({...} values with "}}").
QString valorEnCadenaOdbc(const QString &cadena, const QString &clave)
{
    qsizetype i = 0;
    const qsizetype n = cadena.size();
    while (i < n) {
        const qsizetype igual = cadena.indexOf(QLatin1Char('='), i);
        if (igual < 0)
            break;
        const QString nombre = cadena.mid(i, igual - i).trimmed();
        QString valor;
        i = igual + 1;
        if (i < n && cadena.at(i) == QLatin1Char('{')) {
            ++i;
            while (i < n) {
                if (cadena.at(i) == QLatin1Char('}')) {
                    if (i + 1 < n && cadena.at(i + 1) == QLatin1Char('}')) {
                        valor += QLatin1Char('}');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                valor += cadena.at(i++);
            }
            const qsizetype fin = cadena.indexOf(QLatin1Char(';'), i);
            i = fin < 0 ? n : fin + 1;
        } else {
            const qsizetype fin = cadena.indexOf(QLatin1Char(';'), i);
            valor = cadena.mid(i, (fin < 0 ? n : fin) - i);
            i = fin < 0 ? n : fin + 1;
        }
        if (nombre.compare(clave, Qt::CaseInsensitive) == 0)
            return valor;
    }
    return {};
}

// --- Links kept for reuse ----------------------------------------------
//
// Every operation still opens a connection, sends one statement and closes
// it; closing hands the open link to this reserve instead of logging out,
// and the next opening with the same connection string takes it back, so a
// click costs one statement instead of a TCP connect, a TLS handshake and a
// login. Links are kept by the SHA-256 of their connection string (the
// password is not copied into the reserve), the most recently used first.
//
// Before a kept link is used again it is checked without a round trip: the
// driver's dead-connection attribute, and on systems with sockets a look at
// the link's socket (a server says nothing on an idle link unasked: a link
// with something to read was closed or reset by the server or the network).
// A dead link is closed and the next one (or a new one) is taken, before
// anything is sent; a statement is never sent twice.
//
// No session state passes from one use to the next:
// - drivers that reset a session on reuse (Microsoft's: SQL_COPT_SS_RESET_
//   CONNECTION, the reset the driver manager's own pooling uses) are asked
//   to on every reuse; the server then rolls back an open transaction, drops
//   temporary tables and restores the SET options of the login before it
//   runs the next statement, with no round trip of its own;
// - with the others (FreeTDS has no such reset) a link goes back only after
//   a statement that cannot leave state behind: a procedure's SET options
//   and # tables end with the procedure, and a procedure that returns with a
//   transaction open ends in an error (266); a link whose statement failed
//   in any way, or that opens state at the batch level (SET, BEGIN TRAN,
//   USE, # tables, cursors, session context), is logged out instead.
// Links unused for a while (TARVIXWMS_CONNECTION_IDLE seconds) are closed;
// 0 closes every link at once, as before.

// SQL Server drivers' own connection attribute: reset the session on the next
// request (value SQL_RESET_CONNECTION_YES).
constexpr SQLINTEGER SQL_COPT_SS_RESET_CONNECTION = 1246;
constexpr SQLUINTEGER ReiniciarSesion = 1;

// The socket of a link, where it can be found: descriptor, family, the
// ports at both ends when it was opened.
struct SocketEnlace
{
    int descriptor = -1;
    int familia = 0;
    quint16 local = 0;
    quint16 remoto = 0;
};

#ifndef _WIN32
bool puertos(int descriptor, int &familia, quint16 &local, quint16 &remoto)
{
    sockaddr_storage a{}, b{};
    socklen_t la = sizeof a, lb = sizeof b;
    if (::getsockname(descriptor, reinterpret_cast<sockaddr *>(&a), &la) != 0
        || ::getpeername(descriptor, reinterpret_cast<sockaddr *>(&b), &lb) != 0 || a.ss_family != b.ss_family)
        return false;
    const auto puerto = [](const sockaddr_storage &x) -> quint16 {
        if (x.ss_family == AF_INET)
            return ntohs(reinterpret_cast<const sockaddr_in &>(x).sin_port);
        if (x.ss_family == AF_INET6)
            return ntohs(reinterpret_cast<const sockaddr_in6 &>(x).sin6_port);
        return 0;
    };
    familia = a.ss_family;
    local = puerto(a);
    remoto = puerto(b);
    return local != 0 && remoto != 0;
}

// TCP sockets of this process connected to port `puerto` of a server.
std::set<int> socketsHacia(quint16 puerto)
{
    std::set<int> r;
    DIR *d = ::opendir("/proc/self/fd");
    if (!d)
        return r;
    while (const dirent *e = ::readdir(d)) {
        bool ok = false;
        const int fd = QByteArray(e->d_name).toInt(&ok);
        struct stat st{};
        if (!ok || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        int familia = 0;
        quint16 local = 0, remoto = 0;
        if (puertos(fd, familia, local, remoto) && remoto == puerto)
            r.insert(fd);
    }
    ::closedir(d);
    return r;
}
#endif

#ifndef _WIN32
// The server's TCP port as an ODBC connection string names it (Port=, or
// "host,port" in Server=), else SQL Server's default.
quint16 puertoDeCadena(const QString &cadenaOdbc);
#endif

bool enlaceCaido(SQLHDBC conexion)
{
    SQLUINTEGER muerto = SQL_CD_FALSE;
    return SQL_SUCCEEDED(SQLGetConnectAttrW(conexion, SQL_ATTR_CONNECTION_DEAD, &muerto, 0, nullptr))
           && muerto == SQL_CD_TRUE;
}

// True when the server closed or reset the link's socket.
bool socketCaido(const SocketEnlace &s)
{
#ifdef _WIN32
    Q_UNUSED(s);
    return false;
#else
    // The descriptor stays the link's while the link is kept: the driver
    // closes it only on a failure or a disconnect, and such a link is never
    // kept.
    if (s.descriptor < 0)
        return false;
    pollfd p{s.descriptor, short(POLLIN | POLLRDHUP), 0};
    return ::poll(&p, 1, 0) != 0;
#endif
}

struct Guardado
{
    SQLHDBC conexion = SQL_NULL_HDBC;
    SQLHSTMT sentencia = SQL_NULL_HSTMT; // freed with the link
    QByteArray llave;
    SocketEnlace socket;
    bool reinicia = false; // the driver resets the session on reuse
    int limitePeticiones = 0; // SQL_ATTR_CONNECTION_TIMEOUT in force
    QDeadlineTimer vence;
};

void desconectar(SQLHDBC conexion) noexcept
{
    SQLDisconnect(conexion);
    SQLFreeHandle(SQL_HANDLE_DBC, conexion);
}

int reposoEnlaces()
{
    bool ok = false;
    const int segundos =
        Ajustes::valor("TARVIXWMS_CONNECTION_IDLE", QStringLiteral("ConnectionIdle"), QStringLiteral("60"))
            .trimmed()
            .toInt(&ok);
    return ok && segundos >= 0 ? segundos : 60;
}

class Reserva
{
public:
    ~Reserva()
    {
        vaciar();
        if (m_entorno)
            SQLFreeHandle(SQL_HANDLE_ENV, m_entorno);
    }

    // The process's one ODBC environment.
    SQLHENV entorno()
    {
        const std::lock_guard<std::mutex> l(m_mutex);
        if (!m_entorno) {
            SQLHENV e = SQL_NULL_HENV;
            if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e)))
                throw ErrorBd(NumeroError::Conexion,
                              QStringLiteral("No se pudo iniciar el administrador de controladores ODBC."),
                              ErrorBd::Clase::Conexion);
            SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_OV_ODBC3)), 0);
            m_entorno = e;
        }
        return m_entorno;
    }

    // A live link kept under this key, made ready for its next use; dead
    // links found on the way are closed. Empty when there is none.
    Guardado tomar(const QByteArray &llave)
    {
        std::vector<SQLHDBC> cerrar;
        Guardado elegido;
        {
            const std::lock_guard<std::mutex> l(m_mutex);
            vencidos(cerrar);
            // The most recently given back first.
            for (auto i = m_libres.rbegin(); i != m_libres.rend();) {
                if (i->llave != llave) {
                    ++i;
                    continue;
                }
                Guardado g = *i;
                i = decltype(i)(m_libres.erase(std::next(i).base()));
                if (enlaceCaido(g.conexion) || socketCaido(g.socket)) {
                    cerrar.push_back(g.conexion);
                    continue;
                }
                elegido = g;
                break;
            }
        }
        for (SQLHDBC c : cerrar)
            desconectar(c);
        if (elegido.conexion && elegido.reinicia
            && !SQL_SUCCEEDED(SQLSetConnectAttrW(elegido.conexion, SQL_COPT_SS_RESET_CONNECTION,
                                                 reinterpret_cast<SQLPOINTER>(SQLULEN(ReiniciarSesion)),
                                                 SQL_IS_UINTEGER))) {
            desconectar(elegido.conexion);
            return Guardado{};
        }
        return elegido;
    }

    // Keeps a link for reuse (or closes it when links are not kept).
    void devolver(Guardado g)
    {
        const int segundos = reposoEnlaces();
        if (segundos <= 0) {
            desconectar(g.conexion);
            return;
        }
        g.vence = QDeadlineTimer(qint64(segundos) * 1000);
        std::vector<SQLHDBC> cerrar;
        {
            const std::lock_guard<std::mutex> l(m_mutex);
            vencidos(cerrar);
            m_libres.push_back(std::move(g));
        }
        for (SQLHDBC c : cerrar)
            desconectar(c);
        programarLimpieza(segundos);
    }

    // Closes the links whose rest is over (all of them with todos).
    void vaciar(bool todos = true)
    {
        std::vector<SQLHDBC> cerrar;
        {
            const std::lock_guard<std::mutex> l(m_mutex);
            if (todos) {
                for (const Guardado &g : m_libres)
                    cerrar.push_back(g.conexion);
                m_libres.clear();
            } else {
                vencidos(cerrar);
            }
        }
        for (SQLHDBC c : cerrar)
            desconectar(c);
    }

private:
    void vencidos(std::vector<SQLHDBC> &cerrar)
    {
        for (auto i = m_libres.begin(); i != m_libres.end();) {
            if (i->vence.hasExpired()) {
                cerrar.push_back(i->conexion);
                i = m_libres.erase(i);
            } else {
                ++i;
            }
        }
    }

    // Links left idle are closed when their rest is over even if no other
    // operation comes, where the thread runs an event loop.
    void programarLimpieza(int segundos)
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread())
            return;
        if (!m_reloj) {
            m_reloj = new QTimer(app);
            m_reloj->setSingleShot(true);
            QObject::connect(m_reloj, &QTimer::timeout, app, [this] {
                vaciar(false);
                // Again when the next kept link's rest ends.
                qint64 proximo = -1;
                {
                    const std::lock_guard<std::mutex> l(m_mutex);
                    for (const Guardado &g : m_libres) {
                        const qint64 resta = g.vence.remainingTime();
                        if (proximo < 0 || resta < proximo)
                            proximo = resta;
                    }
                }
                if (proximo >= 0 && m_reloj)
                    m_reloj->start(int(qMin<qint64>(proximo, 24 * 3600 * 1000)) + 100);
            });
        }
        const int ms = segundos * 1000 + 100;
        if (!m_reloj->isActive() || m_reloj->remainingTime() > ms)
            m_reloj->start(ms);
    }

    std::mutex m_mutex;
    SQLHENV m_entorno = SQL_NULL_HENV;
    std::vector<Guardado> m_libres;
    QPointer<QTimer> m_reloj;
};

Reserva &reserva()
{
    static Reserva r;
    return r;
}

// True for a statement that may leave state on the session after it ends:
// SET options, transactions, a database change, temporary tables, cursors
// or session context opened at the batch level. Literals, quoted names and
// comments are skipped; every UPDATE has a SET of its own.
bool dejaEstado(const QString &sentencia)
{
    const qsizetype n = sentencia.size();
    qsizetype sets = 0, updates = 0;
    bool trasBegin = false;
    // One word of the statement, outside literals, quoted names and comments.
    const auto palabra = [&](QStringView p) {
        const auto es = [&p](const char *w) { return p.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; };
        const bool begin = trasBegin;
        trasBegin = false;
        if (es("SET")) {
            ++sets;
            return false;
        }
        if (es("UPDATE")) {
            ++updates;
            return false;
        }
        if (es("BEGIN")) {
            trasBegin = true;
            return false;
        }
        return p.startsWith(QLatin1Char('#')) || es("USE") || es("CURSOR") || es("SP_SET_SESSION_CONTEXT")
               || es("SP_SETAPPROLE") || (begin && (es("TRAN") || es("TRANSACTION") || es("DISTRIBUTED")));
    };
    qsizetype inicio = -1;
    for (qsizetype i = 0; i <= n; ++i) {
        const QChar c = i < n ? sentencia.at(i) : QChar(u' ');
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('@')) {
            if (inicio < 0)
                inicio = i;
            continue;
        }
        if (inicio >= 0 && palabra(QStringView(sentencia).mid(inicio, i - inicio)))
            return true;
        inicio = -1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar cierre = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            for (++i; i < n; ++i) {
                if (sentencia.at(i) == cierre) {
                    if (i + 1 < n && sentencia.at(i + 1) == cierre) {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && sentencia.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sentencia.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sentencia.at(i + 1) == QLatin1Char('*')) {
            const qsizetype fin = sentencia.indexOf(QLatin1String("*/"), i + 2);
            i = fin < 0 ? n : fin + 1;
        }
    }
    return sets > updates;
}

#ifndef _WIN32
quint16 puertoDeCadena(const QString &cadenaOdbc)
{
    bool ok = false;
    const int puerto = valorEnCadenaOdbc(cadenaOdbc, QStringLiteral("Port")).trimmed().toInt(&ok);
    if (ok && puerto > 0 && puerto < 65536)
        return quint16(puerto);
    const int enServidor =
        Odbc::separarServidor(valorEnCadenaOdbc(cadenaOdbc, QStringLiteral("Server"))).puerto.toInt(&ok);
    return ok && enServidor > 0 && enServidor < 65536 ? quint16(enServidor) : quint16(1433);
}
#endif

QByteArray llaveDe(const QString &cadena)
{
    QByteArray texto = cadena.toUtf8();
    const QByteArray llave = QCryptographicHash::hash(texto, QCryptographicHash::Sha256);
    texto.fill('\0'); // the password it holds is not left behind
    return llave;
}

} // namespace

// ---------------------------------------------------------------------------

OdbcConexion::OdbcConexion() = default;

OdbcConexion::~OdbcConexion()
{
    cerrar();
}

void OdbcConexion::abrir(const QString &cadenaConexion, const OpcionesConexion &opciones)
{
    const QString controlador = Ajustes::controladorOdbc();
    const QString extra = Ajustes::extraOdbc();
    // A kept link is looked for before anything else (a named instance's
    // port is asked only for a new link).
    const QByteArray llave = llaveDe(controlador + QLatin1Char('\n') + extra + QLatin1Char('\n') + cadenaConexion);
    if (reusar(llave, opciones))
        return;
    const auto partes = Odbc::partesCadena(cadenaConexion);
    const QString clave = Odbc::valorCadena(partes, {QStringLiteral("Password"), QStringLiteral("PWD")});
    OpcionesConexion op = opciones;
    QString puertoInstancia;
    const Odbc::Servidor servidor = Odbc::separarServidor(Odbc::valorCadena(partes, {QStringLiteral("Data Source")}));
    if (Odbc::esFreeTds(controlador) && !servidor.instancia.isEmpty() && servidor.puerto.isEmpty()) {
        // FreeTDS asks the SQL Server Browser for the instance's port with a
        // wait of its own, whatever the connect limit: the port is asked
        // here, within the limit, and the rest of the limit is left for
        // connecting.
        const int limite = op.tiempoConexion > 0                               ? op.tiempoConexion
                           : op.tiempoConexion == OpcionesConexion::SinLimite ? 0
                                                                              : Odbc::limiteConexionPorDefecto();
        QElapsedTimer reloj;
        reloj.start();
        puertoInstancia = QString::number(Odbc::puertoDeInstancia(servidor.host, servidor.instancia, limite));
        if (limite > 0)
            op.tiempoConexion = qMax(1, limite - int(reloj.elapsed() / 1000));
    }
    conectar(Odbc::cadenaOdbc(cadenaConexion, controlador, extra, puertoInstancia), op, clave, llave);
}

void OdbcConexion::abrirOdbc(const QString &cadenaOdbc, const OpcionesConexion &opciones)
{
    const QByteArray llave = llaveDe(cadenaOdbc);
    if (reusar(llave, opciones))
        return;
    conectar(cadenaOdbc, opciones, valorEnCadenaOdbc(cadenaOdbc, QStringLiteral("PWD")), llave);
}

bool OdbcConexion::reusar(const QByteArray &llave, const OpcionesConexion &opciones)
{
    cerrar();
    Guardado g = reserva().tomar(llave);
    if (!g.conexion)
        return false;
    // The limit for requests other than statements is this use's own.
    const int limitePeticiones = qMax(0, opciones.tiempoConexion);
    if (limitePeticiones != g.limitePeticiones)
        SQLSetConnectAttrW(g.conexion, SQL_ATTR_CONNECTION_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(SQLULEN(limitePeticiones)), 0);
    m_limitePeticiones = limitePeticiones;
    m_conexion = g.conexion;
    m_sentencia = g.sentencia;
    m_llave = g.llave;
    m_socket = g.socket.descriptor;
    m_familiaSocket = g.socket.familia;
    m_puertoLocal = g.socket.local;
    m_puertoRemoto = g.socket.remoto;
    m_reinicia = g.reinicia;
    m_reutilizable = true;
    m_tiempoComando = LimiteSentencia(opciones);
    return true;
}

void OdbcConexion::conectar(const QString &cadenaOdbc, const OpcionesConexion &opciones, const QString &clave,
                            const QByteArray &llave)
{
    cerrar();
    const int limite = opciones.tiempoConexion > 0                               ? opciones.tiempoConexion
                       : opciones.tiempoConexion == OpcionesConexion::SinLimite ? 0
                                                                                : Odbc::limiteConexionPorDefecto();

    SQLHENV entorno = reserva().entorno();
    SQLHDBC conexion = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, entorno, &conexion)))
        throw ErrorBd(NumeroError::Conexion, QStringLiteral("No se pudo preparar la conexión ODBC."),
                      ErrorBd::Clase::Conexion);
    SQLSetConnectAttrW(conexion, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(limite)), 0);
    if (opciones.tiempoConexion > 0)
        SQLSetConnectAttrW(conexion, SQL_ATTR_CONNECTION_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(SQLULEN(opciones.tiempoConexion)), 0);

#ifndef _WIN32
    const quint16 puerto = puertoDeCadena(cadenaOdbc);
    const std::set<int> antes = socketsHacia(puerto);
#endif
    SQLSMALLINT largoSalida = 0;
    const SQLRETURN rc = SQLDriverConnectW(conexion, nullptr, ancho(cadenaOdbc), SQL_NTS,
                                           nullptr, 0, &largoSalida, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        try {
            lanzar(SQL_HANDLE_DBC, conexion, Momento::Conectar, limite, clave);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_DBC, conexion);
            throw;
        }
    }
    m_conexion = conexion;
    m_sentencia = nullptr;
    m_limitePeticiones = qMax(0, opciones.tiempoConexion);
    m_llave = llave;
    m_reutilizable = true;
    m_tiempoComando = LimiteSentencia(opciones);
    m_socket = -1;
#ifndef _WIN32
    // The link's socket: the one new socket to the server's port.
    std::set<int> nuevos = socketsHacia(puerto);
    for (int fd : antes)
        nuevos.erase(fd);
    if (nuevos.size() == 1) {
        int familia = 0;
        quint16 local = 0, remoto = 0;
        if (puertos(*nuevos.begin(), familia, local, remoto)) {
            m_socket = *nuevos.begin();
            m_familiaSocket = familia;
            m_puertoLocal = local;
            m_puertoRemoto = remoto;
        }
    }
#endif
    // Whether the driver resets a session on reuse: asked once, by setting
    // the reset for the first statement (a fresh session has nothing to
    // reset, and a driver without it refuses the attribute).
    m_reinicia = SQL_SUCCEEDED(SQLSetConnectAttrW(conexion, SQL_COPT_SS_RESET_CONNECTION,
                                                  reinterpret_cast<SQLPOINTER>(SQLULEN(ReiniciarSesion)),
                                                  SQL_IS_UINTEGER));
}

void OdbcConexion::enviar(const QString &sentencia, const std::function<void(void *, short)> &leerPrimera)
{
    if (!m_conexion)
        throw ErrorBd(NumeroError::Conexion, QStringLiteral("La conexión con la base de datos no está abierta."),
                      ErrorBd::Clase::Conexion);
    // A statement that leaves state on the session keeps its link out of
    // the reserve unless the driver resets the session on reuse.
    if (!m_reinicia && dejaEstado(sentencia))
        m_reutilizable = false;
    try {
        enviarEnLinea(sentencia, leerPrimera);
    } catch (const ErrorBd &e) {
        // Whatever failed, the link is not used again; a link the driver
        // found dead is a lost link, whatever its records say (FreeTDS
        // reports a reset link as a general error without a number).
        m_reutilizable = false;
        if (e.clase() != ErrorBd::Clase::TiempoAgotado && e.clase() != ErrorBd::Clase::Conexion
            && enlaceCaido(m_conexion))
            throw Odbc::enlacePerdido(e);
        throw;
    }
}

void OdbcConexion::enviarEnLinea(const QString &sentencia, const std::function<void(void *, short)> &leerPrimera)
{
    // One statement handle per link, allocated at its first statement and
    // freed with the link; its cursor is closed after every statement.
    if (!m_sentencia) {
        SQLHSTMT nueva = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_conexion, &nueva)))
            lanzar(SQL_HANDLE_DBC, m_conexion, Momento::Sentencia, m_tiempoComando);
        // Forward-only, read-only: a driver that offers nothing else may say so.
        SQLSetStmtAttrW(nueva, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_CURSOR_FORWARD_ONLY)),
                        0);
        SQLSetStmtAttrW(nueva, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_CONCUR_READ_ONLY)), 0);
        m_sentencia = nueva;
    }
    SQLHSTMT st = m_sentencia;
    CerrarCursor cerrarCursor{st};

    if (!SQL_SUCCEEDED(SQLSetStmtAttrW(st, SQL_ATTR_QUERY_TIMEOUT,
                                       reinterpret_cast<SQLPOINTER>(SQLULEN(m_tiempoComando)), 0)))
        lanzar(SQL_HANDLE_STMT, st, Momento::Sentencia, m_tiempoComando);

    SQLRETURN rc = SQLExecDirectW(st, ancho(sentencia), SQLINTEGER(sentencia.size()));
    if (rc != SQL_NO_DATA && !SQL_SUCCEEDED(rc))
        lanzar(SQL_HANDLE_STMT, st, Momento::Sentencia, m_tiempoComando);

    // The first answer with columns is read; every later one is drained,
    // so an error the batch raises after the rows still counts.
    bool leida = false;
    for (;;) {
        if (rc != SQL_NO_DATA && !leida) {
            SQLSMALLINT columnas = 0;
            if (!SQL_SUCCEEDED(SQLNumResultCols(st, &columnas)))
                lanzar(SQL_HANDLE_STMT, st, Momento::Sentencia, m_tiempoComando);
            if (columnas > 0) {
                leerPrimera(st, columnas);
                leida = true;
            }
        }
        rc = SQLMoreResults(st);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc)) {
            if (esErrorDeSecuencia(st))
                break; // nothing left to walk (a driver without batches)
            lanzar(SQL_HANDLE_STMT, st, Momento::Sentencia, m_tiempoComando);
        }
    }
}

Resultado OdbcConexion::ejecutar(const QString &sentencia)
{
    // Read as a stream is (in blocks of rows where the columns can be
    // bound, one DM call per block instead of one per cell), kept whole.
    struct Armar : ReceptorFilas
    {
        Resultado respuesta;
        std::vector<QVariant> valores; // one row's, its room kept from row to row
        void columnas(const QStringList &nombres) override
        {
            respuesta = Resultado(nombres);
            respuesta.reservar(32); // a list's usual length, without growing step by step
        }
        void fila(const CeldaLeida *celdas, int n) override
        {
            valores.clear();
            valores.reserve(size_t(n));
            for (int i = 0; i < n; ++i) {
                const CeldaLeida &c = celdas[i];
                switch (c.tipo) {
                case CeldaLeida::Tipo::Nulo:
                    valores.emplace_back();
                    break;
                case CeldaLeida::Tipo::Utf16:
                    valores.emplace_back(QString(reinterpret_cast<const QChar *>(c.utf16 ? c.utf16 : u""), c.largo));
                    break;
                case CeldaLeida::Tipo::Utf8:
                    valores.emplace_back(QString::fromUtf8(c.utf8 ? c.utf8 : "", c.largo));
                    break;
                case CeldaLeida::Tipo::Entero:
                    valores.emplace_back(c.entero);
                    break;
                case CeldaLeida::Tipo::Real:
                    valores.emplace_back(c.real);
                    break;
                case CeldaLeida::Tipo::Valor:
                    valores.push_back(*c.valor);
                    break;
                }
            }
            respuesta.agregarFila(std::move(valores));
        }
    } armar;
    enviar(sentencia, [&](void *st, short columnas) { entregarRespuesta(st, columnas, m_tiempoComando, armar); });
    return std::move(armar.respuesta);
}

void OdbcConexion::leer(const QString &sentencia, ReceptorFilas &receptor)
{
    enviar(sentencia, [&](void *st, short columnas) { entregarRespuesta(st, columnas, m_tiempoComando, receptor); });
}

void OdbcConexion::cerrar() noexcept
{
    if (!m_conexion)
        return;
    SQLHDBC conexion = m_conexion;
    SQLHSTMT sentencia = m_sentencia;
    m_conexion = nullptr;
    m_sentencia = nullptr;
    // A link the driver found dead failed a call, and a failure keeps it
    // out of the reserve.
    if (!m_reutilizable) {
        desconectar(conexion);
        return;
    }
    Guardado g;
    g.conexion = conexion;
    g.sentencia = sentencia;
    g.limitePeticiones = m_limitePeticiones;
    g.llave = m_llave;
    g.socket = SocketEnlace{m_socket, m_familiaSocket, m_puertoLocal, m_puertoRemoto};
    g.reinicia = m_reinicia;
    try {
        reserva().devolver(std::move(g));
    } catch (...) {
        // out of memory: the link is left as it is rather than freed twice
    }
}

bool OdbcConexion::abierta() const
{
    return m_conexion != nullptr;
}

std::unique_ptr<Conexion> CrearConexionOdbc()
{
    return std::make_unique<OdbcConexion>();
}

// ---------------------------------------------------------------------------

namespace Odbc {

ErrorBd error(const QList<Diagnostico> &lista, bool alConectar, int segundos, const QString &clave)
{
    const Diagnostico *principal = nullptr;
    for (const Diagnostico &d : lista) {
        if (!d.estado.startsWith(QLatin1String("01"))) {
            principal = &d;
            break;
        }
    }
    if (!principal && !lista.empty())
        principal = &lista.front();

    // A time limit, a refused login or a lost link anywhere in the records
    // decides the class (and gives the number), whatever record comes first.
    const auto peso = [](const Diagnostico &x) {
        switch (Odbc::clase(x.estado, x.nativo)) {
        case ErrorBd::Clase::TiempoAgotado:
            return 3;
        case ErrorBd::Clase::Login:
            return 2;
        case ErrorBd::Clase::Conexion:
            return 1;
        default:
            return 0;
        }
    };
    for (const Diagnostico &otro : lista) {
        if (peso(otro) > (principal ? peso(*principal) : 0))
            principal = &otro;
    }

    Diagnostico d = principal ? *principal : Diagnostico{};
    if (d.mensaje.isEmpty())
        d.mensaje = QStringLiteral("El controlador ODBC informó un error sin descripción.");
    d.mensaje = sinClave(d.mensaje, clave);
    const ErrorBd::Clase clase = Odbc::clase(d.estado, d.nativo);

    long numero = d.nativo;
    QString descripcion = d.mensaje;
    switch (clase) {
    case ErrorBd::Clase::TiempoAgotado:
        if (numero == 0)
            numero = NumeroError::TiempoAgotado;
        descripcion = alConectar
                          ? QStringLiteral("No se pudo conectar con el servidor de base de datos: se agotó el "
                                           "tiempo de espera de %1 segundos.").arg(segundos)
                          : QStringLiteral("Se agotó el tiempo de espera de %1 segundos para la sentencia.")
                                .arg(segundos);
        break;
    case ErrorBd::Clase::Conexion:
        if (numero == 0)
            numero = NumeroError::Conexion;
        descripcion = (alConectar
                           ? QStringLiteral("No se pudo conectar con el servidor de base de datos. ")
                           : QStringLiteral("Se perdió la conexión con el servidor de base de datos. "))
                      + d.mensaje;
        break;
    case ErrorBd::Clase::Login:
        if (numero == 0)
            numero = NumeroError::Conexion;
        // The server's text names the database login: it is not shown.
        descripcion = QStringLiteral("El servidor de base de datos rechazó la conexión de esta instalación (usuario "
                                     "o clave de la base de datos no aceptados, o base de datos no disponible). "
                                     "Consulte con el administrador del sistema.");
        break;
    default:
        if (numero == 0)
            numero = NumeroError::Conexion;
        if (alConectar)
            descripcion = QStringLiteral("No se pudo conectar con el servidor de base de datos. ") + d.mensaje;
        break;
    }
    return ErrorBd(numero, descripcion, clase, d.estado);
}

ErrorBd::Clase clase(const QString &sqlState, long nativo)
{
    if (sqlState == QLatin1String("HYT00") || sqlState == QLatin1String("HYT01"))
        return ErrorBd::Clase::TiempoAgotado;
    if (sqlState.startsWith(QLatin1String("08")))
        return ErrorBd::Clase::Conexion;
    // FreeTDS reports a link that broke under a statement with its own
    // numbers and a general state ("Unexpected EOF from the server" is
    // 01000/20017); the server's own messages never carry these states with
    // these numbers.
    if ((sqlState == QLatin1String("01000") || sqlState == QLatin1String("HY000"))
        && (nativo == 20004 || nativo == 20006 || nativo == 20017 || nativo == 20047))
        return ErrorBd::Clase::Conexion;
    // FreeTDS reports a refused login as 42000 with the server's number.
    if (sqlState == QLatin1String("28000") || nativo == 18456 || nativo == 18452 || nativo == 18470
        || nativo == 18486 || nativo == 18487 || nativo == 18488 || nativo == 4060)
        return ErrorBd::Clase::Login;
    if (nativo == NumeroError::SentenciaDesconocida)
        return ErrorBd::Clase::ProcedimientoInexistente;
    if (nativo >= 50000)
        return ErrorBd::Clase::Procedimiento;
    if (nativo == 102 || nativo == 105 || nativo == 156 || nativo == 170)
        return ErrorBd::Clase::Sintaxis;
    return ErrorBd::Clase::General;
}

ErrorBd enlacePerdido(const ErrorBd &e)
{
    return ErrorBd(e.numero(), QStringLiteral("Se perdió la conexión con el servidor de base de datos. ") + e.descripcion(),
                   ErrorBd::Clase::Conexion, e.sqlState());
}

QString sinClave(const QString &texto, const QString &clave)
{
    if (clave.isEmpty())
        return texto;
    // The password as written in the string: as it is, with "}" doubled
    // (braced ODBC value) or with the quote doubled (quoted value).
    QStringList formas{clave, QString(clave).replace(QLatin1String("}"), QLatin1String("}}")),
                       QString(clave).replace(QLatin1String("\""), QLatin1String("\"\"")),
                       QString(clave).replace(QLatin1String("'"), QLatin1String("''"))};
    formas.removeDuplicates();
    std::sort(formas.begin(), formas.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const auto esValorDeClave = [&](const QString &t, qsizetype i) {
        qsizetype j = i;
        if (j > 0 && (t.at(j - 1) == QLatin1Char('{') || t.at(j - 1) == QLatin1Char('"') || t.at(j - 1) == QLatin1Char('\'')))
            --j;
        while (j > 0 && t.at(j - 1) == QLatin1Char(' '))
            --j;
        if (j == 0 || t.at(j - 1) != QLatin1Char('='))
            return false;
        --j;
        while (j > 0 && t.at(j - 1) == QLatin1Char(' '))
            --j;
        for (const QLatin1String nombre : {QLatin1String("PWD"), QLatin1String("Password")}) {
            const qsizetype desde = j - nombre.size();
            if (desde >= 0 && QStringView(t).mid(desde, nombre.size()).compare(nombre, Qt::CaseInsensitive) == 0
                && (desde == 0 || !t.at(desde - 1).isLetterOrNumber()))
                return true;
        }
        return false;
    };
    QString r = texto;
    for (const QString &forma : std::as_const(formas)) {
        for (qsizetype i = r.indexOf(forma); i >= 0; i = r.indexOf(forma, i)) {
            if (esValorDeClave(r, i)) {
                r.replace(i, forma.size(), QStringLiteral("***"));
                i += 3;
            } else {
                i += 1;
            }
        }
    }
    return r;
}

bool dejaEstadoDeSesion(const QString &sentencia)
{
    return dejaEstado(sentencia);
}

void cerrarEnlacesGuardados()
{
    reserva().vaciar();
}

QList<QPair<QString, QString>> partesCadena(const QString &cadena)
{
    QList<QPair<QString, QString>> partes;
    const qsizetype n = cadena.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype puntoYComa = cadena.indexOf(QLatin1Char(';'), i);
        const qsizetype finPieza = puntoYComa < 0 ? n : puntoYComa;
        const qsizetype igual = cadena.indexOf(QLatin1Char('='), i);
        if (igual < 0 || igual > finPieza) {
            // No key here: the ";" before it belonged to the value before.
            const QString pieza = cadena.mid(i, finPieza - i);
            if (!partes.isEmpty() && !pieza.trimmed().isEmpty())
                partes.last().second += QLatin1Char(';') + pieza.trimmed();
            i = finPieza + 1;
            continue;
        }
        const QString clave = cadena.mid(i, igual - i).trimmed();
        qsizetype j = igual + 1;
        while (j < n && cadena.at(j) == QLatin1Char(' '))
            ++j;
        QString valor;
        if (j < n && (cadena.at(j) == QLatin1Char('"') || cadena.at(j) == QLatin1Char('\''))) {
            const QChar comilla = cadena.at(j++);
            while (j < n) {
                if (cadena.at(j) == comilla) {
                    if (j + 1 < n && cadena.at(j + 1) == comilla) {
                        valor += comilla;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                valor += cadena.at(j++);
            }
            const qsizetype fin = cadena.indexOf(QLatin1Char(';'), j);
            i = fin < 0 ? n : fin + 1;
        } else {
            valor = cadena.mid(j, finPieza - j).trimmed();
            i = finPieza + 1;
        }
        if (!clave.isEmpty())
            partes.append(qMakePair(clave, valor));
    }
    return partes;
}

QString valorCadena(const QList<QPair<QString, QString>> &partes, const QStringList &claves)
{
    for (const QString &clave : claves) {
        for (const auto &parte : partes) {
            if (parte.first.compare(clave, Qt::CaseInsensitive) == 0)
                return parte.second;
        }
    }
    return {};
}

Servidor separarServidor(const QString &servidor)
{
    Servidor s;
    QString resto = servidor.trimmed();
    if (resto.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        resto = resto.mid(4);
    const qsizetype coma = resto.lastIndexOf(QLatin1Char(','));
    if (coma >= 0) {
        s.puerto = resto.mid(coma + 1).trimmed();
        resto = resto.left(coma).trimmed();
    }
    const qsizetype barra = resto.indexOf(QLatin1Char('\\'));
    if (barra >= 0) {
        s.instancia = resto.mid(barra + 1).trimmed();
        resto = resto.left(barra).trimmed();
    }
    s.host = resto;
    return s;
}

bool esFreeTds(const QString &controlador)
{
    return controlador.contains(QLatin1String("freetds"), Qt::CaseInsensitive)
           || controlador.contains(QLatin1String("tdsodbc"), Qt::CaseInsensitive);
}

QString valorOdbc(const QString &valor, bool freeTds)
{
    const bool plano = !valor.contains(QLatin1Char(';')) && !valor.contains(QLatin1Char('{'))
                       && !valor.contains(QLatin1Char('}')) && !valor.contains(QLatin1Char('='))
                       && valor == valor.trimmed();
    if (plano)
        return valor;
    if (freeTds) {
        // FreeTDS ends a braced value at the first "};" and keeps "}}" as
        // it is: the value goes between braces untouched.
        if (valor.contains(QLatin1String("};")) || valor.endsWith(QLatin1Char('}')))
            throw ErrorBd(NumeroError::Conexion,
                          QStringLiteral("Un dato de la conexión (servidor, base, usuario o clave) contiene \"};\" o "
                                         "termina en \"}\", y el controlador FreeTDS no lo admite."),
                          ErrorBd::Clase::ValorInvalido);
        return QLatin1Char('{') + valor + QLatin1Char('}');
    }
    QString dentro = valor;
    dentro.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + dentro + QLatin1Char('}');
}

QString cadenaOdbc(const QString &cadenaAdo, const QString &controlador, const QString &extra,
                   const QString &puertoInstancia)
{
    const auto partes = partesCadena(cadenaAdo);
    const QString servidor =
        valorCadena(partes, {QStringLiteral("Data Source"), QStringLiteral("Server"), QStringLiteral("Address"),
                             QStringLiteral("Addr"), QStringLiteral("Network Address")})
            .trimmed();
    const QString base = valorCadena(partes, {QStringLiteral("Initial Catalog"), QStringLiteral("Database")});
    const QString usuario = valorCadena(partes, {QStringLiteral("User ID"), QStringLiteral("UID")});
    const QString clave = valorCadena(partes, {QStringLiteral("Password"), QStringLiteral("PWD")});

    QString controladorEntreLlaves = controlador;
    controladorEntreLlaves.replace(QLatin1String("}"), QLatin1String("}}"));
    QString r = QStringLiteral("Driver={") + controladorEntreLlaves + QLatin1Char('}');
    const bool freeTds = esFreeTds(controlador);
    const auto agregar = [&r, freeTds](const QString &clave, const QString &valor) {
        r += QLatin1Char(';') + clave + QLatin1Char('=') + valorOdbc(valor, freeTds);
    };

    if (freeTds) {
        const Servidor s = separarServidor(servidor);
        QString host = s.host;
        if (host == QLatin1String(".") || host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
            host = QStringLiteral("localhost");
        if (!s.puerto.isEmpty() || !puertoInstancia.isEmpty()) {
            agregar(QStringLiteral("Server"), host);
            agregar(QStringLiteral("Port"), s.puerto.isEmpty() ? puertoInstancia : s.puerto);
        } else if (!s.instancia.isEmpty()) {
            agregar(QStringLiteral("Server"), host + QLatin1Char('\\') + s.instancia);
        } else {
            agregar(QStringLiteral("Server"), host);
        }
    } else {
        agregar(QStringLiteral("Server"), servidor);
    }
    if (!base.isEmpty())
        agregar(QStringLiteral("Database"), base);
    if (!usuario.isEmpty() || !clave.isEmpty()) {
        agregar(QStringLiteral("UID"), usuario);
        agregar(QStringLiteral("PWD"), clave);
    }
    if (freeTds)
        r += QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");

    QString adicional = extra.trimmed();
    while (adicional.startsWith(QLatin1Char(';')))
        adicional.remove(0, 1);
    if (!adicional.isEmpty())
        r += QLatin1Char(';') + adicional;
    return r;
}

int puertoDeInstancia(const QString &host, const QString &instancia, int segundos, int puertoBrowser)
{
    const auto fallo = [&](ErrorBd::Clase clase, const QString &motivo) {
        return ErrorBd(clase == ErrorBd::Clase::TiempoAgotado ? NumeroError::TiempoAgotado : NumeroError::Conexion,
                       QStringLiteral("No se pudo conectar con el servidor de base de datos: ") + motivo, clase);
    };
    const QString nombre = host + QLatin1Char('\\') + instancia;
#ifdef _WIN32
    Q_UNUSED(segundos);
    Q_UNUSED(puertoBrowser);
    throw fallo(ErrorBd::Clase::Conexion,
                QStringLiteral("la instancia \"%1\" necesita el controlador de Microsoft en este sistema.").arg(nombre));
#else
    addrinfo pista{};
    pista.ai_family = AF_UNSPEC;
    pista.ai_socktype = SOCK_DGRAM;
    addrinfo *direcciones = nullptr;
    const QByteArray servicio = QByteArray::number(puertoBrowser);
    if (::getaddrinfo(host.toUtf8().constData(), servicio.constData(), &pista, &direcciones) != 0 || !direcciones)
        throw fallo(ErrorBd::Clase::Conexion, QStringLiteral("no se encontró el equipo \"%1\".").arg(host));
    const int s = ::socket(direcciones->ai_family, direcciones->ai_socktype | SOCK_CLOEXEC, 0);
    const bool unido = s >= 0 && ::connect(s, direcciones->ai_addr, direcciones->ai_addrlen) == 0;
    ::freeaddrinfo(direcciones);
    struct Cierre
    {
        int s;
        ~Cierre()
        {
            if (s >= 0)
                ::close(s);
        }
    } cierre{s};
    if (!unido)
        throw fallo(ErrorBd::Clase::Conexion,
                    QStringLiteral("no se pudo preguntar por la instancia \"%1\".").arg(nombre));

    // SQL Server Resolution Protocol: CLNT_UCAST_INST, the instance's name;
    // the answer SVR_RESP holds "...;InstanceName;X;...;tcp;PUERTO;...".
    QByteArray pedido(1, char(0x04));
    pedido += instancia.toLocal8Bit();
    pedido += char(0);
    QElapsedTimer reloj;
    reloj.start();
    const qint64 limiteMs = segundos > 0 ? qint64(segundos) * 1000 : -1;
    for (int intento = 0;; ++intento) {
        if (::send(s, pedido.constData(), size_t(pedido.size()), 0) < 0)
            throw fallo(ErrorBd::Clase::Conexion,
                        QStringLiteral("no se pudo preguntar por la instancia \"%1\".").arg(nombre));
        // Asked again every second: a lost datagram is not the end.
        const qint64 resta = limiteMs < 0 ? 1000 : qMin<qint64>(1000, limiteMs - reloj.elapsed());
        pollfd p{s, POLLIN, 0};
        const int listo = resta > 0 ? ::poll(&p, 1, int(resta)) : 0;
        if (listo > 0) {
            char respuesta[4096];
            const ssize_t n = ::recv(s, respuesta, sizeof respuesta, 0);
            if (n < 0)
                throw fallo(ErrorBd::Clase::Conexion,
                            QStringLiteral("el servicio SQL Server Browser de \"%1\" no responde.").arg(host));
            if (n > 3 && quint8(respuesta[0]) == 0x05) {
                const QStringList partes =
                    QString::fromLocal8Bit(respuesta + 3, qsizetype(n) - 3).split(QLatin1Char(';'));
                for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
                    bool ok = false;
                    const int puerto = partes.at(i + 1).toInt(&ok);
                    if (partes.at(i).compare(QLatin1String("tcp"), Qt::CaseInsensitive) == 0 && ok && puerto > 0
                        && puerto < 65536)
                        return puerto;
                }
                throw fallo(ErrorBd::Clase::Conexion,
                            QStringLiteral("la instancia \"%1\" no acepta conexiones TCP.").arg(nombre));
            }
        }
        if (limiteMs >= 0 && reloj.elapsed() >= limiteMs)
            throw fallo(ErrorBd::Clase::TiempoAgotado,
                        QStringLiteral("se agotó el tiempo de espera de %1 segundos buscando la instancia \"%2\".")
                            .arg(segundos)
                            .arg(nombre));
    }
#endif
}

int limiteConexionPorDefecto()
{
    bool ok = false;
    const int segundos =
        Ajustes::valor("TARVIXWMS_CONNECT_TIMEOUT", QStringLiteral("ConnectTimeout"), QStringLiteral("30"))
            .trimmed()
            .toInt(&ok);
    return ok && segundos > 0 ? segundos : 30;
}

} // namespace Odbc
