// The grid's order and filter: rows shown sorted by a column and filtered by
// a text, as a list of storage indices; the cells never move for it.

#include "controls/GrillaModelo.h"

#include <QDate>
#include <QMetaObject>

#include <algorithm>
#include <numeric>

// ---------------------------------------------------------------------------
// The model's view

int GrillaModelo::filasVista() const
{
    // Without an active view every storage row is shown in storage order. With one, the rows
    // listed in m_vista come first. Storage rows from m_anunciadas on are not listed in m_vista
    // and follow them in storage order.
    if (!m_conVista)
        return filas();
    return static_cast<int>(m_vista.size()) + (filas() - m_anunciadas);
}

// Maps a storage index to its shown row. It returns -1 when the index is out of range or the row
// is filtered out. The search through m_vista is linear, so one call can cost a pass over all
// shown rows.
int GrillaModelo::filaDe(int fisica) const
{
    if (fisica < 0 || fisica >= filas())
        return -1;
    if (!m_conVista)
        return fisica;
    // Storage rows past m_anunciadas sit after the view. For example, with 10 shown rows and
    // m_anunciadas at 50, storage row 52 shows as row 12.
    if (fisica >= m_anunciadas)
        return static_cast<int>(m_vista.size()) + (fisica - m_anunciadas);
    const auto it = std::find(m_vista.begin(), m_vista.end(), fisica);
    return it == m_vista.end() ? -1 : static_cast<int>(it - m_vista.begin());
}

// Chooses how a column is compared: a check column by its mark, a format with decimals as numbers,
// a date format as dates, and anything else by scanning its cells.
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
        // Only truly empty cells are skipped. A cell of spaces fails valorNumero, which trims it
        // to nothing, and so makes the column text. Cells "1,234", "", "7" give a number column;
        // "1,234", "n/a" give a text one; all-empty cells give text.
        if (c.isEmpty())
            continue;
        if (!FormatoGrilla::valorNumero(c, v))
            return Tipo::Texto;
        alguno = true;
    }
    return alguno ? Tipo::Numero : Tipo::Texto;
}

// Any number of requests made before the event loop runs collapse into one queued aplicarVista.
// That call clears m_vistaPedida, so a later request queues again.
void GrillaModelo::pedirVista()
{
    if (m_vistaPedida)
        return;
    m_vistaPedida = true;
    QMetaObject::invokeMethod(this, [this] { aplicarVista(); }, Qt::QueuedConnection);
}

