#pragma once

#include "controls/Pantalla.h"

#include <QStringList>

class BloqueAuditoria;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBCombo;

// The rack editor: a new rack (Nuevo) or the rack whose identifier is in Tag,
// of the warehouse in the hidden label IdAlmacen. Saving sends the rack,
// refreshes the rack list and closes; a refusal keeps the values. The
// number boxes keep what is typed; saving reads them strictly (NumeroDeCampo:
// measures up to 8 whole digits and 4 decimals, counts up to 8 digits, a
// comma read as the decimal mark) and refuses, naming the box, what they
// cannot take: nothing is dropped or cut.
class frmCat_AlmacenesInfraData : public Pantalla
{
    Q_OBJECT
public:
    frmCat_AlmacenesInfraData();

    QLabel *IdAlmacen; // hidden: the warehouse identifier
    TDBCombo *Tipo;
    QLineEdit *Descripcion;
    TDBCombo *IdBodega;
    QLineEdit *Alto;
    QLineEdit *Ancho;
    QLineEdit *Profundidad;
    QLineEdit *Niveles;
    QLineEdit *Columnas;
    QLineEdit *Particiones;
    BloqueAuditoria *Auditoria;
    QWidget *Picture1;
    QPushButton *btActualizar; // "Grabar"
    QPushButton *btRegresar;   // "Salir"

    // Loads the rack of Tag into the controls.
    void CargarRack();

protected:
    void alCargar() override;
    void alActivar() override;
    // "Salir" or the close box with a field changed since the editor was
    // filled (and not saved) asks first whether to discard the changes.
    bool alDescargar() override;

private:
    void btActualizar_Click();
    // A change whose counts leave generated locations of the rack outside
    // them removes those locations: the user is asked first (how many go).
    // True to go on.
    bool ConfirmarUbicacionesEliminadas(const QString &niveles, const QString &columnas, const QString &particiones);

private:
    // What the user may change, as text, read now.
    QStringList valores() const;
    QStringList m_alLlenar; // valores() when the editor was filled
    bool m_grabado = false;
};
