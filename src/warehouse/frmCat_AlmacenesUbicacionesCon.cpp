#include "warehouse/frmCat_AlmacenesUbicacionesCon.h"

#include "controls/BarraHerramientas.h"
#include "controls/Etiquetas.h"
#include "controls/Grilla.h"
#include "data/Sql.h"
#include "warehouse/frmCat_AlmacenesMapa.h"

#include <QVBoxLayout>

frmCat_AlmacenesUbicacionesCon::frmCat_AlmacenesUbicacionesCon()
    : vsData(new Grilla(this))
    , Toolbar1(new BarraHerramientas(this))
{
    setObjectName(QStringLiteral("frmCat_AlmacenesUbicacionesCon"));
    vsData->setObjectName(QStringLiteral("vsData"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));

    // Single locations are neither created, changed nor deleted here: they
    // come from their rack (its generation, its counts), so those keys are
    // disabled and say where it is done.
    botonesBarra(Toolbar1, {
        {"N", "Nuevo", "Agregar registro", "nuevo", {},
         "Las ubicaciones no se agregan una por una: se generan desde Infraestructura, con \"Ubicaciones\" "
         "(Generar Ubicaciones) sobre el rack"},
        {"M", "Modificar", "Modificar registro", "modificar", {},
         "Las ubicaciones no se modifican una por una: cambie su rack en Infraestructura (Modificar)"},
        {"E", "Eliminar", "Eliminar Registro", "eliminar", {},
         "Las ubicaciones no se eliminan una por una: en Infraestructura, \"Deshacer generacion\" (botón derecho "
         "sobre el rack) o reduzca sus niveles, tramos o particiones"},
        {"S", "Salida", "Cerrar y volver", "salir", [this] { close(); }},
    });

    using A = Grilla::Alineacion;
    vsData->definirColumnas({
        {QStringLiteral("Numero"), QStringLiteral("IdUbicacion")},
        {QStringLiteral("Infraestructura"), QStringLiteral("Descripcion")},
        {QStringLiteral("Nivel"), QStringLiteral("Nivel"), QStringLiteral("#,###"), A::Centro},
        {QStringLiteral("Tramo"), QStringLiteral("Columna"), QStringLiteral("#,###"), A::Centro},
        {QStringLiteral("Particion"), QStringLiteral("Particion"), QString(), A::Centro},
        {QStringLiteral("Tipo"), QStringLiteral("Tipo")},
        {QStringLiteral("Estado"), QStringLiteral("Estado"), QStringLiteral("#,###")},
    });

    auto *l = new QVBoxLayout(this);
    l->addWidget(Toolbar1);
    l->addWidget(vsData, 1);
    resize(760, 480);

    // Barcode labels of the selected locations or of all shown, from the
    // grid's context menu.
    vsData->agregarAccionMenu(QStringLiteral("Imprimir etiquetas..."), [this] {
        Etiquetas::imprimir(vsData, Etiquetas::codigoDeTitulo(windowTitle()));
    });
    vsData->agregarAccionMenu(QStringLiteral("Mapa del rack"), [this] { AbrirMapa(); });
}

void frmCat_AlmacenesUbicacionesCon::AbrirMapa()
{
    if (!vsData->haySeleccion())
        return;
    const int fila = vsData->row();
    // columns: 1 number, 2 rack, 3 level, 4 section
    const QString descripcion = vsData->textMatrix(fila, 2);
    const QString rack = frmCat_AlmacenesMapa::rackDeUbicacion(Tag, descripcion, vsData->textMatrix(fila, 1).toLongLong(),
                                                               vsData->textMatrix(fila, 3).toInt(),
                                                               vsData->textMatrix(fila, 4).toInt());
    if (!rack.isEmpty())
        frmCat_AlmacenesMapa::abrirDesde(this, rack, descripcion);
}

void frmCat_AlmacenesUbicacionesCon::alActivar()
{
    CargarUbicaciones();
}

void frmCat_AlmacenesUbicacionesCon::CargarUbicaciones()
{
    // A warehouse may hold millions of locations: read off the window's
    // thread, with a window saying so past a second and "Cancelar".
    vsData->llenarAparte(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=") + Sql::numero(Tag),
                         QStringLiteral("Abriendo la lista de ubicaciones"));
}
