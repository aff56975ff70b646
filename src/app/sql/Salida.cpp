#include "Salida.h"

#include <QTemporaryFile>
#include <QVariant>

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace Salida {

namespace {

// Bytes of text handed to the writers: a view on the cell's own bytes or on
// a scratch string.
struct Texto
{
    const char *p = nullptr;
    size_t n = 0;
};

bool esAscii(const char *p, size_t n)
{
    unsigned char o = 0;
    for (size_t i = 0; i < n; ++i)
        o |= static_cast<unsigned char>(p[i]);
    return o < 0x80;
}

Texto guardar(std::string &aux, const QByteArray &bytes)
{
    aux.assign(bytes.constData(), size_t(bytes.size()));
    return {aux.data(), aux.size()};
}

// The text of a cell as UTF-8, the way textoValor writes it.
Texto textoDe(const CeldaLeida &c, bool csv, std::string &aux)
{
    switch (c.tipo) {
    case CeldaLeida::Tipo::Nulo:
        return csv ? Texto{"", 0} : Texto{"NULL", 4};
    case CeldaLeida::Tipo::Utf8:
        if (esAscii(c.utf8, size_t(c.largo)))
            return {c.utf8, size_t(c.largo)};
        // through QString, as the rest of the program reads it (a broken
        // sequence becomes U+FFFD)
        return guardar(aux, QString::fromUtf8(c.utf8, c.largo).toUtf8());
    case CeldaLeida::Tipo::Utf16:
        return guardar(aux, QStringView(c.utf16, c.largo).toUtf8());
    case CeldaLeida::Tipo::Entero: {
        aux.resize(24);
        const auto fin = std::to_chars(aux.data(), aux.data() + aux.size(), c.entero).ptr;
        return {aux.data(), size_t(fin - aux.data())};
    }
    case CeldaLeida::Tipo::Real:
        aux.resize(Resultado::LargoReal);
        return {aux.data(), size_t(Resultado::escribirReal(c.real, aux.data()))};
    case CeldaLeida::Tipo::Valor:
        return guardar(aux, textoValor(*c.valor, csv).toUtf8());
    }
    return {};
}

bool esNumero(const CeldaLeida &c)
{
    return c.tipo == CeldaLeida::Tipo::Entero || c.tipo == CeldaLeida::Tipo::Real
           || (c.tipo == CeldaLeida::Tipo::Valor && Resultado::esNumerico(*c.valor));
}

// Width in characters as the program counts them (UTF-16 units) of valid
// UTF-8 text.
qsizetype ancho(const char *p, size_t n)
{
    qsizetype a = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if ((b & 0xC0) != 0x80)
            a += b >= 0xF0 ? 2 : 1;
    }
    return a;
}

void escribirCsv(Destino &d, Texto t)
{
    bool comillas = false;
    for (size_t i = 0; i < t.n && !comillas; ++i) {
        const char c = t.p[i];
        comillas = c == ',' || c == '"' || c == '\r' || c == '\n';
    }
    if (!comillas) {
        d.escribir(t.p, t.n);
        return;
    }
    d.escribir('"');
    size_t desde = 0;
    for (size_t i = 0; i < t.n; ++i) {
        if (t.p[i] == '"') {
            d.escribir(t.p + desde, i + 1 - desde);
            d.escribir('"');
            desde = i + 1;
        }
    }
    d.escribir(t.p + desde, t.n - desde);
    d.escribir('"');
}

class EscritorCsv final : public Escritor
{
public:
    explicit EscritorCsv(Destino &d) : m_destino(d) {}

    void columnas(const QStringList &nombres) override
    {
        std::string aux;
        for (qsizetype c = 0; c < nombres.size(); ++c) {
            if (c > 0)
                m_destino.escribir(',');
            const Texto t = guardar(aux, nombres.at(c).toUtf8());
            if (nombres.size() == 1 && t.n == 0)
                m_destino.escribir("\"\"", 2);
            else
                escribirCsv(m_destino, t);
        }
        m_destino.escribir("\r\n", 2);
    }

    void fila(const CeldaLeida *celdas, int n) override
    {
        for (int c = 0; c < n; ++c) {
            if (c > 0)
                m_destino.escribir(',');
            escribirCsv(m_destino, textoDe(celdas[c], true, m_aux));
        }
        if (n == 1 && celdas[0].vacia())
            m_destino.escribir("\"\"", 2);
        m_destino.escribir("\r\n", 2);
    }

    void terminar() override {}

private:
    Destino &m_destino;
    std::string m_aux;
};

// The rows of the table on their way to the second pass: per row, each cell
// as a mark ('N' a number, 'T' a text) and its text on one line, the cells
// separated by tabs, the row ended by a line feed. Kept in memory up to
// EnMemoria bytes, in a temporary file beyond.
class EscritorTabla final : public Escritor
{
public:
    explicit EscritorTabla(Destino &d) : m_destino(d) {}

    void columnas(const QStringList &nombres) override
    {
        m_nombres = nombres;
        m_hayRespuesta = true;
        m_anchos.assign(size_t(nombres.size()), 0);
        for (qsizetype c = 0; c < nombres.size(); ++c)
            m_anchos[size_t(c)] = nombres.at(c).size();
    }

    void fila(const CeldaLeida *celdas, int n) override
    {
        for (int c = 0; c < n && size_t(c) < m_anchos.size(); ++c) {
            if (c > 0)
                m_espera.push_back('\t');
            m_espera.push_back(esNumero(celdas[c]) ? 'N' : 'T');
            const Texto t = textoDe(celdas[c], false, m_aux);
            const size_t inicio = m_espera.size();
            m_espera.append(t.p, t.n);
            // one line per cell: breaks and tabs would tear the columns apart
            for (size_t i = inicio; i < m_espera.size(); ++i) {
                char &x = m_espera[i];
                if (x == '\r' || x == '\n' || x == '\t')
                    x = ' ';
            }
            m_anchos[size_t(c)] = qMax(m_anchos[size_t(c)], ancho(t.p, t.n));
        }
        m_espera.push_back('\n');
        ++m_filas;
        if (m_espera.size() >= EnMemoria)
            aArchivo();
    }

    void terminar() override
    {
        if (!m_hayRespuesta || m_nombres.isEmpty()) {
            m_destino.escribir("(sin filas)\n", 12);
            return;
        }
        std::string linea;
        for (qsizetype c = 0; c < m_nombres.size(); ++c) {
            if (c > 0)
                linea.push_back(' ');
            const QByteArray nombre = m_nombres.at(c).toUtf8();
            linea.append(nombre.constData(), size_t(nombre.size()));
            linea.append(size_t(m_anchos[size_t(c)] - m_nombres.at(c).size()), ' ');
        }
        escribirLinea(linea);
        linea.clear();
        for (size_t c = 0; c < m_anchos.size(); ++c) {
            if (c > 0)
                linea.push_back(' ');
            linea.append(size_t(m_anchos[c]), '-');
        }
        escribirLinea(linea);

        if (m_archivo) {
            aArchivo();
            if (!m_archivo->seek(0))
                throw std::runtime_error("no se pudo releer el archivo temporal de la respuesta");
            std::string resto;
            std::vector<char> bloque(size_t(1) << 20);
            for (;;) {
                const qint64 leidos = m_archivo->read(bloque.data(), qint64(bloque.size()));
                if (leidos < 0)
                    throw std::runtime_error("no se pudo releer el archivo temporal de la respuesta");
                if (leidos == 0)
                    break;
                resto.append(bloque.data(), size_t(leidos));
                resto.erase(0, alinear(resto.data(), resto.size()));
            }
            m_archivo.reset();
        } else {
            alinear(m_espera.data(), m_espera.size());
        }
        m_espera.clear();
        const QByteArray pie = (m_filas == 1 ? QStringLiteral("\n(1 fila)\n")
                                             : QStringLiteral("\n(%1 filas)\n").arg(m_filas))
                                   .toUtf8();
        m_destino.escribir(pie.constData(), size_t(pie.size()));
    }

private:
    static constexpr size_t EnMemoria = size_t(4) << 20;

    void aArchivo()
    {
        if (!m_archivo) {
            m_archivo = std::make_unique<QTemporaryFile>();
            if (!m_archivo->open())
                throw std::runtime_error("no se pudo crear un archivo temporal para alinear la respuesta: "
                                         + m_archivo->errorString().toStdString());
        }
        if (m_archivo->write(m_espera.data(), qint64(m_espera.size())) != qint64(m_espera.size()))
            throw std::runtime_error("no se pudo escribir el archivo temporal de la respuesta: "
                                     + m_archivo->errorString().toStdString());
        m_espera.clear();
    }

    // No blanks after the last column.
    void escribirLinea(std::string &linea)
    {
        while (!linea.empty() && linea.back() == ' ')
            linea.pop_back();
        linea.push_back('\n');
        m_destino.escribir(linea.data(), linea.size());
    }

    // Writes the whole rows held in p; returns the bytes used.
    size_t alinear(const char *p, size_t n)
    {
        size_t usados = 0;
        std::string linea;
        for (;;) {
            const void *fin = std::memchr(p + usados, '\n', n - usados);
            if (!fin)
                return usados;
            const char *desde = p + usados;
            const char *hasta = static_cast<const char *>(fin);
            linea.clear();
            size_t c = 0;
            while (desde < hasta) {
                const void *tab = std::memchr(desde, '\t', size_t(hasta - desde));
                const char *finCelda = tab ? static_cast<const char *>(tab) : hasta;
                const bool numero = *desde == 'N';
                const char *texto = desde + 1;
                const size_t largo = size_t(finCelda - texto);
                const size_t relleno = size_t(m_anchos[c] - ancho(texto, largo));
                if (c > 0)
                    linea.push_back(' ');
                if (numero)
                    linea.append(relleno, ' ');
                linea.append(texto, largo);
                if (!numero)
                    linea.append(relleno, ' ');
                ++c;
                desde = tab ? finCelda + 1 : hasta;
            }
            escribirLinea(linea);
            usados = size_t(hasta - p) + 1;
        }
    }

    Destino &m_destino;
    QStringList m_nombres;
    bool m_hayRespuesta = false;
    std::vector<qsizetype> m_anchos;
    qint64 m_filas = 0;
    std::string m_espera;
    std::string m_aux;
    std::unique_ptr<QTemporaryFile> m_archivo;
};

QString entero(const Resultado &r, bool csv)
{
    QByteArray bytes;
    {
        Destino d(&bytes);
        const auto e = csv ? escritorCsv(d) : escritorTabla(d);
        if (r.tieneColumnas())
            entregar(r, *e);
        e->terminar();
    }
    return QString::fromUtf8(bytes);
}

} // namespace

