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

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
// A scripted SQL Server on 127.0.0.1 that speaks just enough TDS 7.4 for
// FreeTDS: the pre-login and login exchanges, then one answer per batch from
// a script (an empty answer means silence, as a server busy for ever). It
// records the batches it receives, so the exact text that reached the
// server can be compared.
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
    // What the last login carried: user, password (unscrambled), database.
    struct Login
    {
        QString usuario;
        QString clave;
        QString base;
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
        return Login{texto(40, false), texto(44, true), texto(68, false)};
    }

    void conversar(int c)
    {
        quint8 tipo = 0;
        QByteArray datos;
        while (leerMensaje(c, tipo, datos)) {
            if (tipo == 0x12) {
                enviar(c, prelogin());
            } else if (tipo == 0x10) {
                {
                    std::lock_guard<std::mutex> l(m_mutex);
                    m_login = leerLogin(datos);
                }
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
    Login m_login;
};
