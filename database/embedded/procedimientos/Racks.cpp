// Racks and locations of a warehouse: orvGetWMSAlmacenes '06' (racks of a
// warehouse), '07' (rack types), '08' (one rack), '09' (location types),
// '10' (storage areas of a warehouse), '11' (locations of a warehouse), '17'
// (locations of a rack beyond given counts), '20' (a rack's last generation
// run) and orvSetWmsAlmacenes '05' (new rack), '06' (change a rack), '07'
// (generate the locations of a rack), '12' (take back its last run).

#include "database/embedded/Procedimiento.h"
#include "database/embedded/procedimientos/Wms.h"

#include <QLocale>

#include <cmath>
#include <optional>

using namespace Embebida;

namespace {

// Largest number of locations one rack may hold.
constexpr qint64 MaximoUbicaciones = 10000000;
// The measures: parameters DECIMAL(18, 4), kept in columns DECIMAL(12, 4).
constexpr int PrecisionMedida = 18;
constexpr int EscalaMedida = 4;
constexpr double LimiteColumnaMedida = 1e8;

using Wms::numero;

// The user kept as the rack's creator or last modifier: the call's user
// (NVARCHAR(100)) cut to the columns' NVARCHAR(20), as the warehouses'
// columns keep it; NULL stays NULL.
QVariant usuarioRack(const Parametros &p)
{
    const QString nombre = QStringLiteral("IdUsuario");
    return p.esNulo(nombre) ? QVariant() : QVariant(p.texto(nombre).left(20));
}

QString miles(qint64 n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

// ---------------------------------------------------------------- reading

Respuesta racks(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT r.IdRack AS IdRack, COALESCE(t.Descripcion, r.Tipo) AS Tipo,"
                      " r.Descripcion AS Descripcion, r.Alto AS Alto, r.Ancho AS Ancho,"
                      " r.Profundidad AS Profundidad, r.Niveles AS Niveles, r.Columnas AS Columnas,"
                      " r.Particiones AS Particiones"
                      " FROM Racks r LEFT JOIN TiposRack t ON t.Tipo = r.Tipo"
                      " WHERE r.IdAlmacen = ?1 ORDER BY r.IdRack",
                      {numero(p, QStringLiteral("IdAlmacen"))});
}

Respuesta tiposRack(const Parametros &, Base &b)
{
    return b.respuesta("SELECT Tipo, Descripcion FROM TiposRack ORDER BY Descripcion, Tipo");
}

Respuesta rack(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT r.Tipo AS Tipo, COALESCE(t.Descripcion, r.Tipo) AS DTipo,"
                      " r.IdBodega AS IdBodega, COALESCE(g.Nombre, r.IdBodega) AS Bodega,"
                      " r.Descripcion AS Descripcion, r.Alto AS Alto, r.Ancho AS Ancho,"
                      " r.Profundidad AS Profundidad, r.Niveles AS Niveles, r.Columnas AS Columnas,"
                      " r.Particiones AS Particiones, r.IdUsuarioCrea AS IdUsuarioCrea, r.FechaCrea AS FechaCrea,"
                      " r.IdUsuarioModifica AS IdUsuarioModifica, r.FechaModifica AS FechaModifica"
                      " FROM Racks r LEFT JOIN TiposRack t ON t.Tipo = r.Tipo"
                      " LEFT JOIN Bodegas g ON g.IdBodega = r.IdBodega"
                      " WHERE r.IdRack = ?1",
                      {numero(p, QStringLiteral("IdRack"))});
}

Respuesta tiposUbicacion(const Parametros &, Base &b)
{
    return b.respuesta("SELECT Tipo, Descripcion FROM TiposUbicacion ORDER BY Tipo");
}

Respuesta bodegasDelAlmacen(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT ab.IdBodega AS IdBodega, COALESCE(g.Nombre, ab.IdBodega) AS Bodega"
                      " FROM AlmacenBodegas ab LEFT JOIN Bodegas g ON g.IdBodega = ab.IdBodega"
                      " WHERE ab.IdAlmacen = ?1 ORDER BY ab.IdBodega COLLATE NOCASE",
                      {numero(p, QStringLiteral("IdAlmacen"))});
}

