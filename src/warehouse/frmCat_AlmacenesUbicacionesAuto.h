#pragma once

#include "controls/Pantalla.h"

class QLabel;
class QPushButton;
class TDBCombo;

// The location generator ("Infraestructura:"): creates every location of
// the rack in Tag (levels x sections x partitions) in one server call, all
// of the chosen location type. The rack list sets the rack's description
// and counts in the labels before showing it.
class frmCat_AlmacenesUbicacionesAuto : public Pantalla
{
    Q_OBJECT
public:
    frmCat_AlmacenesUbicacionesAuto();

    QLabel *lTitulo;
    QLabel *Descripcion;
    QLabel *Niveles;
    QLabel *Columnas;
    QLabel *Particiones;
    QLabel *Ubicaciones;
    TDBCombo *Tipo;
    QWidget *Picture1;
    QPushButton *btActualizar; // "Grabar"
    QPushButton *btRegresar;   // "Salir"

protected:
    void alCargar() override;
    void alActivar() override;
    bool alDescargar() override;

private:
    void btActualizar_Click();
};
