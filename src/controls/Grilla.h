#pragma once

#include "controls/FormatoGrilla.h"

#include <QStringList>
#include <QTableView>

#include <functional>

class GrillaModelo;
class QLineEdit;
class QMenu;
class ReceptorFilas;
class Resultado;

// The list grid of every list screen ("vsData"). Rows and columns are
// counted as the screens count them: row 0 is the header row, column 0 a
// narrow fixed empty column; data rows start at 1. Cells hold text exactly
// as received; display formats apply only when drawn.
//
// When rows are added to a grid without data rows, row 1 becomes the current
// row, as the classic grid's cursor sits on the first data row. Row and
// column numbers out of range raise std::out_of_range ("Subscript out of
// range"), which the event guard shows. Tick marks are kept for columns 0-31.
//
// The user can sort by a column (clicking its header; again: reversed),
// filter the rows by a text (Ctrl+F), copy the selected rows (Ctrl+C) and
// export what is shown to Excel or CSV (context menu). All of it changes
// only the view: cells keep their texts, and every row number of this class
// (row(), rows(), textMatrix, valueMatrix, celdaMarcada...) counts the rows
// as shown, so the screens act on the row the user sees as current and read
// ticked rows in the order shown. A reload (setRows(1) and a new fill) keeps
// the chosen order and filter.
class Grilla : public QTableView
{
    Q_OBJECT
public:
    explicit Grilla(QWidget *parent = nullptr);

    // Shape. rows() counts the header row; setRows(1) reduces to the header.
    int rows() const;
    void setRows(int n);
    int cols() const;
    void setCols(int n); // columns including column 0

    // Header texts (row 0) and cell texts.
    void setEncabezados(const QStringList &textos); // texts of columns 0..n-1
    QString textMatrix(int fila, int col) const;
    void setTextMatrix(int fila, int col, const QString &texto);

    // Appends a data row; valores fill columns 1..n (column 0 stays empty).
    void agregarFila(const QStringList &valores);
    void removeItem(int fila);           // removes data row fila
    void moverFila(int fila, int destino); // moves data row fila to position destino

    // Current row (0 = none / header).
    int row() const;
    void setRow(int fila);
    // A row counts as selected when the current row is > 0 and the grid
    // has more than one row.
    bool haySeleccion() const;

    // Columns.
    void setColHidden(int col, bool oculta);
    bool colHidden(int col) const;
    // Display formats: "#,###", "#,###.##", "#,###.####",
    // "dd-MMM-yyyy HH:MM:SS"; empty = as received.
    void setColFormat(int col, const QString &formato);
    using Alineacion = FormatoGrilla::Alineacion;
    void setColAlignment(int col, Alineacion a);
    // A check-box column: the only cells the user can change.
    void setColCheck(int col, bool check);
    // Value of a cell as the screens read it: a ticked check cell reads -1,
    // an unticked one 0; other cells their text.
    QVariant valueMatrix(int fila, int col) const;
    bool celdaMarcada(int fila, int col) const;
    void setCeldaMarcada(int fila, int col, bool marcada);

    // Sizes columns desde..hasta (inclusive) to their contents.
    void autoSize(int desde, int hasta);

    GrillaModelo *modelo() const { return m_modelo; }

    // Fast fill for large answers: reserve before appending many rows. Rows
    // appended after it reach the view in one batch, at the next call of any
    // other member (or when control returns to the event loop).
    void reservar(int filas);

