#pragma once

#include "movements/PantallaPendientes.h"

// The pending movements of one kind (Tag "E" to put away, "S" to dispatch)
// in the warehouses the user administers. "Asignar Tarea" hands the whole
// task of the current row to an operator (operators screen, kind "E"); a
// double-click opens the task's lines (frmMov_PendientesDet). The list is
// reloaded every time the screen is activated.
class frmMov_Pendientes : public PantallaPendientes
{
    Q_OBJECT
public:
    frmMov_Pendientes();

    // Grid columns (0 is the narrow fixed column).
    enum Columna {
        ColIdTask = 1,
        ColAlmacen,
        ColBodega,
        ColTipo,
        ColSerie,
        ColNumero,
        ColFecha,
        ColNotas,
        ColIdAlmacen
    };

    void CargarPendientes();
    void AsignarPendiente();
    // Double-click on the grid: the lines of the current task.
    void vsData_DblClick();

protected:
    void asignar() override { AsignarPendiente(); }
    void alActivar() override { CargarPendientes(); }
};
