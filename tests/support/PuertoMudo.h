#pragma once

// A TCP port on 127.0.0.1 that takes connections and never says a word:
// the kernel completes the handshake through the backlog, nobody reads or
// writes. Stands for a database server that does not answer.
class PuertoMudo
{
public:
    PuertoMudo();
    ~PuertoMudo();
    PuertoMudo(const PuertoMudo &) = delete;
    PuertoMudo &operator=(const PuertoMudo &) = delete;

    int puerto() const { return m_puerto; } // 0 when the port could not be opened

private:
    int m_socket = -1;
    int m_puerto = 0;
};

// A port where nothing listens (bound, then released).
int puertoCerrado();
