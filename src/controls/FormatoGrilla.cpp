// Display formats of the list grid, and comparing and finding texts without
// regard to case and accents.

#include "controls/FormatoGrilla.h"

#include "controls/Fechas.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

// ---------------------------------------------------------------------------
// Formats

namespace {

bool esDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Decimal digits of a number split in sign, whole part and fraction.
struct Decimal
{
    bool negativo = false;
    QString entero;
    QString fraccion;
};

// Reads a plain decimal text (no exponent); false when it is something else.
bool leerDecimal(QStringView t, Decimal &d)
{
    // Appends to d without clearing it, so the caller must pass a fresh Decimal. It accepts "5."
    // and ".5" but rejects a lone "." (both parts empty), commas and exponents.
    t = t.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        d.negativo = t[i] == u'-';
        ++i;
    }
    bool punto = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (esDigito(c))
            (punto ? d.fraccion : d.entero).append(c);
        else if (c == u'.' && !punto)
            punto = true;
        else
            return false;
    }
    return !d.entero.isEmpty() || !d.fraccion.isEmpty();
}

// Adds one unit in the last place of a string of decimal digits.
void incrementar(QString &digitos)
{
    // Carries from the right: "199" becomes "200"; when every digit is 9 the carry runs off the
    // left and a 1 is prepended ("99" becomes "100").
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        if (digitos[i] == u'9') {
            digitos[i] = u'0';
        } else {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return;
        }
    }
    digitos.prepend(u'1');
}

QString numero(const QString &texto, int decimales)
{
    // Texts that are not plain numbers (see esNumero) are shown exactly as held.
    if (!FormatoGrilla::esNumero(texto))
        return texto;
    Decimal d;
    if (!leerDecimal(texto, d)) {
        // exponent form: go through a double, already rounded
        const double v = texto.trimmed().toDouble();
        d = Decimal();
        if (!leerDecimal(QString::number(v, 'f', decimales), d))
            return texto;
    }
    // Round half away from zero to the number of decimals.
    if (d.fraccion.size() > decimales) {
        // Rounding works on the digits of the magnitude, with the sign apart, so it is exact and
        // symmetric. For "12.345" at 2 decimals the digit after the cut is 5: "12"+"34" gives
        // "1234", incremented to "1235", split back as "12.35".
        const bool arriba = d.fraccion[decimales] >= u'5';
        d.fraccion.truncate(decimales);
        if (arriba) {
            QString todo = d.entero + d.fraccion;
            const qsizetype antes = todo.size();
            incrementar(todo);
            // A carry that lengthens the digit string adds a whole digit. For "9.99" at 1 decimal:
            // "99" becomes "100", enteros = 1+1 = 2, giving "10" and "0", and the zero is then
            // stripped to "10".
            const qsizetype enteros = d.entero.size() + (todo.size() - antes);
            d.entero = todo.left(enteros);
            d.fraccion = todo.mid(enteros);
        }
    }
    // '#' digits are optional: no trailing zeros, no leading zeros.
    while (!d.fraccion.isEmpty() && d.fraccion.back() == u'0')
        d.fraccion.chop(1);
    qsizetype ceros = 0;
    while (ceros < d.entero.size() && d.entero[ceros] == u'0')
        ++ceros;
    d.entero.remove(0, ceros);
    // A value that rounds to nothing, such as "-0.001" at 2 decimals, returns empty without a
    // minus sign.
    if (d.entero.isEmpty() && d.fraccion.isEmpty())
        return QString(); // zero shows empty
    if (d.entero.isEmpty())
        d.entero = QStringLiteral("0");

    QString salida;
    salida.reserve(d.entero.size() * 4 / 3 + d.fraccion.size() + 2);
    if (d.negativo)
        salida.append(u'-');
    const qsizetype n = d.entero.size();
    // A comma goes before each digit whose count of remaining digits is a multiple of three:
    // "1234567" gives "1,234,567".
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            salida.append(u',');
        salida.append(d.entero[i]);
    }
    if (!d.fraccion.isEmpty())
        salida += u'.' + d.fraccion;
    return salida;
}

QString fecha(const QString &texto)
{
    QString t = texto.trimmed();
    // A space between date and time is turned into 'T', so "2026-12-13 22:51:55" parses as ISO;
    // the form with milliseconds is tried first.
    if (t.size() > 10 && t[10] == u' ')
        t[10] = u'T';
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        return texto;
    return Fechas::momento(dt);
}

