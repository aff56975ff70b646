#pragma once

// The parameters of the warehouse procedures, declared once: each area file
// (Almacenes, Racks, Movimientos) adds its options to the same procedure.
// The SQL Server scripts declare the same lists (database/mssql).

#include "database/embedded/Procedimiento.h"

namespace Embebida::Wms {

inline Procedimiento getAlmacenes()
{
    Procedimiento p;
    p.nombre = QStringLiteral("orvGetWMSAlmacenes");
    p.parametros = {QStringLiteral("Opcion"),  QStringLiteral("Consulta"), QStringLiteral("IdAlmacen"),
                    QStringLiteral("IdRack"),  QStringLiteral("Niveles"),  QStringLiteral("Columnas"),
                    QStringLiteral("Particiones")};
    return p;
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
                    QStringLiteral("Particiones")};
    p.escribe = true;
    p.audita = true;
    return p;
}

} // namespace Embebida::Wms
