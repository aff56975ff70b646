#pragma once

#include <QString>

class Resultado;

// Status statements: the answer's first row carries a column "Error",
// empty on success and otherwise the text to show the user.

// The "Error" text of a status answer. An answer without rows is not a
// success: it raises ErrorBd (SinRespuesta).
QString TextoEstado(const Resultado &r);

// Sends a status statement (one connection, opened and closed around it),
// shows a non-empty "Error" with MensajeError, and answers whether the
// statement succeeded.
bool EjecutarEstado(const QString &sentencia);

// Sends a statement whose answer may carry a status row or none at all (an
// association that answers nothing has nothing to say), shows a non-empty
// "Error" with MensajeError, and answers whether there was none.
bool EjecutarAviso(const QString &sentencia);
