// The warehouse catalogue's options of orvGetWMSAlmacenes and
// orvSetWmsAlmacenes: warehouses, their storage areas, operators and
// administrators. Racks and movements add their own options to the same
// procedures (Racks.cpp, Movimientos.cpp).
//
// A storage area belongs to at most one warehouse. Every refusal answers
// an "Error" text and changes nothing; a change that is not refused is
// audited by the framework (Wms::setAlmacenes().audita).

#include "database/embedded/procedimientos/Wms.h"

using namespace Embebida;

namespace {

const QString Consulta = QStringLiteral("Consulta");
const QString IdAlmacen = QStringLiteral("IdAlmacen");
const QString IdUsuario = QStringLiteral("IdUsuario");
const QString IdBodega = QStringLiteral("IdBodega");
const QString IdTabla = QStringLiteral("IdTabla");

// A text parameter; missing or NULL reads as empty.
QString texto(const Parametros &p, const QString &nombre)
{
    const QString t = p.esNulo(nombre) ? QString() : p.texto(nombre);
    return t.isNull() ? QStringLiteral("") : t;
}

using Wms::numero;

// Searches: a code or name holds the text (?1), without regard to case. A
// text of plain ASCII goes through SQLite's own LIKE (?3, its wildcards
// escaped), which folds ASCII letters without calling back into the
// program; any other text is folded by minusculas (Unicode).
#define CONTIENE(A, B)                                                                                         \
    "(?1 = '' OR (?3 IS NOT NULL AND (" A " LIKE ?3 ESCAPE '\\' OR " B " LIKE ?3 ESCAPE '\\'))"              \
    " OR (?3 IS NULL AND (instr(minusculas(" A "), minusculas(?1)) > 0"                                        \
    " OR instr(minusculas(" B "), minusculas(?1)) > 0)))"

// The LIKE pattern of a search text of plain ASCII; NULL for any other text.
// A text longer than the server's parameter (NVARCHAR(200)) is refused.
QVariant patron(const QString &texto)
{
    if (texto.size() > 200)
        errorProcedimiento(50000, QStringLiteral("El texto de busqueda no puede pasar de 200 caracteres"));
    QString p = QStringLiteral("%");
    for (const QChar c : texto) {
        if (c.unicode() > 0x7f)
            return QVariant();
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            p += QLatin1Char('\\');
        p += c;
    }
    return QVariant(p + QLatin1Char('%'));
}

// The warehouse's code, or a null QString when it does not exist.
QString codigoAlmacen(Base &b, const QVariant &id)
{
    const Resultado r = b.consulta("SELECT CodigoAlmacen FROM Almacenes WHERE IdAlmacen = ?1", {id});
    return r.filas() == 0 ? QString() : r.texto(0, QStringLiteral("CodigoAlmacen"));
}

const QString NoExisteAlmacen = QStringLiteral("El almacen no existe");
const QString DebeIndicarUsuario = QStringLiteral("Debe indicar el usuario");

// ---------------------------------------------------------------- warehouses

// The shown text of a type, as the editor's type entries show it.
#define TIPO_D                                                                                                 \
    "CASE Tipo WHEN 'G' THEN '(G) - ALMACEN GENERAL' WHEN 'T' THEN '(T) - TIENDAS'"                            \
    " WHEN 'W' THEN '(W) - WMS' ELSE Tipo END"

// '01': warehouses whose code or name holds the text, without regard to
// case, by code.
Respuesta buscarAlmacenes(const Parametros &p, Base &b)
{
    const QString t = texto(p, Consulta);
    return b.respuesta("SELECT IdAlmacen, CodigoAlmacen, Almacen, " TIPO_D " AS TipoD, Estado FROM Almacenes"
                      " WHERE " CONTIENE("CodigoAlmacen", "Almacen") " ORDER BY CodigoAlmacen COLLATE NOCASE, IdAlmacen",
                      {t, QVariant(), patron(t)});
}

// '02': one warehouse for the editor. A warehouse never changed shows its
// creation as its last change, so no audit value is NULL.
Resultado cargarAlmacen(const Parametros &p, Base &b)
{
    const Resultado r = b.consulta("SELECT CodigoAlmacen, Almacen, Tipo, " TIPO_D " AS TipoD, Estado,"
                                   " IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica"
                                   " FROM Almacenes WHERE IdAlmacen = ?1",
                                   {numero(p, IdAlmacen)});
    if (r.filas() == 0)
        return r;
    const auto v = [&](const char *c) { return r.valor(0, QString::fromLatin1(c)); };
    const auto t = [&](const char *c) { return QVariant(r.texto(0, QString::fromLatin1(c))); };
    const bool cambiado = !r.esNulo(0, QStringLiteral("FechaModifica"));
    return fila(r.columnas(),
                {t("CodigoAlmacen"), t("Almacen"), t("Tipo"), t("TipoD"), t("Estado"), t("IdUsuarioCrea"),
                 v("FechaCrea"), cambiado ? t("IdUsuarioModifica") : t("IdUsuarioCrea"),
                 cambiado ? v("FechaModifica") : v("FechaCrea")});
}

// '05': the check before the racks and locations of a warehouse are shown:
// only an active WMS warehouse has them.
Resultado verificarWms(const Parametros &p, Base &b)
{
    const Resultado r = b.consulta("SELECT CodigoAlmacen, Tipo, Estado FROM Almacenes WHERE IdAlmacen = ?1",
                                   {numero(p, IdAlmacen)});
    if (r.filas() == 0)
        return estado(NoExisteAlmacen);
    const QString codigo = r.texto(0, QStringLiteral("CodigoAlmacen"));
    if (r.texto(0, QStringLiteral("Estado")) != QLatin1String("A"))
        return estado(QStringLiteral("El almacen %1 esta inactivo").arg(codigo));
    if (r.texto(0, QStringLiteral("Tipo")) != QLatin1String("W"))
        return estado(QStringLiteral("El almacen %1 no es de tipo WMS (W): no tiene infraestructura ni ubicaciones")
                          .arg(codigo));
    return estado();
}

// The checks of a save, in order; an empty text when the values are good.
QString revisarAlmacen(const QString &codigo, const QString &nombre, const QString &tipo, const QString &est)
{
    if (codigo.size() != 5)
        return QStringLiteral("El largo del codigo es de 5 caracteres obligatorios");
    if (sinBlancos(codigo).isEmpty())
        return QStringLiteral("El codigo del almacen no puede quedar en blanco");
    if (nombre.size() < 5)
        return QStringLiteral("El Nombre del Almacen debe ser mayor o igual a 5 caracteres");
    if (sinBlancos(nombre).isEmpty())
        return QStringLiteral("El Nombre del Almacen no puede quedar en blanco");
    if (nombre.size() > 100)
        return QStringLiteral("El Nombre del Almacen no puede pasar de 100 caracteres");
    if (tipo != QLatin1String("G") && tipo != QLatin1String("T") && tipo != QLatin1String("W"))
        return QStringLiteral("El tipo de almacen debe ser G (general), T (tiendas) o W (WMS)");
    if (est != QLatin1String("A") && est != QLatin1String("I"))
        return QStringLiteral("El estado del almacen debe ser A (activo) o I (inactivo)");
    return QString();
}

// The code another warehouse already holds (as SQL Server compares codes:
// without regard to case, accented letters and Ñ included, or to trailing
// blanks), or a null QString.
QString codigoRepetido(Base &b, const QString &codigo, const QVariant &excepto)
{
    const Resultado r = b.consulta("SELECT CodigoAlmacen FROM Almacenes"
                                   " WHERE minusculas(rtrim(CodigoAlmacen, ' ')) = minusculas(rtrim(?1, ' '))"
                                   " AND (?2 IS NULL OR IdAlmacen <> ?2) ORDER BY IdAlmacen LIMIT 1",
                                   {codigo, excepto});
    return r.filas() == 0 ? QString() : r.texto(0, QStringLiteral("CodigoAlmacen"));
}

// '01' new warehouse, '02' change of one; the server sets who and when.
Resultado guardarAlmacen(const Parametros &p, Base &b, bool nuevo)
{
    const QString codigo = texto(p, QStringLiteral("CodigoAlmacen"));
    const QString nombre = texto(p, QStringLiteral("Almacen"));
    const QString tipo = texto(p, QStringLiteral("Tipo")).toUpper();
    const QString est = texto(p, QStringLiteral("Estado")).toUpper();
    const QVariant usuario = p.esNulo(IdUsuario) ? QVariant() : QVariant(p.texto(IdUsuario).left(20));
    const QVariant id = nuevo ? QVariant() : numero(p, IdAlmacen);
    if (!nuevo && codigoAlmacen(b, id).isNull())
        return estado(NoExisteAlmacen);
    const QString error = revisarAlmacen(codigo, nombre, tipo, est);
    if (!error.isEmpty())
        return estado(error);
    const QString repetido = codigoRepetido(b, codigo, id);
    if (!repetido.isNull())
        return estado(QStringLiteral("Ya existe un almacen con el codigo %1").arg(repetido));
    if (nuevo) {
        b.ejecutar("INSERT INTO Almacenes (CodigoAlmacen, Almacen, Tipo, Estado, IdUsuarioCrea, FechaCrea)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                   {codigo, nombre, tipo, est, usuario, b.relojTexto()});
        b.anotarAlmacenAuditado(qlonglong(b.ultimoId())); // its audit row names it
    } else {
        b.ejecutar("UPDATE Almacenes SET CodigoAlmacen = ?1, Almacen = ?2, Tipo = ?3, Estado = ?4,"
                   " IdUsuarioModifica = ?5, FechaModifica = ?6 WHERE IdAlmacen = ?7",
                   {codigo, nombre, tipo, est, usuario, b.relojTexto(), id});
    }
    return estado();
}

Resultado crearAlmacen(const Parametros &p, Base &b) { return guardarAlmacen(p, b, true); }
Resultado cambiarAlmacen(const Parametros &p, Base &b) { return guardarAlmacen(p, b, false); }

// ---------------------------------------------------------------- storage areas

// '03': the storage areas of a warehouse.
Respuesta bodegasAlmacen(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT ab.IdTabla AS IdTabla, ab.IdBodega AS IdBodega, b.Nombre AS Nombre"
                      " FROM AlmacenBodegas ab JOIN Bodegas b ON b.IdBodega = ab.IdBodega"
                      " WHERE ab.IdAlmacen = ?1 ORDER BY ab.IdBodega COLLATE NOCASE, ab.IdTabla",
                      {numero(p, IdAlmacen)});
}

// '04' (lookup): storage areas of no warehouse whose code or name holds the
// text, for an existing warehouse.
Respuesta bodegasLibres(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT b.IdBodega AS IdBodega, b.Nombre AS Nombre FROM Bodegas b"
                      " WHERE EXISTS (SELECT 1 FROM Almacenes a WHERE a.IdAlmacen = ?2)"
                      " AND NOT EXISTS (SELECT 1 FROM AlmacenBodegas ab WHERE ab.IdBodega = b.IdBodega)"
                      " AND " CONTIENE("b.IdBodega", "b.Nombre") " ORDER BY b.IdBodega COLLATE NOCASE",
                      {texto(p, Consulta), numero(p, IdAlmacen), patron(texto(p, Consulta))});
}

