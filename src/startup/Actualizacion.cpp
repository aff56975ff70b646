#include "startup/Actualizacion.h"

// Placeholder: the version check lands with the menu work.
void VerificarActualizacion() {}
void VerificarVersion(const QString &, const QString &) {}
