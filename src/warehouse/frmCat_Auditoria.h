#pragma once

#include "controls/Pantalla.h"

class BarraHerramientas;
class Grilla;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "Auditoria": who changed what in the warehouse module. The audit rows of
// a date range (today when the screen opens), narrowed by user, warehouse
// and procedure; Enter in any filter or "Buscar" reads them again, newest
// first, with no cap on their number (a long read runs off the window's
// thread with "Cancelar").
class frmCat_Auditoria : public Pantalla
{
    Q_OBJECT
public:
    frmCat_Auditoria();

    // Grid columns (0 is the narrow fixed column).
    enum Columna { ColFecha = 1, ColUsuario, ColProcedimiento, ColOpcion, ColAlmacen, ColValores };

    BarraHerramientas *Toolbar1;
    QDateEdit *dtpDesde;
    QDateEdit *dtpHasta;
    QLineEdit *txtUsuario;
    QComboBox *cboAlmacen;
    QComboBox *cboProcedimiento;
    QPushButton *cmdBuscar;
    Grilla *vsData;

    // The statement of the filters as they stand.
    QString sentencia() const;
    // Reads the rows of the filters into the grid (a range that ends before
    // it starts is refused with a message, and nothing is read).
    void Buscar();

protected:
    void alCargar() override;
    void alActivar() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_buscado = false;
};
