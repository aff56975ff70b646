#include "data/Numeros.h"

#include "data/ErrorBd.h"
#include "data/Resultado.h"

#include <charconv>
#include <cmath>

namespace {

bool esBlanco(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool esDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int valorDigito(QChar c, int base)
{
    int v = -1;
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    return v < base ? v : -1;
}

[[noreturn]] void desbordamiento()
{
    throw ErrorBd(6, QStringLiteral("Desbordamiento"), ErrorBd::Clase::ValorInvalido);
}

// "&H1F", "&O17": a whole number in base 16 or 8, read up to the first
// character that is not a digit of the base.
double enteroConBase(const QString &s, qsizetype desde, int base)
{
    double r = 0;
    for (qsizetype i = desde; i < s.size(); ++i) {
        const int d = valorDigito(s.at(i), base);
        if (d < 0)
            break;
        r = r * base + d;
    }
    if (!std::isfinite(r))
        desbordamiento();
    return r;
}

} // namespace

double ValorNumerico(const QString &valor)
{
    // Thousands separators and blanks (anywhere, as the platform's reader
    // does) are not part of the number.
    QString s;
    s.reserve(valor.size());
    for (QChar c : valor)
        if (c != QLatin1Char(',') && !esBlanco(c))
            s.append(c);

    if (s.size() >= 2 && s.at(0) == QLatin1Char('&')) {
        const QChar b = s.at(1).toUpper();
        if (b == QLatin1Char('H'))
            return enteroConBase(s, 2, 16);
        if (b == QLatin1Char('O'))
            return enteroConBase(s, 2, 8);
        return 0;
    }

    QByteArray numero;
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        numero.append(char(s.at(i++).unicode()));
    bool hayDigitos = false;
    while (i < s.size() && esDigito(s.at(i))) {
        numero.append(char(s.at(i++).unicode()));
        hayDigitos = true;
    }
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        numero.append('.');
        ++i;
        while (i < s.size() && esDigito(s.at(i))) {
            numero.append(char(s.at(i++).unicode()));
            hayDigitos = true;
        }
    }
    if (!hayDigitos)
        return 0;
    // An exponent counts only when at least one digit follows "E" (and its sign).
    if (i < s.size() && (s.at(i) == QLatin1Char('E') || s.at(i) == QLatin1Char('e'))) {
        qsizetype j = i + 1;
        QByteArray exponente("e");
        if (j < s.size() && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
            exponente.append(char(s.at(j++).unicode()));
        bool digitosExponente = false;
        while (j < s.size() && esDigito(s.at(j))) {
            exponente.append(char(s.at(j++).unicode()));
            digitosExponente = true;
        }
        if (digitosExponente)
            numero.append(exponente);
    }
    double r = 0;
    const char *inicio = numero.constData();
    if (*inicio == '+')
        ++inicio; // from_chars takes no plus sign
    const auto [fin, ec] = std::from_chars(inicio, numero.constData() + numero.size(), r);
    Q_UNUSED(fin);
    if (ec == std::errc::result_out_of_range) {
        // Out of range one way or the other: the mantissa's size and the
        // exponent tell which.
        const qsizetype posE = numero.indexOf('e');
        const double mantisa = std::fabs(numero.left(posE < 0 ? numero.size() : posE).toDouble());
        const double exponente = posE < 0 ? 0.0 : numero.mid(posE + 1).toDouble();
        if (mantisa != 0 && std::log10(mantisa) + exponente > 0)
            desbordamiento();
        return 0; // too small to hold: 0
    }
    if (!std::isfinite(r))
        desbordamiento();
    return r;
}

double ValorNumerico(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return 0;
    if (Resultado::esNumerico(valor))
        return valor.toDouble();
    if (valor.typeId() == QMetaType::Bool)
        return 0; // the text of a truth value holds no number
    return ValorNumerico(valor.toString());
}

QString TextoNumero(double valor)
{
    if (!std::isfinite(valor) || valor == 0)
        return QStringLiteral("0");
    // 15 significant digits: d.dddddddddddddde±x
    const QString e = QString::number(std::fabs(valor), 'e', 14);
    const qsizetype posE = e.indexOf(QLatin1Char('e'));
    QString digitos = e.left(posE);
    digitos.remove(QLatin1Char('.'));
    const int exponente = e.mid(posE + 1).toInt();
    while (digitos.size() > 1 && digitos.endsWith(QLatin1Char('0')))
        digitos.chop(1);

    QString r;
    if (exponente >= 0) {
        const qsizetype enteros = qsizetype(exponente) + 1;
        if (digitos.size() <= enteros) {
            r = digitos + QString(enteros - digitos.size(), QLatin1Char('0'));
        } else {
            r = digitos.left(enteros) + QLatin1Char('.') + digitos.mid(enteros);
        }
    } else {
        r = QStringLiteral("0.") + QString(qsizetype(-exponente - 1), QLatin1Char('0')) + digitos;
    }
    return valor < 0 ? QLatin1Char('-') + r : r;
}


std::optional<QString> NumeroDeCampo(const QString &texto, const QString &campo, int enteros, int decimales,
                                     QString *error)
{
    const QString s = texto.trimmed();
    const auto rechazo = [&](const QString &por) -> std::optional<QString> {
        if (error)
            *error = por;
        return std::nullopt;
    };
    const QString ejemplo = decimales > 0 ? QStringLiteral("cifras y, para los decimales, una coma o un punto (2,5 o 2.5)")
                                          : QStringLiteral("cifras, sin punto ni coma");
    const QString noEsNumero = QStringLiteral("%1: \"%2\" no es %3. Escriba solo %4.")
                                   .arg(campo, s, decimales > 0 ? QStringLiteral("un número") : QStringLiteral("un número entero"),
                                        ejemplo);
    if (s.isEmpty())
        return QStringLiteral("0");
    qsizetype marca = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (marca >= 0 || decimales == 0)
                return rechazo(noEsNumero);
            marca = i;
        } else if (!esDigito(c)) {
            return rechazo(noEsNumero);
        }
    }
    QString entera = marca < 0 ? s : s.left(marca);
    QString fraccion = marca < 0 ? QString() : s.mid(marca + 1);
    if (entera.isEmpty() && fraccion.isEmpty())
        return rechazo(noEsNumero);
    if (marca >= 0 && s.at(marca) == QLatin1Char(',') && !entera.isEmpty() && fraccion.size() == 3) {
        const QString comoMiles = entera + fraccion;
        return rechazo(QStringLiteral("%1: \"%2\" puede leerse como %3.%4 o como %5. Escriba %3.%4 para los "
                                      "decimales, o %5 sin separador de miles.")
                           .arg(campo, s, entera, fraccion, comoMiles));
    }
    while (entera.size() > 1 && entera.startsWith(QLatin1Char('0')))
        entera.remove(0, 1);
    if (entera.isEmpty())
        entera = QStringLiteral("0");
    while (fraccion.endsWith(QLatin1Char('0')))
        fraccion.chop(1);
    if (entera.size() > enteros)
        return rechazo(QStringLiteral("%1: %2 pasa del máximo que admite (%3 cifras enteras). Corrija el valor; no se "
                                      "grabó nada.")
                           .arg(campo, s)
                           .arg(enteros));
    if (fraccion.size() > decimales)
        return rechazo(QStringLiteral("%1: %2 tiene más de %3 decimales, que es lo que se guarda. Corrija el valor; no se "
                                      "grabó nada.")
                           .arg(campo, s)
                           .arg(decimales));
    return fraccion.isEmpty() ? entera : entera + QLatin1Char('.') + fraccion;
}
