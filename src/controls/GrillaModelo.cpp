#include "controls/GrillaModelo.h"

#include "data/Resultado.h"

#include <QDateTime>
#include <QLocale>
#include <QMetaObject>

#include <algorithm>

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

void GrillaModelo::setMostrar(int col, Mostrar mostrar)
{
    anunciar();
    m_cols[static_cast<size_t>(col)].mostrar = std::move(mostrar);
    if (rowCount() > 0)
        emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::DisplayRole});
}

QString GrillaModelo::textoMostrado(int fila, int col) const
{
    const Columna &c = m_cols[static_cast<size_t>(col)];
    if (c.mostrar)
        return c.mostrar(*this, fisica(fila));
    const QString &f = c.formato;
    const QString t = texto(fila, col);
    return f.isEmpty() ? t : FormatoGrilla::aplicar(f, t);
}
