#pragma once

#include <QtGlobal>

#include <vector>

// The TCP connection under an ODBC link: found as the link is made (the
// driver does not name it), checked before a kept link is used again.
namespace OdbcSocket {

// One TCP connection of this process: its family (AF_INET, AF_INET6) and
// the ports at both ends; on Linux also its descriptor. local 0: none.
struct Conexion
{
    int descriptor = -1;
    int familia = 0;
    quint16 local = 0;
    quint16 remoto = 0;
    bool operator==(const Conexion &) const = default;
};

// This process's TCP connections to a server's port (0: any port). On
// Linux its socket descriptors; on Windows its rows of the system's TCP
// table (a SOCKET the driver opened is not this program's to touch).
std::vector<Conexion> conexionesHacia(quint16 puerto);

// The one connection in despues that was not in antes: the link just made.
// An empty one (local 0) unless there is exactly one.
Conexion nueva(const std::vector<Conexion> &antes, const std::vector<Conexion> &despues);

// True when the server closed or reset the connection while it rested: on
// Linux its socket is readable (an end, a reset, or bytes no statement
// asked for); on Windows it left the established state (closed by the
// server, reset, gone). False for an empty one.
bool caida(const Conexion &c);

} // namespace OdbcSocket
