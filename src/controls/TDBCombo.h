#pragma once

#include <QComboBox>
#include <QList>
#include <QStringList>

// The drop-down list of the editors: rows of several columns, column 0 the
// shown text, further columns hidden codes. Tag holds the picked row's code.
class TDBCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TDBCombo(QWidget *parent = nullptr);

    QString Tag;

    // Removes every row and clears the shown text and Tag; no row selected.
    void limpiar();
    // Adds a row given as one text with the column values joined by ";".
    void AddItem(const QString &fila);
    // Adds a row whose values fill their own columns whatever they hold.
    void agregarFila(const QStringList &columnas);

    int filas() const;
    // Current row position (-1 = none) and its columns.
    int posicion() const;
    void setPosicion(int fila);
    QString columna(int col) const;                 // of the current row
    QString columna(int fila, int col) const;

    // Shown text (empty with no row selected).
    QString texto() const;
    void setTexto(const QString &texto);

    // Hidden columns only matter for the popup; column 0 is always shown.
    // Columns beyond 0 are hidden until shown.
    void setColumnaOculta(int col, bool oculta);
    bool columnaOculta(int col) const;

    void showPopup() override;

signals:
    // The user picked a row: Tag already holds its column 1.
    void filaElegida(int fila);

private:
    void aplicarColumnas();

    QString m_textoLibre;     // shown text that matches no row
    QList<int> m_visibles;    // columns beyond 0 the user sees in the popup
};
