#pragma once

#include <QByteArray>
#include <QString>

// Stored passwords: PBKDF2-HMAC-SHA256 with a random salt. The stored text
// is "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>", so the
// iteration count can grow without invalidating older hashes.
namespace Clave {

// Iterations of new hashes (one verification takes a few tens of ms).
constexpr int IteracionesPorDefecto = 15000;

QByteArray pbkdf2(const QByteArray &clave, const QByteArray &sal, int iteraciones, int largo);
QString hash(const QString &clave, int iteraciones = IteracionesPorDefecto);
// True when clave matches the stored text; compares in constant time. A
// malformed stored text never matches.
bool verificar(const QString &clave, const QString &guardado);
// Runs the same work as a verification, for users that do not exist.
void verificarFicticio(const QString &clave);

} // namespace Clave
