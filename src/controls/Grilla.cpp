#include "controls/Grilla.h"

#include "data/Funciones.h"

#include "controls/GrillaModelo.h"
#include "controls/Programa.h"
#include "controls/TareaLarga.h"
#include "controls/Twips.h"
#include "data/Conexion.h"
#include "data/ErrorBd.h"
#include "data/Lectura.h"
#include "data/Resultado.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <queue>
#include <stdexcept>
#include <vector>

namespace {

// Draws the fixed column like a header and check cells as a centred box.
// Ticks are toggled by the grid itself, never by the delegate.
class DelegadoGrilla : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (index.column() == 0) {
            painter->fillRect(option.rect, option.palette.button());
            return;
        }
        const QVariant marca = index.data(Qt::CheckStateRole);
        if (!marca.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *w = option.widget;
        QStyle *estilo = w ? w->style() : QApplication::style();
        opt.features &= ~(QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay);
        opt.text.clear();
        estilo->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, w);
        const int ancho = estilo->pixelMetric(QStyle::PM_IndicatorWidth, &opt, w);
        const int alto = estilo->pixelMetric(QStyle::PM_IndicatorHeight, &opt, w);
        QStyleOptionViewItem caja = opt;
        caja.rect = QRect(option.rect.center() - QPoint(ancho / 2, alto / 2), QSize(ancho, alto));
        caja.state &= ~(QStyle::State_On | QStyle::State_Off);
        caja.state |= marca.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        estilo->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &caja, painter, w);
    }

    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &,
                     const QModelIndex &) override
    {
        return false;
    }
};

// Fills the grid's storage from a streamed answer: column c (1..n) takes
// the answer's field campos[c - 1] (an empty name: nothing, as a check
// column). A field the answer lacks is an error before any row.
template <typename Destino>
class LlenadoDe : public ReceptorFilas
{
public:
    LlenadoDe(Destino &modelo, const QStringList &campos, int columnas)
        : m_modelo(modelo)
        , m_campos(campos)
        , m_n(std::min(static_cast<int>(campos.size()) + 1, columnas))
        , m_fila(static_cast<size_t>(std::max(m_n, 1)))
    {
    }

    void columnas(const QStringList &nombres) override
    {
        m_indices.assign(static_cast<size_t>(std::max(m_n, 1)), -1);
        for (int c = 1; c < m_n; ++c) {
            const QString &campo = m_campos[c - 1];
            if (campo.isEmpty())
                continue;
            const auto i = nombres.indexOf(campo); // exact name first, then any letter case
            int k = static_cast<int>(i);
            if (k < 0)
                for (int j = 0; j < nombres.size() && k < 0; ++j)
                    if (nombres[j].compare(campo, Qt::CaseInsensitive) == 0)
                        k = j;
            if (k < 0)
                throw ErrorBd(NumeroError::ColumnaInexistente,
                              QStringLiteral("No se encontró la columna \"%1\" en la respuesta.").arg(campo),
                              ErrorBd::Clase::ColumnaInexistente);
            m_indices[static_cast<size_t>(c)] = k;
        }
    }

    void fila(const CeldaLeida *celdas, int n) override
    {
        for (int c = 1; c < m_n; ++c) {
            const int i = m_indices[static_cast<size_t>(c)];
            m_fila[static_cast<size_t>(c)] = i >= 0 && i < n ? celdas[i] : CeldaLeida::nulo();
        }
        m_modelo.agregarCeldas(m_fila.data(), m_n);
    }

private:
    Destino &m_modelo;
    const QStringList &m_campos;
    int m_n;
    std::vector<int> m_indices;
    std::vector<CeldaLeida> m_fila;
};

using LlenadoGrilla = LlenadoDe<GrillaModelo>;

