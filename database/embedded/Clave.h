#pragma once

#include <QByteArray>
#include <QString>

// Stored passwords: PBKDF2-HMAC-SHA256 with a random salt. The stored text
// is "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>", so the
// iteration count can grow without invalidating older hashes.
namespace Clave {

// Iterations of new hashes: one verification costs about a quarter of a
// second on a present-day office computer.
constexpr int IteracionesPorDefecto = 64000;
// The fewest a setting may ask for.
constexpr int IteracionesMinimas = 1000;

// The work factor of new hashes: TARVIXWMS_PASSWORD_ITERATIONS /
// PasswordIterations (a whole number from IteracionesMinimas; tests lower
// it so that many logins stay quick), else IteracionesPorDefecto.
int iteraciones();

QByteArray pbkdf2(const QByteArray &clave, const QByteArray &sal, int iteraciones, int largo);
QString hash(const QString &clave, int iteraciones);
// With the work factor in force.
QString hash(const QString &clave);
// The work factor a stored text carries; 0 when it is malformed.
int iteracionesDe(const QString &guardado);
// True when clave matches the stored text; compares in constant time. A
// malformed stored text never matches.
bool verificar(const QString &clave, const QString &guardado);
// Runs the same work as a verification (with the work factor in force),
// for users that do not exist.
void verificarFicticio(const QString &clave);

} // namespace Clave
