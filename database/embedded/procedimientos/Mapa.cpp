// The map of a rack: orvGetWMSAlmacenes '18' (its locations counted by level
// and section, by state) and '19' (the stock of the rack's storage area
// waiting in its warehouse's location "Pendiente de Ubicar").

#include "database/embedded/Procedimiento.h"
#include "database/embedded/procedimientos/Wms.h"

#include <optional>

using namespace Embebida;

namespace {

using Wms::numero;

// One row per level and section of the rack, in level and section order,
// read from the unique index on (IdRack, Nivel, Columna, Particion) in its
// own order (nothing is sorted: the outer query reads the grouped rows as
// they come). Each location counts in one state: blocked ("I" or "0"), else
// with stock (a stock row with a quantity other than 0 names it), else free
// (what remains). Two look-ups in Existencias_Ubicacion per location: the
// stock test and the quantity.
Respuesta celdas(const Parametros &p, Base &b)
{
    return b.respuesta(
        "SELECT Nivel, Columna, Ubicaciones, Ubicaciones - Bloqueadas - ConExistencias AS Libres, ConExistencias,"
        " Bloqueadas, Cantidad, Desde, Hasta"
        " FROM (SELECT u.Nivel AS Nivel, u.Columna AS Columna, count(*) AS Ubicaciones,"
        " sum(CASE WHEN u.Estado IN ('I', '0') THEN 0 WHEN EXISTS (SELECT 1 FROM Existencias e"
        " WHERE e.IdUbicacion = u.IdUbicacion AND e.Cantidad <> 0) THEN 1 ELSE 0 END) AS ConExistencias,"
        " sum(u.Estado IN ('I', '0')) AS Bloqueadas,"
        " total((SELECT total(e.Cantidad) FROM Existencias e WHERE e.IdUbicacion = u.IdUbicacion)) AS Cantidad,"
        " min(u.IdUbicacion) AS Desde, max(u.IdUbicacion) AS Hasta"
        " FROM Ubicaciones u WHERE u.IdRack = ?1"
        " GROUP BY u.Nivel, u.Columna ORDER BY u.Nivel, u.Columna)",
        {numero(p, QStringLiteral("IdRack"))});
}

// The stock of the rack's storage area in its warehouse's location
// "Pendiente de Ubicar": one row, 0 and 0 when there is none (or no such
// rack or location). Storage-area codes compare without regard to case.
Respuesta pendiente(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT count(e.IdExistencia) AS Existencias, total(e.Cantidad) AS Cantidad"
                       " FROM Racks r"
                       " JOIN Ubicaciones u ON u.IdRack IS NULL AND u.IdAlmacen = r.IdAlmacen AND u.Descripcion = ?2"
                       " JOIN Existencias e ON e.IdUbicacion = u.IdUbicacion AND e.IdBodega = r.IdBodega COLLATE NOCASE"
                       " WHERE r.IdRack = ?1",
                       {numero(p, QStringLiteral("IdRack")), QStringLiteral("Pendiente de Ubicar")});
}

} // namespace

void registrarMapa(Procedimientos &lista)
{
    Procedimiento get = Wms::getAlmacenes();
    get.opciones[QStringLiteral("18")] = celdas;
    get.opciones[QStringLiteral("19")] = pendiente;
    lista.agregar(std::move(get));
}