// The same into rows of its own, off the user-interface thread: counts the
// rows read and stops when the user cancels.
class LlenadoAparte : public LlenadoDe<AlmacenCeldas>
{
public:
    LlenadoAparte(AlmacenCeldas &filas, const QStringList &campos, int columnas, const std::atomic_bool &cancelado,
                  std::atomic<qint64> &leidas)
        : LlenadoDe<AlmacenCeldas>(filas, campos, columnas)
        , m_cancelado(cancelado)
        , m_leidas(leidas)
    {
    }
    void fila(const CeldaLeida *celdas, int n) override
    {
        if (m_cancelado.load(std::memory_order_relaxed))
            throw TareaLarga::Cancelada();
        LlenadoDe<AlmacenCeldas>::fila(celdas, n);
        m_leidas.fetch_add(1, std::memory_order_relaxed);
    }

private:
    const std::atomic_bool &m_cancelado;
    std::atomic<qint64> &m_leidas;
};

[[noreturn]] void fueraDeRango()
{
    throw std::out_of_range("Subscript out of range");
}

} // namespace

Grilla::Grilla(QWidget *parent)
    : QTableView(parent)
    , m_modelo(new GrillaModelo(this))
{
    setModel(m_modelo);
    setItemDelegate(new DelegadoGrilla(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection); // several rows to copy or label
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);

    QHeaderView *v = verticalHeader();
    v->hide();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setDefaultSectionSize(fontMetrics().height() + 4);

    QHeaderView *h = horizontalHeader();
    h->setHighlightSections(false);
    h->setMinimumSectionSize(0);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setSectionResizeMode(0, QHeaderView::Fixed);
    h->resizeSection(0, anchoColumnaFija());
    h->setSectionsClickable(true);
    connect(h, &QHeaderView::sectionClicked, this, [this](int col) { ManejarEvento([&] { ordenarPor(col); }); });
    connect(m_modelo, &GrillaModelo::vistaPorCambiar, this, [this] { antesDeVista(); });
    connect(m_modelo, &GrillaModelo::vistaCambiada, this, [this] { despuesDeVista(); });

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { notificarFila(); });
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] { notificarFila(); });
    connect(m_modelo, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int primera, int) {
                // the first data rows of an empty grid: the cursor goes to row 1
                if (primera == 0 && !currentIndex().isValid())
                    setRow(1);
            });
}

int Grilla::anchoColumnaFija() const
{
    return twipsX(this, 105);
}

int Grilla::rows() const
{
    return m_modelo->filasVista() + 1;
}

void Grilla::setRows(int n)
{
    m_modelo->anunciar();
    n = std::max(n, 1);
    if (n == 1)
        m_modelo->limpiar();
    else
        m_modelo->setFilas(n - 1);
    notificarFila();
}

int Grilla::cols() const
{
    return m_modelo->columnas();
}

void Grilla::setCols(int n)
{
    m_modelo->setColumnas(n);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(0, anchoColumnaFija());
}

void Grilla::comprobarFila(int fila, bool encabezado) const
{
    if (fila < (encabezado ? 0 : 1) || fila >= rows())
        fueraDeRango();
}

void Grilla::comprobarColumna(int col) const
{
    if (col < 0 || col >= cols())
        fueraDeRango();
}

void Grilla::setEncabezados(const QStringList &textos)
{
    if (!textos.isEmpty())
        setCols(static_cast<int>(textos.size()));
    for (int c = 0; c < textos.size(); ++c)
        m_modelo->setEncabezado(c, textos.at(c));
}

QString Grilla::textMatrix(int fila, int col) const
{
    comprobarFila(fila, true);
    comprobarColumna(col);
    return fila == 0 ? m_modelo->encabezado(col) : m_modelo->texto(fila - 1, col);
}

void Grilla::setTextMatrix(int fila, int col, const QString &texto)
{
    comprobarFila(fila, true);
    comprobarColumna(col);
    if (fila == 0)
        m_modelo->setEncabezado(col, texto);
    else
        m_modelo->setTexto(fila - 1, col, texto);
}

void Grilla::agregarFila(const QStringList &valores)
{
    // values beyond the last column are dropped, as the classic grid does
    if (valores.size() >= cols())
        m_modelo->agregarFila(valores.mid(0, cols() - 1));
    else
        m_modelo->agregarFila(valores);
}