// Set '03': attaches a storage area to a warehouse.
Resultado agregarBodega(const Parametros &p, Base &b)
{
    const QVariant almacen = numero(p, IdAlmacen);
    const QString pedida = texto(p, IdBodega);
    if (codigoAlmacen(b, almacen).isNull())
        return estado(NoExisteAlmacen);
    if (sinBlancos(pedida).isEmpty())
        return estado(QStringLiteral("Debe indicar la bodega"));
    const QVariant bodega = b.valor("SELECT IdBodega FROM Bodegas WHERE IdBodega = ?1 COLLATE NOCASE", {pedida});
    if (bodega.isNull())
        return estado(QStringLiteral("La bodega %1 no existe").arg(pedida));
    const Resultado r = b.consulta("SELECT ab.IdAlmacen AS IdAlmacen, a.CodigoAlmacen AS CodigoAlmacen,"
                                   " a.Almacen AS Almacen FROM AlmacenBodegas ab"
                                   " JOIN Almacenes a ON a.IdAlmacen = ab.IdAlmacen WHERE ab.IdBodega = ?1",
                                   {bodega});
    if (r.filas() > 0) {
        if (r.entero(0, IdAlmacen) == almacen.toLongLong())
            return estado(QStringLiteral("La bodega %1 ya pertenece a este almacen").arg(bodega.toString()));
        return estado(QStringLiteral("La bodega %1 ya pertenece al almacen %2 %3")
                          .arg(bodega.toString(), r.texto(0, QStringLiteral("CodigoAlmacen")),
                               r.texto(0, QStringLiteral("Almacen"))));
    }
    b.ejecutar("INSERT INTO AlmacenBodegas (IdAlmacen, IdBodega, Inicializada) VALUES (?1, ?2, 0)", {almacen, bodega});
    return estado();
}