// Decimals of a "#,###" or "#,###.##…" format; -1 for any other format.
int decimalesDe(const QString &formato)
{
    // "#,###" gives 0, "#,###.##" gives 2; "#,###." or any decimal character other than '#' gives
    // -1.
    static const QString base = QStringLiteral("#,###");
    if (!formato.startsWith(base))
        return -1;
    const QStringView resto = QStringView(formato).mid(base.size());
    if (resto.isEmpty())
        return 0;
    if (resto.front() != u'.' || resto.size() < 2)
        return -1;
    for (QChar c : resto.mid(1))
        if (c != u'#')
            return -1;
    return static_cast<int>(resto.size() - 1);
}

} // namespace

// Accepts an optional sign, digits with an optional fraction (at least one digit in all) and an
// optional exponent of one to three digits, with nothing left over. Commas are rejected here,
// unlike valorNumero.
bool FormatoGrilla::esNumero(QStringView t)
{
    t = t.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digitos = 0;
    while (i < n && esDigito(t[i])) {
        ++i;
        ++digitos;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && esDigito(t[i])) {
            ++i;
            ++digitos;
        }
    }
    if (digitos == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        qsizetype exp = 0;
        while (i < n && esDigito(t[i])) {
            ++i;
            ++exp;
        }
        if (exp == 0 || exp > 3)
            return false;
    }
    return i == n;
}

int FormatoGrilla::decimales(const QString &formato)
{
    return decimalesDe(formato);
}

bool FormatoGrilla::esFormatoFecha(const QString &formato)
{
    // An exact comparison: any other date pattern is not recognised as a date format.
    return formato == QLatin1String("dd-MMM-yyyy HH:MM:SS");
}

QString FormatoGrilla::aplicar(const QString &formato, const QString &texto)
{
    // Number formats are tried before the date format; an unrecognised format leaves the text as
    // it is.
    if (formato.isEmpty() || texto.isEmpty())
        return texto;
    const int dec = decimalesDe(formato);
    if (dec >= 0)
        return numero(texto, dec);
    if (esFormatoFecha(formato))
        return fecha(texto);
    return texto;
}

// ---------------------------------------------------------------------------
// Comparing and finding texts without regard to case and accents

namespace {

constexpr char16_t FinTabla = FormatoGrilla::FinTablaPlegado;

// Folds each code unit below FinTabla: a letter with a canonical decomposition is replaced by its
// first character, then case-folded, so 'É' becomes 'E' and then 'e'. It is built once, on first
// use.
struct TablaPlegado
{
    std::array<char16_t, FinTabla> c{};
    TablaPlegado()
    {
        for (char16_t i = 0; i < FinTabla; ++i) {
            QChar q(i);
            // the base letter of a letter with accent (canonical decomposition)
            if (q.decompositionTag() == QChar::Canonical) {
                const QString d = q.decomposition();
                if (!d.isEmpty())
                    q = d.at(0);
            }
            c[i] = q.toCaseFolded().unicode();
        }
    }
};

const TablaPlegado &tabla()
{
    static const TablaPlegado t;
    return t;
}

inline char16_t plegarRapido(const TablaPlegado &t, char16_t c)
{
    // Code units past the table are folded one by one by plegar, with the same rule.
    return c < FinTabla ? t.c[c] : FormatoGrilla::plegar(c);
}

} // namespace

const char16_t *FormatoGrilla::tablaPlegado()
{
    return tabla().c.data();
}

char16_t FormatoGrilla::plegar(char16_t c)
{
    if (c < FinTabla)
        return tabla().c[c];
    QChar q(c);
    // A lone surrogate half is returned unchanged, so characters outside the BMP compare as raw
    // code units.
    if (q.isSurrogate())
        return c;
    if (q.decompositionTag() == QChar::Canonical) {
        const QString d = q.decomposition();
        if (!d.isEmpty())
            q = d.at(0);
    }
    return q.toCaseFolded().unicode();
}

QString FormatoGrilla::plegarTexto(QStringView texto)
{
    // One code unit out for each code unit in, so positions in the folded text match positions in
    // the original.
    QString r(texto.size(), Qt::Uninitialized);
    const TablaPlegado &t = tabla();
    for (qsizetype i = 0; i < texto.size(); ++i)
        r[i] = QChar(plegarRapido(t, texto[i].unicode()));
    return r;
}