void Grilla::removeItem(int fila)
{
    comprobarFila(fila, false);
    m_modelo->anunciar();
    const int antes = row();
    m_callado = true; // the view moves its cursor on its own meanwhile
    m_modelo->quitarFila(fila - 1);
    m_callado = false;
    int despues = antes;
    if (antes == fila)
        despues = std::min(fila, rows() - 1);
    else if (antes > fila)
        despues = antes - 1;
    ponerFila(despues);
    notificarFila(antes == fila); // the current record is another one now
}

void Grilla::moverFila(int fila, int destino)
{
    comprobarFila(fila, false);
    comprobarFila(destino, false);
    m_modelo->anunciar();
    const int antes = row();
    m_callado = true;
    m_modelo->moverFila(fila - 1, destino - 1);
    m_callado = false;
    int despues = antes;
    if (antes == fila)
        despues = destino;
    else if (fila < antes && antes <= destino)
        despues = antes - 1;
    else if (destino <= antes && antes < fila)
        despues = antes + 1;
    ponerFila(despues);
    notificarFila();
    if (despues > 0)
        scrollTo(currentIndex());
    actualizarIndicador(); // rows arranged by hand: no column order any more
}

int Grilla::row() const
{
    m_modelo->anunciar();
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int Grilla::columnaInicial() const
{
    const QModelIndex i = currentIndex();
    if (i.isValid())
        return i.column();
    for (int c = 1; c < cols(); ++c)
        if (!isColumnHidden(c))
            return c;
    return 0;
}

void Grilla::setRow(int fila)
{
    m_modelo->anunciar();
    if (fila != 0)
        comprobarFila(fila, false);
    ponerFila(fila);
    notificarFila();
}

void Grilla::ponerFila(int fila)
{
    m_callado = true;
    if (fila == 0) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    } else {
        selectionModel()->setCurrentIndex(m_modelo->index(fila - 1, columnaInicial()),
                                          QItemSelectionModel::ClearAndSelect
                                              | QItemSelectionModel::Rows);
    }
    m_callado = false;
}

bool Grilla::haySeleccion() const
{
    return row() > 0 && rows() > 1;
}

void Grilla::notificarFila(bool siempre)
{
    if (m_callado)
        return;
    const int r = row();
    if (r != m_filaNotificada || siempre) {
        m_filaNotificada = r;
        emit filaCambiada(r);
    }
}

void Grilla::setColHidden(int col, bool oculta)
{
    comprobarColumna(col);
    setColumnHidden(col, oculta);
}

bool Grilla::colHidden(int col) const
{
    comprobarColumna(col);
    return isColumnHidden(col);
}

void Grilla::setColFormat(int col, const QString &formato)
{
    comprobarColumna(col);
    m_modelo->setFormato(col, formato);
}

void Grilla::setColAlignment(int col, Alineacion a)
{
    comprobarColumna(col);
    m_modelo->setAlineacion(col, a);
}

void Grilla::setColCheck(int col, bool check)
{
    comprobarColumna(col);
    m_modelo->setCheck(col, check);
}

QVariant Grilla::valueMatrix(int fila, int col) const
{
    comprobarFila(fila, true);
    comprobarColumna(col);
    if (fila > 0 && m_modelo->esCheck(col))
        return m_modelo->marcada(fila - 1, col) ? -1 : 0;
    return textMatrix(fila, col);
}

bool Grilla::celdaMarcada(int fila, int col) const
{
    comprobarFila(fila, true);
    comprobarColumna(col);
    return fila > 0 && m_modelo->marcada(fila - 1, col);
}

void Grilla::setCeldaMarcada(int fila, int col, bool marcada)
{
    comprobarFila(fila, false);
    comprobarColumna(col);
    m_modelo->setMarcada(fila - 1, col, marcada);
}

void Grilla::reservar(int filas)
{
    m_modelo->reservar(filas);
}

