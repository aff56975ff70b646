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

// The procedures that take a password by position too ("Exec
// orvGetUsuarios '03', 'ana', 'clave'"): the 1-based places of their
// password parameters, as declared on the server.
QList<int> posicionesDeClave(QStringView procedimiento)
{
    if (procedimiento.compare(QLatin1String("orvGetUsuarios"), Qt::CaseInsensitive) == 0)
        return {3};
    if (procedimiento.compare(QLatin1String("orvSetUsuarios"), Qt::CaseInsensitive) == 0)
        return {2, 3};
    return {};
}

// A password value found in a statement: where it stands (its quotes and
// N prefix included) and what it reads.
struct ValorClave
{
    qsizetype inicio;
    qsizetype fin;
    QString texto;
};

// Walks a statement as the server reads it: text literals whole, comments
// ("--" to the end of the line, "/* */" nested) skipped between the parts
// of a call but searched too (a call commented out still carries its
// password). Finds the values given to @Contrasena, @CLAVE or @NUEVA by
// name, and those given by position to the procedures that take them.
class BuscadorClaves
{
public:
    explicit BuscadorClaves(QStringView t)
        : m_t(t)
        , m_n(t.size())
    {
    }

    QList<ValorClave> buscar()
    {
        recorrer(0, m_n);
        std::sort(m_valores.begin(), m_valores.end(),
                  [](const ValorClave &a, const ValorClave &b) { return a.inicio < b.inicio; });
        return m_valores;
    }

private:
    QChar en(qsizetype i) const { return i < m_fin ? m_t.at(i) : QChar(); }
    bool empiezaCon(qsizetype i, const char *dos) const
    {
        return i + 1 < m_fin && m_t.at(i) == QLatin1Char(dos[0]) && m_t.at(i + 1) == QLatin1Char(dos[1]);
    }

