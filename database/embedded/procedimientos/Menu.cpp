// orvGetMenu (groups, options, search) and orvSetMenu (favourites).

#include "database/embedded/Procedimiento.h"

using namespace Embebida;

namespace {

Respuesta grupos(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT IdMenu, Nombre FROM MenuGrupos WHERE IdModulo = ?1 COLLATE NOCASE ORDER BY Orden, IdMenu",
                      {comoCodigo(p.texto(QStringLiteral("IdModulo")))});
}

// The options of a group; for "FV" the user's favourites, numbered by the
// favourite itself. A parameter left out is NULL and matches nothing.
Respuesta opciones(const Parametros &p, Base &b)
{
    const QString padre = comoCodigo(p.texto(QStringLiteral("IdPadre")));
    const QString modulo = comoCodigo(p.texto(QStringLiteral("IdModulo")));
    if (!padre.isNull() && padre.compare(QLatin1String("FV"), Qt::CaseInsensitive) == 0)
        return b.respuesta("SELECT f.IdTabla AS IdTabla, o.IdMenu AS IdMenu, o.Nombre AS Nombre"
                          " FROM Favoritos f JOIN MenuOpciones o ON o.IdTabla = f.IdOpcion"
                          " WHERE f.IdUsuario = ?1 AND o.IdModulo = ?2 COLLATE NOCASE ORDER BY f.IdTabla",
                          {p.esNulo(QStringLiteral("IdUsuario"))
                               ? QVariant()
                               : QVariant(comoCodigo(p.texto(QStringLiteral("IdUsuario"))).toLower()),
                           modulo});
    return b.respuesta("SELECT IdTabla, IdMenu, Nombre FROM MenuOpciones"
                      " WHERE IdModulo = ?1 COLLATE NOCASE AND IdPadre = ?2 COLLATE NOCASE ORDER BY Orden, IdTabla",
                      {modulo, padre});
}

// Options whose name or code holds the text, without regard to case; no
// text (or NULL): every option of the module.
Respuesta buscar(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT IdTabla, IdMenu, Nombre FROM MenuOpciones"
                      " WHERE IdModulo = ?1 COLLATE NOCASE AND (instr(minusculas(Nombre), minusculas(?2)) > 0"
                      " OR instr(minusculas(IdMenu), minusculas(?2)) > 0)"
                      " ORDER BY Nombre COLLATE NOCASE, IdTabla",
                      {comoCodigo(p.texto(QStringLiteral("IdModulo"))),
                       QVariant(p.texto(QStringLiteral("Consulta"), QString()) + QStringLiteral(""))});
}

// A whole-number parameter as a value to bind; missing or NULL binds NULL.
QVariant numero(const Parametros &p, const QString &nombre)
{
    const std::optional<qint64> n = p.enteroOpcional(nombre);
    return n ? QVariant(qlonglong(*n)) : QVariant();
}

// A NULL option is no option; a NULL user cannot hold a favourite (515).
// The user (NVARCHAR(100)) goes into Favoritos.IdUsuario, NVARCHAR(20):
// one longer than that (blanks at its end aside, which SQL Server drops
// without a word) is refused as SQL Server refuses it, string truncation
// (8152; 2628 on SQL Server 2019 at level 150), and nothing is written.
Resultado agregarFavorito(const Parametros &p, Base &b)
{
    const QVariant usuario = p.esNulo(QStringLiteral("IdUsuario"))
                                 ? QVariant()
                                 : QVariant(p.texto(QStringLiteral("IdUsuario")).toLower());
    const QVariant opcion = numero(p, QStringLiteral("IdTabla"));
    if (b.valor("SELECT count(*) FROM MenuOpciones WHERE IdTabla = ?1", {opcion}).toLongLong() == 0)
        return estado(QStringLiteral("La opcion seleccionada no existe"));
    constexpr qsizetype LargoColumnaUsuario = 20;
    QString recortado = usuario.toString();
    while (recortado.endsWith(QLatin1Char(' ')))
        recortado.chop(1);
    if (recortado.size() > LargoColumnaUsuario)
        errorProcedimiento(8152, QStringLiteral("Los datos de cadena o binarios se truncarían."));
    if (b.valor("SELECT count(*) FROM Favoritos WHERE IdUsuario = ?1 AND IdOpcion = ?2", {usuario, opcion}).toLongLong() == 0)
        b.ejecutar("INSERT INTO Favoritos (IdUsuario, IdOpcion) VALUES (?1, ?2)", {usuario, opcion});
    return estado();
}

Resultado quitarFavorito(const Parametros &p, Base &b)
{
    b.ejecutar("DELETE FROM Favoritos WHERE IdTabla = ?1", {numero(p, QStringLiteral("IdTabla"))});
    return estado();
}

} // namespace

void registrarMenu(Procedimientos &lista)
{
    Procedimiento get;
    get.nombre = QStringLiteral("orvGetMenu");
    get.parametros = {QStringLiteral("Opcion"), QStringLiteral("IdModulo"), QStringLiteral("IdPadre"),
                      QStringLiteral("IdUsuario"), QStringLiteral("Consulta")};
    get.largos = {{QStringLiteral("Opcion"), 10}, {QStringLiteral("IdModulo"), 10}, {QStringLiteral("IdPadre"), 20}, {QStringLiteral("IdUsuario"), 100}, {QStringLiteral("Consulta"), 200}};
    get.opciones[QStringLiteral("A")] = grupos;
    get.opciones[QStringLiteral("B")] = opciones;
    get.opciones[QStringLiteral("C")] = buscar;
    lista.agregar(std::move(get));

    Procedimiento set;
    set.nombre = QStringLiteral("orvSetMenu");
    set.parametros = {QStringLiteral("Opcion"), QStringLiteral("IdUsuario"), QStringLiteral("IdTabla")};
    set.largos = {{QStringLiteral("Opcion"), 10}, {QStringLiteral("IdUsuario"), 100}};
    set.escribe = true;
    set.opciones[QStringLiteral("A")] = agregarFavorito;
    set.opciones[QStringLiteral("B")] = quitarFavorito;
    lista.agregar(std::move(set));
}
