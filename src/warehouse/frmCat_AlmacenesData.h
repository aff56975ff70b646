#pragma once

#include "controls/Pantalla.h"

#include <QStringList>

class BloqueAuditoria;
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
    BloqueAuditoria *Auditoria;
    QWidget *Picture1;
    QPushButton *btActualizar;  // "Grabar"
    QPushButton *btRegresar;    // "Salir"

    // The fixed warehouse types; "(G) - ALMACEN GENERAL" selected.
    void CargarTipos();
    // Shows the warehouse IdAlmacen as the database holds it.
    void CargarAlmacen();
    void Grabar();

protected:
    void alCargar() override;
    void alActivar() override;
    // "Salir" or the close box with a field changed since the editor was
    // filled (and not saved) asks first whether to discard the changes.
    bool alDescargar() override;

private:
    // What the user may change, as text, read now.
    QStringList valores() const;
    QStringList m_alLlenar; // valores() when the editor was filled
    bool m_grabado = false;
};
