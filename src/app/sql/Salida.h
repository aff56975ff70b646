#pragma once

#include "data/Lectura.h"
#include "data/Resultado.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <memory>
#include <string>

class QTemporaryFile;

// How tarvixwms-sql writes an answer. The answer arrives row by row (the
// streaming read) and is written as it comes: nothing of it is kept in
// memory, whatever its size.
namespace Salida {

// The text of one value: NULL as "NULL" (tabla) or nothing (CSV), bytes as
// 0x followed by hexadecimal digits, the rest as the program shows values.
QString textoValor(const QVariant &valor, bool csv);

// Where the output goes: a file (standard output) or, for callers that want
// it whole, a byte string. Written in blocks.
class Destino
{
public:
    explicit Destino(FILE *archivo) : m_archivo(archivo) {}
    explicit Destino(QByteArray *memoria) : m_memoria(memoria) {}
    ~Destino();
    Destino(const Destino &) = delete;
    Destino &operator=(const Destino &) = delete;

    void escribir(const char *p, size_t n)
    {
        m_bloque.append(p, n);
        if (m_bloque.size() >= Bloque)
            vaciar();
    }
    void escribir(char c)
    {
        m_bloque.push_back(c);
        if (m_bloque.size() >= Bloque)
            vaciar();
    }
    void escribir(const QString &texto);
    void vaciar();

private:
    static constexpr size_t Bloque = size_t(1) << 16;
    FILE *m_archivo = nullptr;
    QByteArray *m_memoria = nullptr;
    std::string m_bloque;
};

// Receives the answer of the statement and writes it; terminar() after the
// statement ends writes what follows the last row.
class Escritor : public ReceptorFilas
{
public:
    virtual void terminar() = 0;
};

// RFC 4180: a header line and one line per row, CRLF at the end of each; a
// field holding a comma, a double quote, CR or LF goes between double
// quotes with its quotes doubled. A row whose only field is empty is
// written as "" (an empty line would read as no row at all). A statement
// without an answer gives nothing. Each row is written as it arrives.
std::unique_ptr<Escritor> escritorCsv(Destino &destino);

// Aligned columns: a header line, a line of dashes, one line per row
// (numbers to the right, breaks and tabs as blanks), then the number of rows.
// A statement without an answer gives "(sin filas)". The widths are known
// only after the last row, so the rows first go to a temporary file (kept in
// memory while small) and are aligned and written from there in a second
// pass: memory stays flat, the statement runs once.
std::unique_ptr<Escritor> escritorTabla(Destino &destino);

// The same for an answer already read whole.
QString tabla(const Resultado &r);
QString csv(const Resultado &r);

} // namespace Salida
