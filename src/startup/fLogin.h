#pragma once

#include "controls/Pantalla.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TDBCombo;

// The login screen: user code, password and connection profile ("Empresa").
class fLogin : public Pantalla
{
    Q_OBJECT
public:
    // The one login screen; created (not yet loaded) on first use.
    static fLogin *instancia();
    static fLogin *siExiste();

    QLineEdit *tUsuario;
    QLineEdit *tClave;
    // Six columns: name, server, database, WS1, WS2, web-service flag; only
    // the name is shown.
    TDBCombo *IdConexion;
    QPushButton *cLogIn;
    QPushButton *cEmpresas;
    QPushButton *cSalir;
    QLabel *Modulo;

    // Refills the profile list from the profile file and selects its first row.
    void CargarConexiones();

protected:
    void alCargar() override;
    void alActivar() override;
    // Closing the window without having logged in is the same as "Salir".
    bool alDescargar() override;

private:
    fLogin();
    friend fLogin *Unica<fLogin>();
    void Ingresar();
    void IniciarSesion();
    void IniciarSesionWeb();
    void AdministrarEmpresas();
    // The command-line profile position, checked against the list; -1 (after
    // telling the user) when it names no row.
    int posicionLineaComandos();

    bool m_ingresado = false;
};
