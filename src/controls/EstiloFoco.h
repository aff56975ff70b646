#pragma once

// Every control that has the keyboard shows it, on every screen's
// background (the editors' green, the lookup's orange): the style the
// program runs under draws its own focus marks, and this draws, around a
// button, a drop-down, a check box or an option with the keyboard, a frame
// of two pixels in a colour that stands out from that control's background.
// Installed once for the whole application, by the first screen.
namespace EstiloFoco {
void instalar();
} // namespace EstiloFoco
