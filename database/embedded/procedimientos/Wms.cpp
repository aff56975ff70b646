// The two warehouse procedures as such, with their whole parameter lists;
// the area files (Almacenes, Racks, Movimientos) add the options.
#include "database/embedded/procedimientos/Wms.h"

void registrarWms(Embebida::Procedimientos &p)
{
    p.agregar(Embebida::Wms::getAlmacenes());
    p.agregar(Embebida::Wms::setAlmacenes());
}
