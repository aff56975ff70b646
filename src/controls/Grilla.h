#pragma once

#include <QStringList>
#include <QTableView>

#include <functional>

class GrillaModelo;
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
    enum class Alineacion { General, Izquierda, Centro, Derecha };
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

    // Fills from an answer: reduces to the header row, appends one row per
    // record with the named fields (as text) in columns 1..n, then sizes
    // columns 1 to the last to their contents.
    void llenar(const Resultado &r, const QStringList &campos);

    // Width of the fixed column 0 (105 twips) in pixels.
    int anchoColumnaFija() const;

signals:
    void dobleClic(int fila);   // double-click or Enter on a data row
    void filaCambiada(int fila);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void comprobarFila(int fila, bool encabezado) const;
    void comprobarColumna(int col) const;
    int columnaInicial() const;
    void alternarMarca(const QModelIndex &i);
    void ponerFila(int fila); // moves the cursor without telling anyone
    void notificarFila(bool siempre = false);

    GrillaModelo *m_modelo;
    QList<Columna> m_columnas;
    int m_filaNotificada = 0;
    bool m_callado = false;
};
