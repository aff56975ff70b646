#include "data/Sql.h"

#include "data/ErrorBd.h"

namespace Sql {

QString dentroDeComillas(const QString &valor)
{
    QString r = valor;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return r;
}

QString texto(const QString &valor)
{
    return QLatin1Char('\'') + dentroDeComillas(valor) + QLatin1Char('\'');
}

QString numero(const QString &valor)
{
    qsizetype i = 0;
    const qsizetype n = valor.size();
    if (i < n && (valor[i] == QLatin1Char('-') || valor[i] == QLatin1Char('+')))
        ++i;
    qsizetype digitos = 0;
    bool punto = false;
    for (; i < n; ++i) {
        const QChar c = valor[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digitos;
        } else if (c == QLatin1Char('.') && !punto) {
            punto = true;
        } else {
            digitos = 0;
            break;
        }
    }
    if (digitos == 0 || valor.size() > 40)
        throw ErrorBd(NumeroError::ValorNoNumerico,
                      QStringLiteral("El valor \"%1\" no es un número válido; no se envió nada a la base de datos.")
                          .arg(valor.left(60)),
                      ErrorBd::Clase::ValorInvalido);
    return valor;
}

} // namespace Sql
