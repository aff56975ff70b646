#include "data/OdbcConexion.h"

#include "data/Ajustes.h"
#include "data/ErrorBd.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QStringView>
#include <QTime>

#ifdef _WIN32
#include <windows.h>
#endif
#ifndef _WIN32
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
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

// Frees a statement handle when the scope ends; pending answers are dropped.
struct LiberarSentencia
{
    SQLHSTMT sentencia;
    ~LiberarSentencia() { SQLFreeHandle(SQL_HANDLE_STMT, sentencia); }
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

Resultado leerRespuesta(SQLHSTMT st, SQLSMALLINT columnas, int tiempo)
{
    const Columnas d = describir(st, columnas, tiempo);
    const QStringList &nombres = d.nombres;
    const std::vector<SQLSMALLINT> &tipos = d.tipos;

    Resultado r(nombres);
    for (;;) {
        const SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            lanzar(SQL_HANDLE_STMT, st, Momento::Sentencia, tiempo);
        std::vector<QVariant> fila;
        fila.reserve(size_t(columnas));
        // SQLGetData: columns in ascending order only.
        for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(columnas); ++i)
            fila.push_back(leerValor(st, i, tipos[i - 1], tiempo));
        r.agregarFila(std::move(fila));
    }
    return r;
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

    std::vector<std::vector<char>> datos(n);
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
        datos[c].resize(size_t(enlaces[c].ancho) * filasBloque);
        indicadores[c].resize(filasBloque);
        if (!SQL_SUCCEEDED(SQLBindCol(st, SQLUSMALLINT(c + 1), enlaces[c].tipoC, datos[c].data(), enlaces[c].ancho,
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
                const char *p = datos[c].data() + size_t(enlaces[c].ancho) * f;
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

} // namespace

// ---------------------------------------------------------------------------

OdbcConexion::OdbcConexion() = default;

OdbcConexion::~OdbcConexion()
{
    cerrar();
}

void OdbcConexion::abrir(const QString &cadenaConexion, const OpcionesConexion &opciones)
{
    const auto partes = Odbc::partesCadena(cadenaConexion);
    const QString clave = Odbc::valorCadena(partes, {QStringLiteral("Password"), QStringLiteral("PWD")});
    const QString controlador = Ajustes::controladorOdbc();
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
    conectar(Odbc::cadenaOdbc(cadenaConexion, controlador, Ajustes::extraOdbc(), puertoInstancia), op, clave);
}

void OdbcConexion::abrirOdbc(const QString &cadenaOdbc, const OpcionesConexion &opciones)
{
    conectar(cadenaOdbc, opciones, valorEnCadenaOdbc(cadenaOdbc, QStringLiteral("PWD")));
}

void OdbcConexion::conectar(const QString &cadenaOdbc, const OpcionesConexion &opciones, const QString &clave)
{
    cerrar();
    const int limite = opciones.tiempoConexion > 0                               ? opciones.tiempoConexion
                       : opciones.tiempoConexion == OpcionesConexion::SinLimite ? 0
                                                                                : Odbc::limiteConexionPorDefecto();

    SQLHENV entorno = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &entorno)))
        throw ErrorBd(NumeroError::Conexion, QStringLiteral("No se pudo iniciar el administrador de controladores ODBC."),
                      ErrorBd::Clase::Conexion);
    SQLSetEnvAttr(entorno, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_OV_ODBC3)), 0);

    SQLHDBC conexion = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, entorno, &conexion))) {
        SQLFreeHandle(SQL_HANDLE_ENV, entorno);
        throw ErrorBd(NumeroError::Conexion, QStringLiteral("No se pudo preparar la conexión ODBC."),
                      ErrorBd::Clase::Conexion);
    }
    SQLSetConnectAttrW(conexion, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(limite)), 0);
    if (opciones.tiempoConexion > 0)
        SQLSetConnectAttrW(conexion, SQL_ATTR_CONNECTION_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(SQLULEN(opciones.tiempoConexion)), 0);

    SQLSMALLINT largoSalida = 0;
    const SQLRETURN rc = SQLDriverConnectW(conexion, nullptr, ancho(cadenaOdbc), SQL_NTS,
                                           nullptr, 0, &largoSalida, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        try {
            lanzar(SQL_HANDLE_DBC, conexion, Momento::Conectar, limite, clave);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_DBC, conexion);
            SQLFreeHandle(SQL_HANDLE_ENV, entorno);
            throw;
        }
    }
    m_entorno = entorno;
    m_conexion = conexion;
    m_tiempoComando = LimiteSentencia(opciones);
}

void OdbcConexion::enviar(const QString &sentencia, const std::function<void(void *, short)> &leerPrimera)
{
    if (!m_conexion)
        throw ErrorBd(NumeroError::Conexion, QStringLiteral("La conexión con la base de datos no está abierta."),
                      ErrorBd::Clase::Conexion);

    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_conexion, &st)))
        lanzar(SQL_HANDLE_DBC, m_conexion, Momento::Sentencia, m_tiempoComando);
    LiberarSentencia liberar{st};

    // Forward-only, read-only: a driver that offers nothing else may say so.
    SQLSetStmtAttrW(st, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_CURSOR_FORWARD_ONLY)), 0);
    SQLSetStmtAttrW(st, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_CONCUR_READ_ONLY)), 0);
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
    Resultado respuesta;
    enviar(sentencia, [&](void *st, short columnas) { respuesta = leerRespuesta(st, columnas, m_tiempoComando); });
    return respuesta;
}

void OdbcConexion::leer(const QString &sentencia, ReceptorFilas &receptor)
{
    enviar(sentencia, [&](void *st, short columnas) { entregarRespuesta(st, columnas, m_tiempoComando, receptor); });
}

void OdbcConexion::cerrar() noexcept
{
    if (m_conexion) {
        SQLDisconnect(m_conexion);
        SQLFreeHandle(SQL_HANDLE_DBC, m_conexion);
        m_conexion = nullptr;
    }
    if (m_entorno) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_entorno);
        m_entorno = nullptr;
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
    if (!clave.isEmpty())
        d.mensaje.replace(clave, QStringLiteral("***"));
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
