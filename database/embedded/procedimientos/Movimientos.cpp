// Movements: storage areas waiting for their initialisation (option '16' of
// orvGetWMSAlmacenes), the initialisation itself (orvSetWMSInicializar),
// pending put-away and dispatch tasks (orvGetWMSPendientes) and their
// hand-over to operators, whole or line by line (orvSetWMSTasks).
//
// Writes run inside BEGIN IMMEDIATE (one writer at a time), so what a
// procedure checks is still true when it writes. Every check comes before
// the first write: a refusal changes nothing.

#include "database/embedded/Procedimiento.h"
#include "database/embedded/procedimientos/Wms.h"

#include <QSet>

using namespace Embebida;

namespace {

const QString PendienteDeUbicar = QStringLiteral("Pendiente de Ubicar");
const QString IdBodegaColumna = QStringLiteral("IdBodega");

// Storage areas attached to an active "W" warehouse and not initialised yet.
// With @IdUsuario, only those of the warehouses the user administers (the
// rule orvSetWMSInicializar checks); NULL lists every one of them.
Respuesta bodegasPorInicializar(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT a.IdAlmacen AS IdAlmacen, ab.IdBodega AS IdBodega, a.CodigoAlmacen AS CodigoAlmacen,"
                      " a.Almacen AS Almacen, bo.Nombre AS Bodega"
                      " FROM AlmacenBodegas ab"
                      " JOIN Almacenes a ON a.IdAlmacen = ab.IdAlmacen"
                      " JOIN Bodegas bo ON bo.IdBodega = ab.IdBodega"
                      " WHERE a.Tipo = 'W' AND a.Estado = 'A' AND ab.Inicializada = 0"
                      " AND (?1 IS NULL OR EXISTS (SELECT 1 FROM AlmacenAdministradores ad"
                      " WHERE ad.IdAlmacen = a.IdAlmacen AND ad.IdUsuario = ?1))"
                      " ORDER BY a.CodigoAlmacen COLLATE NOCASE, ab.IdBodega COLLATE NOCASE",
                      {p.comoTexto(QStringLiteral("IdUsuario"))});
}

bool esAdministrador(Base &b, qint64 almacen, const QVariant &usuario)
{
    return b.valor("SELECT count(*) FROM AlmacenAdministradores WHERE IdAlmacen = ?1 AND IdUsuario = ?2",
                   {qlonglong(almacen), usuario})
               .toLongLong()
           > 0;
}

QString sinAcceso(const QString &almacen)
{
    return QStringLiteral("Su usuario no tiene acceso de administrador en el almacen %1").arg(almacen);
}

// The warehouse's location without rack "Pendiente de Ubicar", created when
// it does not exist yet (level 0, section 0, the warehouse as partition).
qint64 ubicacionPendiente(Base &b, qint64 almacen)
{
    const QVariant id = b.valor("SELECT IdUbicacion FROM Ubicaciones"
                                " WHERE IdRack IS NULL AND IdAlmacen = ?1 AND Descripcion = ?2",
                                {qlonglong(almacen), PendienteDeUbicar});
    if (!id.isNull())
        return id.toLongLong();
    b.ejecutar("INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado, IdAlmacen, Descripcion)"
               " VALUES (NULL, 0, 0, ?1, NULL, '1', ?1, ?2)",
               {qlonglong(almacen), PendienteDeUbicar});
    return b.ultimoId();
}

