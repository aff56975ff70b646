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
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "data/OdbcInterno.h"
#include "data/OdbcSocket.h"
#include "data/CadenaAdo.h"

using namespace OdbcInterno;

namespace {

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

// The socket of a link, where it can be found: descriptor (Linux), family,
// the ports at both ends when it was opened.
using SocketEnlace = OdbcSocket::Conexion;

// The server's TCP port as an ODBC connection string names it (Port=, or
// "host,port" in Server=); 0 (any port) for a named instance without one,
// whose port the driver asks the SQL Server Browser for; else SQL Server's
// default.
quint16 puertoDeCadena(const QString &cadenaOdbc);

bool enlaceCaido(SQLHDBC conexion)
{
    SQLUINTEGER muerto = SQL_CD_FALSE;
    return SQL_SUCCEEDED(SQLGetConnectAttrW(conexion, SQL_ATTR_CONNECTION_DEAD, &muerto, 0, nullptr))
           && muerto == SQL_CD_TRUE;
}

// True when the server closed or reset the link's socket.
bool socketCaido(const SocketEnlace &s)
{
    return OdbcSocket::caida(s);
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

quint16 puertoDeCadena(const QString &cadenaOdbc)
{
    bool ok = false;
    const int puerto = valorEnCadenaOdbc(cadenaOdbc, QStringLiteral("Port")).trimmed().toInt(&ok);
    if (ok && puerto > 0 && puerto < 65536)
        return quint16(puerto);
    const CadenaAdo::Servidor servidor =
        CadenaAdo::separarServidor(valorEnCadenaOdbc(cadenaOdbc, QStringLiteral("Server")));
    const int enServidor = servidor.puerto.toInt(&ok);
    if (ok && enServidor > 0 && enServidor < 65536)
        return quint16(enServidor);
    return servidor.instancia.isEmpty() ? quint16(1433) : quint16(0);
}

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
    const auto partes = CadenaAdo::partes(cadenaConexion);
    const QString clave = CadenaAdo::valor(partes, {QStringLiteral("Password"), QStringLiteral("PWD")});
    OpcionesConexion op = opciones;
    QString puertoInstancia;
    const CadenaAdo::Servidor servidor =
        CadenaAdo::separarServidor(CadenaAdo::valor(partes, {QStringLiteral("Data Source")}));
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

    const quint16 puerto = puertoDeCadena(cadenaOdbc);
    const std::vector<SocketEnlace> antes = OdbcSocket::conexionesHacia(puerto);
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
    // The link's socket: the one new connection to the server's port.
    const SocketEnlace s = OdbcSocket::nueva(antes, OdbcSocket::conexionesHacia(puerto));
    m_socket = s.descriptor;
    m_familiaSocket = s.familia;
    m_puertoLocal = s.local;
    m_puertoRemoto = s.remoto;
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
    if (rc == SQL_SUCCESS_WITH_INFO)
        fallarSiHayError(SQL_HANDLE_STMT, st, m_tiempoComando);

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
        if (rc == SQL_SUCCESS_WITH_INFO)
            fallarSiHayError(SQL_HANDLE_STMT, st, m_tiempoComando);
    }
}

Resultado OdbcConexion::ejecutar(const QString &sentencia)
{
    // Read as a stream is (in blocks of rows where the columns can be
    // bound, one DM call per block instead of one per cell), kept whole.
    RecolectorResultado armar;
    enviar(sentencia, [&](void *st, short columnas) { entregarRespuesta(st, columnas, m_tiempoComando, armar); });
    return armar.tomar();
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

bool dejaEstadoDeSesion(const QString &sentencia)
{
    return dejaEstado(sentencia);
}

void cerrarEnlacesGuardados()
{
    reserva().vaciar();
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
    const auto partes = CadenaAdo::partes(cadenaAdo);
    const QString servidor =
        CadenaAdo::valor(partes, {QStringLiteral("Data Source"), QStringLiteral("Server"), QStringLiteral("Address"),
                             QStringLiteral("Addr"), QStringLiteral("Network Address")})
            .trimmed();
    const QString base = CadenaAdo::valor(partes, {QStringLiteral("Initial Catalog"), QStringLiteral("Database")});
    const QString usuario = CadenaAdo::valor(partes, {QStringLiteral("User ID"), QStringLiteral("UID")});
    const QString clave = CadenaAdo::valor(partes, {QStringLiteral("Password"), QStringLiteral("PWD")});

    QString controladorEntreLlaves = controlador;
    controladorEntreLlaves.replace(QLatin1String("}"), QLatin1String("}}"));
    QString r = QStringLiteral("Driver={") + controladorEntreLlaves + QLatin1Char('}');
    const bool freeTds = esFreeTds(controlador);
    const auto agregar = [&r, freeTds](const QString &clave, const QString &valor) {
        r += QLatin1Char(';') + clave + QLatin1Char('=') + valorOdbc(valor, freeTds);
    };

    if (freeTds) {
        const CadenaAdo::Servidor s = CadenaAdo::separarServidor(servidor);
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
    // The program's name as the server lists it (sys.dm_exec_sessions,
    // Activity Monitor): a DBA sees who holds a session or a lock.
    agregar(QStringLiteral("APP"), QStringLiteral("TarvixWMS"));
    if (freeTds)
        r += QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");

    QString adicional = extra.trimmed();
    while (adicional.startsWith(QLatin1Char(';')))
        adicional.remove(0, 1);
    if (!adicional.isEmpty())
        r += QLatin1Char(';') + adicional;
    return r;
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
