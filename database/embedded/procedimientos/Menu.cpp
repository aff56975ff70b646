// orvGetMenu (groups, options, search) and orvSetMenu (favourites).

#include "database/embedded/Procedimiento.h"

using namespace Embebida;

namespace {

Resultado grupos(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT IdMenu, Nombre FROM MenuGrupos WHERE IdModulo = ?1 ORDER BY Orden, IdMenu",
                      {p.comoTexto(QStringLiteral("IdModulo"))});
}

// The options of a group; for "FV" the user's favourites, numbered by the
// favourite itself.
Resultado opciones(const Parametros &p, Base &b)
{
    const QString padre = p.texto(QStringLiteral("IdPadre"));
    const QVariant modulo = p.comoTexto(QStringLiteral("IdModulo"));
    if (padre.compare(QLatin1String("FV"), Qt::CaseInsensitive) == 0)
        return b.respuesta("SELECT f.IdTabla AS IdTabla, o.IdMenu AS IdMenu, o.Nombre AS Nombre"
                          " FROM Favoritos f JOIN MenuOpciones o ON o.IdTabla = f.IdOpcion"
                          " WHERE f.IdUsuario = ?1 AND o.IdModulo = ?2 ORDER BY f.IdTabla",
                          {p.texto(QStringLiteral("IdUsuario"), QString()).toLower(), modulo});
    return b.respuesta("SELECT IdTabla, IdMenu, Nombre FROM MenuOpciones"
                      " WHERE IdModulo = ?1 AND IdPadre = ?2 ORDER BY Orden, IdTabla",
                      {modulo, padre});
}

// Options whose name or code holds the text, without regard to case.
Resultado buscar(const Parametros &p, Base &b)
{
    return b.respuesta("SELECT IdTabla, IdMenu, Nombre FROM MenuOpciones"
                      " WHERE IdModulo = ?1 AND (instr(minusculas(Nombre), minusculas(?2)) > 0"
                      " OR instr(minusculas(IdMenu), minusculas(?2)) > 0)"
                      " ORDER BY Nombre COLLATE NOCASE, IdTabla",
                      {p.comoTexto(QStringLiteral("IdModulo")), p.texto(QStringLiteral("Consulta"))});
}

Resultado agregarFavorito(const Parametros &p, Base &b)
{
    const QString usuario = p.texto(QStringLiteral("IdUsuario")).toLower();
    const qint64 opcion = p.entero(QStringLiteral("IdTabla"));
    if (b.valor("SELECT count(*) FROM MenuOpciones WHERE IdTabla = ?1", {qlonglong(opcion)}).toLongLong() == 0)
        return estado(QStringLiteral("La opcion seleccionada no existe"));
    b.ejecutar("INSERT OR IGNORE INTO Favoritos (IdUsuario, IdOpcion) VALUES (?1, ?2)", {usuario, qlonglong(opcion)});
    return estado();
}

Resultado quitarFavorito(const Parametros &p, Base &b)
{
    b.ejecutar("DELETE FROM Favoritos WHERE IdTabla = ?1", {qlonglong(p.entero(QStringLiteral("IdTabla")))});
    return estado();
}

} // namespace

void registrarMenu(Procedimientos &lista)
{
    Procedimiento get;
    get.nombre = QStringLiteral("orvGetMenu");
    get.parametros = {QStringLiteral("Opcion"), QStringLiteral("IdModulo"), QStringLiteral("IdPadre"),
                      QStringLiteral("IdUsuario"), QStringLiteral("Consulta")};
    get.opciones[QStringLiteral("A")] = grupos;
    get.opciones[QStringLiteral("B")] = opciones;
    get.opciones[QStringLiteral("C")] = buscar;
    lista.agregar(std::move(get));

    Procedimiento set;
    set.nombre = QStringLiteral("orvSetMenu");
    set.parametros = {QStringLiteral("Opcion"), QStringLiteral("IdUsuario"), QStringLiteral("IdTabla")};
    set.escribe = true;
    set.opciones[QStringLiteral("A")] = agregarFavorito;
    set.opciones[QStringLiteral("B")] = quitarFavorito;
    lista.agregar(std::move(set));
}