// Moves the whole stock of the storage area to "Pendiente de Ubicar", marks
// the area initialised and creates one pending put-away task whose lines
// are the moved stock.
Resultado inicializar(const Parametros &p, Base &b)
{
    const std::optional<qint64> idAlmacen = p.enteroOpcional(QStringLiteral("IdAlmacen"));
    const QString bodega = p.texto(QStringLiteral("IdBodega"));
    const QVariant usuario = p.comoTexto(QStringLiteral("IdUsuario"));

    const Resultado a = b.consulta("SELECT CodigoAlmacen, Almacen, Tipo, Estado FROM Almacenes WHERE IdAlmacen = ?1",
                                   {idAlmacen ? QVariant(qlonglong(*idAlmacen)) : QVariant()});
    if (a.filas() == 0)
        return estado(QStringLiteral("El almacen no existe"));
    const qint64 almacen = *idAlmacen;
    const QString nombre = a.texto(0, QStringLiteral("Almacen"));
    if (a.texto(0, QStringLiteral("Tipo")) != QLatin1String("W"))
        return estado(QStringLiteral("El almacen %1 no es de tipo W, sus bodegas no se inicializan").arg(nombre));
    if (a.texto(0, QStringLiteral("Estado")) != QLatin1String("A"))
        return estado(QStringLiteral("El almacen %1 esta inactivo").arg(nombre));
    if (!esAdministrador(b, almacen, usuario))
        return estado(sinAcceso(nombre));
    // The area's code compares without regard to case; the task keeps it as
    // written, its stock is found by the code as kept.
    const Resultado ab = b.consulta("SELECT ab.IdTabla, ab.Inicializada, bo.Nombre, ab.IdBodega FROM AlmacenBodegas ab"
                                    " JOIN Bodegas bo ON bo.IdBodega = ab.IdBodega"
                                    " WHERE ab.IdAlmacen = ?1 AND ab.IdBodega = ?2 COLLATE NOCASE",
                                    {qlonglong(almacen), p.comoTexto(QStringLiteral("IdBodega"))});
    if (ab.filas() == 0)
        return estado(QStringLiteral("La bodega %1 no pertenece al almacen %2").arg(bodega, nombre));
    if (ab.entero(0, QStringLiteral("Inicializada")) != 0)
        return estado(QStringLiteral("La bodega %1 ya fue inicializada en el almacen %2").arg(bodega, nombre));

    const QString guardada = ab.texto(0, IdBodegaColumna);
    const qint64 ubicacion = ubicacionPendiente(b, almacen);
    const qint64 lineas = b.valor("SELECT count(*) FROM Existencias WHERE IdBodega = ?1 AND Cantidad > 0", {guardada})
                              .toLongLong();
    if (lineas > 0) {
        const qint64 numero = b.valor("SELECT coalesce(max(Numero), 0) + 1 FROM Tasks"
                                      " WHERE IdAlmacen = ?1 AND TipoDocumento = 'INICIALIZACION'",
                                      {qlonglong(almacen)})
                                  .toLongLong();
        b.ejecutar("INSERT INTO Tasks (IdAlmacen, IdBodega, Tipo, TipoDocumento, Serie, Numero, Fecha, Notas, IdOperario)"
                   " VALUES (?1, ?2, 'E', 'INICIALIZACION', '', ?3, ?4, ?5, NULL)",
                   {qlonglong(almacen), bodega, qlonglong(numero), b.relojTexto(),
                    QStringLiteral("Inicializacion de la bodega %1 - %2").arg(bodega, ab.texto(0, QStringLiteral("Nombre")))});
        const qint64 tarea = b.ultimoId();
        b.ejecutar("INSERT INTO TaskLineas (IdTask, IdPresentacion, Descripcion, Presentacion, Proveedor, Numero_Lote,"
                   " Cantidad, IdOperario)"
                   " SELECT ?1, IdPresentacion, Descripcion, '', '', Numero_Lote, Cantidad, NULL"
                   " FROM Existencias WHERE IdBodega = ?2 AND Cantidad > 0 ORDER BY IdExistencia",
                   {qlonglong(tarea), guardada});
    }
    b.ejecutar("UPDATE Existencias SET IdUbicacion = ?1 WHERE IdBodega = ?2", {qlonglong(ubicacion), guardada});
    b.ejecutar("UPDATE AlmacenBodegas SET Inicializada = 1 WHERE IdTabla = ?1",
               {qlonglong(ab.entero(0, QStringLiteral("IdTabla")))});
    return estado();
}

// Tasks of kind @Tipo (without regard to case or trailing blanks) with
// lines not handed over yet, in the warehouses that @IdUsuario administers.
Respuesta tareasPendientes(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT t.IdTask AS IdTask, a.Almacen AS Almacen, bo.Nombre AS Bodega,"
                      " t.TipoDocumento AS Tipo, t.Serie AS Serie, t.Numero AS Numero, t.Fecha AS Fecha,"
                      " t.Notas AS Notas, t.IdAlmacen AS IdAlmacen"
                      " FROM Tasks t"
                      " JOIN Almacenes a ON a.IdAlmacen = t.IdAlmacen"
                      " JOIN Bodegas bo ON bo.IdBodega = t.IdBodega"
                      " WHERE t.Tipo = rtrim(?1, ' ') COLLATE NOCASE"
                      " AND EXISTS (SELECT 1 FROM TaskLineas l WHERE l.IdTask = t.IdTask AND l.IdOperario IS NULL)"
                      " AND EXISTS (SELECT 1 FROM AlmacenAdministradores ad"
                      " WHERE ad.IdAlmacen = t.IdAlmacen AND ad.IdUsuario = ?2)"
                      " ORDER BY t.Fecha, t.IdTask",
                      {p.comoTexto(QStringLiteral("Tipo")), p.comoTexto(QStringLiteral("IdUsuario"))});
}

