#pragma once

#include <QString>

class QWidget;
class Resultado;

// Status statements: the answer's first row carries a column "Error",
// empty on success and otherwise the text to show the user.

// The "Error" text of a status answer. An answer without rows is not a
// success: it raises ErrorBd (SinRespuesta).
QString TextoEstado(const Resultado &r);

// Sends a statement whose answer must carry a status row (one connection,
// opened and closed around it; no row raises ErrorBd as TextoEstado does),
// shows a non-empty "Error" with MensajeError, and answers whether the
// statement succeeded.
bool EjecutarConEstado(const QString &sentencia);

// Sends a statement whose answer may carry a status row or none at all (an
// association that answers nothing has nothing to say), shows a non-empty
// "Error" with MensajeError, and answers whether there was none.
bool EjecutarEstadoOpcional(const QString &sentencia);

// A status statement whose work may be long (millions of rows): it runs
// off the window's thread on a connection of its own, with the long-work
// window saying `aviso` past a second (no "Cancelar": such work is not
// stopped halfway); returns the "Error" text.
QString EstadoAparte(QWidget *ventana, const QString &aviso, const QString &sentencia);
// The same, answering the whole status answer (its "Error" column and any
// other the statement answers beside it, such as a count of what it did);
// an answer without rows raises ErrorBd as TextoEstado does.
Resultado RespuestaAparte(QWidget *ventana, const QString &aviso, const QString &sentencia);