void Grilla::autoSize(int desde, int hasta)
{
    // the end of a fill: the rows take their places in the chosen order
    m_modelo->aplicarVista();
    desde = std::max(desde, 1); // column 0 keeps its fixed width
    hasta = std::min(hasta, cols() - 1);
    constexpr int Muestra = 1000; // rows measured from the top
    constexpr int Largas = 32;    // plus the longest texts further down
    const QFontMetrics fm(font());
    const QFontMetrics fmEncabezado(horizontalHeader()->font());
    QStyle *estilo = style();
    const int margen = 2 * (estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;
    const int filas = m_modelo->filasVista();
    const int tope = std::min(filas, Muestra);
    // the longest stored texts below the sample, per column (min-heaps by
    // length), found in one pass over the rows
    using Par = std::pair<int, int>; // length, row
    using Monton = std::priority_queue<Par, std::vector<Par>, std::greater<Par>>;
    const int n = hasta + 1;
    std::vector<Monton> largas(static_cast<size_t>(std::max(n, 0)));
    std::vector<int> l(static_cast<size_t>(std::max(n, 0)));
    for (int f = tope; f < filas && desde <= hasta; ++f) {
        m_modelo->largos(f, l.data(), n);
        for (int c = desde; c <= hasta; ++c) {
            Monton &m = largas[static_cast<size_t>(c)];
            const int lc = l[static_cast<size_t>(c)];
            if (static_cast<int>(m.size()) < Largas)
                m.emplace(lc, f);
            else if (lc > m.top().first) {
                m.pop();
                m.emplace(lc, f);
            }
        }
    }
    // The advance of each Latin-1 character, taken when first needed; a text
    // with any other character is laid out whole.
    std::array<int, 256> avances;
    avances.fill(-1);
    const auto estimar = [&](QStringView texto) {
        int e = 0;
        for (const QChar ch : texto) {
            const char16_t u = ch.unicode();
            if (u >= avances.size())
                return fm.horizontalAdvance(texto.toString());
            int &a = avances[u];
            if (a < 0)
                a = fm.horizontalAdvance(ch);
            e += a;
        }
        return e;
    };
    constexpr int Medidas = 8;
    std::vector<std::pair<int, QString>> anchas; // estimate, text; widest first
    for (int c = desde; c <= hasta; ++c) {
        if (isColumnHidden(c))
            continue;
        int ancho = fmEncabezado.horizontalAdvance(m_modelo->encabezado(c)) + margen + 6;
        if (m_modelo->esCheck(c))
            ancho = std::max(ancho, estilo->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + margen);
        // Every candidate is estimated from its characters' advances; only the
        // widest few by estimate are laid out whole.
        anchas.clear();
        // a column without a format shows its stored texts: read in place
        const bool conFormato = !m_modelo->formato(c).isEmpty() || m_modelo->tieneMostrar(c);
        auto medir = [&](int f) {
            QString mostrado;
            QStringView texto;
            if (conFormato) {
                mostrado = m_modelo->textoMostrado(f, c);
                texto = mostrado;
            } else {
                texto = m_modelo->celda(f, c);
            }
            const int e = estimar(texto);
            if (static_cast<int>(anchas.size()) == Medidas && e <= anchas.back().first)
                return;
            const auto en = std::upper_bound(anchas.begin(), anchas.end(), e,
                                             [](int v, const std::pair<int, QString> &a) { return v > a.first; });
            anchas.insert(en, {e, conFormato ? std::move(mostrado) : texto.toString()});
            if (static_cast<int>(anchas.size()) > Medidas)
                anchas.pop_back();
        };
        for (int f = 0; f < tope; ++f)
            medir(f);
        for (Monton &m = largas[static_cast<size_t>(c)]; !m.empty(); m.pop())
            medir(m.top().second);
        for (const auto &a : anchas)
            ancho = std::max(ancho, fm.horizontalAdvance(a.second) + margen);
        horizontalHeader()->resizeSection(c, ancho);
    }
}

void Grilla::llenar(const Resultado &r, const QStringList &campos)
{
    setRows(1);
    reservar(static_cast<int>(r.filas()));
    LlenadoGrilla llenado(*m_modelo, campos, cols());
    entregar(r, llenado);
    autoSize(1, cols() - 1);
}

void Grilla::alternarMarca(const QModelIndex &i)
{
    m_modelo->setMarcada(i.row(), i.column(), !m_modelo->marcada(i.row(), i.column()));
}

void Grilla::keyPressEvent(QKeyEvent *event)
{
    ManejarEvento([&] {
        if (event->matches(QKeySequence::Find)) {
            mostrarFiltro();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Copy)) {
            copiar();
            event->accept();
            return;
        }
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Acting on a row is the double-click's; Enter neither acts nor
            // reaches the window (a default button, an editing screen's keys).
            event->accept();
            return;
        case Qt::Key_Space: {
            const QModelIndex i = currentIndex();
            if (i.isValid() && m_modelo->esCheck(i.column()))
                alternarMarca(i);
            event->accept();
            return;
        }
        default:
            QTableView::keyPressEvent(event);
        }
    });
}

