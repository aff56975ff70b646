#include "data/Conexion.h"
#include "data/ErrorBd.h"
#include "data/OdbcConexion.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <link.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <memory>
#include <thread>

Q_DECLARE_METATYPE(ErrorBd::Clase)

namespace {

// A TCP port on 127.0.0.1 that takes connections and never says a word
// (the kernel completes the handshake; nobody ever reads or writes).
class PuertoMudo
{
public:
    PuertoMudo()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        dir.sin_port = 0;
        socklen_t largo = sizeof dir;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&dir), sizeof dir) != 0
            || ::listen(m_socket, 16) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&dir), &largo) != 0)
            return;
        m_puerto = ntohs(dir.sin_port);
    }
    ~PuertoMudo()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    int puerto() const { return m_puerto; }

private:
    int m_socket = -1;
    int m_puerto = 0;
};

// A port where nothing listens (bound, then released).
int puertoCerrado()
{
    PuertoMudo p;
    return p.puerto();
}

// True when the loaded driver library whose file name holds `nombre`
// exports the wide entry points.
bool controladorAncho(const QByteArray &nombre)
{
    struct Busqueda
    {
        QByteArray nombre;
        QByteArray ruta;
    } b{nombre, {}};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *datos) {
            auto *b = static_cast<Busqueda *>(datos);
            if (info->dlpi_name && QByteArray(info->dlpi_name).contains(b->nombre)) {
                b->ruta = info->dlpi_name;
                return 1;
            }
            return 0;
        },
        &b);
    if (b.ruta.isEmpty())
        return false;
    void *lib = dlopen(b.ruta.constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!lib)
        return false;
    const bool ancho = dlsym(lib, "SQLExecDirectW") != nullptr;
    dlclose(lib);
    return ancho;
}

struct ResultadoEspera
{
    std::atomic<bool> listo{false};
    bool fallo = false;
    ErrorBd::Clase clase = ErrorBd::Clase::General;
    long numero = 0;
    QString descripcion;
};

// A scripted SQL Server on 127.0.0.1 that speaks just enough TDS 7.4 for
// FreeTDS: the pre-login and login exchanges, then one answer per batch from
// a script (an empty answer means silence, as a server busy for ever). It
// records the batches it receives, so the exact text that reached the
// server can be compared.
namespace tds {

void le16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}
void le32(QByteArray &b, quint32 v)
{
    le16(b, quint16(v & 0xFFFF));
    le16(b, quint16(v >> 16));
}
void le64(QByteArray &b, quint64 v)
{
    le32(b, quint32(v & 0xFFFFFFFFu));
    le32(b, quint32(v >> 32));
}
QByteArray ucs2(const QString &s)
{
    QByteArray b;
    for (QChar c : s)
        le16(b, c.unicode());
    return b;
}
QByteArray bVarchar(const QString &s)
{
    return QByteArray(1, char(s.size())) + ucs2(s);
}

constexpr quint16 HayMas = 0x0001, ConError = 0x0002, ConCuenta = 0x0010, Atencion = 0x0020;

QByteArray done(quint16 estado, quint64 filas = 0)
{
    QByteArray b(1, char(0xFD));
    le16(b, estado);
    le16(b, 0xC1);
    le64(b, filas);
    return b;
}

QByteArray error(qint32 numero, quint8 gravedad, const QString &texto)
{
    QByteArray cuerpo;
    le32(cuerpo, quint32(numero));
    cuerpo.append(char(1)).append(char(gravedad));
    le16(cuerpo, quint16(texto.size()));
    cuerpo += ucs2(texto) + bVarchar(QStringLiteral("PRUEBA")) + bVarchar(QString());
    le32(cuerpo, 1);
    QByteArray b(1, char(0xAA));
    le16(b, quint16(cuerpo.size()));
    return b + cuerpo;
}

// Column kinds: 'i' bigint, 'f' float, 't' nvarchar, 'b' varbinary, 'd' datetime.
QByteArray columnas(const QList<QPair<char, QString>> &cols)
{
    QByteArray b(1, char(0x81));
    le16(b, quint16(cols.size()));
    for (const auto &[tipo, nombre] : cols) {
        le32(b, 0);      // user type
        le16(b, 0x0001); // nullable
        switch (tipo) {
        case 'i':
            b.append(char(0x26)).append(char(8));
            break;
        case 'f':
            b.append(char(0x6D)).append(char(8));
            break;
        case 't':
            b.append(char(0xE7));
            le16(b, 8000);
            b.append(QByteArray::fromHex("0904d00034")); // collation
            break;
        case 'b':
            b.append(char(0xA5));
            le16(b, 8000);
            break;
        case 'd':
            b.append(char(0x6F)).append(char(8));
            break;
        }
        b += bVarchar(nombre);
    }
    return b;
}

QByteArray fila(const QList<QPair<char, QString>> &cols, const QVariantList &valores)
{
    QByteArray b(1, char(0xD1));
    for (int i = 0; i < cols.size(); ++i) {
        const QVariant &v = valores.at(i);
        const char tipo = cols.at(i).first;
        if (v.isNull()) {
            if (tipo == 't' || tipo == 'b')
                le16(b, 0xFFFF);
            else
                b.append(char(0));
            continue;
        }
        switch (tipo) {
        case 'i':
            b.append(char(8));
            le64(b, quint64(v.toLongLong()));
            break;
        case 'f': {
            const double d = v.toDouble();
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            b.append(char(8));
            le64(b, bits);
            break;
        }
        case 't': {
            const QByteArray t = ucs2(v.toString());
            le16(b, quint16(t.size()));
            b += t;
            break;
        }
        case 'b': {
            const QByteArray d = v.toByteArray();
            le16(b, quint16(d.size()));
            b += d;
            break;
        }
        case 'd': {
            const QDateTime f = v.toDateTime();
            b.append(char(8));
            le32(b, quint32(QDate(1900, 1, 1).daysTo(f.date())));
            le32(b, quint32(f.time().msecsSinceStartOfDay() / 1000 * 300));
            break;
        }
        }
    }
    return b;
}

} // namespace tds

