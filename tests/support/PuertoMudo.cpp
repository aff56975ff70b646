#include "PuertoMudo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

PuertoMudo::PuertoMudo()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    dir.sin_port = 0;
    socklen_t largo = sizeof dir;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&dir), sizeof dir) != 0
        || ::listen(m_socket, 16) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&dir), &largo) != 0)
        return;
    m_puerto = ntohs(dir.sin_port);
}

PuertoMudo::~PuertoMudo()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

int puertoCerrado()
{
    PuertoMudo p;
    return p.puerto();
}
