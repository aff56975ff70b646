#include "PuertoMudo.h"

#include "Enchufes.h"

PuertoMudo::PuertoMudo()
{
    m_socket = enchufes::abrir(SOCK_STREAM);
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
        enchufes::cerrar(m_socket);
}

int puertoCerrado()
{
    PuertoMudo p;
    return p.puerto();
}
