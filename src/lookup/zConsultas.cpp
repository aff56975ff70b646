#include "lookup/zConsultas.h"

#include "controls/EstadoOperacion.h"
#include "controls/Mensajes.h"
#include "controls/Programa.h"
#include "controls/Teclado.h"
#include "controls/Twips.h"
#include "data/FiltrosTecla.h"
#include "data/Funciones.h"
#include "data/Sql.h"
#include "lookup/AccionesConsulta.h"
#include "startup/Sesion.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

// ---------------------------------------------------------------------------
// ModeloConsulta

int ModeloConsulta::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : static_cast<int>(m_codigos.size());
}

int ModeloConsulta::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : 2;
}

QVariant ModeloConsulta::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid() || (rol != Qt::DisplayRole && rol != Qt::ToolTipRole))
        return {};
    const auto fila = static_cast<size_t>(i.row());
    return i.column() == 0 ? m_codigos[fila] : m_nombres[fila];
}

QVariant ModeloConsulta::headerData(int seccion, Qt::Orientation o, int rol) const
{
    if (o != Qt::Horizontal || rol != Qt::DisplayRole || seccion < 0 || seccion > 1)
        return {};
    return m_encabezados[seccion];
}

Qt::ItemFlags ModeloConsulta::flags(const QModelIndex &i) const
{
    return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void ModeloConsulta::setEncabezados(const QString &col1, const QString &col2)
{
    m_encabezados[0] = col1;
    m_encabezados[1] = col2;
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

void ModeloConsulta::reemplazar(std::vector<QString> &&codigos, std::vector<QString> &&nombres)
{
    beginResetModel();
    m_codigos = std::move(codigos);
    m_nombres = std::move(nombres);
    endResetModel();
}

void ModeloConsulta::limpiar()
{
    reemplazar({}, {});
}

// ---------------------------------------------------------------------------
// zConsultas

namespace {

struct Tipo
{
    qint16 tipo;
    QString titulo;
    QString columna1;
    int ancho1; // twips
    QString columna2;
    int ancho2; // twips
    QString inicio;
    QString campoCodigo;
    QString campoNombre;
};

// The lookup kinds: caption, column headers and widths, the search
// statement's leading text and the answer's code and name columns.
const Tipo *tipoConsulta(qint16 tipo)
{
    static const Tipo tipos[] = {
        {35, QStringLiteral("Adicionar Bodegas a Almacen"), QStringLiteral("Codigo"), 1000, QStringLiteral("Bodega"),
         5500, QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='04', @Consulta='"), QStringLiteral("IdBodega"),
         QStringLiteral("Nombre")},
        {36, QStringLiteral("Adicionar ") + QStringLiteral("Operarios") + QStringLiteral(" a Almacen"),
         QStringLiteral("Codigo"), 1000, QStringLiteral("Usuario"), 5500,
         QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='13', @Consulta='"), QStringLiteral("IdUsuario"),
         QStringLiteral("Nombre")},
        {37, QStringLiteral("Adicionar ") + QStringLiteral("Administradores") + QStringLiteral(" a Almacen"),
         QStringLiteral("Codigo"), 1000, QStringLiteral("Usuario"), 5500,
         QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='14', @Consulta='"), QStringLiteral("IdUsuario"),
         QStringLiteral("Nombre")},
    };
    for (const Tipo &t : tipos)
        if (t.tipo == tipo)
            return &t;
    return nullptr;
}

QString tagDe(QWidget *w)
{
    if (auto *p = qobject_cast<Pantalla *>(w))
        return p->Tag;
    return {};
}

} // namespace

zConsultas::zConsultas()
    : Consulta(new QLineEdit(this))
    , lvData(new QTreeView(this))
    , modelo(new ModeloConsulta(this))
{
    setObjectName(QStringLiteral("zConsultas"));
    setWindowTitle(QStringLiteral("Consulta"));
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, QColor(255, 192, 128));
    setPalette(fondo);
    setAutoFillBackground(true);

    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(9.75);

    Consulta->setObjectName(QStringLiteral("Consulta"));
    Consulta->setMaxLength(100);
    Consulta->setFont(tahoma);
    Consulta->setFixedHeight(twipsX(this, 375));

    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setFont(tahoma);
    lvData->setModel(modelo);
    lvData->setRootIsDecorated(false);
    lvData->setItemsExpandable(false);
    lvData->setUniformRowHeights(true);
    lvData->setAllColumnsShowFocus(true);
    lvData->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvData->setSelectionMode(QAbstractItemView::SingleSelection);
    lvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvData->setSortingEnabled(false);
    lvData->header()->setStretchLastSection(false);
    lvData->header()->setSectionsMovable(false);
    // The picked row stays visibly selected while the search box has the focus.
    // The list and its header keep the usual colours, not the dialog's.
    QPalette lista = QApplication::palette(lvData);
    for (auto rol : {QPalette::Window, QPalette::Button, QPalette::Base})
        lista.setColor(rol, lista.color(rol)); // set here, not taken from the dialog
    lista.setColor(QPalette::Inactive, QPalette::Highlight, lista.color(QPalette::Active, QPalette::Highlight));
    lista.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   lista.color(QPalette::Active, QPalette::HighlightedText));
    lvData->setPalette(lista);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(twipsX(this, 120), twipsX(this, 120), twipsX(this, 120), twipsX(this, 120));
    l->setSpacing(twipsX(this, 480 - 120 - 375));
    l->addWidget(Consulta);
    l->addWidget(lvData, 1);
    resize(twipsX(this, 120 + 9495 + 120), twipsX(this, 480 + 6495 + 120));
    setTabOrder(Consulta, lvData);

    SeleccionarAlEntrar(Consulta);
    // Enter searches, Escape closes; every character (typed, pasted or
    // dropped) then goes through Mayusculas.
    FiltroTeclas::adjuntar(Consulta, {FiltroTecla([this](const QString &, int &tecla) {
                                          if (tecla == 13) {
                                              tecla = 0;
                                              ManejarEvento([this] { Buscar(); });
                                          } else if (tecla == 27) {
                                              tecla = 0;
                                              close();
                                          }
                                      }),
                                      FiltroTecla(Mayusculas)});
    Consulta->installEventFilter(this);
    lvData->installEventFilter(this);
    // The current row is always the highlighted one (the view would make a
    // row current without selecting it when it gets the focus), so a pick
    // takes the row the user sees.
    connect(lvData->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &actual) {
        if (actual.isValid() && !lvData->selectionModel()->isRowSelected(actual.row(), {}))
            lvData->selectionModel()->select(actual, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
    // Only a double-click on a row is a pick (see eventFilter).
    lvData->viewport()->installEventFilter(this);
}

void zConsultas::Abrir(Pantalla *origen, qint16 tipo, const QString &accion)
{
    if (zConsultas *anterior = SiExiste<zConsultas>(); anterior && anterior->isVisible())
        anterior->close(); // gives control back to the screen it was opened for
    origen->setEnabled(false);
    TipoConsulta = tipo;
    FormularioOrigen = origen;
    AccionConsulta = accion;
    Unica<zConsultas>()->mostrar();
}

void zConsultas::alCargar()
{
    if (FormularioOrigen)
        FormularioOrigen->setEnabled(false);
    AccionConsulta = AccionConsulta.toUpper();
    if (const Tipo *t = tipoConsulta(TipoConsulta)) {
        lvData->header()->resizeSection(0, twipsX(this, t->ancho1));
        lvData->header()->resizeSection(1, twipsX(this, t->ancho2));
        modelo->setEncabezados(t->columna1, t->columna2);
        setWindowTitle(t->titulo);
        m_inicioSentencia = t->inicio;
        m_campoCodigo = t->campoCodigo;
        m_campoNombre = t->campoNombre;
    }
    modelo->limpiar();
    Consulta->clear();
    Consulta->setFocus();
}

void zConsultas::Buscar()
{
    modelo->limpiar();
    if (m_inicioSentencia.isEmpty())
        return; // a kind without a search
    const QString sentencia = m_inicioSentencia + Sql::dentroDeComillas(Consulta->text())
                              + QStringLiteral("', @IdAlmacen=") + Sql::numero(tagDe(FormularioOrigen));
    const Resultado r = Consultar(sentencia);
    const auto n = static_cast<size_t>(r.filas());
    std::vector<QString> codigos;
    std::vector<QString> nombres;
    codigos.reserve(n);
    nombres.reserve(n);
    if (n > 0) {
        const int codigo = r.indice(m_campoCodigo);
        const int nombre = r.indice(m_campoNombre);
        if (codigo < 0)
            r.valor(0, m_campoCodigo); // raises the missing-column error
        if (nombre < 0)
            r.valor(0, m_campoNombre);
        for (qsizetype f = 0; f < r.filas(); ++f) {
            codigos.push_back(Resultado::aTexto(r.valor(f, codigo)));
            nombres.push_back(Resultado::aTexto(r.valor(f, nombre)));
        }
    }
    modelo->reemplazar(std::move(codigos), std::move(nombres));
    // Each column at least as wide as the kind sets it and as its longest
    // text: a code is read whole ("operario1", not "operari...").
    for (int c = 0; c < 2; ++c) {
        const int pedido = lvData->header()->sectionSize(c);
        lvData->resizeColumnToContents(c);
        lvData->header()->resizeSection(c, std::max(pedido, lvData->header()->sectionSize(c)));
    }
}

void zConsultas::lvData_DblClick()
{
    if (modelo->rowCount() == 0)
        return;
    // The row the user sees as current: the current row, when it is selected.
    const QModelIndex actual = lvData->currentIndex();
    if (!actual.isValid() || !lvData->selectionModel()->isRowSelected(actual.row(), {}))
        return;
    const QString sentencia = SentenciaAccionConsulta(AccionConsulta.toUpper(), tagDe(FormularioOrigen),
                                                      modelo->codigo(actual.row()));
    // A refusal of the association is told, and the user may pick again.
    if (!sentencia.isEmpty() && !EjecutarEstadoOpcional(sentencia))
        return;
    close();
}

bool zConsultas::alDescargar()
{
    // Control goes back to the calling screen: enabled, focused, activated.
    if (FormularioOrigen)
        establecerRetorno(FormularioOrigen);
    return true;
}

bool zConsultas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == lvData->viewport() && evento->type() == QEvent::MouseButtonDblClick) {
        const auto *raton = static_cast<QMouseEvent *>(evento);
        const QModelIndex fila = lvData->indexAt(raton->position().toPoint());
        if (raton->button() == Qt::LeftButton && fila.isValid()) {
            lvData->setCurrentIndex(fila);
            ManejarEvento([this] { lvData_DblClick(); });
        }
        return true; // outside any row: nothing
    }
    if (evento->type() != QEvent::KeyPress)
        return Pantalla::eventFilter(objeto, evento);
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    if (objeto == Consulta && tecla == Qt::Key_Down) {
        if (modelo->rowCount() > 0) {
            if (!lvData->currentIndex().isValid())
                lvData->setCurrentIndex(modelo->index(0, 0));
            lvData->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    if (objeto == lvData) {
        if (tecla == Qt::Key_Escape) {
            Consulta->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            ManejarEvento([this] { lvData_DblClick(); });
            return true;
        }
    }
    return Pantalla::eventFilter(objeto, evento);
}
