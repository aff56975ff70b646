#include "warehouse/frmCat_AlmacenesOperarios.h"

#include "controls/BarraHerramientas.h"
#include "controls/Grilla.h"
#include "data/Sql.h"
#include "startup/Sesion.h"

#include <QLabel>
#include <QLayout>

frmCat_AlmacenesOperarios::frmCat_AlmacenesOperarios()
    : ListaDelAlmacen({"frmCat_AlmacenesOperarios", QStringLiteral("Operarios"), QStringLiteral("IdUsuario"),
                       QStringLiteral("Usuario"), 36})
    , Parametro(new QLabel(this))
    , Parametro2(new QLabel(this))
{
    Parametro->setObjectName(QStringLiteral("Parametro"));
    Parametro2->setObjectName(QStringLiteral("Parametro2"));
    Parametro->setVisible(false);
    Parametro2->setVisible(false);
    connect(vsData, &Grilla::dobleClic, this, [this](int) { Evento([this] { vsData_DblClick(); }); });
}

bool frmCat_AlmacenesOperarios::modoAsignacion() const
{
    return !Parametro->text().isEmpty();
}

void frmCat_AlmacenesOperarios::alActivar()
{
    CargarOperarios();
    if (modoAsignacion()) {
        Toolbar1->setBotonVisible(QStringLiteral("N"), false);
        Toolbar1->setBotonVisible(QStringLiteral("E"), false);
    }
}

void frmCat_AlmacenesOperarios::CargarOperarios()
{
    vsData->llenar(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='12', @IdAlmacen=") + Sql::numero(Tag));
}

void frmCat_AlmacenesOperarios::EliminarOperario()
{
    if (!vsData->haySeleccion())
        return;
    EjecutarAviso(QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='10', @IdOperario='")
                  + Sql::dentroDeComillas(codigoActual()) + QStringLiteral("', @IdUsuario='")
                  + Sql::dentroDeComillas(Sesion.IdUsuario) + QStringLiteral("', @IdAlmacen=") + Sql::numero(Tag));
    CargarOperarios();
}

void frmCat_AlmacenesOperarios::vsData_DblClick()
{
    if (!modoAsignacion())
        return; // maintenance: a double-click does nothing
    if (!vsData->haySeleccion())
        return;
    Asignar();
}

void frmCat_AlmacenesOperarios::Asignar()
{
    // The hand-over statements belong to the pending-movement screens and
    // are added together with them.
}

bool frmCat_AlmacenesOperarios::alDescargar()
{
    establecerRetorno(FormularioPadre);
    return true;
}
