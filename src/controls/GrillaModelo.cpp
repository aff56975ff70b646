#include "controls/GrillaModelo.h"

#include "data/Resultado.h"

#include <QDateTime>
#include <QLocale>
#include <QMetaObject>
#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#elif defined(Q_OS_WIN)
#include <qt_windows.h>
#endif

// ---------------------------------------------------------------------------
// Formats

namespace {

bool esDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Decimal digits of a number split in sign, whole part and fraction.
struct Decimal
{
    bool negativo = false;
    QString entero;
    QString fraccion;
};

// Reads a plain decimal text (no exponent); false when it is something else.
bool leerDecimal(QStringView t, Decimal &d)
{
    t = t.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        d.negativo = t[i] == u'-';
        ++i;
    }
    bool punto = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (esDigito(c))
            (punto ? d.fraccion : d.entero).append(c);
        else if (c == u'.' && !punto)
            punto = true;
        else
            return false;
    }
    return !d.entero.isEmpty() || !d.fraccion.isEmpty();
}

// Adds one unit in the last place of a string of decimal digits.
void incrementar(QString &digitos)
{
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        if (digitos[i] == u'9') {
            digitos[i] = u'0';
        } else {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return;
        }
    }
    digitos.prepend(u'1');
}

QString numero(const QString &texto, int decimales)
{
    if (!FormatoGrilla::esNumero(texto))
        return texto;
    Decimal d;
    if (!leerDecimal(texto, d)) {
        // exponent form: go through a double, already rounded
        const double v = texto.trimmed().toDouble();
        d = Decimal();
        if (!leerDecimal(QString::number(v, 'f', decimales), d))
            return texto;
    }
    // Round half away from zero to the number of decimals.
    if (d.fraccion.size() > decimales) {
        const bool arriba = d.fraccion[decimales] >= u'5';
        d.fraccion.truncate(decimales);
        if (arriba) {
            QString todo = d.entero + d.fraccion;
            const qsizetype antes = todo.size();
            incrementar(todo);
            const qsizetype enteros = d.entero.size() + (todo.size() - antes);
            d.entero = todo.left(enteros);
            d.fraccion = todo.mid(enteros);
        }
    }
    // '#' digits are optional: no trailing zeros, no leading zeros.
    while (!d.fraccion.isEmpty() && d.fraccion.back() == u'0')
        d.fraccion.chop(1);
    qsizetype ceros = 0;
    while (ceros < d.entero.size() && d.entero[ceros] == u'0')
        ++ceros;
    d.entero.remove(0, ceros);
    if (d.entero.isEmpty() && d.fraccion.isEmpty())
        return QString(); // zero shows empty
    if (d.entero.isEmpty())
        d.entero = QStringLiteral("0");

    QString salida;
    salida.reserve(d.entero.size() * 4 / 3 + d.fraccion.size() + 2);
    if (d.negativo)
        salida.append(u'-');
    const qsizetype n = d.entero.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            salida.append(u',');
        salida.append(d.entero[i]);
    }
    if (!d.fraccion.isEmpty())
        salida += u'.' + d.fraccion;
    return salida;
}

QString fecha(const QString &texto)
{
    QString t = texto.trimmed();
    if (t.size() > 10 && t[10] == u' ')
        t[10] = u'T';
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        return texto;
    static const QLocale enUs(QLocale::English, QLocale::UnitedStates);
    return enUs.toString(dt, QStringLiteral("dd-MMM-yyyy HH:mm:ss"));
}

// Decimals of a "#,###" or "#,###.##…" format; -1 for any other format.
int decimalesDe(const QString &formato)
{
    static const QString base = QStringLiteral("#,###");
    if (!formato.startsWith(base))
        return -1;
    const QStringView resto = QStringView(formato).mid(base.size());
    if (resto.isEmpty())
        return 0;
    if (resto.front() != u'.' || resto.size() < 2)
        return -1;
    for (QChar c : resto.mid(1))
        if (c != u'#')
            return -1;
    return static_cast<int>(resto.size() - 1);
}

} // namespace

