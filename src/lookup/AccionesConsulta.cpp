#include "lookup/AccionesConsulta.h"

#include "data/Sql.h"
#include "startup/Sesion.h"

namespace {

struct Accion
{
    const char *codigo;
    const char *inicio;    // leading text, followed by the warehouse identifier
    const char *parametro; // pick parameter text, followed by the picked code
};

// "Exec orvSetWmsAlmacenes": the procedure name as these statements write it.
const Accion acciones[] = {
    {"35", "Exec orvSetWmsAlmacenes @Opcion='03', @IdAlmacen=", ", @IdBodega='"},
    {"36", "Exec orvSetWmsAlmacenes @Opcion='08', @IdAlmacen=", ", @IdOperario='"},
    {"37", "Exec orvSetWmsAlmacenes @Opcion='09', @IdAlmacen=", ", @IdAdministrador='"},
};

} // namespace

QString SentenciaAccionConsulta(const QString &accion, const QString &idAlmacen, const QString &codigo)
{
    for (const Accion &a : acciones) {
        if (accion != QLatin1String(a.codigo))
            continue;
        return QLatin1String(a.inicio) + Sql::numero(idAlmacen) + QLatin1String(a.parametro)
               + Sql::dentroDeComillas(codigo) + QStringLiteral("', @IdUsuario='")
               + Sql::dentroDeComillas(Sesion.IdUsuario) + QStringLiteral("'");
    }
    return {};
}
