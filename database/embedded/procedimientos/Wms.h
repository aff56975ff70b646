#pragma once

// The parameters of the warehouse procedures, declared once: each area file
// (Almacenes, Racks, Movimientos) adds its options to the same procedure.
// The SQL Server scripts declare the same lists (database/mssql). Every
// parameter but @Opcion defaults to NULL; the audit writes the values the
// server's dispatcher writes (the measures never).

#include "database/embedded/Procedimiento.h"

namespace Embebida::Wms {

// A whole-number parameter as a value to bind; missing or NULL binds NULL
// (and matches nothing).
inline QVariant numero(const Parametros &p, const QString &nombre)
{
    const std::optional<qint64> n = p.enteroOpcional(nombre);
    return n ? QVariant(qlonglong(*n)) : QVariant();
}

inline Procedimiento getAlmacenes()
{
    Procedimiento p;
    p.nombre = QStringLiteral("orvGetWMSAlmacenes");
    p.parametros = {QStringLiteral("Opcion"),  QStringLiteral("Consulta"), QStringLiteral("IdAlmacen"),
                    QStringLiteral("IdRack"),  QStringLiteral("Niveles"),  QStringLiteral("Columnas"),
                    QStringLiteral("Particiones"), QStringLiteral("IdUsuario")};
    p.largos = {{QStringLiteral("Opcion"), 10}, {QStringLiteral("IdUsuario"), 100}};
    return p;
}

// Codes and names hold no control characters (below the blank, and DEL):
// the refusal of the first that does, or an empty text. Any other
// character is accepted.
inline QString revisarCaracteres(const Parametros &p)
{
    static const struct
    {
        const char *parametro;
        const char *rechazo;
    } textos[] = {{"CodigoAlmacen", "El codigo no puede contener caracteres de control"},
                  {"Almacen", "El nombre no puede contener caracteres de control"},
                  {"Descripcion", "La descripcion no puede contener caracteres de control"}};
    for (const auto &t : textos) {
        const QString nombre = QString::fromLatin1(t.parametro);
        if (p.esNulo(nombre))
            continue;
        for (const QChar c : p.texto(nombre))
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return QString::fromLatin1(t.rechazo);
    }
    return QString();
}

inline Procedimiento setAlmacenes()
{
    Procedimiento p;
    p.nombre = QStringLiteral("orvSetWmsAlmacenes");
    p.parametros = {QStringLiteral("Opcion"),      QStringLiteral("IdAlmacen"),   QStringLiteral("CodigoAlmacen"),
                    QStringLiteral("Almacen"),     QStringLiteral("Tipo"),        QStringLiteral("Estado"),
                    QStringLiteral("IdUsuario"),   QStringLiteral("IdBodega"),    QStringLiteral("IdTabla"),
                    QStringLiteral("IdOperario"),  QStringLiteral("IdAdministrador"), QStringLiteral("IdRack"),
                    QStringLiteral("Descripcion"), QStringLiteral("Alto"),        QStringLiteral("Ancho"),
                    QStringLiteral("Profundidad"), QStringLiteral("Niveles"),     QStringLiteral("Columnas"),
                    QStringLiteral("Particiones"), QStringLiteral("IdGeneracion")};
    p.largos = {{QStringLiteral("Opcion"), 10}, {QStringLiteral("CodigoAlmacen"), 100}, {QStringLiteral("Almacen"), 200}, {QStringLiteral("Tipo"), 20}, {QStringLiteral("Estado"), 10}, {QStringLiteral("IdUsuario"), 100}, {QStringLiteral("IdBodega"), 50}, {QStringLiteral("IdOperario"), 100}, {QStringLiteral("IdAdministrador"), 100}, {QStringLiteral("Descripcion"), 100}};
    p.escribe = true;
    p.audita = true;
    p.auditados = {{QStringLiteral("IdAlmacen"), true},
                   {QStringLiteral("CodigoAlmacen")},
                   {QStringLiteral("Almacen")},
                   {QStringLiteral("Tipo")},
                   {QStringLiteral("Estado")},
                   {QStringLiteral("IdBodega")},
                   {QStringLiteral("IdTabla"), true},
                   {QStringLiteral("IdOperario")},
                   {QStringLiteral("IdAdministrador")},
                   {QStringLiteral("IdRack"), true},
                   {QStringLiteral("Descripcion")},
                   {QStringLiteral("Niveles"), true},
                   {QStringLiteral("Columnas"), true},
                   {QStringLiteral("Particiones"), true}};
    p.revisar = revisarCaracteres;
    return p;
}

} // namespace Embebida::Wms