class ServidorTds
{
public:
    using Guion = std::function<QByteArray(const QString &)>;

    explicit ServidorTds(Guion guion, bool rechazarLogin = false)
        : m_guion(std::move(guion))
        , m_rechazar(rechazarLogin)
    {
        m_escucha = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        if (::bind(m_escucha, reinterpret_cast<sockaddr *>(&dir), sizeof dir) == 0 && ::listen(m_escucha, 4) == 0
            && ::getsockname(m_escucha, reinterpret_cast<sockaddr *>(&dir), &largo) == 0)
            m_puerto = ntohs(dir.sin_port);
        m_hilo = std::thread([this] { atender(); });
    }
    ~ServidorTds()
    {
        ::shutdown(m_escucha, SHUT_RDWR);
        const int cliente = m_cliente.load();
        if (cliente >= 0)
            ::shutdown(cliente, SHUT_RDWR);
        m_hilo.join();
        ::close(m_escucha);
    }
    int puerto() const { return m_puerto; }
    QStringList recibidas() const
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_recibidas;
    }

private:
    void atender()
    {
        for (;;) {
            const int c = ::accept(m_escucha, nullptr, nullptr);
            if (c < 0)
                return;
            m_cliente = c;
            conversar(c);
            m_cliente = -1;
            ::close(c);
        }
    }

    static bool leerTodo(int c, char *destino, qsizetype n)
    {
        while (n > 0) {
            const ssize_t r = ::recv(c, destino, size_t(n), 0);
            if (r <= 0)
                return false;
            destino += r;
            n -= r;
        }
        return true;
    }

    static bool leerMensaje(int c, quint8 &tipo, QByteArray &datos)
    {
        datos.clear();
        for (;;) {
            unsigned char cabecera[8];
            if (!leerTodo(c, reinterpret_cast<char *>(cabecera), 8))
                return false;
            tipo = cabecera[0];
            const int largo = (cabecera[2] << 8) | cabecera[3];
            QByteArray parte(largo - 8, Qt::Uninitialized);
            if (!leerTodo(c, parte.data(), parte.size()))
                return false;
            datos += parte;
            if (cabecera[1] & 0x01)
                return true;
        }
    }

    static void enviar(int c, const QByteArray &datos)
    {
        constexpr qsizetype maximo = 4096 - 8;
        quint8 numero = 1;
        for (qsizetype i = 0; i < datos.size() || i == 0; i += maximo) {
            const QByteArray parte = datos.mid(i, maximo);
            const bool ultimo = i + maximo >= datos.size();
            QByteArray paquete;
            paquete.append(char(0x04)).append(char(ultimo ? 0x01 : 0x00));
            paquete.append(char((parte.size() + 8) >> 8)).append(char((parte.size() + 8) & 0xFF));
            paquete.append(char(0)).append(char(0)).append(char(numero++)).append(char(0));
            paquete += parte;
            ::send(c, paquete.constData(), size_t(paquete.size()), MSG_NOSIGNAL);
        }
    }

    static QByteArray prelogin()
    {
        // VERSION, ENCRYPTION (not supported), INSTOPT, MARS; then the data.
        const QByteArray datos = QByteArray::fromHex("0f0007d00000") + QByteArray::fromHex("02") + QByteArray(1, 0)
                                 + QByteArray(1, 0);
        QByteArray b;
        const int base = 4 * 5 + 1;
        const int largos[4] = {6, 1, 1, 1};
        int desplazamiento = base;
        for (int token = 0; token < 4; ++token) {
            b.append(char(token == 3 ? 4 : token));
            b.append(char(desplazamiento >> 8)).append(char(desplazamiento & 0xFF));
            b.append(char(0)).append(char(largos[token]));
            desplazamiento += largos[token];
        }
        b.append(char(0xFF));
        return b + datos;
    }

    static QByteArray loginAck()
    {
        const QString nombre = QStringLiteral("Prueba");
        QByteArray cuerpo;
        cuerpo.append(char(1));
        cuerpo += QByteArray::fromHex("74000004");
        cuerpo += tds::bVarchar(nombre);
        cuerpo += QByteArray::fromHex("0f0007d0");
        QByteArray b(1, char(0xAD));
        tds::le16(b, quint16(cuerpo.size()));
        return b + cuerpo + tds::done(0);
    }

    void conversar(int c)
    {
        quint8 tipo = 0;
        QByteArray datos;
        while (leerMensaje(c, tipo, datos)) {
            if (tipo == 0x12) {
                enviar(c, prelogin());
            } else if (tipo == 0x10) {
                if (m_rechazar) {
                    enviar(c, tds::error(18456, 14, QStringLiteral("Login failed for user 'orv'."))
                                  + tds::done(tds::ConError));
                    return;
                }
                enviar(c, loginAck());
            } else if (tipo == 0x01) {
                const quint32 cabeceras = quint32(quint8(datos[0])) | (quint32(quint8(datos[1])) << 8)
                                          | (quint32(quint8(datos[2])) << 16) | (quint32(quint8(datos[3])) << 24);
                const QByteArray texto = datos.mid(qsizetype(cabeceras));
                const QString sql = QStringView(reinterpret_cast<const char16_t *>(texto.constData()),
                                                texto.size() / 2)
                                        .toString();
                {
                    std::lock_guard<std::mutex> l(m_mutex);
                    m_recibidas << sql;
                }
                const QByteArray respuesta = m_guion(sql);
                if (!respuesta.isEmpty())
                    enviar(c, respuesta);
            } else if (tipo == 0x06) {
                enviar(c, tds::done(tds::Atencion)); // the cancel is acknowledged
            } else {
                enviar(c, tds::done(0));
            }
        }
    }

    Guion m_guion;
    bool m_rechazar;
    int m_escucha = -1;
    int m_puerto = 0;
    std::atomic<int> m_cliente{-1};
    std::thread m_hilo;
    mutable std::mutex m_mutex;
    QStringList m_recibidas;
};

} // namespace

