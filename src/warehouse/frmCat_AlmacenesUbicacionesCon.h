#pragma once

#include "controls/Pantalla.h"

#include <QStringView>

class BarraHerramientas;
class Grilla;

// Every location of one warehouse ("Ubicaciones - [code] [name]"): Tag holds
// the warehouse identifier; read only, filled again on every activation.
class frmCat_AlmacenesUbicacionesCon : public Pantalla
{
    Q_OBJECT
public:
    frmCat_AlmacenesUbicacionesCon();

    // Grid columns (0 is the narrow fixed column); "Código", after the
    // columns the server's answer fills, is drawn from level, section and
    // partition.
    enum Columna { ColNumero = 1, ColRack, ColNivel, ColTramo, ColParticion, ColTipo, ColEstado, ColCodigo };
    // A location's state as the list shows it: "Disponible", "Bloqueada".
    static QString textoEstado(QStringView estado);

    Grilla *vsData;
    BarraHerramientas *Toolbar1;

    void CargarUbicaciones();
    // The map of the rack of the current row (context menu).
    void AbrirMapa();

protected:
    void alActivar() override;
};
