#pragma once

#include <QString>

#include <functional>

// What happened to one statement.
struct RegistroSentencia
{
    QString sentencia;   // the text exactly as sent
    qint64 microsegundos = 0;
    bool ok = true;
    long numeroError = 0;
    QString descripcionError;
};

// The statement log: every statement the data layer sends passes through
// here. Observers (tests, the statement runner) see the exact text; the
// opt-in log file gets the text with password parameters masked.
namespace Bitacora {

using Observador = std::function<void(const RegistroSentencia &)>;

// Adds an observer; returns a handle for quitarObservador.
int agregarObservador(Observador o);
void quitarObservador(int id);

// Called by the data layer after each statement.
void registrar(const RegistroSentencia &r);

// The text with the password values replaced by '***': those of
// @Contrasena, @CLAVE and @NUEVA (any letter case, blanks and comments
// around the "="), those given by position to orvGetUsuarios and
// orvSetUsuarios (after EXEC or EXECUTE, the name qualified or bracketed
// or not), and those of a call commented out. Found by walking the
// statement's tokens (text literals whole, whatever their length).
QString enmascarar(const QString &sentencia);

// An error's description with every password value of its statement
// replaced by ***, as a server may quote it back: where the value stands
// alone, not inside a word of the server's text, in any letter case, and
// a quoted text of three or more characters that begins one (an echo cut
// short). The data layer passes its errors on masked this way, so message
// boxes and tarvixwms-sql's errors show no password either.
QString enmascararError(const QString &descripcion, const QString &sentencia);

// The text on one line of the log: line breaks, tabs and the other control
// characters (and the Unicode line and paragraph separators) written as
// escapes (\n, \r, \t, \x1b, \u2028), a backslash doubled, so that no
// value can start a line or a field of its own.
QString escaparLinea(QStringView texto);

} // namespace Bitacora