// Every location of the warehouse's racks, rack by rack, in level, section
// and partition order: the racks come from Racks_Almacen in rack order and
// each rack's locations from the unique index on (IdRack, Nivel, Columna,
// Particion) in its own order, so nothing is sorted. The state goes as a
// number: 0 blocked ("I"), 1 available.
Respuesta ubicaciones(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT u.IdUbicacion AS IdUbicacion, r.Descripcion AS Descripcion, u.Nivel AS Nivel,"
                      " u.Columna AS Columna, u.Particion AS Particion, COALESCE(t.Descripcion, u.Tipo) AS Tipo,"
                      " CASE WHEN u.Estado IN ('I', '0') THEN 0 ELSE 1 END AS Estado"
                      " FROM Racks r JOIN Ubicaciones u ON u.IdRack = r.IdRack"
                      " LEFT JOIN TiposUbicacion t ON t.Tipo = u.Tipo"
                      " WHERE r.IdAlmacen = ?1 ORDER BY r.IdRack, u.Nivel, u.Columna, u.Particion",
                      {numero(p, QStringLiteral("IdAlmacen"))});
}

// How many generated locations of a rack lie beyond the given levels,
// sections and partitions: those a change of the rack to these counts
// removes; and how many of them hold stock ('06' refuses the change then,
// so the editor refuses it before asking). A count left NULL compares as SQL Server compares it (nothing is
// beyond it).
Respuesta ubicacionesFuera(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT count(*) AS Ubicaciones,"
                       " count(CASE WHEN EXISTS (SELECT 1 FROM Existencias e WHERE e.IdUbicacion = u.IdUbicacion)"
                       " THEN 1 END) AS ConExistencias"
                       " FROM Ubicaciones u"
                       " WHERE u.IdRack = ?1 AND (u.Nivel > ?2 OR u.Columna > ?3 OR u.Particion > ?4)",
                       {numero(p, QStringLiteral("IdRack")), numero(p, QStringLiteral("Niveles")),
                        numero(p, QStringLiteral("Columnas")), numero(p, QStringLiteral("Particiones"))});
}

// ---------------------------------------------------------------- racks

// A rack as the call gives it, each value as the server reads its
// parameter: a NULL measure or count counts as 0, a NULL text stays NULL.
struct DatosRack
{
    QString descripcion; // blanks around dropped
    QString tipo;        // blanks around dropped, as written (compared without regard to case)
    QString bodega;      // idem
    bool sinDescripcion = false, sinTipo = false, sinBodega = false;
    std::optional<qint64> almacen;
    double alto = 0, ancho = 0, profundidad = 0;
    qint64 niveles = 0, columnas = 0, particiones = 0;
};

DatosRack leerRack(const Parametros &p)
{
    DatosRack d;
    d.sinDescripcion = p.esNulo(QStringLiteral("Descripcion"));
    d.sinTipo = p.esNulo(QStringLiteral("Tipo"));
    d.sinBodega = p.esNulo(QStringLiteral("IdBodega"));
    d.descripcion = sinBlancos(p.texto(QStringLiteral("Descripcion")));
    d.tipo = sinBlancos(p.texto(QStringLiteral("Tipo")));
    d.bodega = sinBlancos(p.texto(QStringLiteral("IdBodega")));
    d.almacen = p.enteroOpcional(QStringLiteral("IdAlmacen"));
    d.alto = p.decimal(QStringLiteral("Alto"), PrecisionMedida, EscalaMedida).value_or(0.0);
    d.ancho = p.decimal(QStringLiteral("Ancho"), PrecisionMedida, EscalaMedida).value_or(0.0);
    d.profundidad = p.decimal(QStringLiteral("Profundidad"), PrecisionMedida, EscalaMedida).value_or(0.0);
    d.niveles = p.enteroOpcional(QStringLiteral("Niveles")).value_or(0);
    d.columnas = p.enteroOpcional(QStringLiteral("Columnas")).value_or(0);
    d.particiones = p.enteroOpcional(QStringLiteral("Particiones")).value_or(0);
    return d;
}

