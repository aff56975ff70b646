#pragma once

#include "controls/AlmacenCeldas.h"
#include "controls/FormatoGrilla.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

#include <memory>
#include <vector>

// The grid's model: data rows only (grid row r is model row r - 1); the
// header row is the horizontal header. Every column, column 0 included, is a
// model column. An appended row is announced to views at once, except during
// a bulk fill (after reservar()): then rows are announced in one batch by
// anunciar(), which every other change runs first and which also runs by
// itself from the event loop. rowCount() counts announced rows, filas()
// every stored row.
//
// Order and filter: the rows can be shown sorted by a column and filtered by
// a text without moving a cell: the view is then a list of storage indices
// in the order shown. Every member that takes a row ("model row") takes it
// in the order shown, so the grid's row numbers are those the user sees.
// Rows appended while an order or a filter is in force go to the end of the
// view until aplicarVista() (run by the grid when a fill ends, and by
// itself from the event loop); a reload keeps the chosen order and filter.
class GrillaModelo : public QAbstractTableModel
{
    Q_OBJECT
public:
    using Alineacion = FormatoGrilla::Alineacion;

    explicit GrillaModelo(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Data rows stored (announced or not).
    int filas() const { return m_almacen.filas(); }
    // Data rows the grid counts: those shown (and any not yet announced).
    int filasVista() const;
    // Storage index of a model row.
    int fisica(int fila) const
    {
        if (!m_conVista)
            return fila;
        const auto n = static_cast<int>(m_vista.size());
        return fila < n ? m_vista[static_cast<size_t>(fila)] : m_anunciadas + (fila - n);
    }
    // Model row of a storage index; -1 when it is not shown.
    int filaDe(int fisica) const;
    int columnas() const { return static_cast<int>(m_cols.size()); }
    void anunciar();

    void setColumnas(int n);
    void limpiar();                 // no data rows
    void setFilas(int n);           // data rows
    void reservar(int filas);       // and starts a bulk fill
    void agregarFila(const QStringList &valores);
    void agregarCeldas(const QStringView *celdas, int n); // from column 0
    void agregarCeldas(const CeldaLeida *celdas, int n);  // from column 0
    // Takes rows read elsewhere (cells from column 0) in place of every row.
    void adoptar(AlmacenCeldas &&filas);
    void quitarFila(int fila);      // model row
    void moverFila(int fila, int destino);

    QString texto(int fila, int col) const;   // model row
    QStringView celda(int fila, int col) const { return m_almacen.celda(fisica(fila), col); }
    int largo(int fila, int col) const { return m_almacen.largo(fisica(fila), col); }
    void largos(int fila, int *salida, int n) const { m_almacen.largos(fisica(fila), salida, n); }
    // Cells 0..n-1 of a model row in one pass.
    void celdasFila(int fila, QStringView *salida, int n) const { m_almacen.celdas(fisica(fila), salida, n); }
    void setTexto(int fila, int col, const QString &texto);
    QString encabezado(int col) const;
    void setEncabezado(int col, const QString &texto);

    bool marcada(int fila, int col) const { return m_almacen.marcada(fisica(fila), col); }
    void setMarcada(int fila, int col, bool si);

    QString formato(int col) const;
    void setFormato(int col, const QString &formato);
    Alineacion alineacion(int col) const;
    void setAlineacion(int col, Alineacion a);
    bool esCheck(int col) const;
    void setCheck(int col, bool check);

    // The text drawn for a cell (its column's format applied).
    QString textoMostrado(int fila, int col) const;

    // A column drawn from the cells of its row rather than its own text (a
    // code made of three columns, a state in words, an option code as the
    // action it names): given the row's storage index, the text drawn. The
    // cells keep what was received; the filter looks at what is drawn too.
    using Mostrar = std::function<QString(const GrillaModelo &modelo, int fisica)>;
    void setMostrar(int col, Mostrar mostrar);
    bool tieneMostrar(int col) const { return bool(m_cols[static_cast<size_t>(col)].mostrar); }
    // A cell by storage index, for a Mostrar.
    QStringView celdaFisica(int fisica, int col) const { return m_almacen.celda(fisica, col); }

    // Bytes of cell storage held by the model.
    qsizetype bytesAlmacenados() const { return m_almacen.bytes(); }

    // Largest number of columns that can hold tick marks.
    static constexpr int MaxColumnasCheck = 32;

    // Order: by column col (-1 = as filled), ascending or descending.
    // Numbers and dates (by the column's format, or a column whose texts
    // are all numbers) go by value, texts without regard to case and
    // accents, tick columns by their mark; equal keys keep the fill order.
    void ordenar(int col, bool descendente);
    // A fresh order of every stored row by one column, as ordenar() makes
    // it. It only reads the cells, so it may run on another thread while
    // nothing changes the model; ordenarCon() then takes it.
    struct Orden
    {
        std::vector<qint32> filas;   // storage indices in order
        std::vector<bool> empates;   // same key as the row before
        int vaciasAlFinal = 0;       // rows with an empty key, last either way
    };
    Orden calcularOrden(int col, bool descendente) const;
    // Whether ordenar(col, descendente) has to sort afresh (the kept order
    // read back the other way costs nothing).
    bool necesitaOrdenNuevo(int col, bool descendente) const;
    // ordenar() with the order calcularOrden() gave for the same column and
    // direction; one made before rows were added or taken is sorted again.
    void ordenarCon(int col, bool descendente, Orden &&orden);
    int columnaOrden() const { return m_colOrden; }
    bool descendente() const { return m_descendente; }
    // Filter: keeps the rows holding texto (without regard to case and
    // accents) in one of the columns given; an empty text keeps every row.
    // A number column also matches the text without thousands commas.
    void filtrar(const QString &texto, const std::vector<int> &columnas);
    QString filtro() const { return m_filtro; }
    // Back to every row in the order filled.
    void quitarOrdenYFiltro();
    // Applies the order and filter to rows appended or changed meanwhile.
    // True when the view was built anew.
    bool aplicarVista();
    // True once after the grid was emptied and filled again under a view.
    bool llenadoDesdeVacio() const { return m_desdeVacio; }
    void olvidarLlenado() { m_desdeVacio = false; }

    enum class Tipo { Texto, Numero, Fecha, Marca };
    // How column col sorts and exports: its format, else its texts.
    Tipo tipoColumna(int col) const;

signals:
    // The view is about to be rebuilt / was rebuilt (order or filter applied anew).
    void vistaPorCambiar();
    void vistaCambiada();

private:
    struct Columna
    {
        QString encabezado;
        QString formato;
        Alineacion alineacion = Alineacion::General;
        bool check = false;
        Mostrar mostrar;
    };
    void pedirAnuncio();
    void pedirVista();
    void tomarOrden(Orden &&orden);
    // m_orden in the opposite direction, from m_empates (linear time).
    void invertirOrden();
    void filtrarEn(const std::vector<qint32> &desde, std::vector<qint32> &salida) const;
    void fijarVista(std::vector<qint32> &&vista);
    void materializarOrden();
    void quitarDeVista(int fila);

    AlmacenCeldas m_almacen;
    std::vector<Columna> m_cols;
    int m_anunciadas = 0;
    bool m_anuncioPedido = false;
    bool m_enBloque = false;

    // View (order and filter); see above.
    std::vector<qint32> m_vista;       // storage indices of the shown, announced rows
    std::vector<qint32> m_orden;       // every row in the chosen order (cache)
    // Beside m_orden: which rows have the same key as the one before them,
    // and how many rows with an empty key close it (they stay last either
    // way). With them the opposite direction is the kept order read back
    // run by run, without sorting again.
    std::vector<bool> m_empates;
    int m_vaciasAlFinal = 0;
    bool m_ordenValido = false;
    bool m_conVista = false;
    int m_colOrden = -1;
    bool m_descendente = false;
    QString m_filtro;
    QString m_filtroPlegado;
    QString m_filtroAplicado;          // folded text the current view was filtered by
    std::vector<int> m_colsFiltro;
    bool m_pendiente = false;
    bool m_vistaPedida = false;
    bool m_desdeVacio = false;
};