    qsizetype finLiteral(qsizetype desde) const
    {
        qsizetype j = desde + 1;
        while (j < m_fin) {
            if (m_t.at(j) == QLatin1Char('\'')) {
                if (j + 1 < m_fin && m_t.at(j + 1) == QLatin1Char('\'')) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return m_fin; // unterminated: to the end
    }

    // A comment starting at i: its end, after searching its inside.
    qsizetype comentario(qsizetype i)
    {
        qsizetype fin;
        qsizetype dentroDesde = i + 2, dentroHasta;
        if (empiezaCon(i, "--")) {
            fin = i + 2;
            while (fin < m_fin && m_t.at(fin) != QLatin1Char('\n') && m_t.at(fin) != QLatin1Char('\r'))
                ++fin;
            dentroHasta = fin;
        } else {
            int nivel = 1;
            fin = i + 2;
            while (fin < m_fin && nivel > 0) {
                if (empiezaCon(fin, "/*")) {
                    ++nivel;
                    fin += 2;
                } else if (empiezaCon(fin, "*/")) {
                    --nivel;
                    fin += 2;
                } else {
                    ++fin;
                }
            }
            dentroHasta = nivel == 0 ? fin - 2 : fin;
        }
        const qsizetype antes = m_fin;
        recorrer(dentroDesde, dentroHasta);
        m_fin = antes;
        return fin;
    }

    bool esComentario(qsizetype i) const { return empiezaCon(i, "--") || empiezaCon(i, "/*"); }

    // Blanks and comments.
    qsizetype saltar(qsizetype i)
    {
        while (i < m_fin) {
            if (m_t.at(i).isSpace())
                ++i;
            else if (esComentario(i))
                i = comentario(i);
            else
                break;
        }
        return i;
    }

    // A value at i (a literal, N-prefixed or not, or a bare word): its end.
    qsizetype valor(qsizetype i, bool esClave)
    {
        qsizetype inicioLiteral = i;
        if ((en(i) == QLatin1Char('N') || en(i) == QLatin1Char('n')) && en(i + 1) == QLatin1Char('\''))
            ++inicioLiteral;
        qsizetype fin;
        QString texto;
        if (en(inicioLiteral) == QLatin1Char('\'')) {
            fin = finLiteral(inicioLiteral);
            const qsizetype finTexto = fin > inicioLiteral + 1 && m_t.at(fin - 1) == QLatin1Char('\'') ? fin - 1 : fin;
            texto = m_t.mid(inicioLiteral + 1, finTexto - inicioLiteral - 1).toString();
        } else {
            fin = i;
            while (fin < m_fin && m_t.at(fin) != QLatin1Char(',') && m_t.at(fin) != QLatin1Char(';')
                   && m_t.at(fin) != QLatin1Char(')') && !m_t.at(fin).isSpace() && !esComentario(fin))
                ++fin;
            texto = m_t.mid(i, fin - i).toString();
        }
        if (esClave && fin > i)
            m_valores.append({i, fin, texto});
        return fin;
    }

    // A name of letters and digits (or [bracketed]) at i: its end.
    qsizetype nombre(qsizetype i, QStringView *leido) const
    {
        if (en(i) == QLatin1Char('[')) {
            qsizetype j = i + 1;
            while (j < m_fin && m_t.at(j) != QLatin1Char(']'))
                ++j;
            *leido = m_t.mid(i + 1, j - i - 1);
            return j < m_fin ? j + 1 : j;
        }
        qsizetype j = i;
        while (j < m_fin && esParteDeNombre(m_t.at(j)))
            ++j;
        *leido = m_t.mid(i, j - i);
        return j;
    }

    // After EXEC: an optional "@estado =", the procedure's name (its
    // last part), then the values given by position.
    qsizetype llamada(qsizetype i)
    {
        qsizetype k = saltar(i);
        if (en(k) == QLatin1Char('@')) {
            QStringView variable;
            const qsizetype j = saltar(nombre(k, &variable));
            if (en(j) != QLatin1Char('='))
                return k;
            k = saltar(j + 1);
        }
        QStringView procedimiento;
        for (;;) {
            QStringView parte;
            const qsizetype j = nombre(k, &parte);
            if (j == k)
                return k;
            procedimiento = parte;
            k = j;
            if (en(k) != QLatin1Char('.'))
                break;
            ++k;
        }
        const QList<int> posiciones = posicionesDeClave(procedimiento);
        if (posiciones.isEmpty())
            return k;
        for (int posicion = 1;; ++posicion) {
            k = saltar(k);
            if (k >= m_fin || en(k) == QLatin1Char('@') || en(k) == QLatin1Char(';'))
                return k; // named values from here on: found as any other
            k = saltar(valor(k, posiciones.contains(posicion)));
            if (en(k) != QLatin1Char(','))
                return k;
            ++k;
        }
    }

    void recorrer(qsizetype desde, qsizetype hasta)
    {
        m_fin = hasta;
        qsizetype i = desde;
        while (i < m_fin) {
            const QChar c = m_t.at(i);
            if (c == QLatin1Char('\'')) {
                i = finLiteral(i);
                continue;
            }
            if (esComentario(i)) {
                i = comentario(i);
                continue;
            }
            const bool inicioDePalabra = i == 0 || !esParteDeNombre(m_t.at(i - 1));
            if (!inicioDePalabra || !esParteDeNombre(c)) {
                ++i;
                continue;
            }
            QStringView palabra;
            const qsizetype j = nombre(i, &palabra);
            if (c != QLatin1Char('@')) {
                i = palabra.compare(QLatin1String("exec"), Qt::CaseInsensitive) == 0
                            || palabra.compare(QLatin1String("execute"), Qt::CaseInsensitive) == 0
                        ? llamada(j)
                        : j;
                continue;
            }
            i = j;
            if (!esNombreClave(palabra.mid(1)))
                continue;
            const qsizetype k = saltar(j);
            if (en(k) != QLatin1Char('='))
                continue;
            i = valor(saltar(k + 1), true);
        }
    }

    QStringView m_t;
    qsizetype m_n;
    qsizetype m_fin = 0;
    QList<ValorClave> m_valores;
};

// The statement with every password value replaced by '***'; the values
// found go to secretos, as written between the quotes and as they read
// (quotes undoubled).
QString enmascararTokens(const QString &sentencia, QStringList *secretos)
{
    const QList<ValorClave> valores = BuscadorClaves(sentencia).buscar();
    QString r;
    r.reserve(sentencia.size());
    qsizetype desde = 0;
    for (const ValorClave &v : valores) {
        if (v.inicio < desde)
            continue;
        r += QStringView(sentencia).mid(desde, v.inicio - desde);
        r += QStringLiteral("'***'");
        desde = v.fin;
        if (secretos && !v.texto.isEmpty()) {
            secretos->append(v.texto);
            if (v.texto.contains(QStringLiteral("''")))
                secretos->append(QString(v.texto).replace(QStringLiteral("''"), QStringLiteral("'")));
        }
    }
    r += QStringView(sentencia).mid(desde);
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
    if (secretos.isEmpty())
        return descripcion;
    // The longest first, so that a value holding another is masked whole.
    std::sort(secretos.begin(), secretos.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Only where the value stands alone (a quoted or bare echo), not where
    // a short one happens to be part of a word of the server's text; in
    // any letter case (a server may echo it in capitals).
    const auto esPalabra = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    QString r = descripcion;
    for (const QString &s : std::as_const(secretos)) {
        for (qsizetype i = r.indexOf(s, 0, Qt::CaseInsensitive); i >= 0; i = r.indexOf(s, i, Qt::CaseInsensitive)) {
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
    // A value the server quotes cut short ("Truncated value: 'secr'"): a
    // quoted text of three or more characters that begins a password.
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar comilla = r.at(i);
        if (comilla != QLatin1Char('\'') && comilla != QLatin1Char('"'))
            continue;
        const qsizetype fin = r.indexOf(comilla, i + 1);
        if (fin < 0)
            break;
        const QStringView citado = QStringView(r).mid(i + 1, fin - i - 1);
        bool cortado = false;
        if (citado.size() >= 3 && citado != QLatin1String("***"))
            for (const QString &s : std::as_const(secretos))
                if (citado.size() <= s.size() && QStringView(s).startsWith(citado, Qt::CaseInsensitive))
                    cortado = true;
        if (cortado) {
            r.replace(i + 1, citado.size(), QStringLiteral("***"));
            i += 4;
        } else {
            i = fin;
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