// Set '04': detaches a storage area (by its attachment row) that has no
// racks in that warehouse and has not been initialised there.
Resultado quitarBodega(const Parametros &p, Base &b)
{
    const QVariant tabla = numero(p, IdTabla);
    const Resultado r = b.consulta("SELECT IdAlmacen, IdBodega, Inicializada FROM AlmacenBodegas WHERE IdTabla = ?1",
                                   {tabla});
    if (r.filas() == 0)
        return estado(QStringLiteral("La bodega ya no esta asignada al almacen"));
    const QString bodega = r.texto(0, IdBodega);
    const qint64 racks = b.valor("SELECT count(*) FROM Racks WHERE IdAlmacen = ?1 AND IdBodega = ?2",
                                 {r.valor(0, IdAlmacen), bodega})
                             .toLongLong();
    if (racks > 0)
        return estado(QStringLiteral("La bodega %1 tiene racks en este almacen; elimine primero sus racks").arg(bodega));
    if (r.entero(0, QStringLiteral("Inicializada")) != 0)
        return estado(QStringLiteral("La bodega %1 ya fue inicializada en este almacen y no puede retirarse").arg(bodega));
    b.ejecutar("DELETE FROM AlmacenBodegas WHERE IdTabla = ?1", {tabla});
    b.anotarAlmacenAuditado(r.valor(0, IdAlmacen)); // its audit row names the warehouse it left
    return estado();
}

