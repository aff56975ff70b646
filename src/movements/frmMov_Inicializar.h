#pragma once

#include "controls/Pantalla.h"

class BarraHerramientas;
class Grilla;
class QLabel;

// "Inicializar Almacenes": the storage areas that still wait for their
// initialisation, and the step itself for one of them (its whole stock moves
// to the location "Pendiente de Ubicar"). The list is loaded when the screen
// opens and after every use of "Inicializar", not on activation.
class frmMov_Inicializar : public Pantalla
{
    Q_OBJECT
public:
    frmMov_Inicializar();

    // Grid columns (0 is the narrow fixed column).
    enum Columna { ColIdAlmacen = 1, ColIdBodega, ColCodigo, ColAlmacen, ColBodega };

    BarraHerramientas *Toolbar1;
    Grilla *vsData;
    QLabel *Label1;

    void CargarBodegasPorInicializar();
    void InicializarBodega();

    // The question asked before the step.
    static QString textoPregunta();
    // What is said after a successful step: the area (code and name) and
    // the warehouse (code and name) whose "Pendiente de Ubicar" holds its stock.
    static QString textoHecho(const QString &idBodega, const QString &bodega, const QString &codigo,
                              const QString &almacen);

protected:
    void alCargar() override;
};