class TstOdbc : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_archivo = 0;

    // A fresh SQLite database through the driver manager.
    QString cadenaSqlite()
    {
        return QStringLiteral("Driver=SQLite3;Database=")
               + m_dir.filePath(QStringLiteral("prueba%1.db").arg(++m_archivo));
    }

    // The scripted server through FreeTDS, with the login's connection string.
    static std::unique_ptr<OdbcConexion> abrirTds(const ServidorTds &servidor, int tiempoComando = 0)
    {
        qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS");
        auto c = std::make_unique<OdbcConexion>();
        OpcionesConexion op;
        op.tiempoConexion = 10;
        op.tiempoComando = tiempoComando;
        try {
            c->abrir(QStringLiteral("Provider=SQLOLEDB.1;Password=Clave*9;Persist Security Info=True;User ID=orv;"
                                    "Initial Catalog=TarvixOne;Data Source=127.0.0.1,%1;Network Library=dbmssocn")
                         .arg(servidor.puerto()),
                     op);
        } catch (...) {
            qunsetenv("TARVIXWMS_ODBC_DRIVER");
            throw;
        }
        qunsetenv("TARVIXWMS_ODBC_DRIVER");
        return c;
    }

    std::unique_ptr<OdbcConexion> abrirSqlite(int tiempoComando = 0)
    {
        auto c = std::make_unique<OdbcConexion>();
        OpcionesConexion op;
        op.tiempoComando = tiempoComando;
        c->abrirOdbc(cadenaSqlite(), op);
        return c;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qunsetenv("TARVIXWMS_ODBC_EXTRA");
        qunsetenv("TARVIXWMS_CONNECT_TIMEOUT");
    }

    // --- The login's connection string as ODBC reads it ------------------

    void traduccion_data()
    {
        QTest::addColumn<QString>("ado");
        QTest::addColumn<QString>("controlador");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("odbc");

        const auto ado = [](const QString &servidor, const QString &clave = QStringLiteral("*~247581")) -> QString {
            return QStringLiteral("Provider=SQLOLEDB.1;Password=") + clave
                   + QStringLiteral(";Persist Security Info=True;User ID=orv;Initial Catalog=TarvixOne;Data Source=")
                   + servidor + QStringLiteral(";Network Library=dbmssocn");
        };
        const QString freetds = QStringLiteral("FreeTDS");
        const QString ms = QStringLiteral("ODBC Driver 18 for SQL Server");
        const QString colaTds = QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");

        QTest::newRow("freetds host") << ado(QStringLiteral("SRVBD")) << freetds << QString()
                                      << QStringLiteral("Driver={FreeTDS};Server=SRVBD;Database=TarvixOne;UID=orv;PWD=*~247581")
                                             + colaTds;
        QTest::newRow("freetds instancia")
            << ado(QStringLiteral("SRVBD\\SQLEXPRESS")) << freetds << QString()
            << QStringLiteral("Driver={FreeTDS};Server=SRVBD\\SQLEXPRESS;Database=TarvixOne;UID=orv;PWD=*~247581")
                   + colaTds;
        QTest::newRow("freetds puerto")
            << ado(QStringLiteral("10.0.0.5,14330")) << freetds << QString()
            << QStringLiteral("Driver={FreeTDS};Server=10.0.0.5;Port=14330;Database=TarvixOne;UID=orv;PWD=*~247581")
                   + colaTds;
        QTest::newRow("freetds instancia y puerto")
            << ado(QStringLiteral("SRVBD\\SQLEXPRESS,1500")) << freetds << QString()
            << QStringLiteral("Driver={FreeTDS};Server=SRVBD;Port=1500;Database=TarvixOne;UID=orv;PWD=*~247581")
                   + colaTds;
        QTest::newRow("freetds por archivo")
            << ado(QStringLiteral("srv")) << QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so") << QString()
            << QStringLiteral("Driver={/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so};Server=srv;Database=TarvixOne;"
                              "UID=orv;PWD=*~247581")
                   + colaTds;
        QTest::newRow("microsoft host") << ado(QStringLiteral("SRVBD")) << ms << QString()
                                        << QStringLiteral("Driver={ODBC Driver 18 for SQL Server};Server=SRVBD;"
                                                          "Database=TarvixOne;UID=orv;PWD=*~247581");
        QTest::newRow("microsoft instancia") << ado(QStringLiteral("SRVBD\\SQLEXPRESS")) << ms << QString()
                                             << QStringLiteral("Driver={ODBC Driver 18 for SQL Server};"
                                                               "Server=SRVBD\\SQLEXPRESS;Database=TarvixOne;UID=orv;"
                                                               "PWD=*~247581");
        QTest::newRow("microsoft puerto") << ado(QStringLiteral("10.0.0.5,14330")) << ms << QString()
                                          << QStringLiteral("Driver={ODBC Driver 18 for SQL Server};"
                                                            "Server=10.0.0.5,14330;Database=TarvixOne;UID=orv;"
                                                            "PWD=*~247581");
        QTest::newRow("microsoft con extra")
            << ado(QStringLiteral("SRVBD")) << ms << QStringLiteral(";TrustServerCertificate=yes")
            << QStringLiteral("Driver={ODBC Driver 18 for SQL Server};Server=SRVBD;Database=TarvixOne;UID=orv;"
                              "PWD=*~247581;TrustServerCertificate=yes");
        QTest::newRow("clave entre comillas con ; y }")
            << ado(QStringLiteral("SRVBD"), QStringLiteral("\"a;b}c\"")) << freetds << QString()
            << QStringLiteral("Driver={FreeTDS};Server=SRVBD;Database=TarvixOne;UID=orv;PWD={a;b}}c}") + colaTds;
        QTest::newRow("clave sin comillas con ; y }")
            << ado(QStringLiteral("SRVBD"), QStringLiteral("x;y}z")) << ms << QString()
            << QStringLiteral("Driver={ODBC Driver 18 for SQL Server};Server=SRVBD;Database=TarvixOne;UID=orv;"
                              "PWD={x;y}}z}");
        QTest::newRow("clave con comilla doblada")
            << ado(QStringLiteral("SRVBD"), QStringLiteral("\"di\"\"jo=\"")) << ms << QString()
            << QStringLiteral("Driver={ODBC Driver 18 for SQL Server};Server=SRVBD;Database=TarvixOne;UID=orv;"
                              "PWD={di\"jo=}");
        QTest::newRow("freetds equipo local con instancia")
            << ado(QStringLiteral(".\\SQLEXPRESS")) << freetds << QString()
            << QStringLiteral("Driver={FreeTDS};Server=localhost\\SQLEXPRESS;Database=TarvixOne;UID=orv;PWD=*~247581")
                   + colaTds;
        QTest::newRow("freetds prefijo tcp")
            << ado(QStringLiteral("tcp:srv,1433")) << freetds << QString()
            << QStringLiteral("Driver={FreeTDS};Server=srv;Port=1433;Database=TarvixOne;UID=orv;PWD=*~247581") + colaTds;
        QTest::newRow("claves en otro orden y caja")
            << QStringLiteral("data source=srv2 ; initial catalog=Otra;user id=u1;PASSWORD=p1") << ms << QString()
            << QStringLiteral("Driver={ODBC Driver 18 for SQL Server};Server=srv2;Database=Otra;UID=u1;PWD=p1");
    }
    void traduccion()
    {
        QFETCH(QString, ado);
        QFETCH(QString, controlador);
        QFETCH(QString, extra);
        QFETCH(QString, odbc);
        QCOMPARE(Odbc::cadenaOdbc(ado, controlador, extra), odbc);
    }

    void limitePorDefecto_data()
    {
        QTest::addColumn<QByteArray>("ajuste");
        QTest::addColumn<int>("segundos");
        QTest::newRow("sin ajuste") << QByteArray() << 30;
        QTest::newRow("ajustado") << QByteArray("12") << 12;
        QTest::newRow("cero no deja esperar sin fin") << QByteArray("0") << 30;
        QTest::newRow("negativo") << QByteArray("-5") << 30;
        QTest::newRow("texto") << QByteArray("mucho") << 30;
    }
    void limitePorDefecto()
    {
        QFETCH(QByteArray, ajuste);
        QFETCH(int, segundos);
        if (ajuste.isNull())
            qunsetenv("TARVIXWMS_CONNECT_TIMEOUT");
        else
            qputenv("TARVIXWMS_CONNECT_TIMEOUT", ajuste);
        const int limite = Odbc::limiteConexionPorDefecto();
        qunsetenv("TARVIXWMS_CONNECT_TIMEOUT");
        QCOMPARE(limite, segundos);
    }

    void clase_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<long>("nativo");
        QTest::addColumn<ErrorBd::Clase>("clase");
        QTest::newRow("tiempo de sentencia") << QStringLiteral("HYT00") << 0L << ErrorBd::Clase::TiempoAgotado;
        QTest::newRow("tiempo de conexion") << QStringLiteral("HYT01") << 0L << ErrorBd::Clase::TiempoAgotado;
        QTest::newRow("sin servidor") << QStringLiteral("08001") << 0L << ErrorBd::Clase::Conexion;
        QTest::newRow("enlace caido") << QStringLiteral("08S01") << 20004L << ErrorBd::Clase::Conexion;
        QTest::newRow("login") << QStringLiteral("28000") << 18456L << ErrorBd::Clase::Login;
        QTest::newRow("login por freetds") << QStringLiteral("42000") << 18456L << ErrorBd::Clase::Login;
        QTest::newRow("base no disponible") << QStringLiteral("42000") << 4060L << ErrorBd::Clase::Login;
        QTest::newRow("procedimiento inexistente")
            << QStringLiteral("42000") << 2812L << ErrorBd::Clase::ProcedimientoInexistente;
        QTest::newRow("raiserror") << QStringLiteral("42000") << 50000L << ErrorBd::Clase::Procedimiento;
        QTest::newRow("mensaje propio") << QStringLiteral("HY000") << 50123L << ErrorBd::Clase::Procedimiento;
        QTest::newRow("sintaxis") << QStringLiteral("42000") << 102L << ErrorBd::Clase::Sintaxis;
        QTest::newRow("otro") << QStringLiteral("42S02") << 208L << ErrorBd::Clase::General;
    }
    void clase()
    {
        QFETCH(QString, estado);
        QFETCH(long, nativo);
        QFETCH(ErrorBd::Clase, clase);
        QCOMPARE(Odbc::clase(estado, nativo), clase);
    }

    // The error a failed call's diagnostic records stand for.
    void error_data()
    {
        QTest::addColumn<QStringList>("registros"); // "SQLSTATE|native|message"
        QTest::addColumn<bool>("alConectar");
        QTest::addColumn<ErrorBd::Clase>("clase");
        QTest::addColumn<long>("numero");
        QTest::addColumn<QString>("descripcion");

        QTest::newRow("aviso antes del error")
            << QStringList{QStringLiteral("01000|5701|Changed database context to 'TarvixOne'."),
                           QStringLiteral("42000|2812|Could not find stored procedure 'orvNoExiste'.")}
            << false << ErrorBd::Clase::ProcedimientoInexistente << 2812L
            << QStringLiteral("Could not find stored procedure 'orvNoExiste'.");
        QTest::newRow("raiserror de un procedimiento")
            << QStringList{QStringLiteral("42000|50000|La opcion 'Z' no es valida para orvGetMenu.")} << false
            << ErrorBd::Clase::Procedimiento << 50000L << QStringLiteral("La opcion 'Z' no es valida para orvGetMenu.");
        QTest::newRow("tiempo de sentencia")
            << QStringList{QStringLiteral("HYT00|0|Timeout expired")} << false << ErrorBd::Clase::TiempoAgotado
            << NumeroError::TiempoAgotado << QStringLiteral("Se agotó el tiempo de espera de 7 segundos para la sentencia.");
        QTest::newRow("tiempo al conectar detras de otro registro")
            << QStringList{QStringLiteral("08001|20009|Unable to connect: Adaptive Server is unavailable"),
                           QStringLiteral("HYT00|0|Login timeout expired")}
            << true << ErrorBd::Clase::TiempoAgotado << NumeroError::TiempoAgotado
            << QStringLiteral("No se pudo conectar con el servidor de base de datos: se agotó el tiempo de espera de "
                              "7 segundos.");
        QTest::newRow("login rechazado antes que el enlace")
            << QStringList{QStringLiteral("08001|0|Unable to connect to data source"),
                           QStringLiteral("28000|18456|Login failed for user 'orv'.")}
            << true << ErrorBd::Clase::Login << 18456L
            << QStringLiteral("El servidor de base de datos rechazó el usuario de la conexión. Login failed for user "
                              "'orv'.");
        QTest::newRow("enlace caido en una sentencia")
            << QStringList{QStringLiteral("08S01|20004|Read from the server failed")} << false
            << ErrorBd::Clase::Conexion << 20004L
            << QStringLiteral("Se perdió la conexión con el servidor de base de datos. Read from the server failed");
        QTest::newRow("la clave no aparece")
            << QStringList{QStringLiteral("IM002|0|Data source 'x;PWD=S3creta!' not found")} << true
            << ErrorBd::Clase::General << NumeroError::Conexion
            << QStringLiteral("No se pudo conectar con el servidor de base de datos. Data source 'x;PWD=***' not found");
        QTest::newRow("sin registros") << QStringList{} << false << ErrorBd::Clase::General << NumeroError::Conexion
                                       << QStringLiteral("El controlador ODBC informó un error sin descripción.");
    }
    void error()
    {
        QFETCH(QStringList, registros);
        QFETCH(bool, alConectar);
        QFETCH(ErrorBd::Clase, clase);
        QFETCH(long, numero);
        QFETCH(QString, descripcion);
        QList<Odbc::Diagnostico> lista;
        for (const QString &r : registros) {
            const QStringList p = r.split(QLatin1Char('|'));
            lista.append(Odbc::Diagnostico{p.at(0), p.at(1).toLong(), p.at(2)});
        }
        const ErrorBd e = Odbc::error(lista, alConectar, 7, QStringLiteral("S3creta!"));
        QCOMPARE(e.clase(), clase);
        QCOMPARE(e.numero(), numero);
        QCOMPARE(e.descripcion(), descripcion);
    }

    // --- Statements through a real driver (SQLite's) -----------------------

    void valores()
    {
        auto c = abrirSqlite();
        QVERIFY(c->abierta());
        QVERIFY(!c->ejecutar(QStringLiteral("CREATE TABLE t (Id INTEGER, Nombre TEXT, Precio DOUBLE, Foto BLOB, "
                                            "Alta TIMESTAMP)"))
                     .tieneColumnas());
        c->ejecutar(QStringLiteral("INSERT INTO t VALUES (9007199254740993, 'Ñandú á', 2.5, X'00FF10', "
                                   "'2024-02-29 13:45:07')"));
        c->ejecutar(QStringLiteral("INSERT INTO t VALUES (-7, '', -0.125, NULL, NULL)"));
        c->ejecutar(QStringLiteral("INSERT INTO t VALUES (NULL, NULL, NULL, X'', NULL)"));

        const Resultado r = c->ejecutar(QStringLiteral("SELECT Id, Nombre, Precio, Foto, Alta FROM t ORDER BY rowid"));
        QCOMPARE(r.columnas(), (QStringList{QStringLiteral("Id"), QStringLiteral("Nombre"), QStringLiteral("Precio"),
                                            QStringLiteral("Foto"), QStringLiteral("Alta")}));
        QCOMPARE(r.filas(), qsizetype(3));

        // Integers whole (beyond what a double holds), by name in any case.
        QCOMPARE(r.valor(0, QStringLiteral("ID")).metaType().id(), QMetaType::LongLong);
        QCOMPARE(r.valor(0, QStringLiteral("id")).toLongLong(), Q_INT64_C(9007199254740993));
        QCOMPARE(r.valor(1, QStringLiteral("Id")).toLongLong(), Q_INT64_C(-7));
        QCOMPARE(r.valor(0, QStringLiteral("NOMBRE")).toString(), QStringLiteral("Ñandú á"));
        QCOMPARE(r.valor(0, QStringLiteral("precio")).metaType().id(), QMetaType::Double);
        QCOMPARE(r.valor(0, QStringLiteral("precio")).toDouble(), 2.5);
        QCOMPARE(r.valor(1, QStringLiteral("precio")).toDouble(), -0.125);
        QCOMPARE(r.valor(0, QStringLiteral("foto")).toByteArray(), QByteArray("\x00\xff\x10", 3));
        QCOMPARE(r.valor(0, QStringLiteral("alta")).toDateTime(),
                 QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)));

        // Empty is not NULL; NULL is NULL whatever the column.
        QVERIFY(!r.esNulo(1, QStringLiteral("Nombre")));
        QCOMPARE(r.valor(1, QStringLiteral("Nombre")).toString(), QString());
        QVERIFY(!r.esNulo(2, QStringLiteral("Foto")));
        for (const QString &col : {QStringLiteral("Id"), QStringLiteral("Nombre"), QStringLiteral("Precio")})
            QVERIFY2(r.esNulo(2, col), qPrintable(col));
        QVERIFY(r.esNulo(1, QStringLiteral("Foto")));
        QVERIFY(r.esNulo(1, QStringLiteral("Alta")));
    }

    // Text beyond Latin-1 needs a driver with wide entry points: through an
    // ANSI-only driver the driver manager narrows text to a single-byte code
    // page. Debian's SQLite driver is ANSI-only, so there this is skipped;
    // Latin-1 text is proved in valores(), and the whole range through
    // SQL Server's driver in tdsValores().
    void textoUnicode_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("euro") << QStringLiteral("precio 5 €");
        QTest::newRow("emoji") << QStringLiteral("caja 📦 lista");
        QTest::newRow("mezcla") << QStringLiteral("Ñandú € 😀 ü");
    }
    void textoUnicode()
    {
        QFETCH(QString, texto);
        auto c = abrirSqlite();
        if (!controladorAncho(QByteArrayLiteral("sqlite3odbc")))
            QSKIP("This system's SQLite ODBC driver has no wide entry points (SQLExecDirectW); the driver "
                  "manager narrows its text, so text beyond Latin-1 cannot round-trip through it.");
        c->ejecutar(QStringLiteral("CREATE TABLE u (t TEXT)"));
        c->ejecutar(QStringLiteral("INSERT INTO u VALUES ('") + texto + QStringLiteral("')"));
        QCOMPARE(c->ejecutar(QStringLiteral("SELECT t FROM u")).valor(0, QStringLiteral("t")).toString(), texto);
    }

    // Values longer than one read of the driver come back whole.
    void valoresLargos_data()
    {
        QTest::addColumn<int>("largo");
        QTest::newRow("justo bajo una lectura") << 4095;
        QTest::newRow("justo sobre una lectura") << 4096;
        QTest::newRow("dos lecturas justas") << 8192;
        QTest::newRow("varias lecturas") << 30001;
    }
    void valoresLargos()
    {
        QFETCH(int, largo);
        QString texto;
        for (int i = 0; i < largo; ++i)
            texto += (i % 7 == 0) ? QChar(0x00F1) : QChar(u'a' + i % 26);
        QByteArray datos;
        for (int i = 0; i < largo; ++i)
            datos += char(i * 31 % 256);

        auto c = abrirSqlite();
        c->ejecutar(QStringLiteral("CREATE TABLE l (t TEXT, b BLOB)"));
        c->ejecutar(QStringLiteral("INSERT INTO l VALUES ('") + texto + QStringLiteral("', X'")
                    + QString::fromLatin1(datos.toHex()) + QStringLiteral("')"));
        const Resultado r = c->ejecutar(QStringLiteral("SELECT t, b FROM l"));
        QCOMPARE(r.valor(0, QStringLiteral("t")).toString(), texto);
        QCOMPARE(r.valor(0, QStringLiteral("b")).toByteArray(), datos);
    }

    void respuestaVacia()
    {
        auto c = abrirSqlite();
        c->ejecutar(QStringLiteral("CREATE TABLE v (a INTEGER)"));
        const Resultado r = c->ejecutar(QStringLiteral("SELECT a FROM v"));
        QVERIFY(r.tieneColumnas());
        QCOMPARE(r.filas(), qsizetype(0));
        QVERIFY(r.fin());
        // An update that touches nothing is not an error.
        QVERIFY(!c->ejecutar(QStringLiteral("UPDATE v SET a = 1 WHERE a = 2")).tieneColumnas());
    }

    void errores_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QString>("texto");
        QTest::newRow("sintaxis") << QStringLiteral("SELEC 1") << QStringLiteral("syntax error");
        QTest::newRow("tabla inexistente") << QStringLiteral("SELECT * FROM NoExiste")
                                           << QStringLiteral("no such table: NoExiste");
        QTest::newRow("columna inexistente") << QStringLiteral("SELECT Falta FROM e") << QStringLiteral("Falta");
        // Three good rows, then the fourth fails: the rows read do not hide it.
        QTest::newRow("error tras filas")
            << QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5) "
                              "SELECT CASE WHEN x > 3 THEN abs(-9223372036854775807 - 1) ELSE x END AS v FROM n")
            << QStringLiteral("integer overflow");
    }
    void errores()
    {
        QFETCH(QString, sentencia);
        QFETCH(QString, texto);
        auto c = abrirSqlite();
        c->ejecutar(QStringLiteral("CREATE TABLE e (a INTEGER)"));
        try {
            c->ejecutar(sentencia);
            QFAIL("the statement was accepted");
        } catch (const ErrorBd &e) {
            QVERIFY2(e.descripcion().contains(texto), qPrintable(e.descripcion()));
            QVERIFY2(!e.descripcion().startsWith(QLatin1Char('[')), qPrintable(e.descripcion()));
            QVERIFY(e.numero() != 0);
            QCOMPARE(e.sqlState().size(), 5);
        }
        // The connection goes on serving statements after an error.
        QCOMPARE(c->ejecutar(QStringLiteral("SELECT COUNT(*) AS n FROM e")).valor(0, QStringLiteral("n")).toLongLong(),
                 qint64(0));
    }

    // A batch: the first answer with columns is returned; an error raised
    // by a later statement of the batch is still an error.
    void variasRespuestas()
    {
        auto c = abrirSqlite();
        Resultado r;
        try {
            r = c->ejecutar(QStringLiteral("CREATE TABLE m (a INTEGER); SELECT 5 AS v"));
        } catch (const ErrorBd &e) {
            if (e.descripcion().contains(QLatin1String("only one SQL statement")))
                QSKIP("The SQLite ODBC driver refuses batches (\"only one SQL statement allowed\"); several "
                      "answers to one statement are a SQL Server matter and cannot be shown with it.");
            throw;
        }
        if (!r.tieneColumnas())
            QSKIP("The SQLite ODBC driver runs only the first statement of a batch; several answers to one "
                  "statement are shown with SQL Server's driver in tdsRespuestas.");
        QCOMPARE(r.valor(0, QStringLiteral("v")).toString(), QStringLiteral("5"));
        QVERIFY_THROWS_EXCEPTION(ErrorBd, c->ejecutar(QStringLiteral("SELECT 1 AS a; SELECT * FROM NoExiste")));
    }

    void tiempoDeSentenciaAceptado()
    {
        auto c = abrirSqlite(5);
        c->ejecutar(QStringLiteral("CREATE TABLE s (a INTEGER)"));
        c->ejecutar(QStringLiteral("INSERT INTO s VALUES (1)"));
        QCOMPARE(c->ejecutar(QStringLiteral("SELECT a FROM s")).valor(0, QStringLiteral("a")).toLongLong(), qint64(1));
    }

    void cerrada()
    {
        auto c = abrirSqlite();
        c->cerrar();
        QVERIFY(!c->abierta());
        c->cerrar(); // twice is fine
        try {
            c->ejecutar(QStringLiteral("SELECT 1"));
            QFAIL("a closed connection sent a statement");
        } catch (const ErrorBd &e) {
            QCOMPARE(e.clase(), ErrorBd::Clase::Conexion);
        }
    }

    void controladorInexistente()
    {
        OdbcConexion c;
        try {
            c.abrirOdbc(QStringLiteral("Driver={No Existe};Server=x;UID=orv;PWD=Secreto#123"), OpcionesConexion());
            QFAIL("connected without a driver");
        } catch (const ErrorBd &e) {
            QVERIFY(!e.descripcion().isEmpty());
            QVERIFY(!e.descripcion().contains(QLatin1String("Secreto#123")));
        }
        QVERIFY(!c.abierta());
    }

    // --- SQL Server's driver against a scripted server ---------------------

    // Every kind of value, text beyond Latin-1 both ways through the wide calls.
    void tdsValores()
    {
        const QList<QPair<char, QString>> cols{{'i', QStringLiteral("Id")},   {'t', QStringLiteral("Nombre")},
                                               {'f', QStringLiteral("Precio")}, {'b', QStringLiteral("Foto")},
                                               {'d', QStringLiteral("Alta")}};
        const QDateTime alta(QDate(2024, 2, 29), QTime(13, 45, 7));
        ServidorTds servidor([&](const QString &sql) -> QByteArray {
            if (!sql.contains(QLatin1String("FROM Tipos")))
                return tds::done(0);
            return tds::columnas(cols)
                   + tds::fila(cols, {qint64(9007199254740993LL), QStringLiteral("Ñandú € 😀"), 2.5,
                                      QByteArray("\x00\xff\x10", 3), alta})
                   + tds::fila(cols, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()})
                   + tds::fila(cols, {qint64(-7), QString(), -0.125, QByteArray(), alta})
                   + tds::done(tds::ConCuenta, 3);
        });
        auto c = abrirTds(servidor);
        const QString sentencia = QStringLiteral("SELECT * FROM Tipos WHERE Nombre = N'Ñandú € 😀'");
        const Resultado r = c->ejecutar(sentencia);
        QVERIFY(servidor.recibidas().contains(sentencia));

        QCOMPARE(r.columnas(), (QStringList{QStringLiteral("Id"), QStringLiteral("Nombre"), QStringLiteral("Precio"),
                                            QStringLiteral("Foto"), QStringLiteral("Alta")}));
        QCOMPARE(r.filas(), qsizetype(3));
        QCOMPARE(r.valor(0, QStringLiteral("id")).metaType().id(), QMetaType::LongLong);
        QCOMPARE(r.valor(0, QStringLiteral("id")).toLongLong(), Q_INT64_C(9007199254740993));
        QCOMPARE(r.valor(0, QStringLiteral("NOMBRE")).toString(), QStringLiteral("Ñandú € 😀"));
        QCOMPARE(r.valor(0, QStringLiteral("precio")).metaType().id(), QMetaType::Double);
        QCOMPARE(r.valor(0, QStringLiteral("precio")).toDouble(), 2.5);
        QCOMPARE(r.valor(0, QStringLiteral("foto")).toByteArray(), QByteArray("\x00\xff\x10", 3));
        QCOMPARE(r.valor(0, QStringLiteral("alta")).toDateTime(), alta);
        for (const QString &col : r.columnas())
            QVERIFY2(r.esNulo(1, col), qPrintable(col));
        QVERIFY(!r.esNulo(2, QStringLiteral("Nombre")));
        QCOMPARE(r.valor(2, QStringLiteral("Nombre")).toString(), QString());
        QVERIFY(!r.esNulo(2, QStringLiteral("Foto")));
    }

    // Answers of a batch: results without columns skipped, the first with
    // columns read, the rest drained; an error anywhere is an error.
    void tdsRespuestas_data()
    {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<long>("numero"); // 0: no error
        QTest::addColumn<ErrorBd::Clase>("clase");
        QTest::addColumn<QString>("texto"); // value of column "v", or the error's text

        const QList<QPair<char, QString>> v{{'t', QStringLiteral("v")}};
        const QList<QPair<char, QString>> w{{'t', QStringLiteral("w")}};
        const auto general = ErrorBd::Clase::General;
        QTest::newRow("cuentas antes de la respuesta")
            << tds::done(tds::ConCuenta | tds::HayMas, 3) + tds::done(tds::ConCuenta | tds::HayMas, 1)
                   + tds::columnas(v) + tds::fila(v, {QStringLiteral("uno")}) + tds::done(tds::ConCuenta, 1)
            << 0L << general << QStringLiteral("uno");
        QTest::newRow("dos respuestas: la primera")
            << tds::columnas(v) + tds::fila(v, {QStringLiteral("uno")}) + tds::done(tds::ConCuenta | tds::HayMas, 1)
                   + tds::columnas(w) + tds::fila(w, {QStringLiteral("dos")}) + tds::done(tds::ConCuenta, 1)
            << 0L << general << QStringLiteral("uno");
        QTest::newRow("error tras las filas")
            << tds::columnas(v) + tds::fila(v, {QStringLiteral("uno")}) + tds::done(tds::ConCuenta | tds::HayMas, 1)
                   + tds::error(50000, 16, QStringLiteral("Stock insuficiente en la bodega 01")) + tds::done(tds::ConError)
            << 50000L << ErrorBd::Clase::Procedimiento << QStringLiteral("Stock insuficiente en la bodega 01");
        QTest::newRow("procedimiento inexistente")
            << tds::error(2812, 16, QStringLiteral("Could not find stored procedure 'orvNoExiste'."))
                   + tds::done(tds::ConError)
            << 2812L << ErrorBd::Clase::ProcedimientoInexistente
            << QStringLiteral("Could not find stored procedure 'orvNoExiste'.");
        QTest::newRow("sintaxis") << tds::error(102, 15, QStringLiteral("Incorrect syntax near 'Exce'."))
                                         + tds::done(tds::ConError)
                                  << 102L << ErrorBd::Clase::Sintaxis << QStringLiteral("Incorrect syntax near 'Exce'.");
    }
    void tdsRespuestas()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(long, numero);
        QFETCH(ErrorBd::Clase, clase);
        QFETCH(QString, texto);
        const QList<QPair<char, QString>> ok{{'t', QStringLiteral("ok")}};
        ServidorTds servidor([&](const QString &sql) -> QByteArray {
            if (sql == QLatin1String("Exec orvPrueba @Opcion='01'"))
                return respuesta;
            if (sql == QLatin1String("SELECT 'sigue'"))
                return tds::columnas(ok) + tds::fila(ok, {QStringLiteral("sigue")}) + tds::done(tds::ConCuenta, 1);
            return tds::done(0);
        });
        auto c = abrirTds(servidor);
        try {
            const Resultado r = c->ejecutar(QStringLiteral("Exec orvPrueba @Opcion='01'"));
            QVERIFY2(numero == 0, "the error was not reported");
            QCOMPARE(r.filas(), qsizetype(1));
            QCOMPARE(r.texto(0, QStringLiteral("v")), texto);
            QCOMPARE(r.indice(QStringLiteral("w")), -1);
        } catch (const ErrorBd &e) {
            QVERIFY2(numero != 0, qPrintable(e.descripcion()));
            QCOMPARE(e.numero(), numero);
            QCOMPARE(e.clase(), clase);
            QCOMPARE(e.descripcion(), texto);
        }
        // Nothing of the answer is left pending on the connection.
        QCOMPARE(c->ejecutar(QStringLiteral("SELECT 'sigue'")).texto(0, QStringLiteral("ok")), QStringLiteral("sigue"));
    }

    void tdsTiempoDeSentencia()
    {
        const QList<QPair<char, QString>> ok{{'t', QStringLiteral("ok")}};
        ServidorTds servidor([&](const QString &sql) -> QByteArray {
            if (sql.startsWith(QLatin1String("WAITFOR")))
                return QByteArray(); // busy for ever
            return tds::columnas(ok) + tds::fila(ok, {QStringLiteral("sigue")}) + tds::done(tds::ConCuenta, 1);
        });
        auto c = abrirTds(servidor, 1);
        try {
            c->ejecutar(QStringLiteral("WAITFOR DELAY '01:00:00'"));
            QFAIL("the statement outlived its time limit");
        } catch (const ErrorBd &e) {
            QCOMPARE(e.clase(), ErrorBd::Clase::TiempoAgotado);
            QCOMPARE(e.numero(), NumeroError::TiempoAgotado);
            QCOMPARE(e.descripcion(), QStringLiteral("Se agotó el tiempo de espera de 1 segundos para la sentencia."));
        }
        QCOMPARE(c->ejecutar(QStringLiteral("SELECT 'sigue'")).texto(0, QStringLiteral("ok")), QStringLiteral("sigue"));
    }

    void tdsLoginRechazado()
    {
        ServidorTds servidor([](const QString &) -> QByteArray { return tds::done(0); }, true);
        try {
            abrirTds(servidor);
            QFAIL("a refused login connected");
        } catch (const ErrorBd &e) {
            QCOMPARE(e.clase(), ErrorBd::Clase::Login);
            QCOMPARE(e.numero(), 18456L);
            QVERIFY2(e.descripcion().contains(QLatin1String("Login failed for user 'orv'.")),
                     qPrintable(e.descripcion()));
            QVERIFY(!e.descripcion().contains(QLatin1String("Clave*9")));
        }
    }

    // --- A server that does not answer ------------------------------------

    void servidorSinRespuesta_data()
    {
        QTest::addColumn<bool>("escucha");
        QTest::addColumn<int>("tiempo");
        QTest::addColumn<QByteArray>("limiteInstalacion");
        QTest::addColumn<ErrorBd::Clase>("clase");
        QTest::newRow("mudo, limite del llamador") << true << 2 << QByteArray() << ErrorBd::Clase::TiempoAgotado;
        QTest::newRow("mudo, sin limite del llamador")
            << true << 0 << QByteArray("3") << ErrorBd::Clase::TiempoAgotado;
        QTest::newRow("puerto cerrado") << false << 3 << QByteArray() << ErrorBd::Clase::Conexion;
    }
    void servidorSinRespuesta()
    {
        QFETCH(bool, escucha);
        QFETCH(int, tiempo);
        QFETCH(QByteArray, limiteInstalacion);
        QFETCH(ErrorBd::Clase, clase);

        PuertoMudo mudo;
        const int puerto = escucha ? mudo.puerto() : puertoCerrado();
        QVERIFY(puerto > 0);
        qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS");
        if (limiteInstalacion.isEmpty())
            qunsetenv("TARVIXWMS_CONNECT_TIMEOUT");
        else
            qputenv("TARVIXWMS_CONNECT_TIMEOUT", limiteInstalacion);
        const QString cadena = QStringLiteral("Provider=SQLOLEDB.1;Password=Clave;Secreta;User ID=orv;"
                                              "Initial Catalog=TarvixOne;Data Source=127.0.0.1,%1;"
                                              "Network Library=dbmssocn")
                                   .arg(puerto);

        // The attempt runs aside so that a hang fails the test instead of
        // stalling it; the bound is generous on purpose.
        auto espera = std::make_shared<ResultadoEspera>();
        std::thread([espera, cadena, tiempo] {
            OdbcConexion c;
            OpcionesConexion op;
            op.tiempoConexion = tiempo;
            op.tiempoComando = tiempo;
            try {
                c.abrir(cadena, op);
            } catch (const ErrorBd &e) {
                espera->fallo = true;
                espera->clase = e.clase();
                espera->numero = e.numero();
                espera->descripcion = e.descripcion();
            }
            espera->listo = true;
        }).detach();
        QElapsedTimer reloj;
        reloj.start();
        while (!espera->listo && reloj.elapsed() < 90000)
            QThread::msleep(50);
        qunsetenv("TARVIXWMS_ODBC_DRIVER");
        qunsetenv("TARVIXWMS_CONNECT_TIMEOUT");

        QVERIFY2(espera->listo, "connecting did not return");
        QVERIFY2(espera->fallo, "connected to a server that does not answer");
        QCOMPARE(espera->clase, clase);
        QVERIFY(espera->numero != 0);
        QVERIFY2(espera->descripcion.startsWith(QLatin1String("No se pudo conectar con el servidor de base de datos")),
                 qPrintable(espera->descripcion));
        QVERIFY(!espera->descripcion.contains(QLatin1String("Secreta")));
    }
};

QTEST_GUILESS_MAIN(TstOdbc)
#include "tst_odbc.moc"
