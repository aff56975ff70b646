#pragma once

#include "controls/Pantalla.h"

class BarraHerramientas;
class Grilla;

// The connection catalogue ("Empresas"): the profiles of the profile file
// in a grid, added, changed, deleted and reordered there, and written back
// to the file when the screen closes after a change.
class frmCat_Conexiones : public Pantalla
{
    Q_OBJECT
public:
    frmCat_Conexiones();
    static frmCat_Conexiones *siExiste();

    // Grid columns (0 is the narrow fixed column).
    enum Columna { ColNumero = 1, ColEmpresa, ColServidor, ColWS1, ColWS2, ColWebService };

    Grilla *vsData;
    BarraHerramientas *Toolbar1;

    // Tag: "N" while nothing has changed since the screen opened, "S" after.

    void LeerConexiones();
    // Rewrites the file from the grid and refreshes the login list; false
    // (after telling the user) when the file could not be written.
    bool GuardarConexiones();

    void NuevaConexion();
    void ModificarConexion();
    void EliminarConexion();
    void SubirConexion();
    void BajarConexion();

protected:
    void alCargar() override;
    bool alDescargar() override;

private:
    void renumerar(int fila);
};
