#pragma once

#include "controls/Pantalla.h"

class BarraHerramientas;
class Grilla;

// The racks of one warehouse ("Infraestructura - [code] [name]"): Tag holds
// the warehouse identifier. Opens the rack editor and the location
// generator for the rack of the current row; the grid is filled again on
// every activation.
class frmCat_AlmacenesInfraCon : public Pantalla
{
    Q_OBJECT
public:
    frmCat_AlmacenesInfraCon();

    // Grid columns (0 is the narrow fixed column).
    enum Columna { ColIdRack = 1, ColTipo, ColDescripcion, ColAlto, ColAncho, ColProfundidad, ColNiveles,
                   ColColumnas, ColParticiones };

    Grilla *vsData;
    BarraHerramientas *Toolbar1;

    // Refills the grid with the warehouse's racks.
    void getAlmacenInfra();

    void NuevoRack();
    void ModificarRack();
    void GenerarUbicaciones();
    // Takes back the last generation of the current row's rack, after a
    // question naming how many locations go (refused, naming how many are
    // in use, when any holds stock).
    void DeshacerGeneracion();
    // The map of the rack of the current row (context menu, F7).
    void AbrirMapa();

protected:
    void alActivar() override;
    bool eventFilter(QObject *objeto, QEvent *event) override;
};
