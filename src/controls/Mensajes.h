#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

// Every message box of the program goes through here, so that tests can
// answer and record them and nothing blocks on a modal box.
namespace Mensajes {

enum class Icono { Ninguno, Informacion, Pregunta, Exclamacion, Critico };
enum class Botones { Aceptar, AceptarCancelar, SiNo };
enum class Respuesta { Aceptar, Cancelar, Si, No };

struct Caja
{
    QString texto;
    QString titulo;                 // empty = the program's title
    Icono icono = Icono::Ninguno;
    Botones botones = Botones::Aceptar;
    Respuesta porDefecto = Respuesta::Aceptar;
};

// The program's title, caption of every box without one of its own.
QString tituloPrograma();

// Shows the box modally (or hands it to the installed responder) and
// returns the button pressed.
Respuesta mostrar(const Caja &caja);

// The box mostrar shows for caja, not shown yet: caption, text, icon, the
// buttons (in Spanish) and the default one.
std::unique_ptr<QMessageBox> crearCaja(const Caja &caja, QWidget *padre = nullptr);

// Tests install a responder: it receives every box instead of the screen.
using Responder = std::function<Respuesta(const Caja &)>;
void establecerResponder(Responder r);

} // namespace Mensajes

// The standard box for refusals and errors: information icon, OK, caption "Error".
void MensajeError(const QString &texto);
// Something the program could not do (a file not written, a program not
// started): the critical icon under the caption "Error", so the icon says
// what the caption says.
void MensajeFallo(const QString &texto);
// Nothing went wrong, there is just nothing to do ("no hay ... que ..."):
// the information icon under the caption "Información".
void MensajeAviso(const QString &texto);

// An editor left with changes not saved ("Salir" or the window's close
// box): "¿Desea descartar los cambios?", Yes / No with No as the default.
// True when the user chose to discard them.
bool DescartarCambios();
