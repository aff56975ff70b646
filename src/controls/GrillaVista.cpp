// The grid's view: rows shown sorted by a column and filtered by a text,
// as a list of storage indices; the cells never move for it.

#include "controls/GrillaModelo.h"

#include <QDate>
#include <QMetaObject>

#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>

// ---------------------------------------------------------------------------
// Comparing and finding texts without regard to case and accents

namespace {

// Code units below this bound are folded by table lookup; all others go through plegar on every
// call.
constexpr char16_t FinTabla = 0x0250; // Latin-1 and Latin Extended-A/B

// Stores the folded form of every code unit below FinTabla, computed once, so folding inside loops
// is a single array read.
struct TablaPlegado
{
    std::array<char16_t, FinTabla> c{};
    TablaPlegado()
    {
        for (char16_t i = 0; i < FinTabla; ++i) {
            QChar q(i);
            // the base letter of a letter with accent (canonical decomposition)
            if (q.decompositionTag() == QChar::Canonical) {
                const QString d = q.decomposition();
                if (!d.isEmpty())
                    q = d.at(0);
            }
            c[i] = q.toCaseFolded().unicode();
        }
    }
};

// Built on first use and kept for the rest of the program.
const TablaPlegado &tabla()
{
    static const TablaPlegado t;
    return t;
}

inline char16_t plegarRapido(const TablaPlegado &t, char16_t c)
{
    return c < FinTabla ? t.c[c] : FormatoGrilla::plegar(c);
}

} // namespace

// Folds one code unit the same way the table does. A surrogate half is returned unchanged, so
// characters outside the Basic Multilingual Plane compare by their raw code units.
char16_t FormatoGrilla::plegar(char16_t c)
{
    if (c < FinTabla)
        return tabla().c[c];
    QChar q(c);
    if (q.isSurrogate())
        return c;
    if (q.decompositionTag() == QChar::Canonical) {
        const QString d = q.decomposition();
        if (!d.isEmpty())
            q = d.at(0);
    }
    return q.toCaseFolded().unicode();
}

// The result has the input's length, one folded unit per code unit, so positions in the folded
// text line up with the original.
QString FormatoGrilla::plegarTexto(QStringView texto)
{
    QString r(texto.size(), Qt::Uninitialized);
    const TablaPlegado &t = tabla();
    for (qsizetype i = 0; i < texto.size(); ++i)
        r[i] = QChar(plegarRapido(t, texto[i].unicode()));
    return r;
}

