#pragma once

#include <QString>

// What a pick in the lookup dialog stores: the statement of an action code
// ("35" storage area, "36" operator, "37" administrator of the warehouse),
// for the warehouse identifier of the calling screen and the picked code,
// sent on behalf of the logged-in user. Empty for an action code without a
// statement.
QString SentenciaAccionConsulta(const QString &accion, const QString &idAlmacen, const QString &codigo);
