#pragma once

#include "movements/PantallaPendientes.h"

#include <QPointer>

class frmMov_Pendientes;

// "Asignacion a Detalle": the pending lines of one task (Tag), each with a
// tick box "*", the only cell the user can change. "Asignar Tarea" opens the
// operators screen in kind "D", which hands the ticked lines to the operator
// picked there. Every activation reloads the lines and clears the ticks.
class frmMov_PendientesDet : public PantallaPendientes
{
    Q_OBJECT
public:
    frmMov_PendientesDet();

    // Grid columns (0 is the narrow fixed column). The operators screen reads
    // ColIdTabla and ColMarca through FormularioPadre.
    enum Columna {
        ColIdTabla = 1,
        ColMarca,
        ColSku,
        ColDescripcion,
        ColPresentacion,
        ColProveedor,
        ColLote,
        ColCantidad
    };

    // The pending-movement list that opened this screen; its current row is
    // the task.
    QPointer<frmMov_Pendientes> Pendientes;

    void CargarDetalle();
    void AsignarLineas();

protected:
    void asignar() override { AsignarLineas(); }
    void alActivar() override { CargarDetalle(); }
};
