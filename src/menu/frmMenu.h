#pragma once

#include "controls/BarraEstado.h"
#include "controls/Pantalla.h"

// The main window after the login.
class frmMenu : public Pantalla
{
    Q_OBJECT
public:
    // The one menu window; the first touch creates and loads it.
    static frmMenu *instancia();
    static frmMenu *siExiste();

    // Panels: 1 user, 2 profile, 3 version, 4 date, 5 time.
    BarraEstado *SBMain;

private:
    frmMenu();
};