// Compares unit by unit after folding; when one text is a prefix of the other, the shorter sorts
// first. For example, "Ábc" against "abd" gives -1 at the third unit.
int FormatoGrilla::compararTextos(QStringView a, QStringView b)
{
    const TablaPlegado &t = tabla();
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *pa = a.utf16();
    const char16_t *pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = plegarRapido(t, pa[i]);
        const char16_t y = plegarRapido(t, pb[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Searches for the needle at every position, folding only texto, so the needle must already be
// folded. An empty needle matches anything. Every start whose first unit matches is checked in
// full, so the cost can reach the product of the two lengths.
bool FormatoGrilla::contiene(QStringView texto, QStringView aguja)
{
    const qsizetype m = aguja.size();
    if (m == 0)
        return true;
    const qsizetype n = texto.size();
    if (m > n)
        return false;
    const TablaPlegado &t = tabla();
    const char16_t *p = texto.utf16();
    const char16_t *q = aguja.utf16();
    const char16_t primera = q[0];
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (plegarRapido(t, p[i]) != primera)
            continue;
        qsizetype k = 1;
        while (k < m && plegarRapido(t, p[i + k]) == q[k])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

bool FormatoGrilla::valorNumero(QStringView texto, double &valor)
{
    // Accepts an optional '+', commas after the first digit, and whatever std::from_chars reads as
    // a double, provided every character is consumed. "1,234.5" reads as 1234.5, and "-7" and
    // "1e3" are accepted; ",5", "12abc" and "." are not.
    texto = texto.trimmed();
    // At most 60 units remain after trimming, so the 64-char buffer cannot overrun even before
    // commas are dropped.
    if (texto.isEmpty() || texto.size() > 60)
        return false;
    char buffer[64];
    int n = 0;
    qsizetype i = 0;
    // std::from_chars rejects a leading plus, so it is skipped here.
    if (texto[0] == u'+')
        ++i;
    bool digitos = false;
    for (; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c == u',') {
            if (!digitos) // thousands commas only between digits
                return false;
            // A comma after a digit is dropped wherever it is, so "1,,2" reads as 12.
            continue;
        }
        // Any non-ASCII character fails the number, since the buffer holds only single-byte chars.
        if (c > 127)
            return false;
        if (c >= u'0' && c <= u'9')
            digitos = true;
        buffer[n++] = static_cast<char>(c);
    }
    if (!digitos)
        return false;
    const auto [fin, ec] = std::from_chars(buffer, buffer + n, valor);
    return ec == std::errc() && fin == buffer + n;
}

namespace {
// Reads exactly cifras decimal digits starting at desde. It fails if they run past the end or any
// of them is not a digit.
bool leerEntero(QStringView t, qsizetype desde, int cifras, int &v)
{
    if (desde + cifras > t.size())
        return false;
    v = 0;
    for (int i = 0; i < cifras; ++i) {
        const char16_t c = t[desde + i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    return true;
}
} // namespace

bool FormatoGrilla::leerFecha(QStringView t, Fecha &f)
{
    t = t.trimmed();
    // yyyy-MM-dd[( |T)HH:mm[:ss[.fff]]]
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-')
        return false;
    if (!leerEntero(t, 0, 4, f.anio) || !leerEntero(t, 5, 2, f.mes) || !leerEntero(t, 8, 2, f.dia))
        return false;
    // Rejects impossible days such as month 13 or the 30th of February, so the QDate built during
    // sorting is always valid.
    if (!QDate::isValid(f.anio, f.mes, f.dia))
        return false;
    f.hora = f.minuto = 0;
    f.segundo = 0;
    if (t.size() == 10)
        return true;
    // The separator after the date may be a space or 'T'. After it, the hour and minutes must both
    // be present.
    if ((t[10] != u' ' && t[10] != u'T') || t.size() < 16 || t[13] != u':')
        return false;
    if (!leerEntero(t, 11, 2, f.hora) || !leerEntero(t, 14, 2, f.minuto) || f.hora > 23 || f.minuto > 59)
        return false;
    if (t.size() == 16)
        return true;
    int s = 0;
    if (t[16] != u':' || !leerEntero(t, 17, 2, s) || s > 59)
        return false;
    f.segundo = s;
    if (t.size() == 19)
        return true;
    if (t[19] != u'.' || t.size() == 20)
        return false;
    // Each fraction digit is worth a tenth of the one before it, so ".25" adds 0.25 seconds.
    double fraccion = 0, escala = 0.1;
    for (qsizetype i = 20; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        fraccion += (c - u'0') * escala;
        escala /= 10;
    }
    f.segundo += fraccion;
    return true;
}

// ---------------------------------------------------------------------------
// Cell storage: the two pieces the view needs

void AlmacenCeldas::celdas(int fila, QStringView *salida, int n) const
{
    // Fills salida with the first n cells of row fila, as views into storage. Cells the row lacks
    // stay empty, and an empty row yields n empty views. A row's data is a cell count, then one
    // length per cell, then the texts back to back.
    constexpr int Max = 64;
    std::fill(salida, salida + n, QStringView());
    const Fila &f = m_filas[static_cast<size_t>(fila)];
    if (f.trozo == Vacia)
        return;
    // The lengths fit a fixed array of Max entries, so wider requests read each cell separately.
    if (n > Max) { // very wide rows: cell by cell
        for (int c = 0; c < n; ++c)
            salida[c] = celda(fila, c);
        return;
    }
    const char16_t *p = m_trozos[f.trozo].datos.get() + f.inicio;
    const int total = *p++;
    const int cuantas = std::min(total, n);
    quint32 largos[Max];
    // All lengths are read, even past the ones wanted, because the texts begin only after the last
    // length.
    for (int i = 0; i < total; ++i) {
        quint32 largo = *p++;
        // 0xFFFF marks a length too long for one unit. The next two units hold it, high part
        // first: 0x0001, 0x0000 gives 65536.
        if (largo == 0xFFFF) {
            largo = (quint32(p[0]) << 16) | p[1];
            p += 2;
        }
        if (i < cuantas)
            largos[i] = largo;
    }
    for (int i = 0; i < cuantas; ++i) {
        salida[i] = QStringView(p, static_cast<qsizetype>(largos[i]));
        p += largos[i];
    }
}

// Row i becomes old row orden[i]. Only the row descriptors move; the chunks they point into stay
// where they are. orden must list each row exactly once.
void AlmacenCeldas::reordenar(const std::vector<qint32> &orden)
{
    std::vector<Fila> nuevas;
    nuevas.reserve(m_filas.size());
    for (qint32 i : orden)
        nuevas.push_back(m_filas[static_cast<size_t>(i)]);
    m_filas.swap(nuevas);
}

// ---------------------------------------------------------------------------
// The model's view

int GrillaModelo::filasVista() const
{
    // Without a view, rows show in storage order. Otherwise rows from m_anunciadas on follow the
    // listed ones.
    if (!m_conVista)
        return filas();
    return static_cast<int>(m_vista.size()) + (filas() - m_anunciadas);
}

// Returns -1 for an out-of-range or filtered-out row, after a linear search of m_vista. Rows past
// m_anunciadas map to positions after the view.
int GrillaModelo::filaDe(int fisica) const
{
    if (fisica < 0 || fisica >= filas())
        return -1;
    if (!m_conVista)
        return fisica;
    if (fisica >= m_anunciadas)
        return static_cast<int>(m_vista.size()) + (fisica - m_anunciadas);
    const auto it = std::find(m_vista.begin(), m_vista.end(), fisica);
    return it == m_vista.end() ? -1 : static_cast<int>(it - m_vista.begin());
}

// A check column sorts by mark, a decimals format as numbers, and a date format as dates; any
// other column is scanned.
GrillaModelo::Tipo GrillaModelo::tipoColumna(int col) const
{
    if (esCheck(col))
        return Tipo::Marca;
    const QString &f = m_cols[static_cast<size_t>(col)].formato;
    if (FormatoGrilla::decimales(f) >= 0)
        return Tipo::Numero;
    if (FormatoGrilla::esFormatoFecha(f))
        return Tipo::Fecha;
    // no format: a column of numbers is one whose texts all read as numbers
    bool alguno = false;
    double v = 0;
    for (int i = 0; i < filas(); ++i) {
        const QStringView c = m_almacen.celda(i, col);
        // A cell of spaces is not skipped and fails valorNumero, so it makes the column text.
        // All-empty columns are text too.
        if (c.isEmpty())
            continue;
        if (!FormatoGrilla::valorNumero(c, v))
            return Tipo::Texto;
        alguno = true;
    }
    return alguno ? Tipo::Numero : Tipo::Texto;
}

// Requests made before the event loop runs collapse into one queued aplicarVista, which clears the
// flag.
void GrillaModelo::pedirVista()
{
    if (m_vistaPedida)
        return;
    m_vistaPedida = true;
    QMetaObject::invokeMethod(this, [this] { aplicarVista(); }, Qt::QueuedConnection);
}

// Returns the sorted indices. As a side effect it writes the tie flags and the empty count into
// m_empates and m_vaciasAlFinal, so the caller must store the result in m_orden for the three to
// agree. Ties go by ascending storage index in both directions.
std::vector<qint32> GrillaModelo::ordenCompleto()
{
    const int n = filas();
    const int col = m_colOrden;
    const int dir = m_descendente ? -1 : 1;
    std::vector<qint32> orden(static_cast<size_t>(n));
    std::iota(orden.begin(), orden.end(), 0);
    m_empates.assign(static_cast<size_t>(n), false);
    m_vaciasAlFinal = 0;
    // An unknown column gives the identity order with no ties.
    if (col < 0 || col >= columnas())
        return orden;
    const Tipo tipo = tipoColumna(col);

    if (tipo == Tipo::Texto) {
        // folded texts in one block; the first four characters of each in
        // a number that orders like them, the rest compared when they tie
        const TablaPlegado &t = tabla();
        // Row i's folded text spans inicio[i] up to inicio[i+1] in bloque.
        std::vector<quint32> inicio(static_cast<size_t>(n) + 1);
        std::vector<char16_t> bloque;
        struct Clave
        {
            quint64 prefijo;
            qint32 fila;
            bool vacia;
        };
        std::vector<Clave> claves(static_cast<size_t>(n));
        qsizetype total = 0;
        for (int i = 0; i < n; ++i)
            total += m_almacen.largo(i, col);
        bloque.resize(static_cast<size_t>(total));
        quint32 pos = 0;
        for (int i = 0; i < n; ++i) {
            const QStringView c = m_almacen.celda(i, col);
            inicio[static_cast<size_t>(i)] = pos;
            quint64 prefijo = 0;
            for (qsizetype k = 0; k < c.size(); ++k) {
                const char16_t p = plegarRapido(t, c[k].unicode());
                bloque[pos + k] = p;
                // The first four folded characters are packed high to low, so comparing the
                // numbers compares those characters in order.
                if (k < 4)
                    prefijo |= quint64(p) << (48 - 16 * k);
            }
            pos += static_cast<quint32>(c.size());
            claves[static_cast<size_t>(i)] = {prefijo, i, c.isEmpty()};
        }
        inicio[static_cast<size_t>(n)] = pos;
        const char16_t *b = bloque.data();
        // Returns the folded text after the first four characters, compared as raw code units.
        auto resto = [&](qint32 f) {
            const quint32 a = inicio[static_cast<size_t>(f)];
            const quint32 z = inicio[static_cast<size_t>(f) + 1];
            const quint32 desde = std::min(a + 4, z);
            return std::u16string_view(b + desde, z - desde);
        };
        std::sort(claves.begin(), claves.end(), [&](const Clave &x, const Clave &y) {
            if (x.vacia != y.vacia) // empty cells last either way
                return y.vacia;
            if (x.prefijo != y.prefijo)
                return dir > 0 ? x.prefijo < y.prefijo : x.prefijo > y.prefijo;
            const int c = resto(x.fila).compare(resto(y.fila));
            if (c != 0)
                return dir > 0 ? c < 0 : c > 0;
            return x.fila < y.fila;
        });
        // Each non-empty position equal to the one before it gets a tie flag; these flags mark the
        // runs that invertirOrden flips.
        for (int i = 0; i < n; ++i) {
            const Clave &k = claves[static_cast<size_t>(i)];
            orden[static_cast<size_t>(i)] = k.fila;
            if (k.vacia) {
                ++m_vaciasAlFinal;
            } else if (i > 0) {
                const Clave &antes = claves[static_cast<size_t>(i) - 1];
                m_empates[static_cast<size_t>(i)] = antes.prefijo == k.prefijo && resto(antes.fila) == resto(k.fila);
            }
        }
        return orden;
    }

    // numbers, dates and marks: by value; other texts after them (by text);
    // empty cells last, in either direction
    struct Clave
    {
        double valor;
        qint32 fila;
        qint32 clase; // 0 value, 1 text, 2 empty
    };
    std::vector<Clave> claves(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Clave &k = claves[static_cast<size_t>(i)];
        k.fila = i;
        k.valor = 0;
        // Marks are values 0 and 1 and never empty.
        if (tipo == Tipo::Marca) {
            k.clase = 0;
            k.valor = m_almacen.marcada(i, col) ? 1 : 0;
            continue;
        }
        const QStringView c = m_almacen.celda(i, col);
        if (c.trimmed().isEmpty()) {
            k.clase = 2;
        } else if (tipo == Tipo::Numero) {
            k.clase = FormatoGrilla::valorNumero(c, k.valor) ? 0 : 1;
        } else {
            FormatoGrilla::Fecha f;
            if (FormatoGrilla::leerFecha(c, f)) {
                k.clase = 0;
                // Dates are seconds from the Julian day plus the time of day; one minute apart
                // gives a difference of 60.
                k.valor = QDate(f.anio, f.mes, f.dia).toJulianDay() * 86400.0 + f.hora * 3600.0
                          + f.minuto * 60.0 + f.segundo;
            } else {
                k.clase = 1;
            }
        }
    }
    std::sort(claves.begin(), claves.end(), [&](const Clave &x, const Clave &y) {
        // Only empties are pinned last. Descending also moves unparsed texts ahead of values.
        if (x.clase != y.clase && (x.clase == 2 || y.clase == 2))
            return y.clase == 2;
        int c = 0;
        if (x.clase != y.clase)
            c = x.clase < y.clase ? -1 : 1;
        else if (x.clase == 0 && x.valor != y.valor)
            c = x.valor < y.valor ? -1 : 1;
        else if (x.clase == 1)
            c = FormatoGrilla::compararTextos(m_almacen.celda(x.fila, col), m_almacen.celda(y.fila, col));
        if (c != 0)
            return dir > 0 ? c < 0 : c > 0;
        return x.fila < y.fila;
    });
    for (int i = 0; i < n; ++i) {
        const Clave &k = claves[static_cast<size_t>(i)];
        orden[static_cast<size_t>(i)] = k.fila;
        if (k.clase == 2) {
            ++m_vaciasAlFinal;
        } else if (i > 0) {
            const Clave &antes = claves[static_cast<size_t>(i) - 1];
            m_empates[static_cast<size_t>(i)] =
                antes.clase == k.clase
                && (k.clase == 0 ? antes.valor == k.valor
                                 : FormatoGrilla::compararTextos(m_almacen.celda(antes.fila, col),
                                                                 m_almacen.celda(k.fila, col))
                                       == 0);
        }
    }
    return orden;
}

// Flips the runs of equal keys and keeps storage order inside each run. Example: [3,1,4,0,2] with
// ties [f,f,t,f,f] and one empty gives [0,1,4,3,2].
void GrillaModelo::invertirOrden()
{
    const size_t n = m_orden.size();
    const size_t llenas = n - static_cast<size_t>(m_vaciasAlFinal);
    std::vector<qint32> orden(n);
    std::vector<bool> empates(n, false);
    // the runs of equal keys in the opposite order, each keeping the fill
    // order inside it; the empty keys stay last
    size_t pos = 0;
    size_t fin = llenas;
    while (fin > 0) {
        size_t inicio = fin - 1;
        while (inicio > 0 && m_empates[inicio])
            --inicio;
        for (size_t i = inicio; i < fin; ++i, ++pos) {
            orden[pos] = m_orden[i];
            empates[pos] = i > inicio;
        }
        fin = inicio;
    }
    std::copy(m_orden.begin() + static_cast<std::ptrdiff_t>(llenas), m_orden.end(),
              orden.begin() + static_cast<std::ptrdiff_t>(llenas));
    m_orden.swap(orden);
    m_empates.swap(empates);
}

// Only the stored cell texts are searched. With no valid filter column, nothing passes.
void GrillaModelo::filtrarEn(const std::vector<qint32> &desde, std::vector<qint32> &salida) const
{
    salida.clear();
    const QString &aguja = m_filtroPlegado;
    // a number column holds "1234" where it shows "1,234"
    QString sinComas = aguja;
    sinComas.remove(u',');
    const bool conComas = sinComas.size() != aguja.size() && !sinComas.isEmpty();
    std::vector<int> columnas;
    for (int c : m_colsFiltro)
        if (c >= 0 && c < this->columnas())
            columnas.push_back(c);
    int ancho = 0;
    for (int c : columnas)
        ancho = std::max(ancho, c + 1);
    std::vector<char> numerica(static_cast<size_t>(ancho), 0);
    for (int c : columnas)
        numerica[static_cast<size_t>(c)] = FormatoGrilla::decimales(m_cols[static_cast<size_t>(c)].formato) >= 0;
    std::vector<QStringView> celdas(static_cast<size_t>(std::max(ancho, 1)));
    for (qint32 f : desde) {
        m_almacen.celdas(f, celdas.data(), ancho);
        for (int c : columnas) {
            const QStringView t = celdas[static_cast<size_t>(c)];
            if (FormatoGrilla::contiene(t, aguja)
                || (conComas && numerica[static_cast<size_t>(c)] && FormatoGrilla::contiene(t, sinComas))) {
                salida.push_back(f);
                break;
            }
        }
    }
}

// Resets the model around the swap and records the filter the view was built with, for later
// narrowing.
void GrillaModelo::fijarVista(std::vector<qint32> &&vista)
{
    emit vistaPorCambiar();
    beginResetModel();
    m_vista = std::move(vista);
    m_conVista = true;
    m_pendiente = false;
    m_filtroAplicado = m_filtroPlegado;
    endResetModel();
    emit vistaCambiada();
}

// Returns false with no view or nothing pending. With no sort and no filter, the view is removed.
bool GrillaModelo::aplicarVista()
{
    m_vistaPedida = false;
    anunciar();
    if (!m_conVista || !m_pendiente)
        return false;
    if (m_colOrden < 0 && m_filtroPlegado.isEmpty()) {
        quitarOrdenYFiltro();
        return true;
    }
    std::vector<qint32> base;
    if (m_colOrden >= 0) {
        if (!m_ordenValido) {
            // m_empates and m_vaciasAlFinal were already written by ordenCompleto, so assigning
            // its result here keeps the three consistent.
            m_orden = ordenCompleto();
            m_ordenValido = true;
        }
        base = m_orden;
    } else {
        base.resize(static_cast<size_t>(filas()));
        std::iota(base.begin(), base.end(), 0);
    }
    if (m_filtroPlegado.isEmpty()) {
        fijarVista(std::move(base));
    } else {
        std::vector<qint32> filtradas;
        filtrarEn(base, filtradas);
        fijarVista(std::move(filtradas));
    }
    return true;
}

// An unknown column becomes -1, meaning no sort.
void GrillaModelo::ordenar(int col, bool descendente)
{
    anunciar();
    if (col < 0 || col >= columnas())
        col = -1;
    // the same column the other way: the kept order read back
    const bool invertir = col >= 0 && col == m_colOrden && descendente != m_descendente && m_ordenValido
                          && m_orden.size() == static_cast<size_t>(filas()) && m_empates.size() == m_orden.size();
    m_colOrden = col;
    m_descendente = descendente;
    if (invertir)
        invertirOrden();
    else
        m_ordenValido = false;
    m_conVista = true;
    m_pendiente = true;
    aplicarVista();
}

// Narrowing runs only when nothing is pending, the columns match, and the new folded text contains
// the applied one. For example, "ab" then "abc".
void GrillaModelo::filtrar(const QString &texto, const std::vector<int> &columnas)
{
    anunciar();
    const QString plegado = FormatoGrilla::plegarTexto(texto);
    // a longer text keeps a part of the rows shown now: only they are looked at
    const bool sobreLaVista = m_conVista && !m_pendiente && !m_filtroAplicado.isEmpty()
                              && !plegado.isEmpty() && plegado.contains(m_filtroAplicado)
                              && columnas == m_colsFiltro;
    m_filtro = texto;
    m_filtroPlegado = plegado;
    m_colsFiltro = columnas;
    if (sobreLaVista) {
        std::vector<qint32> filtradas;
        filtrarEn(m_vista, filtradas);
        fijarVista(std::move(filtradas));
        return;
    }
    m_conVista = true;
    m_pendiente = true;
    aplicarVista();
}

// The swaps with empty vectors release memory. Signals and the reset happen only if a view was
// active.
void GrillaModelo::quitarOrdenYFiltro()
{
    anunciar();
    m_colOrden = -1;
    m_descendente = false;
    m_filtro.clear();
    m_filtroPlegado.clear();
    m_filtroAplicado.clear();
    std::vector<qint32>().swap(m_orden);
    m_ordenValido = false;
    m_pendiente = false;
    m_desdeVacio = false;
    if (!m_conVista)
        return;
    emit vistaPorCambiar();
    beginResetModel();
    m_conVista = false;
    std::vector<qint32>().swap(m_vista);
    endResetModel();
    emit vistaCambiada();
}

// Reorders storage to the sorted order, then rebuilds m_vista for the new indices. Example: order
// [2,3,0,1], shown [2,0] gives view [0,2].
void GrillaModelo::materializarOrden()
{
    if (m_colOrden < 0)
        return;
    const int n = filas();
    std::vector<char> mostrada(static_cast<size_t>(n), 0);
    for (qint32 i : m_vista)
        mostrada[static_cast<size_t>(i)] = 1;
    std::vector<qint32> completo;
    completo.reserve(static_cast<size_t>(n));
    if (m_ordenValido && !m_pendiente) {
        completo = m_orden; // the shown rows are in it in the order shown
    } else {
        completo = m_vista;
        for (int i = 0; i < n; ++i)
            if (!mostrada[static_cast<size_t>(i)])
                completo.push_back(i);
    }
    m_almacen.reordenar(completo);
    std::vector<qint32> vista;
    vista.reserve(m_vista.size());
    for (int i = 0; i < n; ++i)
        if (mostrada[static_cast<size_t>(completo[static_cast<size_t>(i)])])
            vista.push_back(i);
    m_vista.swap(vista);
    m_colOrden = -1;
    m_descendente = false;
    m_ordenValido = false;
}

// fila must index m_vista. Shown indices above the removed row shift down, and the kept order goes
// stale.
void GrillaModelo::quitarDeVista(int fila)
{
    const qint32 s = m_vista[static_cast<size_t>(fila)];
    beginRemoveRows(QModelIndex(), fila, fila);
    m_almacen.quitar(s, 1);
    m_vista.erase(m_vista.begin() + fila);
    for (qint32 &v : m_vista)
        if (v > s)
            --v;
    --m_anunciadas;
    m_ordenValido = false;
    endRemoveRows();
}
