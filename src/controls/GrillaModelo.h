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
} // namespace FormatoGrilla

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
        std::unique_ptr<char16_t[]> datos;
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
    int columnas() const { return static_cast<int>(m_cols.size()); }
    void anunciar();

    void setColumnas(int n);
    void limpiar();                 // no data rows
    void setFilas(int n);           // data rows
    void reservar(int filas);       // and starts a bulk fill
    void agregarFila(const QStringList &valores);
    void agregarCeldas(const QStringView *celdas, int n); // from column 0
    void agregarCeldas(const CeldaLeida *celdas, int n);  // from column 0
    void quitarFila(int fila);      // model row
    void moverFila(int fila, int destino);

    QString texto(int fila, int col) const;   // model row
    QStringView celda(int fila, int col) const { return m_almacen.celda(fila, col); }
    int largo(int fila, int col) const { return m_almacen.largo(fila, col); }
    void largos(int fila, int *salida, int n) const { m_almacen.largos(fila, salida, n); }
    void setTexto(int fila, int col, const QString &texto);
    QString encabezado(int col) const;
    void setEncabezado(int col, const QString &texto);

    bool marcada(int fila, int col) const { return m_almacen.marcada(fila, col); }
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

private:
    struct Columna
    {
        QString encabezado;
        QString formato;
        Alineacion alineacion = Alineacion::General;
        bool check = false;
    };
    void pedirAnuncio();

    AlmacenCeldas m_almacen;
    std::vector<Columna> m_cols;
    int m_anunciadas = 0;
    bool m_anuncioPedido = false;
    bool m_enBloque = false;
};
