#include "data/OdbcSocket.h"

#include <QByteArray>

#include <algorithm>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>
#else
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace OdbcSocket {

namespace {

#ifdef _WIN32

// The rows of the system's TCP table of one family that belong to this
// process, as Conexion, with their state.
template <typename Tabla, typename Fila>
bool filasPropias(ULONG familia, std::vector<std::pair<Conexion, DWORD>> &r)
{
    std::vector<char> memoria(16 * 1024);
    DWORD tamano = DWORD(memoria.size());
    DWORD rc = NO_ERROR;
    for (int intento = 0; intento < 4; ++intento) {
        rc = GetExtendedTcpTable(memoria.data(), &tamano, FALSE, familia, TCP_TABLE_OWNER_PID_CONNECTIONS, 0);
        if (rc != ERROR_INSUFFICIENT_BUFFER)
            break;
        memoria.resize(tamano + 4096); // the table may grow meanwhile
        tamano = DWORD(memoria.size());
    }
    if (rc != NO_ERROR)
        return false;
    const DWORD propio = GetCurrentProcessId();
    const auto *tabla = reinterpret_cast<const Tabla *>(memoria.data());
    for (DWORD i = 0; i < tabla->dwNumEntries; ++i) {
        const Fila &f = tabla->table[i];
        if (f.dwOwningPid != propio)
            continue;
        Conexion c;
        c.familia = int(familia);
        c.local = ntohs(u_short(f.dwLocalPort));
        c.remoto = ntohs(u_short(f.dwRemotePort));
        r.emplace_back(c, f.dwState);
    }
    return true;
}

// Both families' rows; *leida false when a table could not be read.
std::vector<std::pair<Conexion, DWORD>> tablaPropia(bool *leida = nullptr)
{
    std::vector<std::pair<Conexion, DWORD>> r;
    const bool v4 = filasPropias<MIB_TCPTABLE_OWNER_PID, MIB_TCPROW_OWNER_PID>(AF_INET, r);
    const bool v6 = filasPropias<MIB_TCP6TABLE_OWNER_PID, MIB_TCP6ROW_OWNER_PID>(AF_INET6, r);
    if (leida)
        *leida = v4 && v6;
    return r;
}

#else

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

#endif

} // namespace

std::vector<Conexion> conexionesHacia(quint16 puerto)
{
    std::vector<Conexion> r;
#ifdef _WIN32
    for (const auto &[c, estado] : tablaPropia())
        if (estado == MIB_TCP_STATE_ESTAB && (puerto == 0 || c.remoto == puerto))
            r.push_back(c);
#else
    DIR *d = ::opendir("/proc/self/fd");
    if (!d)
        return r;
    while (const dirent *e = ::readdir(d)) {
        bool ok = false;
        const int fd = QByteArray(e->d_name).toInt(&ok);
        struct stat st{};
        if (!ok || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        Conexion c;
        c.descriptor = fd;
        if (puertos(fd, c.familia, c.local, c.remoto) && (puerto == 0 || c.remoto == puerto))
            r.push_back(c);
    }
    ::closedir(d);
#endif
    return r;
}

Conexion nueva(const std::vector<Conexion> &antes, const std::vector<Conexion> &despues)
{
    Conexion unica;
    int cuantas = 0;
    for (const Conexion &c : despues) {
        if (std::find(antes.begin(), antes.end(), c) == antes.end()) {
            unica = c;
            ++cuantas;
        }
    }
    return cuantas == 1 ? unica : Conexion{};
}

bool caida(const Conexion &c)
{
    if (c.local == 0)
        return false;
#ifdef _WIN32
    // The link's row, found by its ports: gone, or in any state but
    // established (the server's end arrived: CLOSE_WAIT), it is not used.
    bool leida = false;
    const auto filas = tablaPropia(&leida);
    for (const auto &[f, estado] : filas)
        if (f.familia == c.familia && f.local == c.local && f.remoto == c.remoto)
            return estado != MIB_TCP_STATE_ESTAB;
    return leida; // not there: gone; an unreadable table says nothing
#else
    // The descriptor stays the link's while the link is kept: the driver
    // closes it only on a failure or a disconnect, and such a link is never
    // kept.
    if (c.descriptor < 0)
        return false;
    pollfd p{c.descriptor, short(POLLIN | POLLRDHUP), 0};
    return ::poll(&p, 1, 0) != 0;
#endif
}

} // namespace OdbcSocket