// The rules every rack meets, in the order they are checked; empty when it
// meets them all. Type and storage area compare without regard to case.
QString revisarRack(const DatosRack &d, Base &b)
{
    const QVariant almacen = d.almacen ? QVariant(qlonglong(*d.almacen)) : QVariant();
    if (b.valor("SELECT count(*) FROM Almacenes WHERE IdAlmacen = ?1", {almacen}).toLongLong() == 0)
        return QStringLiteral("El almacen no existe");
    if (d.sinTipo
        || b.valor("SELECT count(*) FROM TiposRack WHERE Tipo = ?1 COLLATE NOCASE", {d.tipo}).toLongLong() == 0)
        return QStringLiteral("El tipo de rack no existe");
    if (d.descripcion.size() < 4)
        return QStringLiteral("La descripcion debe tener al menos 4 caracteres");
    if (d.descripcion.size() > 50)
        return QStringLiteral("La descripcion no puede tener mas de 50 caracteres");
    if (d.sinBodega
        || b.valor("SELECT count(*) FROM AlmacenBodegas WHERE IdAlmacen = ?1 AND IdBodega = ?2 COLLATE NOCASE",
                   {almacen, d.bodega})
                   .toLongLong()
               == 0)
        return QStringLiteral("La bodega %1 no esta asignada al almacen del rack").arg(d.bodega);
    if (d.alto < 0 || d.ancho < 0 || d.profundidad < 0)
        return QStringLiteral("Las medidas del rack no pueden ser negativas");
    if (d.niveles < 0 || d.columnas < 0 || d.particiones < 0)
        return QStringLiteral("Los niveles, tramos y particiones no pueden ser negativos");
    return QString();
}

// The measures go into columns of 8 whole digits: a larger one overflows
// there (8115), as on the server, and nothing is kept.
void comprobarColumnasMedida(const DatosRack &d)
{
    for (const double m : {d.alto, d.ancho, d.profundidad}) {
        if (std::fabs(m) >= LimiteColumnaMedida)
            errorProcedimiento(8115, QStringLiteral("Error de desbordamiento aritmético al convertir numeric al tipo de "
                                                    "datos numeric."));
    }
}

Resultado nuevoRack(const Parametros &p, Base &b)
{
    const DatosRack d = leerRack(p);
    const QString error = revisarRack(d, b);
    if (!error.isEmpty())
        return estado(error);
    comprobarColumnasMedida(d);
    b.ejecutar("INSERT INTO Racks (IdAlmacen, Tipo, Descripcion, IdBodega, Alto, Ancho, Profundidad, Niveles,"
               " Columnas, Particiones, IdUsuarioCrea, FechaCrea)"
               " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
               {qlonglong(*d.almacen), d.tipo, d.descripcion, d.bodega, d.alto, d.ancho, d.profundidad,
                qlonglong(d.niveles), qlonglong(d.columnas), qlonglong(d.particiones), usuarioRack(p),
                b.relojTexto()});
    return estado();
}

