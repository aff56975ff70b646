#pragma once

// The few BSD socket calls the test servers make, on Winsock as well.
// Socket handles are kept in an int on both systems: Windows hands out
// handles that fit in 32 bits, and INVALID_SOCKET becomes -1.
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace enchufes {

#ifdef Q_OS_WIN
constexpr int CerrarAmbos = SD_BOTH;
constexpr int CerrarEnvio = SD_SEND;
constexpr int SinSenal = 0; // Winsock raises no signal on a closed peer

// A new IPv4 socket of the given type (SOCK_STREAM, SOCK_DGRAM); -1 on failure.
inline int abrir(int tipo)
{
    static const bool iniciado = [] {
        WSADATA datos;
        return WSAStartup(MAKEWORD(2, 2), &datos) == 0;
    }();
    if (!iniciado)
        return -1;
    const SOCKET s = ::socket(AF_INET, tipo, 0);
    if (s == INVALID_SOCKET)
        return -1;
    // not handed to the programs a test starts
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    return int(s);
}
inline void cerrar(int s)
{
    ::closesocket(SOCKET(s));
}
// Waits up to ms milliseconds (-1: without limit) for the socket to have
// something to read (or its end); >0 ready, 0 time up, <0 failure.
inline int esperarLectura(int s, int ms)
{
    fd_set listos;
    FD_ZERO(&listos);
    FD_SET(SOCKET(s), &listos);
    timeval t{ms / 1000, (ms % 1000) * 1000};
    return ::select(0, &listos, nullptr, nullptr, ms < 0 ? nullptr : &t);
}
#else
constexpr int CerrarAmbos = SHUT_RDWR;
constexpr int CerrarEnvio = SHUT_WR;
constexpr int SinSenal = MSG_NOSIGNAL;

inline int abrir(int tipo)
{
    return ::socket(AF_INET, tipo | SOCK_CLOEXEC, 0); // not handed to the programs a test starts
}
inline void cerrar(int s)
{
    ::close(s);
}
inline int esperarLectura(int s, int ms)
{
    pollfd p{s, POLLIN, 0};
    return ::poll(&p, 1, ms);
}
#endif

// A connection waiting on a listening socket; -1 when there is none (the
// socket closed or shut).
inline int aceptar(int escucha)
{
    const auto c = ::accept(escucha, nullptr, nullptr);
#ifdef Q_OS_WIN
    return c == INVALID_SOCKET ? -1 : int(c);
#else
    return c;
#endif
}

// recv and send on both systems: the count of bytes, <=0 at the end or on
// a failure.
inline qint64 recibir(int s, char *destino, qint64 n)
{
    return ::recv(s, destino, int(qMin<qint64>(n, 1 << 30)), 0);
}
inline qint64 enviar(int s, const char *datos, qint64 n)
{
    return ::send(s, datos, int(qMin<qint64>(n, 1 << 30)), SinSenal);
}

// The next close sends a reset (RST) instead of an orderly end.
inline void cerrarConReinicio(int s)
{
    const linger sin{1, 0};
    ::setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&sin), sizeof sin);
}

} // namespace enchufes