// The lines of the task not handed over yet.
Respuesta lineasPendientes(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT IdTabla, IdPresentacion, Descripcion, Presentacion, Proveedor, Numero_Lote, Cantidad"
                      " FROM TaskLineas WHERE IdTask = ?1 AND IdOperario IS NULL ORDER BY IdTabla",
                      {p.esNulo(QStringLiteral("IdTask")) ? QVariant() : QVariant(qlonglong(p.entero(QStringLiteral("IdTask"))))});
}

// What every hand-over checks: the task exists, the user administers its
// warehouse, the operator works there. Answers the refusal, or empty with
// the operator's code as kept in the warehouse's list.
struct Entrega
{
    QString error;
    qint64 tarea = 0;
    QString operario;
};

Entrega comprobarEntrega(const Parametros &p, Base &b)
{
    Entrega e;
    const std::optional<qint64> tarea = p.enteroOpcional(QStringLiteral("IdTask"));
    const QString operario = p.texto(QStringLiteral("IdOperario"));
    const QVariant usuario = p.comoTexto(QStringLiteral("IdUsuario"));
    const Resultado t = b.consulta("SELECT t.IdAlmacen, a.Almacen FROM Tasks t JOIN Almacenes a ON a.IdAlmacen = t.IdAlmacen"
                                   " WHERE t.IdTask = ?1",
                                   {tarea ? QVariant(qlonglong(*tarea)) : QVariant()});
    if (t.filas() == 0) {
        e.error = QStringLiteral("La tarea %1 no existe").arg(tarea ? QString::number(*tarea) : QString());
        return e;
    }
    e.tarea = *tarea;
    const qint64 almacen = t.entero(0, QStringLiteral("IdAlmacen"));
    const QString nombre = t.texto(0, QStringLiteral("Almacen"));
    if (!esAdministrador(b, almacen, usuario)) {
        e.error = sinAcceso(nombre);
        return e;
    }
    const QVariant codigo = b.valor("SELECT IdUsuario FROM AlmacenOperarios WHERE IdAlmacen = ?1 AND IdUsuario = ?2",
                                    {qlonglong(almacen), p.comoTexto(QStringLiteral("IdOperario"))});
    if (codigo.isNull()) {
        e.error = QStringLiteral("El usuario %1 no es operario del almacen %2").arg(operario, nombre);
        return e;
    }
    e.operario = codigo.toString();
    return e;
}

// Hands every line of the task not handed over yet to the operator.
Resultado entregarTarea(const Parametros &p, Base &b)
{
    const Entrega e = comprobarEntrega(p, b);
    if (!e.error.isEmpty())
        return estado(e.error);
    const int n = b.ejecutar("UPDATE TaskLineas SET IdOperario = ?1 WHERE IdTask = ?2 AND IdOperario IS NULL",
                             {e.operario, qlonglong(e.tarea)});
    if (n == 0)
        return estado(QStringLiteral("La tarea %1 ya no tiene lineas pendientes de asignar").arg(e.tarea));
    b.ejecutar("UPDATE Tasks SET IdOperario = ?1 WHERE IdTask = ?2", {e.operario, qlonglong(e.tarea)});
    return estado();
}

// The line identifiers of @Seleccion: digits separated by single commas,
// nothing else (no blanks, no signs, no empty items, no repeats). Empty
// list when the text does not have that form.
QList<qint64> leerSeleccion(const QString &texto)
{
    QList<qint64> ids;
    QSet<qint64> vistos;
    if (texto.isEmpty())
        return {};
    for (const QString &item : texto.split(QLatin1Char(','))) {
        if (item.isEmpty() || item.size() > 18)
            return {};
        for (const QChar c : item) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
        }
        const qint64 id = item.toLongLong();
        if (vistos.contains(id))
            return {};
        vistos.insert(id);
        ids.append(id);
    }
    return ids;
}

