#pragma once

#include "warehouse/ListaDelAlmacen.h"

class QLabel;

// The operators of the warehouse in Tag. Two modes, chosen by the caller
// through the hidden label Parametro:
//   - maintenance (Parametro empty, opened by the warehouse list): operators
//     are added through the lookup dialog (kind 36) and removed by user code
//     and warehouse; a double-click does nothing;
//   - assignment (Parametro = the pending task, Parametro2 = "E" whole task
//     or "D" ticked lines, opened by the pending-movement screens): only
//     "Salida" is shown and a double-click, or Enter, on an operator asks
//     "¿Asignar la tarea N a <operario>?" (No by default) and on Si hands
//     the task over, saying so ("Tarea N asignada a <operario>").
// Closing gives control back to FormularioPadre.
class frmCat_AlmacenesOperarios : public ListaDelAlmacen
{
    Q_OBJECT
public:
    frmCat_AlmacenesOperarios();

    QLabel *Parametro;  // the pending task's identifier; empty in maintenance
    QLabel *Parametro2; // "E" / "D" in assignment mode

    bool modoAsignacion() const;

    void CargarOperarios();
    void EliminarOperario();
    // Double-click on the grid, or Enter on it.
    void vsData_DblClick();

    // Assignment mode, to the operator of the current row: the whole pending
    // task, or the lines ticked on FormularioPadre's grid (the lines screen's
    // columns ColIdTabla and ColMarca), listed in grid order as "15,16,20". Asked
    // first (No by default; No sends nothing and the screen stays open). A
    // refusal is shown and the screen stays open; success is said and closes it.
    void AsignarTarea();
    void AsignarDetalle();
    // The ticked lines of FormularioPadre's grid; empty when none is ticked.
    static QString SeleccionDe(QWidget *formulario);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void recargarLista() override { CargarOperarios(); }
    void eliminar() override { EliminarOperario(); }
    void alActivar() override;
    bool alDescargar() override;

private:
    // Assignment mode: hands the pending task (Parametro2 "E") or its ticked
    // lines (otherwise) to the operator of the current row.
    void Asignar();
    // The operator of the current row as the user reads it: "code - name".
    QString operarioActual() const;
    static bool confirmar(const QString &pregunta);
    static void avisar(const QString &texto);
};