QString textoValor(const QVariant &valor, bool csv)
{
    if (valor.isNull() || !valor.isValid())
        return csv ? QString() : QStringLiteral("NULL");
    if (valor.typeId() == QMetaType::QByteArray)
        return QStringLiteral("0x") + QString::fromLatin1(valor.toByteArray().toHex().toUpper());
    return Resultado::aTexto(valor);
}

void Destino::escribir(const QString &texto)
{
    const QByteArray bytes = texto.toUtf8();
    escribir(bytes.constData(), size_t(bytes.size()));
}

Destino::~Destino()
{
    try {
        vaciar();
    } catch (...) {
        // a failed write is reported by the caller's own vaciar()
    }
}

void Destino::vaciar()
{
    if (m_bloque.empty())
        return;
    if (m_memoria) {
        m_memoria->append(m_bloque.data(), qsizetype(m_bloque.size()));
    } else if (std::fwrite(m_bloque.data(), 1, m_bloque.size(), m_archivo) != m_bloque.size()
               || std::fflush(m_archivo) != 0) {
        m_bloque.clear();
        throw std::runtime_error("no se pudo escribir la salida");
    }
    m_bloque.clear();
}

std::unique_ptr<Escritor> escritorCsv(Destino &destino)
{
    return std::make_unique<EscritorCsv>(destino);
}

std::unique_ptr<Escritor> escritorTabla(Destino &destino)
{
    return std::make_unique<EscritorTabla>(destino);
}

QString tabla(const Resultado &r)
{
    return entero(r, false);
}

QString csv(const Resultado &r)
{
    return entero(r, true);
}

} // namespace Salida