int FormatoGrilla::compararTextos(QStringView a, QStringView b)
{
    const TablaPlegado &t = tabla();
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *pa = a.utf16();
    const char16_t *pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = plegarRapido(t, pa[i]);
        const char16_t y = plegarRapido(t, pb[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With equal folded prefixes, the shorter text sorts first; "Árbol" and "arbol" compare equal.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool FormatoGrilla::contiene(QStringView texto, QStringView aguja)
{
    // An empty needle is found in any text.
    const qsizetype m = aguja.size();
    if (m == 0)
        return true;
    const qsizetype n = texto.size();
    if (m > n)
        return false;
    const TablaPlegado &t = tabla();
    const char16_t *p = texto.utf16();
    const char16_t *q = aguja.utf16();
    // Only the text is folded here; the needle's code units are compared as given, so it must
    // already be folded (for instance by plegarTexto) for accents and case to be ignored.
    const char16_t primera = q[0];
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (plegarRapido(t, p[i]) != primera)
            continue;
        qsizetype k = 1;
        while (k < m && plegarRapido(t, p[i + k]) == q[k])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

bool FormatoGrilla::valorNumero(QStringView texto, double &valor)
{
    texto = texto.trimmed();
    // The limit keeps the ASCII copy within buffer: commas are dropped, so at most 60 characters
    // reach it.
    if (texto.isEmpty() || texto.size() > 60)
        return false;
    char buffer[64];
    int n = 0;
    qsizetype i = 0;
    // A leading '+' is skipped because std::from_chars does not accept one; a '-' is passed on to
    // it.
    if (texto[0] == u'+')
        ++i;
    bool digitos = false;
    for (; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        // Commas are dropped once a digit has been seen, so "1,234.5" reads 1234.5 while ",5" is
        // rejected.
        if (c == u',') {
            if (!digitos) // thousands commas only between digits
                return false;
            continue;
        }
        if (c > 127)
            return false;
        if (c >= u'0' && c <= u'9')
            digitos = true;
        buffer[n++] = static_cast<char>(c);
    }
    if (!digitos)
        return false;
    const auto [fin, ec] = std::from_chars(buffer, buffer + n, valor);
    // The whole buffer must be consumed and the value in range; "12abc" or an overflowing exponent
    // return false.
    return ec == std::errc() && fin == buffer + n;
}

namespace {
bool leerEntero(QStringView t, qsizetype desde, int cifras, int &v)
{
    // Exactly cifras ASCII digits starting at desde, with no sign; too short a text returns false.
    if (desde + cifras > t.size())
        return false;
    v = 0;
    for (int i = 0; i < cifras; ++i) {
        const char16_t c = t[desde + i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    return true;
}
} // namespace

bool FormatoGrilla::leerFecha(QStringView t, Fecha &f)
{
    t = t.trimmed();
    // yyyy-MM-dd[( |T)HH:mm[:ss[.fff]]]
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-')
        return false;
    if (!leerEntero(t, 0, 4, f.anio) || !leerEntero(t, 5, 2, f.mes) || !leerEntero(t, 8, 2, f.dia))
        return false;
    // Checks the calendar as well, so "2026-02-30" is rejected.
    if (!QDate::isValid(f.anio, f.mes, f.dia))
        return false;
    f.hora = f.minuto = 0;
    f.segundo = 0;
    if (t.size() == 10)
        return true;
    // Accepted lengths are 10 (date only), 16 (hours and minutes), 19 (with seconds), or more than
    // 20 with a '.' and fraction digits.
    if ((t[10] != u' ' && t[10] != u'T') || t.size() < 16 || t[13] != u':')
        return false;
    if (!leerEntero(t, 11, 2, f.hora) || !leerEntero(t, 14, 2, f.minuto) || f.hora > 23 || f.minuto > 59)
        return false;
    if (t.size() == 16)
        return true;
    int s = 0;
    if (t[16] != u':' || !leerEntero(t, 17, 2, s) || s > 59)
        return false;
    f.segundo = s;
    if (t.size() == 19)
        return true;
    if (t[19] != u'.' || t.size() == 20)
        return false;
    double fraccion = 0, escala = 0.1;
    for (qsizetype i = 20; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        // The fraction digits are added to the seconds: ".25" adds 0.2 + 0.05.
        fraccion += (c - u'0') * escala;
        escala /= 10;
    }
    f.segundo += fraccion;
    return true;
}

