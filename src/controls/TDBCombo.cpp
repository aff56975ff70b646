#include "controls/TDBCombo.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace {
QStandardItemModel *modelo(const QComboBox *c)
{
    return static_cast<QStandardItemModel *>(c->model());
}
} // namespace

TDBCombo::TDBCombo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    setModel(new QStandardItemModel(0, 1, this));
    auto *vista = new QTableView(this);
    vista->horizontalHeader()->hide();
    vista->verticalHeader()->hide();
    vista->setShowGrid(false);
    vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista->setSelectionMode(QAbstractItemView::SingleSelection);
    vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista->setWordWrap(false);
    setView(vista);
    setModelColumn(0);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(10);

    // activated() comes only from the user: a picked row puts its code in Tag.
    connect(this, &QComboBox::activated, this, [this](int fila) {
        m_textoLibre.clear();
        setPlaceholderText(QString());
        Tag = columna(fila, 1);
        emit filaElegida(fila);
    });
}

void TDBCombo::limpiar()
{
    modelo(this)->removeRows(0, modelo(this)->rowCount());
    setCurrentIndex(-1);
    m_textoLibre.clear();
    setPlaceholderText(QString());
    Tag.clear();
}

void TDBCombo::AddItem(const QString &fila)
{
    agregarFila(fila.split(QLatin1Char(';')));
}

void TDBCombo::agregarFila(const QStringList &columnas)
{
    QStandardItemModel *m = modelo(this);
    if (columnas.size() > m->columnCount()) {
        m->setColumnCount(columnas.size());
        aplicarColumnas();
    }
    QList<QStandardItem *> celdas;
    for (const QString &valor : columnas) {
        auto *celda = new QStandardItem(valor);
        celda->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        celdas.append(celda);
    }
    const int antes = currentIndex();
    m->appendRow(celdas);
    if (currentIndex() != antes)
        setCurrentIndex(antes); // adding rows never selects one
}

int TDBCombo::filas() const
{
    return count();
}

int TDBCombo::posicion() const
{
    return currentIndex();
}

void TDBCombo::setPosicion(int fila)
{
    if (fila < 0 || fila >= count())
        fila = -1;
    if (fila >= 0) {
        m_textoLibre.clear();
        setPlaceholderText(QString());
    }
    setCurrentIndex(fila);
}

QString TDBCombo::columna(int col) const
{
    return columna(currentIndex(), col);
}

QString TDBCombo::columna(int fila, int col) const
{
    const QStandardItem *celda = (fila >= 0 && col >= 0) ? modelo(this)->item(fila, col) : nullptr;
    return celda ? celda->text() : QString();
}

QString TDBCombo::texto() const
{
    return currentIndex() >= 0 ? columna(currentIndex(), 0) : m_textoLibre;
}

void TDBCombo::setTexto(const QString &texto)
{
    for (int f = 0; f < count(); ++f) {
        if (columna(f, 0) == texto) {
            setPosicion(f);
            return;
        }
    }
    // A text that names no row is shown as it is, with no row selected.
    setCurrentIndex(-1);
    m_textoLibre = texto;
    setPlaceholderText(texto);
}

void TDBCombo::setColumnaOculta(int col, bool oculta)
{
    if (col <= 0)
        return;
    m_visibles.removeAll(col);
    if (!oculta)
        m_visibles.append(col);
    aplicarColumnas();
}

bool TDBCombo::columnaOculta(int col) const
{
    return col > 0 && !m_visibles.contains(col);
}

void TDBCombo::aplicarColumnas()
{
    auto *vista = qobject_cast<QTableView *>(view());
    if (!vista)
        return;
    for (int c = 1; c < modelo(this)->columnCount(); ++c)
        vista->setColumnHidden(c, columnaOculta(c));
}

void TDBCombo::showPopup()
{
    if (auto *vista = qobject_cast<QTableView *>(view())) {
        aplicarColumnas();
        vista->resizeColumnsToContents();
        int ancho = 0;
        for (int c = 0; c < modelo(this)->columnCount(); ++c)
            if (!vista->isColumnHidden(c))
                ancho += vista->columnWidth(c);
        vista->setMinimumWidth(qMax(width(), ancho + 4));
        vista->horizontalHeader()->setStretchLastSection(true);
    }
    QComboBox::showPopup();
}
