#include "data/Bitacora.h"

#include "data/Ajustes.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QTextStream>

#include <algorithm>

namespace Bitacora {

namespace {
QMap<int, Observador> &observadores()
{
    static QMap<int, Observador> m;
    return m;
}
int siguienteId = 1;
// Statements may be sent from a worker thread (long operations): the
// observers and the log file are reached under these.
QMutex &cerrojoObservadores()
{
    static QMutex m;
    return m;
}
QMutex &cerrojoArchivo()
{
    static QMutex m;
    return m;
}
} // namespace

int agregarObservador(Observador o)
{
    const QMutexLocker bloqueo(&cerrojoObservadores());
    const int id = siguienteId++;
    observadores().insert(id, std::move(o));
    return id;
}

void quitarObservador(int id)
{
    const QMutexLocker bloqueo(&cerrojoObservadores());
    observadores().remove(id);
}

namespace {

bool esNombreClave(QStringView nombre)
{
    for (const char *n : {"contrasena", "clave", "nueva"})
        if (nombre.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool esParteDeNombre(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#')
           || c == QLatin1Char('$');
}

// Walks the statement's tokens once: text literals are skipped whole, and
// the value after "@Contrasena =", "@CLAVE =" or "@NUEVA =" (a literal or a
// bare word) is replaced. The values found go to secretos, as written
// between the quotes and as they read (quotes undoubled).
QString enmascararTokens(const QString &sentencia, QStringList *secretos)
{
    QString r;
    r.reserve(sentencia.size());
    const qsizetype n = sentencia.size();
    qsizetype i = 0;
    // The end of the literal that starts at 'desde' (on its quote).
    const auto finLiteral = [&](qsizetype desde) {
        qsizetype j = desde + 1;
        while (j < n) {
            if (sentencia.at(j) == QLatin1Char('\'')) {
                if (j + 1 < n && sentencia.at(j + 1) == QLatin1Char('\'')) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n; // unterminated: to the end
    };
    while (i < n) {
        const QChar c = sentencia.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype fin = finLiteral(i);
            r += QStringView(sentencia).mid(i, fin - i);
            i = fin;
            continue;
        }
        if (c != QLatin1Char('@') || (i > 0 && esParteDeNombre(sentencia.at(i - 1)))) {
            r += c;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && esParteDeNombre(sentencia.at(j)))
            ++j;
        const QStringView nombre = QStringView(sentencia).mid(i + 1, j - i - 1);
        r += QStringView(sentencia).mid(i, j - i);
        i = j;
        if (!esNombreClave(nombre))
            continue;
        // Blanks, "=", blanks, then the value.
        qsizetype k = i;
        while (k < n && sentencia.at(k).isSpace())
            ++k;
        if (k >= n || sentencia.at(k) != QLatin1Char('='))
            continue;
        ++k;
        while (k < n && sentencia.at(k).isSpace())
            ++k;
        r += QStringView(sentencia).mid(i, k - i);
        i = k;
        qsizetype inicioValor = k;
        if (k < n && (sentencia.at(k) == QLatin1Char('N') || sentencia.at(k) == QLatin1Char('n')) && k + 1 < n
            && sentencia.at(k + 1) == QLatin1Char('\''))
            ++inicioValor;
        qsizetype fin;
        QString valor;
        if (inicioValor < n && sentencia.at(inicioValor) == QLatin1Char('\'')) {
            fin = finLiteral(inicioValor);
            const qsizetype finTexto = fin > inicioValor + 1 && sentencia.at(fin - 1) == QLatin1Char('\'') ? fin - 1 : fin;
            valor = sentencia.mid(inicioValor + 1, finTexto - inicioValor - 1);
        } else {
            fin = k;
            while (fin < n && sentencia.at(fin) != QLatin1Char(',') && !sentencia.at(fin).isSpace())
                ++fin;
            valor = sentencia.mid(k, fin - k);
        }
        if (secretos && !valor.isEmpty()) {
            secretos->append(valor);
            if (valor.contains(QStringLiteral("''")))
                secretos->append(QString(valor).replace(QStringLiteral("''"), QStringLiteral("'")));
        }
        r += QStringLiteral("'***'");
        i = fin;
    }
    return r;
}

} // namespace

QString enmascarar(const QString &sentencia)
{
    return enmascararTokens(sentencia, nullptr);
}

QString enmascararError(const QString &descripcion, const QString &sentencia)
{
    QStringList secretos;
    enmascararTokens(sentencia, &secretos);
    // The longest first, so that a value holding another is masked whole.
    std::sort(secretos.begin(), secretos.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Only where the value stands alone (a quoted or bare echo), not where
    // a short one happens to be part of a word of the server's text.
    const auto esPalabra = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    QString r = descripcion;
    for (const QString &s : std::as_const(secretos)) {
        for (qsizetype i = r.indexOf(s); i >= 0; i = r.indexOf(s, i)) {
            const qsizetype fin = i + s.size();
            const bool suelta = (i == 0 || !esPalabra(r.at(i - 1)) || !esPalabra(s.front()))
                                && (fin >= r.size() || !esPalabra(r.at(fin)) || !esPalabra(s.back()));
            if (suelta) {
                r.replace(i, s.size(), QStringLiteral("***"));
                i += 3;
            } else {
                ++i;
            }
        }
    }
    return r;
}

QString escaparLinea(QStringView texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\': r += QLatin1String("\\\\"); continue;
        case u'\n': r += QLatin1String("\\n"); continue;
        case u'\r': r += QLatin1String("\\r"); continue;
        case u'\t': r += QLatin1String("\\t"); continue;
        default: break;
        }
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            r += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else if (u == 0x2028 || u == 0x2029)
            r += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            r += c;
    }
    return r;
}

void registrar(const RegistroSentencia &r)
{
    QMap<int, Observador> copia; // an observer may remove itself
    {
        const QMutexLocker bloqueo(&cerrojoObservadores());
        copia = observadores();
    }
    for (const auto &o : copia)
        o(r);

    const QString ruta = Ajustes::bitacoraSql();
    if (ruta.isEmpty())
        return;
    const QMutexLocker bloqueo(&cerrojoArchivo());
    QFile f(ruta);
    // The log tells which users worked and when: a new log is readable by
    // its owner only (on Windows the folder's own rights decide). Lines end
    // in LF on every system, so one statement is one line wherever the log
    // is read.
    if (!f.open(QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    QTextStream out(&f);
    out << QDateTime::currentDateTime().toString(Qt::ISODateWithMs) << '\t'
        << QString::number(r.microsegundos / 1000.0, 'f', 3) << " ms\t"
        << (r.ok ? QStringLiteral("OK")
                 : QStringLiteral("ERROR %1: %2")
                       .arg(r.numeroError)
                       .arg(escaparLinea(enmascararError(r.descripcionError, r.sentencia))))
        << '\t' << escaparLinea(enmascarar(r.sentencia)) << '\n';
}

} // namespace Bitacora