// ---------------------------------------------------------------- operators and administrators

// What differs between the operators and the administrators of a warehouse.
struct Vinculo
{
    const char *listar;   // ?1 warehouse
    const char *buscar;   // ?1 text, ?2 warehouse, ?3 its LIKE pattern
    const char *existe;   // ?1 warehouse, ?2 user
    const char *insertar; // ?1 warehouse, ?2 user
    const char *borrar;   // ?1 warehouse, ?2 user
    const char *parametro; // the user's parameter in the save
    const char *rol;      // "operario", "administrador"
};

#define VINCULO(TABLA, PARAMETRO, ROL)                                                                       \
    Vinculo{                                                                                                 \
        "SELECT v.IdTabla AS IdTabla, v.IdUsuario AS IdUsuario, COALESCE(u.Nombre, '') AS Nombre"            \
        " FROM " TABLA " v LEFT JOIN Usuarios u ON u.IdUsuario = v.IdUsuario"                                \
        " WHERE v.IdAlmacen = ?1 ORDER BY v.IdUsuario COLLATE NOCASE",                                       \
        "SELECT u.IdUsuario AS IdUsuario, u.Nombre AS Nombre FROM Usuarios u"                                \
        " WHERE u.Activo = 1 AND EXISTS (SELECT 1 FROM Almacenes a WHERE a.IdAlmacen = ?2)"                  \
        " AND NOT EXISTS (SELECT 1 FROM " TABLA " v WHERE v.IdAlmacen = ?2 AND v.IdUsuario = u.IdUsuario)"   \
        " AND " CONTIENE("u.IdUsuario", "u.Nombre") " ORDER BY u.IdUsuario COLLATE NOCASE",                  \
        "SELECT count(*) FROM " TABLA " WHERE IdAlmacen = ?1 AND IdUsuario = ?2",                            \
        "INSERT INTO " TABLA " (IdAlmacen, IdUsuario) VALUES (?1, ?2)",                                      \
        "DELETE FROM " TABLA " WHERE IdAlmacen = ?1 AND IdUsuario = ?2",                                     \
        PARAMETRO,                                                                                           \
        ROL,                                                                                                 \
    }

const Vinculo Operarios = VINCULO("AlmacenOperarios", "IdOperario", "operario");
const Vinculo Administradores = VINCULO("AlmacenAdministradores", "IdAdministrador", "administrador");