// Hands the listed lines to the operator: all of them or none.
Resultado entregarLineas(const Parametros &p, Base &b)
{
    const QString seleccion = p.texto(QStringLiteral("Seleccion"));
    const QList<qint64> ids = leerSeleccion(seleccion);
    if (ids.isEmpty())
        return estado(QStringLiteral("La seleccion de lineas no es valida: se esperan numeros de linea separados por comas"));
    const Entrega e = comprobarEntrega(p, b);
    if (!e.error.isEmpty())
        return estado(e.error);
    // The lines as a JSON array of numbers, so each check and the update are
    // one statement over all of them. The refusal names the lowest line at
    // fault: first a line outside the task, then a line already handed over.
    QString lista = QStringLiteral("[");
    for (const qint64 id : ids)
        lista += (lista.size() > 1 ? QStringLiteral(",") : QString()) + QString::number(id);
    lista += QLatin1Char(']');
    const QVariant fuera = b.valor("SELECT min(j.value) FROM json_each(?1) j"
                                   " LEFT JOIN TaskLineas l ON l.IdTabla = j.value"
                                   " WHERE l.IdTabla IS NULL OR l.IdTask <> ?2",
                                   {lista, qlonglong(e.tarea)});
    if (!fuera.isNull())
        return estado(QStringLiteral("La linea %1 no pertenece a la tarea %2").arg(fuera.toLongLong()).arg(e.tarea));
    const Resultado tomada = b.consulta("SELECT l.IdTabla, l.IdOperario FROM json_each(?1) j"
                                       " JOIN TaskLineas l ON l.IdTabla = j.value"
                                       " WHERE l.IdOperario IS NOT NULL ORDER BY l.IdTabla LIMIT 1",
                                       {lista});
    if (tomada.filas() > 0)
        return estado(QStringLiteral("La linea %1 ya fue asignada al operario %2; actualice la lista y seleccione de nuevo")
                          .arg(tomada.entero(0, QStringLiteral("IdTabla")))
                          .arg(tomada.texto(0, QStringLiteral("IdOperario"))));
    // The lines are found by their numbers ("+IdTask" keeps SQLite from
    // walking the task's pending lines instead, an index this update changes).
    const int cambiadas = b.ejecutar("UPDATE TaskLineas SET IdOperario = ?1"
                                     " WHERE +IdTask = ?2 AND IdOperario IS NULL"
                                     " AND IdTabla IN (SELECT value FROM json_each(?3))",
                                     {e.operario, qlonglong(e.tarea), lista});
    // Inside the write transaction nobody else changes the lines between the
    // checks and the update; a difference is a fault of the file itself.
    if (cambiadas != ids.size())
        errorProcedimiento(3621, QStringLiteral("La asignacion cambio %1 lineas de %2; no se guardo nada")
                                     .arg(cambiadas)
                                     .arg(ids.size()));
    return estado();
}

} // namespace

void registrarMovimientos(Procedimientos &lista)
{
    Procedimiento almacenes = Wms::getAlmacenes();
    almacenes.opciones[QStringLiteral("16")] = bodegasPorInicializar;
    lista.agregar(std::move(almacenes));

    Procedimiento inicializa;
    inicializa.nombre = QStringLiteral("orvSetWMSInicializar");
    inicializa.parametros = {QStringLiteral("IdAlmacen"), QStringLiteral("IdBodega"), QStringLiteral("IdUsuario")};
    inicializa.requeridos = inicializa.parametros;
    inicializa.largos = {{QStringLiteral("IdBodega"), 50}, {QStringLiteral("IdUsuario"), 100}};
    inicializa.funcion = inicializar;
    inicializa.escribe = true;
    inicializa.audita = true;
    inicializa.auditados = {{QStringLiteral("IdAlmacen"), true}, {QStringLiteral("IdBodega")}};
    lista.agregar(std::move(inicializa));

    Procedimiento pendientes;
    pendientes.nombre = QStringLiteral("orvGetWMSPendientes");
    pendientes.parametros = {QStringLiteral("Opcion"), QStringLiteral("IdUsuario"), QStringLiteral("Tipo"),
                             QStringLiteral("IdTask")};
    pendientes.largos = {{QStringLiteral("Opcion"), 10}, {QStringLiteral("IdUsuario"), 100}, {QStringLiteral("Tipo"), 10}};
    pendientes.opciones[QStringLiteral("01")] = tareasPendientes;
    pendientes.opciones[QStringLiteral("02")] = lineasPendientes;
    lista.agregar(std::move(pendientes));

    Procedimiento tareas;
    tareas.nombre = QStringLiteral("orvSetWMSTasks");
    tareas.parametros = {QStringLiteral("Opcion"), QStringLiteral("IdTask"), QStringLiteral("Seleccion"),
                         QStringLiteral("IdOperario"), QStringLiteral("IdUsuario")};
    tareas.largos = {{QStringLiteral("Opcion"), 10}, {QStringLiteral("IdOperario"), 100}, {QStringLiteral("IdUsuario"), 100}};
    tareas.opciones[QStringLiteral("01")] = entregarTarea;
    tareas.opciones[QStringLiteral("02")] = entregarLineas;
    tareas.escribe = true;
    tareas.audita = true;
    tareas.auditados = {{QStringLiteral("IdTask"), true}, {QStringLiteral("Seleccion")}, {QStringLiteral("IdOperario")}};
    lista.agregar(std::move(tareas));
}