    // A grid declared as its columns 1..n (column 0, the narrow fixed
    // column, is implied): header text, the answer column that fills it
    // (empty = filled by nothing, as a check column), display format,
    // alignment, hidden, check box.
    struct Columna
    {
        QString encabezado;
        QString campo;
        QString formato = {};
        Alineacion alineacion = Alineacion::General;
        bool oculta = false;
        bool check = false;
        // Drawn from its row's cells instead of its own text (see
        // GrillaModelo::setMostrar); empty: its text under its format.
        std::function<QString(const GrillaModelo &modelo, int fisica)> mostrar = {};
    };
    // Sets the columns, their headers and looks, and reduces to the header row.
    void definirColumnas(const QList<Columna> &columnas);
    const QList<Columna> &columnas() const { return m_columnas; }
    // The whole list operation: reduces to the header row, sends the
    // statement (one connection, opened and closed around it), appends one
    // row per record from the declared columns' fields, sizes columns 1 to
    // the last to their contents. No row cap.
    void llenar(const QString &sentencia);
    // The same from any streaming read (lectura hands the answer to the
    // receiver it is given): the rows go straight into the grid's storage.
    void llenar(const std::function<void(ReceptorFilas &)> &lectura);
    // The same for a list that may be long: the statement runs off the
    // user-interface thread on a connection of its own while the window
    // stays alive (wait cursor, then a window naming `trabajo` with the rows
    // read so far, "Cancelar"). False when the user cancelled: the grid is
    // then left with its header row only.
    bool llenarAparte(const QString &sentencia, const QString &trabajo);

    // Fills from an answer: reduces to the header row, appends one row per
    // record with the named fields (as text) in columns 1..n, then sizes
    // columns 1 to the last to their contents.
    void llenar(const Resultado &r, const QStringList &campos);

    // Width of the fixed column 0 (105 twips) in pixels.
    int anchoColumnaFija() const;

    // Order: as a click on the header of col (ascending; the same column
    // again, reversed); ordenar() sets it; -1 = as filled.
    void ordenarPor(int col);
    void ordenar(int col, bool descendente);
    // Rows from which a fresh sort runs off the window's thread.
    static constexpr int FilasOrdenAparte = 50000;
    int columnaOrden() const;
    // Keeps the rows holding texto in one of the visible columns.
    void filtrar(const QString &texto);
    QString filtro() const;
    // Ctrl+F: shows the filter box above the grid and puts the cursor in it.
    void mostrarFiltro();
    QLineEdit *cajaFiltro() const { return m_txtFiltro; }
    // Every row again, in the order filled; hides the filter box.
    void quitarOrdenYFiltro();

    // Data rows selected (at least the current one), in the order shown.
    QList<int> filasSeleccionadas() const;
    // Ctrl+C: the selected rows' visible cells as drawn, tab-separated.
    void copiar();
    QString textoSeleccion() const;

    // The context menu: "Copiar", "Exportar a Excel...", "Exportar a CSV...",
    // "Quitar orden y filtro", then the entries a screen adds.
    QMenu *menuContextual();
    QAction *agregarAccionMenu(const QString &texto, std::function<void()> accion);

    // Exports the rows shown (visible columns) to a file; an empty ruta asks
    // for one. False when cancelled or failed (the user was told); no
    // half-written file is left.
    bool exportarExcel(const QString &ruta = {});
    bool exportarCsv(const QString &ruta = {});

signals:
    void dobleClic(int fila);   // double-click on a data row (Enter does not act)
    void filaCambiada(int fila);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *event) override;

private:
    void comprobarFila(int fila, bool encabezado) const;
    void comprobarColumna(int col) const;
    int columnaInicial() const;
    void alternarMarca(const QModelIndex &i);
    void ponerFila(int fila); // moves the cursor without telling anyone
    void notificarFila(bool siempre = false);
    void antesDeVista();
    void despuesDeVista();
    void actualizarIndicador();
    void cerrarFiltro();
    QString nombreSugerido(const QString &extension) const;

    GrillaModelo *m_modelo;
    QList<Columna> m_columnas;
    int m_filaNotificada = 0;
    bool m_callado = false;
    int m_fisicaActual = -1;
    QWidget *m_barraFiltro = nullptr;
    QLineEdit *m_txtFiltro = nullptr;
    bool m_barraSuelta = false; // drawn over the grid (no layout to join)
    QMenu *m_menu = nullptr;
    QList<QAction *> m_accionesPantalla;
};