bool FormatoGrilla::esNumero(QStringView t)
{
    t = t.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digitos = 0;
    while (i < n && esDigito(t[i])) {
        ++i;
        ++digitos;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && esDigito(t[i])) {
            ++i;
            ++digitos;
        }
    }
    if (digitos == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        qsizetype exp = 0;
        while (i < n && esDigito(t[i])) {
            ++i;
            ++exp;
        }
        if (exp == 0 || exp > 3)
            return false;
    }
    return i == n;
}

int FormatoGrilla::decimales(const QString &formato)
{
    return decimalesDe(formato);
}

bool FormatoGrilla::esFormatoFecha(const QString &formato)
{
    return formato == QLatin1String("dd-MMM-yyyy HH:MM:SS");
}

QString FormatoGrilla::aplicar(const QString &formato, const QString &texto)
{
    if (formato.isEmpty() || texto.isEmpty())
        return texto;
    const int dec = decimalesDe(formato);
    if (dec >= 0)
        return numero(texto, dec);
    if (esFormatoFecha(formato))
        return fecha(texto);
    return texto;
}

// ---------------------------------------------------------------------------
// Cell storage

namespace {
// Chunks grow from 64 KiB, doubling up to 2 MiB: a short list holds little,
// and a long one fills whole large pages where the system offers them
// (one page fault per 2 MiB instead of one per 4 KiB).
constexpr quint32 PrimerTrozo = 1u << 15;  // UTF-16 units (64 KiB)
constexpr quint32 TrozoGrande = 1u << 20;  // UTF-16 units (2 MiB)
constexpr char16_t LargoEscape = 0xFFFF;   // a length that needs two more units

// Space for a chunk of at least `unidades` units: its capacity in
// `capacidad`, how to give it back in `liberar`. A large chunk is mapped on
// its own at a 2 MiB boundary, so that it can be backed by large pages and
// goes back to the system whole when the grid lets it go.
char16_t *nuevoTrozo(quint32 unidades, quint32 &capacidad, LiberarTrozoCeldas &liberar)
{
#ifdef Q_OS_LINUX
    if (unidades >= TrozoGrande) {
        const size_t grande = size_t(TrozoGrande) * sizeof(char16_t);
        const size_t bytes = (size_t(unidades) * sizeof(char16_t) + grande - 1) / grande * grande;
        const size_t total = bytes + grande; // room to move to the boundary
        void *m = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m != MAP_FAILED) {
            char *inicio = static_cast<char *>(m);
            char *alineado = reinterpret_cast<char *>((reinterpret_cast<uintptr_t>(inicio) + grande - 1)
                                                      & ~uintptr_t(grande - 1));
            if (alineado > inicio)
                munmap(inicio, size_t(alineado - inicio));
            if (const size_t cola = size_t(inicio + total - (alineado + bytes)))
                munmap(alineado + bytes, cola);
            madvise(alineado, bytes, MADV_HUGEPAGE);
            capacidad = static_cast<quint32>(bytes / sizeof(char16_t));
            liberar.mapeados = bytes;
            return reinterpret_cast<char16_t *>(alineado);
        }
    }
#elif defined(Q_OS_WIN)
    // Reserved and committed on its own (at a 64 KiB boundary): the chunk
    // goes back to the system whole when the grid lets it go, instead of
    // leaving a hole in the heap. Large pages need a privilege ordinary
    // users lack, so none are asked for.
    if (unidades >= TrozoGrande) {
        const size_t grande = size_t(TrozoGrande) * sizeof(char16_t);
        const size_t bytes = (size_t(unidades) * sizeof(char16_t) + grande - 1) / grande * grande;
        if (void *m = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)) {
            capacidad = static_cast<quint32>(bytes / sizeof(char16_t));
            liberar.mapeados = bytes;
            return static_cast<char16_t *>(m);
        }
    }
#endif
    void *p = std::malloc(size_t(unidades) * sizeof(char16_t));
    if (!p)
        throw std::bad_alloc();
    capacidad = unidades;
    liberar.mapeados = 0;
    return static_cast<char16_t *>(p);
}
} // namespace

