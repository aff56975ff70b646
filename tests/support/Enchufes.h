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
    return s == INVALID_SOCKET ? -1 : int(s);
}
inline void cerrar(int s)
{
    ::closesocket(SOCKET(s));
}
#else
constexpr int CerrarAmbos = SHUT_RDWR;
constexpr int CerrarEnvio = SHUT_WR;
constexpr int SinSenal = MSG_NOSIGNAL;

inline int abrir(int tipo)
{
    return ::socket(AF_INET, tipo, 0);
}
inline void cerrar(int s)
{
    ::close(s);
}
#endif

} // namespace enchufes
