#pragma once

class QWidget;

// Where a window opens: where the user last left a window of its name in
// this session when that place is still on a screen, else centred on the
// screen that shows the window that opened it (the screen under the mouse
// when there is none), never larger than that screen's free area. A window
// that opens maximised is left as it is.
namespace Colocacion {
void colocar(QWidget *ventana, const QWidget *llamador);
// Remembers where the window is now (its name keys it), for its next
// opening; called when it closes.
void recordar(const QWidget *ventana);
// Forgets every remembered place (tests).
void olvidar();
} // namespace Colocacion