void LiberarTrozoCeldas::operator()(char16_t *p) const noexcept
{
#if defined(Q_OS_LINUX)
    if (mapeados) {
        munmap(p, mapeados);
        return;
    }
#elif defined(Q_OS_WIN)
    if (mapeados) {
        VirtualFree(p, 0, MEM_RELEASE);
        return;
    }
#endif
    std::free(p);
}

void AlmacenCeldas::limpiar()
{
    std::vector<Fila>().swap(m_filas);
    std::vector<Trozo>().swap(m_trozos);
    m_basura = 0;
}

void AlmacenCeldas::reservar(int filas)
{
    if (filas > 0)
        m_filas.reserve(static_cast<size_t>(filas));
}

char16_t *AlmacenCeldas::espacio(quint32 unidades, Fila &f)
{
    if (m_trozos.empty() || m_trozos.back().capacidad - m_trozos.back().usado < unidades) {
        const quint32 siguiente =
            m_trozos.empty() ? PrimerTrozo : std::min<quint64>(TrozoGrande, quint64(m_trozos.back().capacidad) * 2);
        Trozo t;
        LiberarTrozoCeldas liberar;
        char16_t *datos = nuevoTrozo(std::max(siguiente, unidades), t.capacidad, liberar);
        t.datos = std::unique_ptr<char16_t[], LiberarTrozoCeldas>(datos, liberar);
        m_trozos.push_back(std::move(t));
    }
    Trozo &t = m_trozos.back();
    f.trozo = static_cast<quint32>(m_trozos.size() - 1);
    f.inicio = t.usado;
    t.usado += unidades;
    return t.datos.get() + f.inicio;
}

AlmacenCeldas::Fila AlmacenCeldas::empaquetar(const QStringView *celdas, int n)
{
    while (n > 0 && celdas[n - 1].isEmpty())
        --n;
    Fila f{Vacia, 0, 0};
    if (n == 0)
        return f;
    quint32 unidades = 1;
    for (int i = 0; i < n; ++i) {
        const auto largo = static_cast<quint32>(celdas[i].size());
        unidades += (largo < LargoEscape ? 1 : 3) + largo;
    }
    char16_t *p = espacio(unidades, f);
    *p++ = static_cast<char16_t>(n);
    for (int i = 0; i < n; ++i) {
        const auto largo = static_cast<quint32>(celdas[i].size());
        if (largo < LargoEscape) {
            *p++ = static_cast<char16_t>(largo);
        } else {
            *p++ = LargoEscape;
            *p++ = static_cast<char16_t>(largo >> 16);
            *p++ = static_cast<char16_t>(largo & 0xFFFF);
        }
    }
    for (int i = 0; i < n; ++i) {
        std::memcpy(p, celdas[i].utf16(), static_cast<size_t>(celdas[i].size()) * sizeof(char16_t));
        p += celdas[i].size();
    }
    return f;
}

void AlmacenCeldas::agregarFila(const QStringList &valores)
{
    constexpr int Pila = 32;
    const int n = static_cast<int>(valores.size()) + 1;
    QStringView pila[Pila];
    std::vector<QStringView> monton;
    QStringView *celdas = pila;
    if (n > Pila) {
        monton.resize(static_cast<size_t>(n));
        celdas = monton.data();
    }
    celdas[0] = QStringView();
    for (int i = 1; i < n; ++i)
        celdas[i] = valores[i - 1];
    m_filas.push_back(empaquetar(celdas, n));
}

void AlmacenCeldas::agregarCeldas(const QStringView *celdas, int n)
{
    m_filas.push_back(empaquetar(celdas, n));
}