Resultado cambiarRack(const Parametros &p, Base &b)
{
    const QVariant idRack = numero(p, QStringLiteral("IdRack"));
    const DatosRack d = leerRack(p);
    const QVariant almacen = b.valor("SELECT IdAlmacen FROM Racks WHERE IdRack = ?1", {idRack});
    if (almacen.isNull())
        return estado(QStringLiteral("El rack no existe"));
    // No warehouse given: the rules below refuse it as unknown.
    if (d.almacen && almacen.toLongLong() != *d.almacen)
        return estado(QStringLiteral("El rack no pertenece a este almacen"));
    const QString error = revisarRack(d, b);
    if (!error.isEmpty())
        return estado(error);

    // Locations generated beyond the new counts go away with them, unless
    // some of them hold stock (task lines name no location: stock is what
    // ties a location down). The audit row tells how many went.
    const qint64 conExistencias =
        b.valor("SELECT count(DISTINCT u.IdUbicacion) FROM Ubicaciones u"
                " JOIN Existencias e ON e.IdUbicacion = u.IdUbicacion"
                " WHERE u.IdRack = ?1 AND (u.Nivel > ?2 OR u.Columna > ?3 OR u.Particion > ?4)",
                {idRack, qlonglong(d.niveles), qlonglong(d.columnas), qlonglong(d.particiones)})
            .toLongLong();
    if (conExistencias > 0)
        return estado(QStringLiteral("No se puede reducir el rack: %1 ubicaciones que quedarian fuera de los nuevos "
                                     "niveles, tramos y particiones tienen existencias")
                          .arg(miles(conExistencias)));
    comprobarColumnasMedida(d);
    const int eliminadas =
        b.ejecutar("DELETE FROM Ubicaciones"
                   " WHERE IdRack = ?1 AND (Nivel > ?2 OR Columna > ?3 OR Particion > ?4)",
                   {idRack, qlonglong(d.niveles), qlonglong(d.columnas), qlonglong(d.particiones)});
    b.anotarAuditoria(QStringLiteral("UbicacionesEliminadas=%1").arg(eliminadas));
    b.ejecutar("UPDATE Racks SET Tipo = ?2, Descripcion = ?3, IdBodega = ?4, Alto = ?5, Ancho = ?6,"
               " Profundidad = ?7, Niveles = ?8, Columnas = ?9, Particiones = ?10, IdUsuarioModifica = ?11,"
               " FechaModifica = ?12 WHERE IdRack = ?1",
               {idRack, d.tipo, d.descripcion, d.bodega, d.alto, d.ancho, d.profundidad,
                qlonglong(d.niveles), qlonglong(d.columnas), qlonglong(d.particiones), usuarioRack(p),
                b.relojTexto()});
    return estado();
}

// ---------------------------------------------------------------- locations

