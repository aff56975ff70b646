#pragma once

#include "controls/Pantalla.h"
#include "warehouse/TextosAuditoria.h"

#include <QHash>
#include <QSet>

class BarraHerramientas;
class Grilla;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "Auditoría": who changed what in the warehouse module. The audit rows of
// a date range (today when the screen opens), narrowed by user, warehouse
// and kind of change; Enter in any filter or "Buscar" reads them again,
// newest first, with no cap on their number (a long read runs off the
// window's thread with "Cancelar"). Each row reads as the action it records
// and its values by name ("Almacén: AL001 - CENTRAL; Rack: Rack Uno"); the
// racks and location types named are read once after a search; a search
// that finds nothing says so.
class frmCat_Auditoria : public Pantalla
{
    Q_OBJECT
public:
    frmCat_Auditoria();

    // Grid columns (0 is the narrow fixed column).
    // "Acción" is drawn from the procedure and the (hidden) option.
    enum Columna { ColFecha = 1, ColUsuario, ColProcedimiento, ColOpcion, ColAlmacen, ColValores };

    BarraHerramientas *Toolbar1;
    QDateEdit *dtpDesde;
    QDateEdit *dtpHasta;
    QLineEdit *txtUsuario;
    QComboBox *cboAlmacen;
    QComboBox *cboProcedimiento;
    QPushButton *cmdBuscar;
    Grilla *vsData;
    QLabel *lblSinResultados;

    // The statement of the filters as they stand.
    QString sentencia() const;
    // Reads the rows of the filters into the grid (a range that ends before
    // it starts is refused with a message, and nothing is read).
    void Buscar();

protected:
    void alCargar() override;
    void alActivar() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString nombreAlmacen(const QString &codigo) const;
    QString nombreDe(const TextosAuditoria::Valor &v, bool generacion) const;
    static bool esGeneracion(QStringView procedimiento, QStringView opcion);
    void leerNombres();

    bool m_buscado = false;
    QHash<QString, QString> m_almacenes;      // id -> "code - name"
    QHash<QString, QString> m_codigos;        // code (capitals) -> id
    QHash<QString, QString> m_racks;          // id -> description
    QSet<QString> m_racksLeidos;              // warehouses whose racks were read
    QHash<QString, QString> m_tiposUbicacion; // type -> description
    bool m_tiposLeidos = false;
};
