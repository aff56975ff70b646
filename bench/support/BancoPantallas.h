#pragma once

// The set-up of the benches that open screens: no display, and message
// boxes that mark the run as failed.

#include "Banco.h"

#include "controls/Mensajes.h"

#include <cstdio>

namespace Banco {

// Screens drawn without a display, unless the caller chose a platform.
inline void sinPantalla()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A message box during the run is printed and sets fallo (a bench that
// shows one did not do the work it measures).
inline void cajasComoFallo(bool &fallo)
{
    Mensajes::establecerResponder([&fallo](const Mensajes::Caja &c) {
        std::fprintf(stderr, "box: %s\n", qPrintable(c.texto));
        fallo = true;
        return Mensajes::Respuesta::Aceptar;
    });
}

} // namespace Banco