// Creates, in one statement, every location of the rack that does not exist
// yet: the numbers 0 .. n-1 of a recursive query become level, section and
// partition; the unique index skips the ones already there.
Resultado generarUbicaciones(const Parametros &p, Base &b)
{
    const QVariant rack = numero(p, QStringLiteral("IdRack"));
    const Resultado r = b.consulta("SELECT Niveles, Columnas, Particiones FROM Racks WHERE IdRack = ?1", {rack});
    if (r.filas() == 0)
        return estado(QStringLiteral("El rack no existe"));
    const qint64 idRack = rack.toLongLong();
    bool esNumero = false;
    const qint64 tipo = sinBlancos(p.texto(QStringLiteral("Tipo"))).toLongLong(&esNumero);
    if (!esNumero || b.valor("SELECT count(*) FROM TiposUbicacion WHERE Tipo = ?1", {qlonglong(tipo)}).toLongLong() == 0)
        return estado(QStringLiteral("El tipo de ubicacion no existe"));
    const qint64 niveles = r.entero(0, QStringLiteral("Niveles"));
    const qint64 columnas = r.entero(0, QStringLiteral("Columnas"));
    const qint64 particiones = r.entero(0, QStringLiteral("Particiones"));
    if (niveles <= 0 || columnas <= 0 || particiones <= 0)
        return estado(QStringLiteral("El rack debe tener al menos un nivel, un tramo y una particion para generar "
                                     "sus ubicaciones"));
    // Each count fits in 31 bits: the product fits in 64 once two are known
    // to be within the maximum.
    if (niveles > MaximoUbicaciones || columnas > MaximoUbicaciones || particiones > MaximoUbicaciones
        || niveles * columnas > MaximoUbicaciones || niveles * columnas * particiones > MaximoUbicaciones)
        return estado(QStringLiteral("El rack tendria mas de %1 ubicaciones (Niveles x Tramos x Particiones); "
                                     "reduzca sus cantidades")
                          .arg(miles(MaximoUbicaciones)));
    const qint64 total = niveles * columnas * particiones;
    const qint64 existentes =
        b.valor("SELECT count(*) FROM Ubicaciones"
                " WHERE IdRack = ?1 AND Nivel BETWEEN 1 AND ?2 AND Columna BETWEEN 1 AND ?3 AND Particion BETWEEN 1 AND ?4",
                {qlonglong(idRack), qlonglong(niveles), qlonglong(columnas), qlonglong(particiones)})
            .toLongLong();
    if (existentes >= total)
        return estado(QStringLiteral("Las ubicaciones de este rack ya existen; no se genero ninguna"));
    // The run is recorded first; its locations carry it, and it keeps how
    // many it created.
    b.ejecutar("INSERT INTO Generaciones (IdRack, IdUsuario, Fecha, Ubicaciones) VALUES (?1, ?2, ?3, 0)",
               {qlonglong(idRack), p.comoTexto(QStringLiteral("IdUsuario")), b.relojTexto()});
    const qint64 generacion = b.ultimoId();
    const int creadas =
        b.ejecutar("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i + 1 < ?1)"
                   " INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado, IdGeneracion)"
                   " SELECT ?2, i / ?3 + 1, (i / ?4) % ?5 + 1, i % ?4 + 1, ?6, 'A', ?7 FROM k WHERE true"
                   " ON CONFLICT (IdRack, Nivel, Columna, Particion) DO NOTHING",
                   {qlonglong(total), qlonglong(idRack), qlonglong(columnas * particiones), qlonglong(particiones),
                    qlonglong(columnas), qlonglong(tipo), qlonglong(generacion)});
    b.ejecutar("UPDATE Generaciones SET Ubicaciones = ?2 WHERE IdGeneracion = ?1",
               {qlonglong(generacion), qlonglong(creadas)});
    return estado();
}

// ---------------------------------------------------------------- runs

// The last run of a rack's generation not taken back: when, by whom, how
// many locations it created, how many of them are still there and how many
// of those hold stock. No row when the rack has no such run.
Respuesta ultimaGeneracion(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT g.IdGeneracion AS IdGeneracion, g.Fecha AS Fecha, g.IdUsuario AS IdUsuario,"
                       " g.Ubicaciones AS Ubicaciones,"
                       " (SELECT count(*) FROM Ubicaciones u WHERE u.IdGeneracion = g.IdGeneracion) AS Existentes,"
                       " (SELECT count(DISTINCT e.IdUbicacion) FROM Ubicaciones u"
                       " JOIN Existencias e ON e.IdUbicacion = u.IdUbicacion WHERE u.IdGeneracion = g.IdGeneracion) AS EnUso"
                       " FROM Generaciones g"
                       " WHERE g.IdGeneracion = (SELECT max(IdGeneracion) FROM Generaciones"
                       " WHERE IdRack = ?1 AND FechaDeshace IS NULL)",
                       {numero(p, QStringLiteral("IdRack"))});
}

