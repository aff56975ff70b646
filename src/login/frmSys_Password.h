#pragma once

#include "controls/Pantalla.h"

class QLineEdit;
class QPushButton;

// "Cambiar Clave": the logged-in user replaces the password. While the
// change is required (Sesion.CambiarClave) leaving without a successful
// change ends the program; otherwise control goes back to FormularioOrigen.
class frmSys_Password : public Pantalla
{
    Q_OBJECT
public:
    frmSys_Password();
    // The open password screen, if any.
    static frmSys_Password *siExiste();

    QLineEdit *cAnterior; // "CLAVE ACTUAL:"
    QLineEdit *cActual;   // "NUEVA CLAVE:"
    QLineEdit *cActual2;  // "VERIFICAR CLAVE:"
    QPushButton *btActualizar; // "Grabar"
    QPushButton *btRegresar;   // "Salir"

protected:
    bool alDescargar() override;

private:
    void btActualizar_Click();
};
