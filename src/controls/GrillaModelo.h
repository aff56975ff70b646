#pragma once

#include "data/Lectura.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

// Display formats of the list grid. Cells keep their text as received; these
// only decide what is drawn.
namespace FormatoGrilla {
// The text drawn for a cell under a column format ("#,###", "#,###.##",
// "#,###.####", "dd-MMM-yyyy HH:MM:SS"; empty = as received). Numbers use
// the en-US separators the program runs under; zero shows empty; a text that
// is not a number (or not a date) shows as received.
QString aplicar(const QString &formato, const QString &texto);
// True for texts that read as a plain decimal number (sign, digits, point,
// optional exponent), as the grid aligns them under general alignment.
bool esNumero(QStringView texto);
// Folds a character for comparing without regard to case and accents
// ("Á" and "a" fold alike, as "ñ" and "n" do).
char16_t plegar(char16_t c);
// Orders two texts without regard to case and accents (<0, 0, >0).
int compararTextos(QStringView a, QStringView b);
// True when texto holds aguja, aguja already folded (plegar), without
// regard to case and accents. An empty aguja is in every text.
bool contiene(QStringView texto, QStringView agujaPlegada);
QString plegarTexto(QStringView texto);
// Decimals of a number format ("#,###" 0, "#,###.##" 2...), -1 for others.
int decimales(const QString &formato);
bool esFormatoFecha(const QString &formato);
// Value of a number text; false when it is not one.
bool valorNumero(QStringView texto, double &valor);
// A date text as the server sends it ("yyyy-MM-dd HH:mm:ss[.zzz]", ISO
// forms too) in its parts; false when it is not a date.
struct Fecha
{
    int anio = 0, mes = 0, dia = 0, hora = 0, minuto = 0;
    double segundo = 0;
};
bool leerFecha(QStringView texto, Fecha &f);
} // namespace FormatoGrilla

// How a chunk of cell storage goes back: to the heap, or unmapped whole.
struct LiberarTrozoCeldas
{
    size_t mapeados = 0; // bytes mapped for the chunk alone (0: from the heap)
    void operator()(char16_t *p) const noexcept;
};

// Compact storage of the grid's data cells. Each row is packed once into a
// UTF-16 block: [cell count][length of each cell][texts one after another];
// blocks live in large chunks. A row record is 12 bytes (chunk, start, tick
// marks). Removing or moving rows moves only records; rewriting a row packs
// it anew and leaves the old block as waste, reclaimed when waste grows.
class AlmacenCeldas
{
public:
    int filas() const { return static_cast<int>(m_filas.size()); }
    void limpiar();
    void reservar(int filas);
    // Appends a row: cell 0 empty, then valores in cells 1..n.
    void agregarFila(const QStringList &valores);
    // Appends a row of n cells given from column 0.
    void agregarCeldas(const QStringView *celdas, int n);
    // The same from cells as a streaming read hands them: texts are
    // converted straight into the storage, numbers written as text there.
    void agregarCeldas(const CeldaLeida *celdas, int n);
    void agregarVacias(int n);
    QStringView celda(int fila, int col) const;
    int largo(int fila, int col) const;
    // Lengths of cells 0..n-1 of a row, in one pass.
    void largos(int fila, int *salida, int n) const;
    // Cells 0..n-1 of a row, in one pass (empty beyond the stored ones).
    void celdas(int fila, QStringView *salida, int n) const;
    // Puts the rows in the given order (a permutation of 0..filas()-1).
    void reordenar(const std::vector<qint32> &orden);
    void fijar(int fila, int col, QStringView texto);
    void quitar(int desde, int cuantas);
    void mover(int fila, int destino);
    // Drops cells at columns >= n of every row.
    void truncarColumnas(int n);
    bool marcada(int fila, int col) const;
    void marcar(int fila, int col, bool si);
    // Bytes held: chunks (capacity) plus row records (capacity).
    qsizetype bytes() const;

private:
    struct Fila
    {
        quint32 trozo;
        quint32 inicio;
        quint32 marcas;
    };
    struct Trozo
    {
        std::unique_ptr<char16_t[], LiberarTrozoCeldas> datos;
        quint32 capacidad = 0;
        quint32 usado = 0;
    };
    static constexpr quint32 Vacia = 0xFFFFFFFFu;

    // Packs cells (col 0 first) into a new block and returns its place.
    Fila empaquetar(const QStringView *celdas, int n);
    char16_t *espacio(quint32 unidades, Fila &f);
    quint32 tamanoBloque(const Fila &f) const;
    void compactarSiConviene();

    std::vector<Fila> m_filas;
    std::vector<Trozo> m_trozos;
    // Scratch space while a streamed row is packed.
    std::vector<QString> m_textos;
    std::vector<qsizetype> m_cotas;
    std::vector<bool> m_comoTexto;
    qsizetype m_basura = 0;
};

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
    enum class Alineacion { General, Izquierda, Centro, Derecha };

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

    // Bytes of cell storage held by the model.
    qsizetype bytesAlmacenados() const { return m_almacen.bytes(); }

    // Largest number of columns that can hold tick marks.
    static constexpr int MaxColumnasCheck = 32;

    // Order: by column col (-1 = as filled), ascending or descending.
    // Numbers and dates (by the column's format, or a column whose texts
    // are all numbers) go by value, texts without regard to case and
    // accents, tick columns by their mark; equal keys keep the fill order.
    void ordenar(int col, bool descendente);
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
    };
    void pedirAnuncio();
    void pedirVista();
    std::vector<qint32> ordenCompleto();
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
