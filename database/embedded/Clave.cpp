/*
 * Hashes and checks passwords with PBKDF2-HMAC-SHA256 and a random 16-byte salt, storing the
 * iteration count, salt and key as text. iteraciones gives the work factor for new hashes from the
 * settings. verificar takes a stored text apart, derives the key again with that text's own count
 * and salt, and compares in constant time. When the stored text cannot be read, a check still does
 * the same derivation work on a fixed salt.
 */
#include "database/embedded/Clave.h"

#include "data/Ajustes.h"

#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace Clave {

int iteraciones()
{
    bool ok = false;
    const int n = Ajustes::valor("TARVIXWMS_PASSWORD_ITERATIONS", QStringLiteral("PasswordIterations"), QString())
                      .trimmed()
                      .toInt(&ok);
    // Accepts only 1000 to 10,000,000. An empty, non-numeric or out-of-range setting gives 64000.
    return ok && n >= IteracionesMinimas && n <= 10'000'000 ? n : IteracionesPorDefecto;
}

namespace {

// A stored hash "pbkdf2-sha256$iterations$salt$hash" taken apart; false
// when it is not one.
struct Guardado
{
    int iteraciones = 0;
    QByteArray sal;
    QByteArray esperado;
};

bool leerGuardado(const QString &guardado, Guardado &g)
{
    const QStringList partes = guardado.split(QLatin1Char('$'));
    if (partes.size() != 4 || partes.at(0) != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    g.iteraciones = partes.at(1).toInt(&ok);
    g.sal = QByteArray::fromBase64(partes.at(2).toLatin1());
    g.esperado = QByteArray::fromBase64(partes.at(3).toLatin1());
    // The key must be exactly 32 bytes and the salt not empty. A count outside 1 to 10,000,000
    // makes the text unreadable.
    return ok && g.iteraciones >= 1 && g.iteraciones <= 10'000'000 && g.esperado.size() == 32 && !g.sal.isEmpty();
}

} // namespace

int iteracionesDe(const QString &guardado)
{
    Guardado g;
    return leerGuardado(guardado, g) ? g.iteraciones : 0;
}

QString hash(const QString &clave)
{
    return hash(clave, iteraciones());
}

QByteArray pbkdf2(const QByteArray &clave, const QByteArray &sal, int iteraciones, int largo)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, clave);
    QByteArray salida;
    for (quint32 bloque = 1; salida.size() < largo; ++bloque) {
        QByteArray u = sal;
        // The block number is appended big-endian to the salt, so the first block adds the bytes
        // 0, 0, 0, 1.
        u.append(char(bloque >> 24)).append(char(bloque >> 16)).append(char(bloque >> 8)).append(char(bloque));
        mac.reset();
        mac.addData(u);
        u = mac.result();
        QByteArray t = u;
        // Each pass runs HMAC on the previous output and XORs it into t. With 1 iteration, t is
        // just the first HMAC.
        for (int i = 1; i < iteraciones; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        salida.append(t);
    }
    // A 32-byte request needs one SHA-256 block, and longer lengths are cut to size.
    return salida.left(largo);
}

QString hash(const QString &clave, int iteraciones)
{
    // 16 bytes are filled as four 32-bit words from the system generator.
    QByteArray sal(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(sal.data()), sal.size() / 4);
    const QByteArray clave8 = clave.toUtf8();
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iteraciones)
        .arg(QString::fromLatin1(sal.toBase64()),
             QString::fromLatin1(pbkdf2(clave8, sal, iteraciones, 32).toBase64()));
}

namespace {

bool igualesTiempoConstante(const QByteArray &a, const QByteArray &b)
{
    // A length difference alone marks a mismatch. The loop still runs over the shorter length, so
    // the time depends on the lengths and not on where the bytes differ.
    unsigned char dif = a.size() == b.size() ? 0 : 1;
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        dif |= static_cast<unsigned char>(a[i] ^ b[i]);
    return dif == 0;
}

} // namespace

bool verificar(const QString &clave, const QString &guardado)
{
    Guardado g;
    if (!leerGuardado(guardado, g)) {
        // Spends the same derivation work before refusing.
        verificarFicticio(clave);
        return false;
    }
    return igualesTiempoConstante(pbkdf2(clave.toUtf8(), g.sal, g.iteraciones, 32), g.esperado);
}

// Uses the current work factor, not the count of any stored hash, and the result is dropped.
void verificarFicticio(const QString &clave)
{
    static const QByteArray sal = QByteArrayLiteral("tarvix-ficticio!");
    const QByteArray r = pbkdf2(clave.toUtf8(), sal, iteraciones(), 32);
    Q_UNUSED(r);
}

} // namespace Clave
