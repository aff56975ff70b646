// orvGetWMSAuditoria '01': the audit rows of a date range, newest first,
// narrowed by user, warehouse and procedure.

#include "database/embedded/Procedimiento.h"

#include <QDate>

using namespace Embebida;

namespace {

// A DATE parameter as the server reads the texts the program sends
// ("yyyyMMdd", or "yyyy-MM-dd"); missing or NULL gives no date. Any other
// text fails as the server fails to bind it to the parameter (8114).
std::optional<QDate> fecha(const Parametros &p, const QString &nombre)
{
    if (p.esNulo(nombre))
        return std::nullopt;
    const QString t = sinBlancos(p.texto(nombre));
    QDate d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        errorProcedimiento(8114, QStringLiteral("Error al convertir el tipo de datos varchar a date."));
    return d;
}

// A filter left out, NULL or blank filters nothing.
QVariant filtro(const Parametros &p, const QString &nombre)
{
    const QString t = sinBlancos(p.texto(nombre));
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The server reads the range as datetime values (from 1753-01-01 to the
// last instant of 9999-12-31): a day before 1753 fails as the conversion
// fails there (242), and the day after a "Hasta" of 9999-12-31 as the
// addition overflows (517). A NULL end is open.
void revisarRango(const std::optional<QDate> &desde, const std::optional<QDate> &hasta)
{
    const QDate primera(1753, 1, 1);
    if ((desde && *desde < primera) || (hasta && *hasta < primera))
        errorProcedimiento(242, QStringLiteral("La conversión del tipo de datos date en datetime produjo un valor "
                                               "fuera de intervalo."));
    if (hasta && *hasta >= QDate(9999, 12, 31))
        errorProcedimiento(517, QStringLiteral("Al agregar un valor a una columna 'datetime' se ha producido un "
                                               "desbordamiento."));
}

// Served from Auditoria_Fecha: the range is read backwards on the index,
// which also gives the order (rows of one second by their number).
Respuesta auditoria(const Parametros &p, Base &b)
{
    const std::optional<QDate> desde = fecha(p, QStringLiteral("Desde"));
    const std::optional<QDate> hasta = fecha(p, QStringLiteral("Hasta"));
    revisarRango(desde, hasta);
    const QString formato = QStringLiteral("yyyy-MM-dd");
    const std::optional<qint64> almacen = p.enteroOpcional(QStringLiteral("IdAlmacen"));
    return b.respuesta("SELECT a.Fecha AS Fecha, a.IdUsuario AS Usuario, a.Procedimiento AS Procedimiento,"
                       " a.Opcion AS Opcion, m.CodigoAlmacen AS Almacen, a.Valores AS Valores"
                       " FROM Auditoria a LEFT JOIN Almacenes m ON m.IdAlmacen = a.IdAlmacen"
                       " WHERE a.Fecha >= COALESCE(?1, '') AND a.Fecha < COALESCE(?2, '9999-12-32')"
                       " AND (?3 IS NULL OR a.IdUsuario = ?3 COLLATE NOCASE)"
                       " AND (?4 IS NULL OR a.IdAlmacen = ?4)"
                       " AND (?5 IS NULL OR a.Procedimiento = ?5 COLLATE NOCASE)"
                       " ORDER BY a.Fecha DESC, a.IdAuditoria DESC",
                       {desde ? QVariant(desde->toString(formato)) : QVariant(),
                        hasta ? QVariant(hasta->addDays(1).toString(formato)) : QVariant(),
                        filtro(p, QStringLiteral("IdUsuario")),
                        almacen && *almacen != 0 ? QVariant(qlonglong(*almacen)) : QVariant(),
                        filtro(p, QStringLiteral("Procedimiento"))});
}

} // namespace

void registrarAuditoria(Procedimientos &lista)
{
    Procedimiento p;
    p.nombre = QStringLiteral("orvGetWMSAuditoria");
    p.parametros = {QStringLiteral("Opcion"),    QStringLiteral("Desde"),     QStringLiteral("Hasta"),
                    QStringLiteral("IdUsuario"), QStringLiteral("IdAlmacen"), QStringLiteral("Procedimiento")};
    p.largos = {{QStringLiteral("Opcion"), 10}, {QStringLiteral("IdUsuario"), 100},
                {QStringLiteral("Procedimiento"), 128}};
    p.opciones[QStringLiteral("01")] = auditoria;
    lista.agregar(std::move(p));
}
