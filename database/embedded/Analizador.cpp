/*
 * Turns one statement text into a Sentencia, or throws ErrorBd when the text is not an accepted
 * form. A Lector holds the text and a read position that moves only forward, apart from the
 * rewinds it makes just before reporting an error. analizar reads the first name and picks the
 * path: SELECT goes to seleccion, UPDATE goes to actualizacion, and anything else is a procedure
 * name, with an optional EXEC or EXECUTE before it, whose parameters llamada reads. Each path ends
 * with terminar, so nothing but blanks and one ";" may follow. Every syntax failure goes through
 * Lector::error, which quotes the token where reading stopped.
 */
#include "database/embedded/Analizador.h"

#include "data/ErrorBd.h"

namespace Embebida {
namespace {

// Only ASCII letters and "_" count, so an accented letter is neither a letter nor part of a name.
bool esLetra(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}

bool esDigito(QChar c)
{
    const char16_t u = c.unicode();
    return u >= '0' && u <= '9';
}

bool esDeNombre(QChar c) { return esLetra(c) || esDigito(c); }

// Keeps a reference to the text, not a copy, so the QString it is given must outlive it.
class Lector
{
public:
    explicit Lector(const QString &t)
        : m_t(t)
    {
    }

    bool fin() const { return m_i >= m_t.size(); }
    // Gives a null QChar past the end, which equals no symbol tested here, so tests at the end
    // simply fail.
    QChar actual() const { return fin() ? QChar() : m_t.at(m_i); }
    QChar siguiente() const { return m_i + 1 < m_t.size() ? m_t.at(m_i + 1) : QChar(); }

    // Skips blanks; true when at least one was skipped.
    bool blancos()
    {
        const qsizetype antes = m_i;
        // NUL characters are skipped as blanks too.
        while (!fin() && (m_t.at(m_i).isSpace() || m_t.at(m_i) == QChar(0)))
            ++m_i;
        return m_i > antes;
    }

    // A name: a letter or "_", then letters, digits and "_". Empty when none.
    QString nombre()
    {
        if (fin() || !esLetra(actual()))
            return {};
        const qsizetype inicio = m_i;
        while (!fin() && esDeNombre(actual()))
            ++m_i;
        return m_t.mid(inicio, m_i - inicio);
    }

    // The keyword (any letter case) or a syntax error near what stands there.
    void palabra(QLatin1String clave)
    {
        blancos();
        const qsizetype antes = m_i;
        const QString n = nombre();
        if (n.compare(clave, Qt::CaseInsensitive) != 0) {
            // Rewinds so that the error quotes the word that was read instead of what follows it.
            m_i = antes;
            error();
        }
    }

    void simbolo(char16_t c)
    {
        blancos();
        if (actual() != QChar(c))
            error();
        // Reached only on a match, since error never returns.
        ++m_i;
    }

    bool tomar(char16_t c)
    {
        if (actual() != QChar(c))
            return false;
        ++m_i;
        return true;
    }

    // 'text' or N'text', inner quotes doubled.
    QString literal()
    {
        // The N is taken as a prefix only when a quote follows it, so "N'x'" gives x, while a name
        // starting with N goes to the quote test and fails there.
        if ((actual() == QLatin1Char('N') || actual() == QLatin1Char('n')) && siguiente() == QLatin1Char('\''))
            ++m_i;
        if (actual() != QLatin1Char('\''))
            error();
        ++m_i;
        QString r;
        for (;;) {
            // Each pass copies up to the next quote. For 'it''s' the first pass takes "it", finds
            // a second quote, adds one quote and goes on, then takes "s" and returns "it's".
            const qsizetype comilla = m_t.indexOf(QLatin1Char('\''), m_i);
            if (comilla < 0) {
                r += QStringView(m_t).mid(m_i);
                m_i = m_t.size();
                // The message quotes at most the first 60 characters of what was read.
                throw ErrorBd(105,
                              QStringLiteral("Falta la comilla de cierre después de la cadena de caracteres '%1'.")
                                  .arg(recorte(r)),
                              ErrorBd::Clase::Sintaxis);
            }
            r += QStringView(m_t).mid(m_i, comilla - m_i);
            m_i = comilla + 1;
            if (actual() == QLatin1Char('\'')) {
                r += QLatin1Char('\'');
                ++m_i;
                continue;
            }
            return r;
        }
    }