namespace {

// Decimal text of a whole number written at p; returns its length.
int escribirEntero(qint64 v, char16_t *p)
{
    char16_t buffer[24];
    char16_t *fin = buffer + 24;
    char16_t *q = fin;
    quint64 m = v < 0 ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
    do {
        *--q = static_cast<char16_t>(u'0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (v < 0)
        *--q = u'-';
    const int largo = static_cast<int>(fin - q);
    std::memcpy(p, q, static_cast<size_t>(largo) * sizeof(char16_t));
    return largo;
}

// UTF-8 text written at p as UTF-16 (at most n units); returns its length.
qsizetype escribirUtf8(const char *texto, qsizetype n, char16_t *p)
{
    qsizetype i = 0;
    for (; i < n; ++i) { // plain ASCII needs no decoder
        const auto c = static_cast<unsigned char>(texto[i]);
        if (c >= 0x80)
            break;
        p[i] = c;
    }
    if (i == n)
        return n;
    QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QChar *fin = decodificador.appendToBuffer(reinterpret_cast<QChar *>(p + i), QByteArrayView(texto + i, n - i));
    return reinterpret_cast<char16_t *>(fin) - p;
}

} // namespace

void AlmacenCeldas::agregarCeldas(const CeldaLeida *celdas, int n)
{
    using Tipo = CeldaLeida::Tipo;
    if (m_textos.size() < static_cast<size_t>(n))
        m_textos.resize(static_cast<size_t>(n));
    // The upper bound of each cell's UTF-16 length; cells of other kinds
    // (and texts too long for a one-unit length) go through a QString.
    std::vector<qsizetype> &cotas = m_cotas;
    cotas.assign(static_cast<size_t>(n), 0);
    std::vector<bool> &comoTexto = m_comoTexto;
    comoTexto.assign(static_cast<size_t>(n), false);
    int ultima = 0; // cells after the last non-empty one are not stored
    for (int i = 0; i < n; ++i) {
        const CeldaLeida &c = celdas[i];
        const auto k = static_cast<size_t>(i);
        switch (c.tipo) {
        case Tipo::Nulo:
            break;
        case Tipo::Utf8:
        case Tipo::Utf16:
            cotas[k] = c.largo;
            if (c.largo >= LargoEscape) {
                m_textos[k] = c.texto();
                comoTexto[k] = true;
                cotas[k] = m_textos[k].size();
            }
            break;
        case Tipo::Entero:
            cotas[k] = 20;
            break;
        case Tipo::Real:
            cotas[k] = Resultado::LargoReal;
            break;
        case Tipo::Valor:
            m_textos[k] = c.texto();
            comoTexto[k] = true;
            cotas[k] = m_textos[k].size();
            break;
        }
        if (cotas[k] > 0)
            ultima = i + 1;
    }
    n = ultima;
    Fila f{Vacia, 0, 0};
    if (n == 0) {
        m_filas.push_back(f);
        return;
    }
    quint32 cabecera = 1;
    quint64 unidades = 0;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        cabecera += comoTexto[k] && cotas[k] >= LargoEscape ? 3 : 1;
        unidades += static_cast<quint64>(cotas[k]);
    }
    const auto cota = static_cast<quint32>(cabecera + unidades);
    char16_t *inicio = espacio(cota, f);
    char16_t *largos = inicio + 1;
    char16_t *t = inicio + cabecera;
    *inicio = static_cast<char16_t>(n);
    for (int i = 0; i < n; ++i) {
        const CeldaLeida &c = celdas[i];
        const auto k = static_cast<size_t>(i);
        qsizetype largo = 0;
        if (comoTexto[k]) {
            largo = m_textos[k].size();
            std::memcpy(t, m_textos[k].utf16(), static_cast<size_t>(largo) * sizeof(char16_t));
            m_textos[k].clear();
        } else if (c.tipo == Tipo::Utf8) {
            largo = escribirUtf8(c.utf8, c.largo, t);
        } else if (c.tipo == Tipo::Utf16) {
            largo = c.largo;
            std::memcpy(t, c.utf16, static_cast<size_t>(largo) * sizeof(char16_t));
        } else if (c.tipo == Tipo::Entero) {
            largo = escribirEntero(c.entero, t);
        } else if (c.tipo == Tipo::Real) {
            char cifras[Resultado::LargoReal];
            largo = Resultado::escribirReal(c.real, cifras);
            std::copy(cifras, cifras + largo, t);
        }
        t += largo;
        const auto l = static_cast<quint32>(largo);
        if (l < LargoEscape) {
            *largos++ = static_cast<char16_t>(l);
        } else {
            *largos++ = LargoEscape;
            *largos++ = static_cast<char16_t>(l >> 16);
            *largos++ = static_cast<char16_t>(l & 0xFFFF);
        }
    }
    // give back what the upper bounds kept and the texts did not use
    m_trozos[f.trozo].usado -= cota - static_cast<quint32>(t - inicio);
    m_filas.push_back(f);
}

void AlmacenCeldas::agregarVacias(int n)
{
    m_filas.insert(m_filas.end(), static_cast<size_t>(std::max(n, 0)), Fila{Vacia, 0, 0});
}

namespace {
// Walks the length units of a packed row. Returns the start of the texts.
template <typename F>
const char16_t *recorrer(const char16_t *p, F &&porCelda)
{
    const int n = *p++;
    for (int i = 0; i < n; ++i) {
        quint32 largo = *p++;
        if (largo == LargoEscape) {
            largo = (quint32(p[0]) << 16) | p[1];
            p += 2;
        }
        porCelda(i, largo);
    }
    return p;
}
} // namespace

QStringView AlmacenCeldas::celda(int fila, int col) const
{
    const Fila &f = m_filas[static_cast<size_t>(fila)];
    if (f.trozo == Vacia)
        return {};
    const char16_t *p = m_trozos[f.trozo].datos.get() + f.inicio;
    if (col >= *p)
        return {};
    quint32 desde = 0, largo = 0;
    const char16_t *textos = recorrer(p, [&](int i, quint32 l) {
        if (i < col)
            desde += l;
        else if (i == col)
            largo = l;
    });
    return QStringView(textos + desde, static_cast<qsizetype>(largo));
}

int AlmacenCeldas::largo(int fila, int col) const
{
    const Fila &f = m_filas[static_cast<size_t>(fila)];
    if (f.trozo == Vacia)
        return 0;
    const char16_t *p = m_trozos[f.trozo].datos.get() + f.inicio;
    if (col >= *p)
        return 0;
    quint32 largo = 0;
    recorrer(p, [&](int i, quint32 l) {
        if (i == col)
            largo = l;
    });
    return static_cast<int>(largo);
}

void AlmacenCeldas::largos(int fila, int *salida, int n) const
{
    std::fill(salida, salida + n, 0);
    const Fila &f = m_filas[static_cast<size_t>(fila)];
    if (f.trozo == Vacia)
        return;
    recorrer(m_trozos[f.trozo].datos.get() + f.inicio, [&](int i, quint32 l) {
        if (i < n)
            salida[i] = static_cast<int>(l);
    });
}

quint32 AlmacenCeldas::tamanoBloque(const Fila &f) const
{
    if (f.trozo == Vacia)
        return 0;
    const char16_t *p = m_trozos[f.trozo].datos.get() + f.inicio;
    quint32 textos = 0;
    const char16_t *fin = recorrer(p, [&](int, quint32 l) { textos += l; });
    return static_cast<quint32>(fin - p) + textos;
}

void AlmacenCeldas::fijar(int fila, int col, QStringView texto)
{
    Fila &f = m_filas[static_cast<size_t>(fila)];
    std::vector<QStringView> celdas;
    if (f.trozo != Vacia) {
        const char16_t *p = m_trozos[f.trozo].datos.get() + f.inicio;
        std::vector<quint32> largos;
        const char16_t *t = recorrer(p, [&](int, quint32 l) { largos.push_back(l); });
        for (quint32 l : largos) {
            celdas.emplace_back(t, static_cast<qsizetype>(l));
            t += l;
        }
    }
    if (static_cast<int>(celdas.size()) <= col)
        celdas.resize(static_cast<size_t>(col) + 1);
    celdas[static_cast<size_t>(col)] = texto;
    const quint32 viejo = tamanoBloque(f);
    const quint32 marcas = f.marcas;
    // The old block stays valid while the new one is packed (chunks never move).
    Fila nueva = empaquetar(celdas.data(), static_cast<int>(celdas.size()));
    nueva.marcas = marcas;
    m_filas[static_cast<size_t>(fila)] = nueva;
    m_basura += viejo;
    compactarSiConviene();
}

void AlmacenCeldas::quitar(int desde, int cuantas)
{
    const auto a = m_filas.begin() + desde;
    const auto b = a + cuantas;
    for (auto it = a; it != b; ++it)
        m_basura += tamanoBloque(*it);
    m_filas.erase(a, b);
    if (m_filas.empty())
        limpiar();
    else
        compactarSiConviene();
}

void AlmacenCeldas::mover(int fila, int destino)
{
    const auto f = m_filas.begin() + fila;
    const auto d = m_filas.begin() + destino;
    if (destino < fila)
        std::rotate(d, f, f + 1);
    else if (destino > fila)
        std::rotate(f, f + 1, d + 1);
}

void AlmacenCeldas::truncarColumnas(int n)
{
    for (int i = 0; i < filas(); ++i) {
        const Fila &f = m_filas[static_cast<size_t>(i)];
        if (f.trozo == Vacia)
            continue;
        const int cols = m_trozos[f.trozo].datos[f.inicio];
        // Rewriting the last kept cell with its own text drops the rest.
        for (int c = cols - 1; c >= n; --c)
            if (largo(i, c) > 0)
                fijar(i, c, QStringView());
    }
}

bool AlmacenCeldas::marcada(int fila, int col) const
{
    if (col < 0 || col >= 32)
        return false;
    return (m_filas[static_cast<size_t>(fila)].marcas >> col) & 1u;
}

void AlmacenCeldas::marcar(int fila, int col, bool si)
{
    if (col < 0 || col >= 32)
        return;
    quint32 &m = m_filas[static_cast<size_t>(fila)].marcas;
    m = si ? (m | (1u << col)) : (m & ~(1u << col));
}

void AlmacenCeldas::compactarSiConviene()
{
    qsizetype usado = 0;
    if (m_basura < (qsizetype(1) << 20))
        return;
    for (const Trozo &t : m_trozos)
        usado += t.usado;
    if (m_basura * 2 < usado)
        return;
    std::vector<Trozo> viejos;
    viejos.swap(m_trozos);
    for (Fila &f : m_filas) {
        if (f.trozo == Vacia)
            continue;
        const char16_t *p = viejos[f.trozo].datos.get() + f.inicio;
        quint32 textos = 0;
        const char16_t *fin = recorrer(p, [&](int, quint32 l) { textos += l; });
        const quint32 unidades = static_cast<quint32>(fin - p) + textos;
        Fila nueva = f;
        char16_t *q = espacio(unidades, nueva);
        std::memcpy(q, p, unidades * sizeof(char16_t));
        f = nueva;
    }
    m_basura = 0;
}

qsizetype AlmacenCeldas::bytes() const
{
    qsizetype b = static_cast<qsizetype>(m_filas.capacity() * sizeof(Fila)
                                         + m_trozos.capacity() * sizeof(Trozo));
    for (const Trozo &t : m_trozos)
        b += static_cast<qsizetype>(t.capacidad) * 2;
    return b;
}

// ---------------------------------------------------------------------------
// Model

GrillaModelo::GrillaModelo(QObject *parent)
    : QAbstractTableModel(parent)
    , m_cols(1)
{
}

int GrillaModelo::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_conVista ? static_cast<int>(m_vista.size()) : m_anunciadas;
}

