#include "data/Resultado.h"

#include "data/ErrorBd.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

Resultado::Resultado(const QStringList &columnas)
    : m_columnas(columnas)
{
    if (columnas.size() <= 16) {
        // a short answer is searched in place (indice): only whether two
        // names differ just in case is noted
        for (qsizetype i = 0; i < columnas.size() && !m_nombresRepetidos; ++i)
            for (qsizetype j = i + 1; j < columnas.size() && !m_nombresRepetidos; ++j)
                m_nombresRepetidos = columnas.at(i).size() == columnas.at(j).size()
                                     && columnas.at(i).compare(columnas.at(j), Qt::CaseInsensitive) == 0;
        return;
    }
    m_porNombre.reserve(columnas.size());
    for (int i = 0; i < columnas.size(); ++i) {
        const QString clave = columnas.at(i).toLower();
        if (!m_porNombre.contains(clave))
            m_porNombre.insert(clave, i); // the first of two equal names wins
    }
}

void Resultado::agregarFila(std::vector<QVariant> &&valores)
{
    valores.resize(static_cast<size_t>(m_columnas.size()));
    for (auto &v : valores)
        m_valores.push_back(std::move(v));
}

int Resultado::indice(const QString &columna) const
{
    // Answers have few columns: they are compared in place (no lower-case
    // copy of the name for every cell read); the first of two equal names
    // wins.
    if (m_columnas.size() <= 16) {
        // the name as the answer spells it (the usual case) is found by a
        // plain comparison, far cheaper than one without regard to case;
        // it is the answer unless two names differ only in case
        if (!m_nombresRepetidos)
            for (qsizetype i = 0; i < m_columnas.size(); ++i)
                if (m_columnas.at(i) == columna)
                    return int(i);
        for (qsizetype i = 0; i < m_columnas.size(); ++i) {
            const QString &nombre = m_columnas.at(i);
            if (nombre.size() == columna.size() && nombre.compare(columna, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    }
    return m_porNombre.value(columna.toLower(), -1);
}

void Resultado::comprobarFila(qsizetype fila) const
{
    if (fila < 0 || fila >= filas())
        throw ErrorBd(NumeroError::SinRespuesta,
                      QStringLiteral("No hay una fila actual en la respuesta (fin de los datos)."),
                      ErrorBd::Clase::General);
}

const QVariant &Resultado::valor(qsizetype fila, int columna) const
{
    comprobarFila(fila);
    if (columna < 0 || columna >= m_columnas.size())
        throw ErrorBd(NumeroError::ColumnaInexistente,
                      QStringLiteral("No se encontró la columna %1 en la respuesta.").arg(columna),
                      ErrorBd::Clase::ColumnaInexistente);
    return m_valores[static_cast<size_t>(fila * m_columnas.size() + columna)];
}

const QVariant &Resultado::valor(qsizetype fila, const QString &columna) const
{
    const int i = indice(columna);
    if (i < 0)
        throw ErrorBd(NumeroError::ColumnaInexistente,
                      QStringLiteral("No se encontró la columna \"%1\" en la respuesta.").arg(columna),
                      ErrorBd::Clase::ColumnaInexistente);
    return valor(fila, i);
}

bool Resultado::esNulo(qsizetype fila, const QString &columna) const
{
    return valor(fila, columna).isNull();
}

QString Resultado::texto(qsizetype fila, const QString &columna) const
{
    return aTexto(valor(fila, columna));
}

double Resultado::numero(qsizetype fila, const QString &columna) const
{
    return aNumero(valor(fila, columna));
}

qint64 Resultado::entero(qsizetype fila, const QString &columna) const
{
    const double d = numero(fila, columna);
    if (!std::isfinite(d))
        return 0;
    return static_cast<qint64>(std::llround(d));
}

QString Resultado::aTexto(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        char texto[LargoReal];
        return QString::fromLatin1(texto, escribirReal(v.toDouble(), texto));
    }
    case QMetaType::QDateTime: {
        // Written by hand: the calendar's formatter costs more than the rest
        // of a cell's trip.
        const QDateTime d = v.toDateTime();
        const QDate dia = d.date();
        const QTime hora = d.time();
        if (!dia.isValid() || dia.year() < 0 || dia.year() > 9999)
            return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        char t[19];
        const auto dos = [&t](int i, int x) {
            t[i] = char('0' + x / 10);
            t[i + 1] = char('0' + x % 10);
        };
        dos(0, dia.year() / 100);
        dos(2, dia.year() % 100);
        t[4] = '-';
        dos(5, dia.month());
        t[7] = '-';
        dos(8, dia.day());
        t[10] = ' ';
        dos(11, hora.hour());
        t[13] = ':';
        dos(14, hora.minute());
        t[16] = ':';
        dos(17, hora.second());
        return QString::fromLatin1(t, 19);
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

int Resultado::escribirReal(double d, char *p)
{
    if (std::floor(d) == d && std::fabs(d) < 1e15) {
        const auto r = std::to_chars(p, p + LargoReal, static_cast<qint64>(d));
        return static_cast<int>(r.ptr - p);
    }
    // Between 1e-4 and 1e15 fifteen significant digits show no exponent: the
    // shortest text that reads back as d is the same text whenever it has no
    // more than fifteen of them (rounding d to fifteen digits lands on it).
    const double a = std::fabs(d);
    if (a >= 1e-4 && a < 1e15) {
        // Quantities and prices have few decimals: m / 10^k with the fewest k
        // that reads back as d is that text.
        static constexpr double Potencias[] = {1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
        for (int k = 1; k <= 6; ++k) {
            const double m = std::nearbyint(d * Potencias[k - 1]);
            if (std::fabs(m) >= 1e15)
                break;
            if (m / Potencias[k - 1] != d)
                continue;
            char cifras[24];
            const auto r = std::to_chars(cifras, cifras + sizeof cifras, static_cast<qint64>(std::fabs(m)));
            int n = static_cast<int>(r.ptr - cifras);
            char *q = p;
            if (d < 0)
                *q++ = '-';
            if (n <= k) { // 0.00ddd
                *q++ = '0';
                *q++ = '.';
                for (int i = n; i < k; ++i)
                    *q++ = '0';
                std::memcpy(q, cifras, static_cast<size_t>(n));
                q += n;
            } else {
                std::memcpy(q, cifras, static_cast<size_t>(n - k));
                q += n - k;
                *q++ = '.';
                std::memcpy(q, cifras + n - k, static_cast<size_t>(k));
                q += k;
            }
            while (q[-1] == '0') // (the fewest k leaves none)
                --q;
            return static_cast<int>(q - p);
        }
        const auto r = std::to_chars(p, p + LargoReal, d, std::chars_format::fixed);
        if (r.ec == std::errc()) {
            int cifras = 0;
            bool inicio = false;
            for (const char *q = p; q != r.ptr; ++q) {
                if (*q >= '1' && *q <= '9')
                    inicio = true;
                if (inicio && *q >= '0' && *q <= '9')
                    ++cifras;
            }
            if (cifras <= 15)
                return static_cast<int>(r.ptr - p);
        }
    }
    const QByteArray t = QByteArray::number(d, 'g', 15);
    const auto n = std::min<qsizetype>(t.size(), LargoReal);
    std::memcpy(p, t.constData(), static_cast<size_t>(n));
    return static_cast<int>(n);
}

double Resultado::aNumero(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    if (esNumerico(v) || v.typeId() == QMetaType::Bool)
        return v.toDouble();
    bool ok = false;
    const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
    if (ok)
        return d;
    throw ErrorBd(13, QStringLiteral("No coinciden los tipos: \"%1\" no es un número.").arg(v.toString()),
                  ErrorBd::Clase::ValorInvalido);
}

bool Resultado::esNumerico(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QDateTime Resultado::fechaServidor(const QDate &dia, const QTime &hora)
{
    return QDateTime(dia, hora, Qt::UTC);
}

QDateTime Resultado::leerFechaServidor(const char *p, qsizetype n)
{
    const auto digitos = [p](qsizetype i, int cuantos, int &v) {
        v = 0;
        for (int k = 0; k < cuantos; ++k) {
            const char c = p[i + k];
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    if (n < 10 || !digitos(0, 4, y) || p[4] != '-' || !digitos(5, 2, mo) || p[7] != '-' || !digitos(8, 2, d))
        return {};
    if (n > 10) {
        if (n < 19 || (p[10] != ' ' && p[10] != 'T') || !digitos(11, 2, h) || p[13] != ':' || !digitos(14, 2, mi)
            || p[16] != ':' || !digitos(17, 2, s))
            return {};
        if (n > 19) {
            if (p[19] != '.' || n > 23 || n == 20)
                return {};
            int f = 0;
            if (!digitos(20, int(n - 20), f))
                return {};
            ms = n == 21 ? f * 100 : n == 22 ? f * 10 : f;
        }
    }
    const QDate dia(y, mo, d);
    const QTime hora(h, mi, s, ms);
    if (!dia.isValid() || !hora.isValid())
        return {};
    return fechaServidor(dia, hora);
}
