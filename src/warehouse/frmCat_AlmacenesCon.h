#pragma once

#include "controls/Pantalla.h"

class BarraHerramientas;
class Grilla;
class QLineEdit;

// "Almacenes": the warehouses found by a search text, and the screens of
// the warehouse of the current row (editor, storage areas, racks,
// locations, operators, administrators). Closing it shows the menu again.
class frmCat_AlmacenesCon : public Pantalla
{
    Q_OBJECT
public:
    frmCat_AlmacenesCon();

    // Grid columns (0 is the narrow fixed column).
    enum Columna { ColIdAlmacen = 1, ColCodigo, ColNombre, ColTipo, ColEstado };

    QLineEdit *tConsulta;
    Grilla *vsData;
    BarraHerramientas *Toolbar1;

    // Refills the grid with the warehouses matching the search text.
    void getAlmacenes();

    void NuevoAlmacen();       // "N"
    void ModificarAlmacen();   // "M"
    void AbrirBodegas();       // "B"
    void AbrirInfraestructura(); // "I"
    void AbrirUbicaciones();   // "U"
    void AbrirOperarios();     // "O"
    void AbrirAdministradores(); // "A"

    // Captions handed to the screens of the current warehouse.
    QString TituloBodegas() const;
    QString TituloInfraestructura() const;
    QString TituloUbicaciones() const;
    QString TituloOperarios() const;
    QString TituloAdministradores() const;

private:
    // The warehouse of the current row: false when no row is selected.
    bool haySeleccion() const;
    QString idAlmacen() const;
    QString codigoNombre() const; // "[code] [name]"
    // The server's check before the rack and location screens: false (after
    // showing its refusal) when the warehouse may not be opened there.
    bool PrevalidarAlmacen();
    // Opens a screen of the current warehouse: Tag = identifier and caption.
    void abrirDelAlmacen(Pantalla *pantalla, const QString &titulo);
};