// Returns every storage index in sorted order. It also returns a flag per position, true when that
// key equals the previous position's key, and the count of empty cells placed at the end. Ties are
// broken by ascending storage index in both directions, so equal keys keep storage order.
GrillaModelo::Orden GrillaModelo::calcularOrden(int col, bool descendente) const
{
    const int n = filas();
    const int dir = descendente ? -1 : 1;
    Orden resultado;
    std::vector<qint32> &orden = resultado.filas;
    orden.resize(static_cast<size_t>(n));
    std::iota(orden.begin(), orden.end(), 0);
    std::vector<bool> &empates = resultado.empates;
    empates.assign(static_cast<size_t>(n), false);
    int &vaciasAlFinal = resultado.vaciasAlFinal;
    // An unknown column leaves the identity order with no ties flagged.
    if (col < 0 || col >= columnas())
        return resultado;
    const Tipo tipo = tipoColumna(col);

    if (tipo == Tipo::Texto) {
        // folded texts in one block; the first four characters of each in
        // a number that orders like them, the rest compared when they tie
        const char16_t *t = FormatoGrilla::tablaPlegado();
        // inicio[i] is where row i's folded text starts in bloque, and inicio[n] is the end of the
        // block. So row i spans inicio[i] up to inicio[i+1].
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
                const char16_t p = FormatoGrilla::plegarRapido(t, c[k].unicode());
                bloque[pos + k] = p;
                // Character k goes into bits 48-16k, so comparing two numbers compares the first
                // four folded characters in order. A shorter text leaves zero bits and sorts
                // before its longer continuations. For example, folded "zoe" packs as
                // 0x007A006F00650000.
                if (k < 4)
                    prefijo |= quint64(p) << (48 - 16 * k);
            }
            pos += static_cast<quint32>(c.size());
            claves[static_cast<size_t>(i)] = {prefijo, i, c.isEmpty()};
        }
        inicio[static_cast<size_t>(n)] = pos;
        const char16_t *b = bloque.data();
        // Returns the folded characters after the first four, or nothing for a text of four or
        // fewer. It is compared as raw char16_t values and continues where the prefix left off.
        auto resto = [&](qint32 f) {
            const quint32 a = inicio[static_cast<size_t>(f)];
            const quint32 z = inicio[static_cast<size_t>(f) + 1];
            const quint32 desde = std::min(a + 4, z);
            return std::u16string_view(b + desde, z - desde);
        };
        // Equal prefixes plus equal rests mean the folded texts are equal. So the final
        // storage-index test only orders texts that read alike when case and accents are ignored.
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
        // Copies the sorted indices out. Each non-empty position whose folded text equals the
        // previous one gets its tie flag; invertirOrden reverses these runs as blocks.
        for (int i = 0; i < n; ++i) {
            const Clave &k = claves[static_cast<size_t>(i)];
            orden[static_cast<size_t>(i)] = k.fila;
            if (k.vacia) {
                ++vaciasAlFinal;
            } else if (i > 0) {
                const Clave &antes = claves[static_cast<size_t>(i) - 1];
                empates[static_cast<size_t>(i)] = antes.prefijo == k.prefijo && resto(antes.fila) == resto(k.fila);
            }
        }
        return resultado;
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
        // Marks sort as values 0 and 1 and are never empty, so a check column never counts empty
        // cells at the end.
        if (tipo == Tipo::Marca) {
            k.clase = 0;
            k.valor = m_almacen.marcada(i, col) ? 1 : 0;
            continue;
        }
        const QStringView c = m_almacen.celda(i, col);
        // A cell of only spaces counts as empty. A number or date cell that does not parse becomes
        // class 1 and is compared as text.
        if (c.trimmed().isEmpty()) {
            k.clase = 2;
        } else if (tipo == Tipo::Numero) {
            k.clase = FormatoGrilla::valorNumero(c, k.valor) ? 0 : 1;
        } else {
            FormatoGrilla::Fecha f;
            if (FormatoGrilla::leerFecha(c, f)) {
                k.clase = 0;
                // Dates become seconds on one scale: the Julian day times 86400, plus the time of
                // day. Two cells one minute apart on the same day differ by 60, and any later day
                // outranks every time on an earlier one.
                k.valor = QDate(f.anio, f.mes, f.dia).toJulianDay() * 86400.0 + f.hora * 3600.0
                          + f.minuto * 60.0 + f.segundo;
            } else {
                k.clase = 1;
            }
        }
    }
    std::sort(claves.begin(), claves.end(), [&](const Clave &x, const Clave &y) {
        // Only the empty class is pinned last. The difference between values and texts goes
        // through the direction like any other key, so a descending sort puts texts before values.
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
    // Same pass as in the text branch. Runs of equal class with equal value, or with texts equal
    // under compararTextos, get their tie flags.
    for (int i = 0; i < n; ++i) {
        const Clave &k = claves[static_cast<size_t>(i)];
        orden[static_cast<size_t>(i)] = k.fila;
        if (k.clase == 2) {
            ++vaciasAlFinal;
        } else if (i > 0) {
            const Clave &antes = claves[static_cast<size_t>(i) - 1];
            empates[static_cast<size_t>(i)] =
                antes.clase == k.clase
                && (k.clase == 0 ? antes.valor == k.valor
                                 : FormatoGrilla::compararTextos(m_almacen.celda(antes.fila, col),
                                                                 m_almacen.celda(k.fila, col))
                                       == 0);
        }
    }
    return resultado;
}

// Returns false for an unknown column. A kept order is reused only for the same column in the
// other direction, and only while its two lists still match the row count; every other case needs
// a fresh sort.
bool GrillaModelo::necesitaOrdenNuevo(int col, bool descendente) const
{
    if (col < 0 || col >= columnas())
        return false;
    // as ordenar() decides it: only the other direction of the kept order
    // is read back
    return !(col == m_colOrden && descendente != m_descendente && m_ordenValido
             && m_orden.size() == static_cast<size_t>(filas()) && m_empates.size() == m_orden.size());
}

// Moves the parts of a computed Orden into the kept order and marks it usable for a later reversal
// and for materializarOrden.
void GrillaModelo::tomarOrden(Orden &&orden)
{
    m_orden = std::move(orden.filas);
    m_empates = std::move(orden.empates);
    m_vaciasAlFinal = orden.vaciasAlFinal;
    m_ordenValido = true;
}

// Installs an order computed beforehand for col. If the column is unknown, or the row count no
// longer matches the order's length, it falls back to ordenar, which sorts afresh.
void GrillaModelo::ordenarCon(int col, bool descendente, Orden &&orden)
{
    anunciar();
    if (col < 0 || col >= columnas() || orden.filas.size() != static_cast<size_t>(filas())) {
        ordenar(col, descendente);
        return;
    }
    m_colOrden = col;
    m_descendente = descendente;
    tomarOrden(std::move(orden));
    m_conVista = true;
    m_pendiente = true;
    aplicarVista();
}

// Reverses the kept order without sorting. Example: order [3,1,4,0,2], ties [f,f,t,f,f], one empty
// cell. The runs [3], [1,4] and [0] come out as [0,1,4,3], and empty row 2 stays last. Ties are
// broken by ascending index in both directions, so this matches a fresh sort the other way.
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
        // Index 0 always starts a run, so the scan stops there whatever its flag holds.
        while (inicio > 0 && m_empates[inicio])
            --inicio;
        for (size_t i = inicio; i < fin; ++i, ++pos) {
            orden[pos] = m_orden[i];
            empates[pos] = i > inicio;
        }
        fin = inicio;
    }
    // The empty cells keep both their place at the end and their order.
    std::copy(m_orden.begin() + static_cast<std::ptrdiff_t>(llenas), m_orden.end(),
              orden.begin() + static_cast<std::ptrdiff_t>(llenas));
    m_orden.swap(orden);
    m_empates.swap(empates);
}