Respuesta listar(const Vinculo &v, const Parametros &p, Base &b)
{
    return b.respuesta(v.listar, {numero(p, IdAlmacen)});
}

Respuesta candidatos(const Vinculo &v, const Parametros &p, Base &b)
{
    return b.respuesta(v.buscar, {texto(p, Consulta), numero(p, IdAlmacen), patron(texto(p, Consulta))});
}

// Adds an active user, once, to an existing warehouse.
Resultado agregar(const Vinculo &v, const Parametros &p, Base &b)
{
    const QVariant almacen = numero(p, IdAlmacen);
    const QString pedido = texto(p, QString::fromLatin1(v.parametro));
    if (codigoAlmacen(b, almacen).isNull())
        return estado(NoExisteAlmacen);
    if (sinBlancos(pedido).isEmpty())
        return estado(DebeIndicarUsuario);
    const Resultado u = b.consulta("SELECT IdUsuario, Activo FROM Usuarios WHERE IdUsuario = ?1", {pedido});
    if (u.filas() == 0)
        return estado(QStringLiteral("El usuario %1 no existe").arg(pedido));
    const QString usuario = u.texto(0, IdUsuario);
    if (u.entero(0, QStringLiteral("Activo")) != 1)
        return estado(QStringLiteral("El usuario %1 esta inactivo").arg(usuario));
    if (b.valor(v.existe, {almacen, usuario}).toLongLong() > 0)
        return estado(QStringLiteral("El usuario %1 ya es %2 de este almacen").arg(usuario, QString::fromLatin1(v.rol)));
    b.ejecutar(v.insertar, {almacen, usuario});
    return estado();
}

// Removes a user from a warehouse's list.
Resultado quitar(const Vinculo &v, const Parametros &p, Base &b)
{
    const QString usuario = texto(p, QString::fromLatin1(v.parametro));
    if (sinBlancos(usuario).isEmpty())
        return estado(DebeIndicarUsuario);
    if (b.ejecutar(v.borrar, {numero(p, IdAlmacen), usuario}) == 0)
        return estado(QStringLiteral("El usuario %1 no es %2 de este almacen").arg(usuario, QString::fromLatin1(v.rol)));
    return estado();
}

} // namespace

void registrarAlmacenes(Procedimientos &lista)
{
    Procedimiento get = Wms::getAlmacenes();
    get.opciones[QStringLiteral("01")] = buscarAlmacenes;
    get.opciones[QStringLiteral("02")] = cargarAlmacen;
    get.opciones[QStringLiteral("03")] = bodegasAlmacen;
    get.opciones[QStringLiteral("04")] = bodegasLibres;
    get.opciones[QStringLiteral("05")] = verificarWms;
    get.opciones[QStringLiteral("12")] = [](const Parametros &p, Base &b) { return listar(Operarios, p, b); };
    get.opciones[QStringLiteral("13")] = [](const Parametros &p, Base &b) { return candidatos(Operarios, p, b); };
    get.opciones[QStringLiteral("14")] = [](const Parametros &p, Base &b) { return candidatos(Administradores, p, b); };
    get.opciones[QStringLiteral("15")] = [](const Parametros &p, Base &b) { return listar(Administradores, p, b); };
    lista.agregar(std::move(get));

    Procedimiento set = Wms::setAlmacenes();
    set.opciones[QStringLiteral("01")] = crearAlmacen;
    set.opciones[QStringLiteral("02")] = cambiarAlmacen;
    set.opciones[QStringLiteral("03")] = agregarBodega;
    set.opciones[QStringLiteral("04")] = quitarBodega;
    set.opciones[QStringLiteral("08")] = [](const Parametros &p, Base &b) { return agregar(Operarios, p, b); };
    set.opciones[QStringLiteral("09")] = [](const Parametros &p, Base &b) { return agregar(Administradores, p, b); };
    set.opciones[QStringLiteral("10")] = [](const Parametros &p, Base &b) { return quitar(Operarios, p, b); };
    set.opciones[QStringLiteral("11")] = [](const Parametros &p, Base &b) { return quitar(Administradores, p, b); };
    lista.agregar(std::move(set));
}
