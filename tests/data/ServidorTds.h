#pragma once

#include "support/Tds.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include "support/Enchufes.h"

#ifndef Q_OS_WIN
#include <pthread.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>
// A scripted SQL Server on 127.0.0.1 that speaks just enough TDS 7.4 for
// FreeTDS: the pre-login and login exchanges, then one answer per batch from
// a script (an empty answer means silence, as a server busy for ever). It
// records the batches it receives, so the exact text that reached the
// server can be compared, and counts its logins. Each link is served by a
// thread of its own; an answer may end in a fault of the link.
namespace tds {

// Column kinds: 'i' bigint, 'f' float, 't' nvarchar, 'b' varbinary, 'd' datetime.
inline QByteArray columnas(const QList<QPair<char, QString>> &cols)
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

inline QByteArray fila(const QList<QPair<char, QString>> &cols, const QVariantList &valores)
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
    // How an answer ends: whole, or with a fault of the link once its bytes
    // are sent: closed (FIN), reset (RST: SO_LINGER 0), or hung (nothing more
    // is read or answered, not even a cancel, until the client leaves).
    enum class Falla { Ninguna, Cerrar, Reiniciar, Colgar };
    struct Respuesta
    {
        Respuesta(QByteArray d = QByteArray(), Falla f = Falla::Ninguna)
            : datos(std::move(d))
            , falla(f)
        {
        }
        // Bytes joined with "+" (a string builder) are an answer too.
        template <typename T, typename = std::enable_if_t<std::is_convertible_v<T, QByteArray>>>
        Respuesta(T &&d, Falla f = Falla::Ninguna)
            : datos(QByteArray(std::forward<T>(d)))
            , falla(f)
        {
        }
        QByteArray datos;
        Falla falla;
    };
    using Guion = std::function<Respuesta(const QString &)>;

    explicit ServidorTds(Guion guion, bool rechazarLogin = false)
        : m_guion(std::move(guion))
        , m_rechazar(rechazarLogin)
    {
        m_escucha = enchufes::abrir(SOCK_STREAM);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        if (::bind(m_escucha, reinterpret_cast<sockaddr *>(&dir), sizeof dir) == 0 && ::listen(m_escucha, 16) == 0
            && ::getsockname(m_escucha, reinterpret_cast<sockaddr *>(&dir), &largo) == 0)
            m_puerto = ntohs(dir.sin_port);
        m_hilo = std::thread([this] { atender(); });
    }
    ~ServidorTds()
    {
#ifdef Q_OS_WIN
        // Winsock ends a waiting accept only when its socket closes.
        enchufes::cerrar(m_escucha);
        m_hilo.join();
#else
        ::shutdown(m_escucha, enchufes::CerrarAmbos);
        m_hilo.join();
#endif
        cerrarEnlaces();
        std::vector<std::thread> hilos;
        {
            std::lock_guard<std::mutex> l(m_mutex);
            hilos.swap(m_conversaciones);
        }
        for (std::thread &h : hilos)
            h.join();
#ifndef Q_OS_WIN
        enchufes::cerrar(m_escucha);
#endif
    }
    int puerto() const { return m_puerto; }
    // Logins accepted or refused since the server started.
    int logins() const { return m_logins.load(); }
    // Links open now.
    int enlaces() const
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return int(m_clientes.size());
    }
    // Ends every open link as a server that restarts would (FIN; RST with
    // reiniciar), whatever it is doing.
    void cerrarEnlaces(bool reiniciar = false)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        for (int c : m_clientes) {
            if (reiniciar) {
                const linger sin{1, 0};
                ::setsockopt(c, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&sin), sizeof sin);
            }
            ::shutdown(c, enchufes::CerrarAmbos);
        }
    }
    // What the last login carried: user, password (unscrambled), database,
    // the program's name.
    struct Login
    {
        QString usuario;
        QString clave;
        QString base;
        QString programa;
    };
    Login login() const
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_login;
    }
    QStringList recibidas() const
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_recibidas;
    }

