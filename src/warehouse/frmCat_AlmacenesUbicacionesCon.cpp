#include "warehouse/frmCat_AlmacenesUbicacionesCon.h"

#include "controls/BarraHerramientas.h"
#include "controls/Etiquetas.h"
#include "controls/Grilla.h"
#include "controls/GrillaModelo.h"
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
         "Las ubicaciones no se eliminan una por una: en Infraestructura, \"Deshacer generación\" (botón derecho "
         "sobre el rack) o reduzca sus niveles, tramos o particiones"},
        {"S", "Salida", "Cerrar y volver", "salir", [this] { close(); }},
    });

    using A = Grilla::Alineacion;
    // The code a supervisor reads on the location's label ("level-section-
    // partition" within its rack) and its state in words; the cells keep the
    // server's values.
    const auto codigo = [](const GrillaModelo &m, int f) {
        return Etiquetas::codigoUbicacion(m.celdaFisica(f, ColNivel), m.celdaFisica(f, ColTramo),
                                          m.celdaFisica(f, ColParticion));
    };
    const auto estado = [](const GrillaModelo &m, int f) { return textoEstado(m.celdaFisica(f, ColEstado)); };
    vsData->definirColumnas({
        {QStringLiteral("Numero"), QStringLiteral("IdUbicacion")},
        {QStringLiteral("Infraestructura"), QStringLiteral("Descripcion")},
        {QStringLiteral("Nivel"), QStringLiteral("Nivel"), QStringLiteral("#,###"), A::Centro},
        {QStringLiteral("Tramo"), QStringLiteral("Columna"), QStringLiteral("#,###"), A::Centro},
        {QStringLiteral("Particion"), QStringLiteral("Particion"), QString(), A::Centro},
        {QStringLiteral("Tipo"), QStringLiteral("Tipo")},
        {QStringLiteral("Estado"), QStringLiteral("Estado"), QString(), A::Izquierda, false, false, estado},
        {QStringLiteral("Código"), QString(), QString(), A::Izquierda, false, false, codigo},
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

QString frmCat_AlmacenesUbicacionesCon::textoEstado(QStringView estado)
{
    // '11' sends the state as a number: 1 available, 0 blocked.
    const QStringView e = estado.trimmed();
    if (e == u"1")
        return QStringLiteral("Disponible");
    if (e == u"0")
        return QStringLiteral("Bloqueada");
    return e.toString();
}

void frmCat_AlmacenesUbicacionesCon::AbrirMapa()
{
    if (!vsData->haySeleccion())
        return;
    const int fila = vsData->row();
    const QString descripcion = vsData->textMatrix(fila, ColRack);
    const QString rack = frmCat_AlmacenesMapa::rackDeUbicacion(Tag, descripcion, vsData->textMatrix(fila, ColNumero).toLongLong(),
                                                               vsData->textMatrix(fila, ColNivel).toInt(),
                                                               vsData->textMatrix(fila, ColTramo).toInt());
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
