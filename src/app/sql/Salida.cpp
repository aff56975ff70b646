#include "Salida.h"

#include <QVariant>

#include <vector>

namespace Salida {

namespace {

// One line per cell: breaks and tabs would tear the columns apart.
QString enUnaLinea(QString texto)
{
    for (QChar &c : texto) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return texto;
}

QString campoCsv(const QString &texto)
{
    if (!texto.contains(QLatin1Char(',')) && !texto.contains(QLatin1Char('"'))
        && !texto.contains(QLatin1Char('\r')) && !texto.contains(QLatin1Char('\n')))
        return texto;
    QString dentro = texto;
    dentro.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + dentro + QLatin1Char('"');
}

} // namespace

QString textoValor(const QVariant &valor, bool csv)
{
    if (valor.isNull() || !valor.isValid())
        return csv ? QString() : QStringLiteral("NULL");
    if (valor.typeId() == QMetaType::QByteArray)
        return QStringLiteral("0x") + QString::fromLatin1(valor.toByteArray().toHex().toUpper());
    return Resultado::aTexto(valor);
}

QString tabla(const Resultado &r)
{
    if (!r.tieneColumnas())
        return QStringLiteral("(sin filas)\n");

    const qsizetype columnas = r.columnas().size();
    std::vector<qsizetype> ancho(size_t(columnas), 0);
    std::vector<QStringList> celdas;
    celdas.reserve(size_t(r.filas()));
    for (qsizetype c = 0; c < columnas; ++c)
        ancho[size_t(c)] = r.columnas().at(c).size();
    for (qsizetype f = 0; f < r.filas(); ++f) {
        QStringList fila;
        for (int c = 0; c < columnas; ++c) {
            fila << enUnaLinea(textoValor(r.valor(f, c), false));
            ancho[size_t(c)] = qMax(ancho[size_t(c)], fila.last().size());
        }
        celdas.push_back(fila);
    }

    QString salida;
    QStringList cabecera, raya;
    for (int c = 0; c < columnas; ++c) {
        cabecera << r.columnas().at(c).leftJustified(ancho[size_t(c)]);
        raya << QString(ancho[size_t(c)], QLatin1Char('-'));
    }
    QString lineaCabecera = cabecera.join(QLatin1Char(' '));
    while (lineaCabecera.endsWith(QLatin1Char(' ')))
        lineaCabecera.chop(1);
    salida += lineaCabecera + QLatin1Char('\n');
    salida += raya.join(QLatin1Char(' ')) + QLatin1Char('\n');
    for (qsizetype f = 0; f < r.filas(); ++f) {
        QStringList linea;
        for (int c = 0; c < columnas; ++c) {
            const QString &texto = celdas[size_t(f)].at(c);
            linea << (Resultado::esNumerico(r.valor(f, c)) ? texto.rightJustified(ancho[size_t(c)])
                                              : texto.leftJustified(ancho[size_t(c)]));
        }
        // No blanks after the last column.
        QString unida = linea.join(QLatin1Char(' '));
        while (unida.endsWith(QLatin1Char(' ')))
            unida.chop(1);
        salida += unida + QLatin1Char('\n');
    }
    salida += r.filas() == 1 ? QStringLiteral("\n(1 fila)\n") : QStringLiteral("\n(%1 filas)\n").arg(r.filas());
    return salida;
}

QString csv(const Resultado &r)
{
    if (!r.tieneColumnas())
        return {};
    QString salida;
    QStringList cabecera;
    for (const QString &nombre : r.columnas())
        cabecera << campoCsv(nombre);
    salida += cabecera.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (qsizetype f = 0; f < r.filas(); ++f) {
        QStringList fila;
        for (int c = 0; c < r.columnas().size(); ++c)
            fila << campoCsv(textoValor(r.valor(f, c), true));
        salida += fila.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return salida;
}

} // namespace Salida