void Grilla::mousePressEvent(QMouseEvent *event)
{
    ManejarEvento([&] {
        QTableView::mousePressEvent(event);
        const QModelIndex i = indexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && i.isValid() && m_modelo->esCheck(i.column()))
            alternarMarca(i);
    });
}

void Grilla::mouseDoubleClickEvent(QMouseEvent *event)
{
    ManejarEvento([&] {
        QTableView::mouseDoubleClickEvent(event);
        if (event->button() != Qt::LeftButton)
            return;
        const QModelIndex i = indexAt(event->position().toPoint());
        if (!i.isValid())
            return;
        if (m_modelo->esCheck(i.column()))
            alternarMarca(i); // the second click of the pair
        emit dobleClic(i.row() + 1);
    });
}

void Grilla::definirColumnas(const QList<Columna> &columnas)
{
    m_columnas = columnas;
    setCols(static_cast<int>(columnas.size()) + 1);
    QStringList encabezados{QString()};
    for (const Columna &c : columnas)
        encabezados.append(c.encabezado);
    setEncabezados(encabezados);
    for (int i = 0; i < columnas.size(); ++i) {
        const Columna &c = columnas[i];
        setColHidden(i + 1, c.oculta);
        setColFormat(i + 1, c.formato);
        setColAlignment(i + 1, c.alineacion);
        setColCheck(i + 1, c.check);
        m_modelo->setMostrar(i + 1, c.mostrar);
    }
    setRows(1);
}

void Grilla::llenar(const QString &sentencia)
{
    llenar([&](ReceptorFilas &r) { Leer(sentencia, r); });
}

bool Grilla::llenarAparte(const QString &sentencia, const QString &trabajo)
{
    QStringList campos;
    campos.reserve(m_columnas.size());
    for (const Columna &c : m_columnas)
        campos.append(c.campo);
    AlmacenCeldas filas;
    std::atomic<qint64> leidas{0};
    const int columnas = cols();
    const QLocale eeuu(QLocale::English, QLocale::UnitedStates);
    bool completa = false;
    try {
        completa = TareaLarga::ejecutar(
            this,
            [&] { return QStringLiteral("%1\n%2 filas leídas").arg(trabajo, eeuu.toString(leidas.load())); }, true,
            [&](const std::atomic_bool &cancelado) {
                LlenadoAparte llenado(filas, campos, columnas, cancelado, leidas);
                std::unique_ptr<Conexion> conexion = AbrirConexionPropia();
                struct Cierre
                {
                    Conexion &c;
                    ~Cierre() { c.cerrar(); }
                } cierre{*conexion};
                EjecutarLectura(*conexion, sentencia, llenado);
            });
    } catch (...) {
        setRows(1); // no half list
        throw;
    }
    setRows(1);
    if (!completa)
        return false;
    m_modelo->adoptar(std::move(filas));
    autoSize(1, cols() - 1);
    return true;
}

void Grilla::llenar(const std::function<void(ReceptorFilas &)> &lectura)
{
    QStringList campos;
    campos.reserve(m_columnas.size());
    for (const Columna &c : m_columnas)
        campos.append(c.campo);
    setRows(1);
    // the rows go from the database straight into the grid's storage
    m_modelo->reservar(0);
    LlenadoGrilla llenado(*m_modelo, campos, cols());
    try {
        lectura(llenado);
    } catch (...) {
        setRows(1); // no half list
        throw;
    }
    autoSize(1, cols() - 1);
}