    // A parameter value: text, number or NULL.
    Valor valor()
    {
        const QChar c = actual();
        if (c == QLatin1Char('\'') || ((c == QLatin1Char('N') || c == QLatin1Char('n')) && siguiente() == QLatin1Char('\'')))
            return Valor::deTexto(literal());
        if (esLetra(c)) {
            const qsizetype antes = m_i;
            // NULL is the only bare word accepted as a value, in any letter case.
            if (nombre().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                return Valor::nulo();
            m_i = antes;
            error();
        }
        // A number is an optional sign, digits, and an optional "." with more digits, kept as
        // written. "-12.5" and ".5" pass. "+", "12abc" and "1.2.3" fail because no digits were
        // read, or a name character or a second "." follows.
        const qsizetype inicio = m_i;
        if (c == QLatin1Char('-') || c == QLatin1Char('+'))
            ++m_i;
        qsizetype digitos = 0;
        while (!fin() && esDigito(actual())) {
            ++m_i;
            ++digitos;
        }
        if (actual() == QLatin1Char('.')) {
            ++m_i;
            while (!fin() && esDigito(actual())) {
                ++m_i;
                ++digitos;
            }
        }
        if (digitos == 0 || esDeNombre(actual()) || actual() == QLatin1Char('.')) {
            m_i = inicio;
            error();
        }
        return Valor::deNumero(m_t.mid(inicio, m_i - inicio));
    }

    // Only blanks and at most one ";" may remain.
    void terminar()
    {
        blancos();
        // Only one ";" is taken, so ";;" is an error.
        if (tomar(u';'))
            blancos();
        if (!fin())
            error();
    }

    [[noreturn]] void error() const
    {
        throw ErrorBd(NumeroError::Sintaxis,
                      QStringLiteral("Sintaxis incorrecta cerca de '%1'.").arg(cerca()),
                      ErrorBd::Clase::Sintaxis);
    }

private:
    static QString recorte(const QString &s)
    {
        return s.size() > 60 ? s.left(60) : s;
    }

    // The token where reading stopped (the last one read at the end of the text).
    QString cerca() const
    {
        // Steps over blanks from the stop point. At the end of the text it walks back instead to
        // the start of the last token: for "SELECT * FROM" that token is "FROM".
        qsizetype i = m_i;
        while (i < m_t.size() && m_t.at(i).isSpace())
            ++i;
        if (i >= m_t.size()) {
            // At the end: the last token of the text.
            i = m_t.size();
            while (i > 0 && (m_t.at(i - 1).isSpace() || m_t.at(i - 1) == QChar(0)))
                --i;
            if (i == 0)
                return QString();
            --i;
            while (i > 0 && esDeNombre(m_t.at(i)) && esDeNombre(m_t.at(i - 1)))
                --i;
        }
        qsizetype j = i;
        // A token of name characters is taken whole. Any other character is taken alone, so "=" or
        // "@" is quoted by itself.
        if (esDeNombre(m_t.at(j))) {
            while (j < m_t.size() && esDeNombre(m_t.at(j)))
                ++j;
        } else {
            while (j < m_t.size() && !m_t.at(j).isSpace() && !esDeNombre(m_t.at(j)) && j - i < 1)
                ++j;
        }
        return recorte(m_t.mid(i, j - i));
    }

    const QString &m_t;
    qsizetype m_i = 0;
};

// Accepts only "SELECT * FROM SYSDATA" and "SELECT VJVER FROM SYSDATA", words in any letter case,
// with free blanks.
void seleccion(Lector &l, Sentencia &s)
{
    l.blancos();
    if (l.tomar(u'*')) {
        s.tipo = Sentencia::Tipo::SysdataTodo;
    } else {
        l.palabra(QLatin1String("VJVER"));
        s.tipo = Sentencia::Tipo::SysdataVersion;
    }
    l.palabra(QLatin1String("FROM"));
    l.palabra(QLatin1String("SYSDATA"));
    l.terminar();
}

void actualizacion(Lector &l, Sentencia &s)
{
    l.palabra(QLatin1String("Usuarios"));
    l.palabra(QLatin1String("Set"));
    l.palabra(QLatin1String("LastLogin"));
    l.simbolo(u'=');
    l.palabra(QLatin1String("GetDate"));
    l.simbolo(u'(');
    l.simbolo(u')');
    l.palabra(QLatin1String("Where"));
    l.palabra(QLatin1String("IdUsuario"));
    l.simbolo(u'=');
    // literal does not skip blanks itself, so they are skipped here before the quoted user.
    l.blancos();
    s.usuario = l.literal();
    s.tipo = Sentencia::Tipo::UltimoIngreso;
    l.terminar();
}

void llamada(Lector &l, Sentencia &s)
{
    // A name with nothing after it, or only ";", is a call without parameters. Otherwise a blank
    // must separate the name from the first "@", so "p@a=1" fails.
    const bool blanco = l.blancos();
    if (l.fin() || l.actual() == QLatin1Char(';')) {
        l.terminar();
        return;
    }
    if (!blanco || l.actual() != QLatin1Char('@'))
        l.error();
    // Parameters are separated by commas with optional blanks. Names are stored in order, and a
    // repeated name is stored again.
    for (;;) {
        l.simbolo(u'@');
        ParametroEscrito p;
        p.nombre = l.nombre();
        if (p.nombre.isEmpty())
            l.error();
        l.simbolo(u'=');
        l.blancos();
        p.valor = l.valor();
        s.parametros.push_back(std::move(p));
        l.blancos();
        if (!l.tomar(u','))
            break;
        l.blancos();
    }
    l.terminar();
}

} // namespace

Sentencia analizar(const QString &texto)
{
    Lector l(texto);
    Sentencia s;
    l.blancos();
    // The first word must be a name, so text that starts with a digit or a symbol, or empty text,
    // is a syntax error.
    QString primera = l.nombre();
    if (primera.isEmpty())
        l.error();
    if (primera.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0) {
        seleccion(l, s);
        return s;
    }
    if (primera.compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0) {
        actualizacion(l, s);
        return s;
    }
    if (primera.compare(QLatin1String("EXEC"), Qt::CaseInsensitive) == 0
        || primera.compare(QLatin1String("EXECUTE"), Qt::CaseInsensitive) == 0) {
        // EXEC must be followed by a blank and then a name: "EXEC" alone or "EXEC;" is an error.
        if (!l.blancos())
            l.error();
        primera = l.nombre();
        if (primera.isEmpty())
            l.error();
    }
    s.tipo = Sentencia::Tipo::Procedimiento;
    s.procedimiento = primera;
    llamada(l, s);
    return s;
}

} // namespace Embebida