// Keeps each row of desde, in its order, that contains the folded filter in any valid filter
// column. With no valid column, no row passes.
void GrillaModelo::filtrarEn(const std::vector<qint32> &desde, std::vector<qint32> &salida) const
{
    salida.clear();
    const QString &aguja = m_filtroPlegado;
    // a number column holds "1234" where it shows "1,234"
    QString sinComas = aguja;
    sinComas.remove(u',');
    // For example, the filter "1,23" also looks for "123" in number columns. A filter made only of
    // commas is not retried without them, since the empty text would match every cell.
    const bool conComas = sinComas.size() != aguja.size() && !sinComas.isEmpty();
    std::vector<int> columnas;
    for (int c : m_colsFiltro)
        if (c >= 0 && c < this->columnas())
            columnas.push_back(c);
    int ancho = 0;
    for (int c : columnas)
        ancho = std::max(ancho, c + 1);
    // ancho is one past the highest filter column, so celdas reads only the cells up to it.
    std::vector<char> numerica(static_cast<size_t>(ancho), 0);
    for (int c : columnas)
        numerica[static_cast<size_t>(c)] = FormatoGrilla::decimales(m_cols[static_cast<size_t>(c)].formato) >= 0;
    // The vector gets at least one slot, so data() points at storage even when no column is valid.
    std::vector<QStringView> celdas(static_cast<size_t>(std::max(ancho, 1)));
    for (qint32 f : desde) {
        m_almacen.celdas(f, celdas.data(), ancho);
        for (int c : columnas) {
            const QStringView t = celdas[static_cast<size_t>(c)];
            const Mostrar &mostrar = m_cols[static_cast<size_t>(c)].mostrar;
            // contiene folds the cell but not the needle, which is why the needle is
            // m_filtroPlegado. When a column has a mostrar function, its shown text is searched as
            // well.
            if (FormatoGrilla::contiene(t, aguja)
                || (conComas && numerica[static_cast<size_t>(c)] && FormatoGrilla::contiene(t, sinComas))
                || (mostrar && FormatoGrilla::contiene(mostrar(*this, f), aguja))) {
                salida.push_back(f);
                // One matching column is enough; the remaining columns are skipped.
                break;
            }
        }
    }
}

// Replaces the shown list with a full model reset between the two signals. It also records the
// filter used to build it, which filtrar needs in order to narrow the view later.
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

// Builds the pending view. It returns false when no view is active or nothing is pending. With
// neither a sort column nor a filter, the view is dropped altogether.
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
        // The order is recomputed only when invalidated, so a reversal already done by ordenar is
        // used as it stands.
        if (!m_ordenValido)
            tomarOrden(calcularOrden(m_colOrden, m_descendente));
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

// An unknown column means no sort. With no filter either, aplicarVista then drops the view.
void GrillaModelo::ordenar(int col, bool descendente)
{
    anunciar();
    if (col < 0 || col >= columnas())
        col = -1;
    // the same column the other way: the kept order read back
    const bool invertir = col >= 0 && !necesitaOrdenNuevo(col, descendente);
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

void GrillaModelo::filtrar(const QString &texto, const std::vector<int> &columnas)
{
    anunciar();
    // For example, with "ab" applied, "abc" scans only the rows shown for "ab". A changed column
    // set, a pending change or an empty text starts over from all rows.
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

// Clears the sort and the filter. Swapping with empty vectors releases their memory. The model is
// reset and signalled only if a view was active.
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

// Writes the current sort into storage. Rows are reordered to the sorted order, m_vista is rebuilt
// against the new indices, and afterwards no sort column is set. Example: four rows, order
// [2,3,0,1], shown [2,0]; storage becomes old rows 2,3,0,1 and the view becomes [0,2].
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
        // Without a usable kept order, shown rows go first in their shown order and hidden rows
        // follow in storage order. Either way completo lists each storage row once, as reordenar
        // requires.
        completo = m_vista;
        for (int i = 0; i < n; ++i)
            if (!mostrada[static_cast<size_t>(i)])
                completo.push_back(i);
    }
    m_almacen.reordenar(completo);
    std::vector<qint32> vista;
    vista.reserve(m_vista.size());
    // A row is shown at new index i when the old row now at i was shown.
    for (int i = 0; i < n; ++i)
        if (mostrada[static_cast<size_t>(completo[static_cast<size_t>(i)])])
            vista.push_back(i);
    m_vista.swap(vista);
    m_colOrden = -1;
    m_descendente = false;
    m_ordenValido = false;
}

// Removes the storage row behind shown row fila, which must index m_vista. Indices above the
// removed row drop by one as storage closes the gap. The kept order is marked stale because its
// indices no longer match.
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
