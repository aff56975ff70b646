#include "warehouse/frmCat_AlmacenesInfraCon.h"

#include "controls/BarraHerramientas.h"
#include "controls/Grilla.h"
#include "data/Sql.h"
#include "startup/Sesion.h"
#include "warehouse/frmCat_AlmacenesInfraData.h"
#include "warehouse/frmCat_AlmacenesMapa.h"
#include "warehouse/frmCat_AlmacenesUbicacionesAuto.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

frmCat_AlmacenesInfraCon::frmCat_AlmacenesInfraCon()
    : vsData(new Grilla(this))
    , Toolbar1(new BarraHerramientas(this))
{
    setObjectName(QStringLiteral("frmCat_AlmacenesInfraCon"));
    vsData->setObjectName(QStringLiteral("vsData"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));

    botonesBarra(Toolbar1, {
        {"N", "Nuevo", "Agregar registro", "nuevo", [this] { NuevoRack(); }},
        {"M", "Modificar", "Modificar registro", "modificar", [this] { ModificarRack(); }},
        {"E", "Eliminar", "Eliminar Registro", "eliminar", {}},
        {"U", "Ubicaciones", "Generar Ubicaciones", "ubicaciones", [this] { GenerarUbicaciones(); }},
        {"S", "Salida", "Menu Princupal", "salir", [this] { close(); }},
    });

    using A = Grilla::Alineacion;
    vsData->definirColumnas({
        {QStringLiteral("IdRack"), QStringLiteral("IdRack"), QString(), A::General, true},
        {QStringLiteral("Tipo"), QStringLiteral("Tipo")},
        {QStringLiteral("Descripcion"), QStringLiteral("Descripcion")},
        {QStringLiteral("Alto"), QStringLiteral("Alto"), QStringLiteral("#,###.##")},
        {QStringLiteral("Ancho"), QStringLiteral("Ancho"), QStringLiteral("#,###.##")},
        {QStringLiteral("Profundidad"), QStringLiteral("Profundidad"), QStringLiteral("#,###.##")},
        {QStringLiteral("Niveles"), QStringLiteral("Niveles"), QStringLiteral("#,###")},
        {QStringLiteral("Tramos"), QStringLiteral("Columnas"), QStringLiteral("#,###")},
        {QStringLiteral("Particiones"), QStringLiteral("Particiones"), QStringLiteral("#,###")},
    });

    auto *l = new QVBoxLayout(this);
    l->addWidget(Toolbar1);
    l->addWidget(vsData, 1);
    resize(820, 420);

    alEvento(vsData, &Grilla::dobleClic, [this] { ModificarRack(); });
    vsData->agregarAccionMenu(QStringLiteral("Mapa del rack"), [this] { AbrirMapa(); });
    vsData->installEventFilter(this); // F7: the map
}

bool frmCat_AlmacenesInfraCon::eventFilter(QObject *objeto, QEvent *event)
{
    if (objeto == vsData && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F7) {
        ManejarEvento([this] { AbrirMapa(); });
        return true;
    }
    return Pantalla::eventFilter(objeto, event);
}

void frmCat_AlmacenesInfraCon::alActivar()
{
    getAlmacenInfra();
}

void frmCat_AlmacenesInfraCon::getAlmacenInfra()
{
    vsData->llenar(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=") + Sql::numero(Tag));
}

void frmCat_AlmacenesInfraCon::NuevoRack()
{
    Nuevo = true;
    auto *editor = Unica<frmCat_AlmacenesInfraData>();
    editor->IdAlmacen->setText(Tag);
    editor->setWindowTitle(windowTitle());
    abrir(editor);
}

void frmCat_AlmacenesInfraCon::ModificarRack()
{
    if (!vsData->haySeleccion())
        return;
    const int fila = vsData->row();
    Nuevo = false;
    auto *editor = Unica<frmCat_AlmacenesInfraData>();
    editor->Tag = vsData->textMatrix(fila, ColIdRack);
    editor->IdAlmacen->setText(Tag);
    editor->setWindowTitle(windowTitle());
    abrir(editor);
}

void frmCat_AlmacenesInfraCon::GenerarUbicaciones()
{
    if (!vsData->haySeleccion())
        return;
    const int fila = vsData->row();
    FormularioOrigen = this;
    auto *generador = Unica<frmCat_AlmacenesUbicacionesAuto>();
    generador->Tag = vsData->textMatrix(fila, ColIdRack);
    generador->Descripcion->setText(vsData->textMatrix(fila, ColDescripcion));
    generador->Niveles->setText(vsData->textMatrix(fila, ColNiveles));
    generador->Columnas->setText(vsData->textMatrix(fila, ColColumnas));
    generador->Particiones->setText(vsData->textMatrix(fila, ColParticiones));
    abrir(generador);
}

void frmCat_AlmacenesInfraCon::AbrirMapa()
{
    if (!vsData->haySeleccion())
        return;
    const int fila = vsData->row();
    frmCat_AlmacenesMapa::abrirDesde(this, vsData->textMatrix(fila, ColIdRack), vsData->textMatrix(fila, ColDescripcion));
}