int GrillaModelo::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnas();
}

QVariant GrillaModelo::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnas())
        return {};
    const int fila = index.row();
    const int col = index.column();
    const Columna &c = m_cols[static_cast<size_t>(col)];
    switch (role) {
    case Qt::DisplayRole:
        return textoMostrado(fila, col);
    case Qt::EditRole:
        return texto(fila, col);
    case Qt::CheckStateRole:
        if (c.check)
            return marcada(fila, col) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole: {
        Qt::Alignment h = Qt::AlignLeft;
        switch (c.alineacion) {
        case Alineacion::Izquierda: h = Qt::AlignLeft; break;
        case Alineacion::Centro: h = Qt::AlignHCenter; break;
        case Alineacion::Derecha: h = Qt::AlignRight; break;
        case Alineacion::General:
            h = c.check ? Qt::AlignHCenter
                        : (FormatoGrilla::esNumero(celda(fila, col)) ? Qt::AlignRight : Qt::AlignLeft);
            break;
        }
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

bool GrillaModelo::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the tick of a check-box cell can be changed through the view.
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rowCount()
        || !esCheck(index.column()))
        return false;
    setMarcada(index.row(), index.column(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags GrillaModelo::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (esCheck(index.column()))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant GrillaModelo::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnas())
        return {};
    return m_cols[static_cast<size_t>(section)].encabezado;
}

void GrillaModelo::pedirAnuncio()
{
    if (m_anuncioPedido)
        return;
    m_anuncioPedido = true;
    QMetaObject::invokeMethod(this, [this] { anunciar(); }, Qt::QueuedConnection);
}

void GrillaModelo::reservar(int filas)
{
    m_almacen.reservar(filas);
    m_enBloque = true;
}

void GrillaModelo::anunciar()
{
    m_anuncioPedido = false;
    m_enBloque = false;
    const int total = filas();
    if (total <= m_anunciadas)
        return;
    const int desde = rowCount();
    beginInsertRows(QModelIndex(), desde, desde + (total - m_anunciadas) - 1);
    if (m_conVista) {
        // appended under an order or filter: shown at the end until the
        // view is applied again
        for (int i = m_anunciadas; i < total; ++i)
            m_vista.push_back(i);
        m_pendiente = true;
        m_ordenValido = false;
        pedirVista();
    }
    m_anunciadas = total;
    endInsertRows();
}

void GrillaModelo::setColumnas(int n)
{
    anunciar();
    n = std::max(n, 1); // column 0 always exists
    const int actual = columnas();
    if (n > actual) {
        beginInsertColumns(QModelIndex(), actual, n - 1);
        m_cols.resize(static_cast<size_t>(n));
        endInsertColumns();
    } else if (n < actual) {
        beginRemoveColumns(QModelIndex(), n, actual - 1);
        m_almacen.truncarColumnas(n);
        if (m_colOrden >= n)
            m_colOrden = -1;
        for (int i = 0; i < m_almacen.filas(); ++i)
            for (int c = n; c < std::min(actual, MaxColumnasCheck); ++c)
                m_almacen.marcar(i, c, false);
        m_cols.resize(static_cast<size_t>(n));
        endRemoveColumns();
    }
}

void GrillaModelo::limpiar()
{
    beginResetModel();
    m_almacen.limpiar();
    m_anunciadas = 0;
    m_vista.clear();
    std::vector<qint32>().swap(m_orden);
    m_ordenValido = false;
    m_pendiente = false;
    m_desdeVacio = m_conVista; // a reload under an order or filter
    endResetModel();
}

void GrillaModelo::setFilas(int n)
{
    anunciar();
    n = std::max(n, 0);
    if (m_conVista && n > 0) {
        // rows counted as shown: the last ones shown go, new ones go last
        while (rowCount() > n)
            quitarFila(rowCount() - 1);
        if (rowCount() < n) {
            m_almacen.agregarVacias(n - rowCount());
            anunciar();
        }
        return;
    }
    const int actual = filas();
    if (n == 0 && actual > 0) {
        limpiar();
    } else if (n < actual) {
        beginRemoveRows(QModelIndex(), n, actual - 1);
        m_almacen.quitar(n, actual - n);
        m_anunciadas = n;
        endRemoveRows();
    } else if (n > actual) {
        beginInsertRows(QModelIndex(), actual, n - 1);
        m_almacen.agregarVacias(n - actual);
        m_anunciadas = n;
        endInsertRows();
    }
}

void GrillaModelo::agregarFila(const QStringList &valores)
{
    m_almacen.agregarFila(valores);
    if (m_enBloque)
        pedirAnuncio();
    else
        anunciar();
}

void GrillaModelo::agregarCeldas(const QStringView *celdas, int n)
{
    m_almacen.agregarCeldas(celdas, std::min(n, columnas()));
    if (m_enBloque)
        pedirAnuncio();
    else
        anunciar();
}

void GrillaModelo::agregarCeldas(const CeldaLeida *celdas, int n)
{
    m_almacen.agregarCeldas(celdas, std::min(n, columnas()));
    if (m_enBloque)
        pedirAnuncio();
    else
        anunciar();
}

void GrillaModelo::adoptar(AlmacenCeldas &&filas)
{
    limpiar();
    m_almacen = std::move(filas);
    anunciar();
}

void GrillaModelo::quitarFila(int fila)
{
    anunciar();
    if (m_conVista) {
        quitarDeVista(fila);
        return;
    }
    beginRemoveRows(QModelIndex(), fila, fila);
    m_almacen.quitar(fila, 1);
    m_anunciadas = filas();
    endRemoveRows();
}

void GrillaModelo::moverFila(int fila, int destino)
{
    anunciar();
    if (fila == destino)
        return;
    if (m_conVista) {
        // moving a row is arranging the rows by hand: the order shown
        // becomes the order held, and the filter stays
        materializarOrden();
        const int a = m_vista[static_cast<size_t>(fila)];
        const int b = m_vista[static_cast<size_t>(destino)];
        std::vector<char> mostrada(static_cast<size_t>(filas()), 0);
        for (qint32 i : m_vista)
            mostrada[static_cast<size_t>(i)] = 1;
        beginResetModel();
        m_almacen.mover(a, b);
        if (b < a)
            std::rotate(mostrada.begin() + b, mostrada.begin() + a, mostrada.begin() + a + 1);
        else
            std::rotate(mostrada.begin() + a, mostrada.begin() + a + 1, mostrada.begin() + b + 1);
        m_vista.clear();
        for (size_t i = 0; i < mostrada.size(); ++i)
            if (mostrada[i])
                m_vista.push_back(static_cast<qint32>(i));
        m_ordenValido = false;
        endResetModel();
        return;
    }
    beginMoveRows(QModelIndex(), fila, fila, QModelIndex(), destino > fila ? destino + 1 : destino);
    m_almacen.mover(fila, destino);
    endMoveRows();
}

QString GrillaModelo::texto(int fila, int col) const
{
    return m_almacen.celda(fisica(fila), col).toString();
}

void GrillaModelo::setTexto(int fila, int col, const QString &texto)
{
    anunciar();
    m_almacen.fijar(fisica(fila), col, texto);
    if (m_conVista) {
        m_pendiente = true; // the row takes its place when the view is applied
        m_ordenValido = false;
    }
    const QModelIndex i = index(fila, col);
    emit dataChanged(i, i);
}

QString GrillaModelo::encabezado(int col) const
{
    return m_cols[static_cast<size_t>(col)].encabezado;
}

void GrillaModelo::setEncabezado(int col, const QString &texto)
{
    m_cols[static_cast<size_t>(col)].encabezado = texto;
    emit headerDataChanged(Qt::Horizontal, col, col);
}

void GrillaModelo::setMarcada(int fila, int col, bool si)
{
    anunciar();
    if (marcada(fila, col) == si)
        return;
    m_almacen.marcar(fisica(fila), col, si);
    if (m_conVista && m_colOrden == col)
        m_ordenValido = false;
    const QModelIndex i = index(fila, col);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

QString GrillaModelo::formato(int col) const
{
    return m_cols[static_cast<size_t>(col)].formato;
}

void GrillaModelo::setFormato(int col, const QString &formato)
{
    anunciar();
    m_cols[static_cast<size_t>(col)].formato = formato;
    m_ordenValido = false; // numbers and dates sort by the format
    if (rowCount() > 0)
        emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::DisplayRole});
}

GrillaModelo::Alineacion GrillaModelo::alineacion(int col) const
{
    return m_cols[static_cast<size_t>(col)].alineacion;
}

void GrillaModelo::setAlineacion(int col, Alineacion a)
{
    anunciar();
    m_cols[static_cast<size_t>(col)].alineacion = a;
    if (rowCount() > 0)
        emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::TextAlignmentRole});
}

bool GrillaModelo::esCheck(int col) const
{
    return col >= 0 && col < columnas() && m_cols[static_cast<size_t>(col)].check;
}

void GrillaModelo::setCheck(int col, bool check)
{
    anunciar();
    m_cols[static_cast<size_t>(col)].check = check && col < MaxColumnasCheck;
    if (rowCount() > 0)
        emit dataChanged(index(0, col), index(rowCount() - 1, col));
}

QString GrillaModelo::textoMostrado(int fila, int col) const
{
    const QString &f = m_cols[static_cast<size_t>(col)].formato;
    const QString t = texto(fila, col);
    return f.isEmpty() ? t : FormatoGrilla::aplicar(f, t);
}