private:
    void atender()
    {
        for (;;) {
            const int c = int(::accept(m_escucha, nullptr, nullptr));
            if (c < 0)
                return;
            std::lock_guard<std::mutex> l(m_mutex);
            m_clientes.push_back(c);
            m_conversaciones.emplace_back([this, c] {
#ifndef Q_OS_WIN
                ::pthread_setname_np(::pthread_self(), "servidor-tds"); // apart in profiles
#endif
                const bool cerrar = conversar(c);
                std::lock_guard<std::mutex> l(m_mutex);
                m_clientes.erase(std::find(m_clientes.begin(), m_clientes.end(), c));
                if (cerrar)
                    enchufes::cerrar(c);
            });
        }
    }

    static bool leerTodo(int c, char *destino, qsizetype n)
    {
        while (n > 0) {
            const auto r = ::recv(c, destino, n, 0);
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

    // Sends an answer in packets; the last one is marked as the end of the
    // message unless the answer is cut short (a fault follows).
    static void enviar(int c, const QByteArray &datos, bool completa = true)
    {
        constexpr qsizetype maximo = 4096 - 8;
        quint8 numero = 1;
        for (qsizetype i = 0; i < datos.size() || i == 0; i += maximo) {
            const QByteArray parte = datos.mid(i, maximo);
            const bool ultimo = completa && i + maximo >= datos.size();
            QByteArray paquete;
            paquete.append(char(0x04)).append(char(ultimo ? 0x01 : 0x00));
            paquete.append(char((parte.size() + 8) >> 8)).append(char((parte.size() + 8) & 0xFF));
            paquete.append(char(0)).append(char(0)).append(char(numero++)).append(char(0));
            paquete += parte;
            ::send(c, paquete.constData(), int(paquete.size()), enchufes::SinSenal);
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

    // LOGIN7: offset and length (in characters) of each text after the
    // fixed part; the password's bytes have their halves swapped and are
    // XORed with 0xA5.
    static Login leerLogin(const QByteArray &d)
    {
        const auto texto = [&d](int posicion, bool clave) {
            const int desde = quint8(d[posicion]) | (quint8(d[posicion + 1]) << 8);
            const int largo = quint8(d[posicion + 2]) | (quint8(d[posicion + 3]) << 8);
            QByteArray b = d.mid(desde, largo * 2);
            if (clave) {
                for (char &c : b) {
                    const quint8 x = quint8(c) ^ 0xA5;
                    c = char(quint8((x << 4) | (x >> 4)));
                }
            }
            return QStringView(reinterpret_cast<const char16_t *>(b.constData()), b.size() / 2).toString();
        };
        if (d.size() < 94)
            return {};
        return Login{texto(40, false), texto(44, true), texto(68, false), texto(48, false)};
    }

    // Reads and drops whatever the client sends until it leaves.
    static void descartar(int c)
    {
        char basura[4096];
        while (::recv(c, basura, sizeof basura, 0) > 0) {
        }
    }

    // Serves one link; true when the link is to be closed as usual (not
    // already reset by a fault).
    bool conversar(int c)
    {
        quint8 tipo = 0;
        QByteArray datos;
        while (leerMensaje(c, tipo, datos)) {
            if (tipo == 0x12) {
                enviar(c, prelogin());
            } else if (tipo == 0x10) {
                ++m_logins;
                {
                    std::lock_guard<std::mutex> l(m_mutex);
                    m_login = leerLogin(datos);
                }
                if (m_rechazar) {
                    enviar(c, tds::error(18456, 14, QStringLiteral("Login failed for user 'orv'."))
                                  + tds::done(tds::ConError));
                    return true;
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
                const Respuesta respuesta = m_guion(sql);
                if (!respuesta.datos.isEmpty())
                    enviar(c, respuesta.datos, respuesta.falla == Falla::Ninguna);
                switch (respuesta.falla) {
                case Falla::Ninguna:
                    break;
                case Falla::Cerrar:
                    ::shutdown(c, enchufes::CerrarEnvio);
                    descartar(c);
                    return true;
                case Falla::Reiniciar: {
                    const linger sin{1, 0};
                    ::setsockopt(c, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&sin), sizeof sin);
                    enchufes::cerrar(c);
                    return false;
                }
                case Falla::Colgar:
                    descartar(c);
                    return true;
                }
            } else if (tipo == 0x06) {
                enviar(c, tds::done(tds::Atencion)); // the cancel is acknowledged
            } else {
                enviar(c, tds::done(0));
            }
        }
        return true;
    }

    Guion m_guion;
    bool m_rechazar;
    int m_escucha = -1;
    int m_puerto = 0;
    std::atomic<int> m_logins{0};
    std::thread m_hilo;
    std::vector<int> m_clientes;             // links open now
    std::vector<std::thread> m_conversaciones; // one per link accepted
    mutable std::mutex m_mutex;
    QStringList m_recibidas;
    Login m_login;
};
