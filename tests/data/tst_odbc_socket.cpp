// The TCP connection under an ODBC link: found as the one new connection to
// the server's port when the link is made, and found closed or reset by the
// server before a kept link is used again. A plain loopback connection
// stands in for the driver's (Linux: its descriptor; Windows: its row of
// the system's TCP table).
#include "data/OdbcSocket.h"

#include "support/Enchufes.h"

#include <QtTest>

namespace {

// A listening socket on 127.0.0.1 and its port.
struct Escucha
{
    int socket = enchufes::abrir(SOCK_STREAM);
    quint16 puerto = 0;
    Escucha()
    {
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr *>(&dir), sizeof dir) == 0
            && ::listen(socket, 4) == 0 && ::getsockname(socket, reinterpret_cast<sockaddr *>(&dir), &largo) == 0)
            puerto = ntohs(dir.sin_port);
    }
    ~Escucha() { enchufes::cerrar(socket); }
};

// A client connected to port; -1 on failure.
int conectar(quint16 puerto)
{
    const int s = enchufes::abrir(SOCK_STREAM);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    dir.sin_port = htons(puerto);
    if (s >= 0 && ::connect(s, reinterpret_cast<sockaddr *>(&dir), sizeof dir) == 0)
        return s;
    if (s >= 0)
        enchufes::cerrar(s);
    return -1;
}

// Wine's TCP table names no process (every connection's owner reads 0), so
// a process cannot find its own connections there: on real Windows it can.
bool bajoWine()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

quint16 puertoLocal(int s)
{
    sockaddr_in dir{};
    socklen_t largo = sizeof dir;
    return ::getsockname(s, reinterpret_cast<sockaddr *>(&dir), &largo) == 0 ? ntohs(dir.sin_port) : 0;
}

} // namespace

class TstOdbcSocket : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (bajoWine())
            QSKIP("Wine's TCP table names no process (every owner reads 0): a link's connection cannot be found");
    }

    // The link's connection is the one new connection to the server's
    // port; one to another port does not count, and two new ones name none.
    void conexionNueva()
    {
        Escucha servidor, otro;
        QVERIFY(servidor.puerto != 0 && otro.puerto != 0);
        const auto antesTodas = OdbcSocket::conexionesHacia(0);
        const auto antes = OdbcSocket::conexionesHacia(servidor.puerto);
        const int ajeno = conectar(otro.puerto);
        const int cliente = conectar(servidor.puerto);
        QVERIFY(ajeno >= 0 && cliente >= 0);
        const int aceptado = enchufes::aceptar(servidor.socket);
        const int aceptadoAjeno = enchufes::aceptar(otro.socket);

        const OdbcSocket::Conexion c = OdbcSocket::nueva(antes, OdbcSocket::conexionesHacia(servidor.puerto));
        QCOMPARE(c.local, puertoLocal(cliente));
        QCOMPARE(c.remoto, servidor.puerto);
        QCOMPARE(c.familia, int(AF_INET));
#ifndef Q_OS_WIN
        QCOMPARE(c.descriptor, cliente);
#endif
        // to any port there are several new ones: none is taken
        QCOMPARE(OdbcSocket::nueva(antesTodas, OdbcSocket::conexionesHacia(0)).local, quint16(0));

        for (int s : {ajeno, cliente, aceptado, aceptadoAjeno})
            enchufes::cerrar(s);
    }

    // A link the server closed (FIN) or reset (RST) while it rested is
    // found down; one it keeps is not.
    void caida_data()
    {
        QTest::addColumn<QString>("servidor"); // what the server does with its end
        QTest::addColumn<bool>("caida");
        QTest::newRow("la mantiene") << "nada" << false;
        QTest::newRow("la cierra") << "cierra" << true;
        QTest::newRow("la reinicia") << "reinicia" << true;
    }
    void caida()
    {
        QFETCH(QString, servidor);
        QFETCH(bool, caida);
        Escucha escucha;
        QVERIFY(escucha.puerto != 0);
        const auto antes = OdbcSocket::conexionesHacia(escucha.puerto);
        const int cliente = conectar(escucha.puerto);
        QVERIFY(cliente >= 0);
        const int aceptado = enchufes::aceptar(escucha.socket);
        QVERIFY(aceptado >= 0);
        const OdbcSocket::Conexion c = OdbcSocket::nueva(antes, OdbcSocket::conexionesHacia(escucha.puerto));
        QVERIFY(c.local != 0);
        QVERIFY(!OdbcSocket::caida(c)); // just made

        if (servidor == QLatin1String("reinicia"))
            enchufes::cerrarConReinicio(aceptado);
        if (servidor != QLatin1String("nada")) {
            enchufes::cerrar(aceptado);
            // the server's end has reached the client (nothing read from it)
            QVERIFY(enchufes::esperarLectura(cliente, -1) > 0);
        }
        QCOMPARE(OdbcSocket::caida(c), caida);
        QVERIFY(!OdbcSocket::caida(OdbcSocket::Conexion{})); // none found: nothing to say

        if (servidor == QLatin1String("nada"))
            enchufes::cerrar(aceptado);
        enchufes::cerrar(cliente);
    }
};

QTEST_GUILESS_MAIN(TstOdbcSocket)
#include "tst_odbc_socket.moc"
