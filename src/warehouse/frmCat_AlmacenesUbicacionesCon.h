#pragma once

#include "controls/Pantalla.h"

class BarraHerramientas;
class Grilla;

// Every location of one warehouse ("Ubicaciones - [code] [name]"): Tag holds
// the warehouse identifier; read only, filled again on every activation.
class frmCat_AlmacenesUbicacionesCon : public Pantalla
{
    Q_OBJECT
public:
    frmCat_AlmacenesUbicacionesCon();

    Grilla *vsData;
    BarraHerramientas *Toolbar1;

    void CargarUbicaciones();
    // The map of the rack of the current row (context menu).
    void AbrirMapa();

protected:
    void alActivar() override;
};
