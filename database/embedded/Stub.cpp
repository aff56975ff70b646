#include "data/Conexion.h"
#include "data/ErrorBd.h"
#include "database/embedded/BaseEmbebida.h"

#include <QFile>

void BaseEmbebida::preparar(const QString &ruta)
{
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
}
int BaseEmbebida::versionEsquema() { return 0; }
std::unique_ptr<Conexion> CrearConexionEmbebida()
{
    throw ErrorBd(0, QStringLiteral("no disponible"));
}
