#pragma once

#include "controls/Pantalla.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBCombo;

// "Almacenes": creates a warehouse (Nuevo) or changes the one whose
// identifier the list put in the hidden label IdAlmacen. A successful save
// refills the list and closes the editor.
class frmCat_AlmacenesData : public Pantalla
{
    Q_OBJECT
public:
    frmCat_AlmacenesData();

    QLabel *IdAlmacen;          // hidden; empty for a new warehouse
    QLabel *Label1;             // "Codigo"
    QLineEdit *CodigoAlmacen;
    QLabel *Label2;             // "Nombre:"
    QLineEdit *Almacen;
    QLabel *Label3;             // "Tipo:"
    TDBCombo *Tipo;
    QLabel *Label6;             // "Activo:"
    QCheckBox *Estado;
    QLabel *Label23;            // "Informacion de Auditoria"
    QLabel *Label24;            // "Generado Por:"
    QLabel *IdUsuarioCrea;
    QLabel *FechaCrea;
    QLabel *Label25;            // "Ultima Modificación:"
    QLabel *IdUsuarioModifica;
    QLabel *FechaModifica;
    QWidget *Picture1;
    QPushButton *btActualizar;  // "Grabar"
    QPushButton *btRegresar;    // "Salir"

    // The fixed warehouse types; "(G) - ALMACEN GENERAL" selected.
    void CargarTipos();
    // Shows the warehouse IdAlmacen as the database holds it.
    void CargarAlmacen();
    void Grabar();

    // An audit date as the editor shows it: 05-Sep-2019 03:04:05 PM.
    static QString FechaAuditoria(const QVariant &valor);

protected:
    void alCargar() override;
    void alActivar() override;
};