// Takes back the rack's last run: its locations go, in one statement, when
// none of them holds stock; the run stays recorded as taken back. The audit
// row tells how many went. @IdGeneracion names the run the caller asked
// about: refused when it is no longer the rack's last run not taken back
// (another run generated or taken back meanwhile); NULL takes whichever
// run is last. The answer carries, beside Error, how many locations went
// (Eliminadas, 0 on a refusal).
Resultado deshacerGeneracion(const Parametros &p, Base &b)
{
    const auto respuesta = [](const QString &error, qint64 eliminadas = 0) {
        return fila({QStringLiteral("Error"), QStringLiteral("Eliminadas")},
                    {QVariant(error.isNull() ? QStringLiteral("") : error), QVariant(qlonglong(eliminadas))});
    };
    const QVariant rack = numero(p, QStringLiteral("IdRack"));
    const Resultado r0 = b.consulta("SELECT Descripcion FROM Racks WHERE IdRack = ?1", {rack});
    if (r0.filas() == 0)
        return respuesta(QStringLiteral("El rack no existe"));
    const QVariant generacion =
        b.valor("SELECT max(IdGeneracion) FROM Generaciones WHERE IdRack = ?1 AND FechaDeshace IS NULL", {rack});
    const QVariant pedida = numero(p, QStringLiteral("IdGeneracion"));
    if (!pedida.isNull() && (generacion.isNull() || generacion.toLongLong() != pedida.toLongLong()))
        return respuesta(QStringLiteral("La generación que se iba a deshacer ya no es la última del rack %1: mientras "
                                        "tanto se generaron o se deshicieron ubicaciones en él. No se eliminó ninguna "
                                        "ubicación; vuelva a intentarlo para ver la generación actual.")
                             .arg(r0.texto(0, QStringLiteral("Descripcion"))));
    if (generacion.isNull())
        return respuesta(QStringLiteral("El rack no tiene generaciones de ubicaciones que deshacer"));
    // Both counts from the run's index: its locations, and those a stock row
    // names (one look-up in Existencias_Ubicacion each).
    const Resultado r = b.consulta(
        "SELECT (SELECT count(*) FROM Ubicaciones WHERE IdGeneracion = ?1) AS Existentes,"
        " (SELECT count(DISTINCT e.IdUbicacion) FROM Ubicaciones u JOIN Existencias e ON e.IdUbicacion = u.IdUbicacion"
        " WHERE u.IdGeneracion = ?1) AS EnUso",
        {generacion});
    const qint64 existentes = r.entero(0, QStringLiteral("Existentes"));
    const qint64 enUso = r.entero(0, QStringLiteral("EnUso"));
    if (enUso > 0)
        return respuesta(QStringLiteral("No se puede deshacer la generacion: %1 de sus %2 ubicaciones estan en uso "
                                        "(tienen existencias)")
                             .arg(miles(enUso), miles(existentes)));
    const int eliminadas = b.ejecutar("DELETE FROM Ubicaciones WHERE IdGeneracion = ?1", {generacion});
    b.ejecutar("UPDATE Generaciones SET IdUsuarioDeshace = ?2, FechaDeshace = ?3 WHERE IdGeneracion = ?1",
               {generacion, p.comoTexto(QStringLiteral("IdUsuario")), b.relojTexto()});
    b.anotarAuditoria(QStringLiteral("IdGeneracion=%1, UbicacionesEliminadas=%2").arg(generacion.toLongLong()).arg(eliminadas));
    return respuesta(QString(), eliminadas);
}

} // namespace

void registrarRacks(Procedimientos &lista)
{
    Procedimiento get = Wms::getAlmacenes();
    get.opciones[QStringLiteral("06")] = racks;
    get.opciones[QStringLiteral("07")] = tiposRack;
    get.opciones[QStringLiteral("08")] = rack;
    get.opciones[QStringLiteral("09")] = tiposUbicacion;
    get.opciones[QStringLiteral("10")] = bodegasDelAlmacen;
    get.opciones[QStringLiteral("11")] = ubicaciones;
    get.opciones[QStringLiteral("17")] = ubicacionesFuera;
    get.opciones[QStringLiteral("20")] = ultimaGeneracion;
    lista.agregar(std::move(get));

    Procedimiento set = Wms::setAlmacenes();
    set.opciones[QStringLiteral("05")] = nuevoRack;
    set.opciones[QStringLiteral("06")] = cambiarRack;
    set.opciones[QStringLiteral("07")] = generarUbicaciones;
    set.opciones[QStringLiteral("12")] = deshacerGeneracion;
    // its rack and type are read in its transaction before the rows go in
    set.padresComprobados.insert(QStringLiteral("07"));
    // only removes locations, which no table's key names (their stock is
    // checked first): the per-row look-ups of their own parents are wasted
    set.padresComprobados.insert(QStringLiteral("12"));
    lista.agregar(std::move(set));
}
