#include "warehouse/frmCat_AlmacenesCon.h"

#include "controls/BarraHerramientas.h"
#include "controls/EstadoOperacion.h"
#include "controls/Grilla.h"
#include "data/Sql.h"
#include "startup/Sesion.h"
#include "warehouse/frmCat_AlmacenesAdministradores.h"
#include "warehouse/frmCat_AlmacenesBodegas.h"
#include "warehouse/frmCat_AlmacenesData.h"
#include "warehouse/frmCat_AlmacenesInfraCon.h"
#include "warehouse/frmCat_AlmacenesOperarios.h"
#include "warehouse/frmCat_AlmacenesUbicacionesCon.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmCat_AlmacenesCon::frmCat_AlmacenesCon()
    : tConsulta(new QLineEdit(this))
    , vsData(new Grilla(this))
    , Toolbar1(new BarraHerramientas(this))
{
    setObjectName(QStringLiteral("frmCat_AlmacenesCon"));
    setWindowTitle(QStringLiteral("Almacenes"));
    tConsulta->setObjectName(QStringLiteral("tConsulta"));
    tConsulta->setFont(QFont(QStringLiteral("Arial Narrow"), 10));
    tConsulta->setPlaceholderText(QStringLiteral("Código o nombre del almacén; Enter para buscar"));
    vsData->setObjectName(QStringLiteral("vsData"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));

    botonesBarra(Toolbar1, {
        {"N", "Nuevo", "Agregar registro", "nuevo", [this] { NuevoAlmacen(); }},
        {"M", "Modificar", "Modificar registro", "modificar", [this] { ModificarAlmacen(); }},
        // there is no removal of warehouses: the history that names them stays
        {"E", "Eliminar", "Eliminar Registro", "eliminar", {},
         "Los almacenes no se eliminan: para dejar de usar uno, ábralo con Modificar y póngalo en estado Inactivo"},
        {"B", "Bodegas", "Administrar bodegas", "bodegas", [this] { AbrirBodegas(); }},
        {"I", "Infraestructura", "Administrar Infraestructura", "infraestructura", [this] { AbrirInfraestructura(); }},
        {"U", "Ubicaciones", "Administrar Ubicaciones", "ubicaciones", [this] { AbrirUbicaciones(); }},
        {"O", "Operarios", {}, "operarios", [this] { AbrirOperarios(); }},
        {"A", "Administradores", {}, "administradores", [this] { AbrirAdministradores(); }},
        {"S", "Salida", "Cerrar y volver al menú", "salir", [this] { close(); }},
    });

    vsData->definirColumnas({
        {QStringLiteral("IdAlmacen"), QStringLiteral("IdAlmacen"), {}, Grilla::Alineacion::General, true},
        {QStringLiteral("Codigo"), QStringLiteral("CodigoAlmacen")},
        {QStringLiteral("Nombre"), QStringLiteral("Almacen")},
        {QStringLiteral("Tipo"), QStringLiteral("TipoD")},
        {QStringLiteral("Estado"), QStringLiteral("Estado")},
    });

    auto *l = new QVBoxLayout(this);
    l->addWidget(Toolbar1);
    l->addWidget(tConsulta);
    l->addWidget(vsData, 1);
    resize(760, 480);

    alEvento(tConsulta, &QLineEdit::returnPressed, [this] { getAlmacenes(); });
}

void frmCat_AlmacenesCon::getAlmacenes()
{
    vsData->llenar(QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta='")
                   + Sql::dentroDeComillas(tConsulta->text()) + QStringLiteral("'"));
}

bool frmCat_AlmacenesCon::haySeleccion() const
{
    return vsData->haySeleccion();
}

QString frmCat_AlmacenesCon::idAlmacen() const
{
    return vsData->textMatrix(vsData->row(), ColIdAlmacen);
}

QString frmCat_AlmacenesCon::codigoNombre() const
{
    const int fila = vsData->row();
    return QStringLiteral("[") + vsData->textMatrix(fila, ColCodigo) + QStringLiteral("] [")
           + vsData->textMatrix(fila, ColNombre) + QStringLiteral("]");
}

QString frmCat_AlmacenesCon::TituloBodegas() const
{
    return QStringLiteral("Bodegas Almacen: ") + vsData->textMatrix(vsData->row(), ColNombre);
}

QString frmCat_AlmacenesCon::TituloInfraestructura() const
{
    return QStringLiteral("Infraestructura - ") + codigoNombre();
}

QString frmCat_AlmacenesCon::TituloUbicaciones() const
{
    return QStringLiteral("Ubicaciones - ") + codigoNombre();
}

QString frmCat_AlmacenesCon::TituloOperarios() const
{
    return QStringLiteral("Operarios - ") + codigoNombre();
}

QString frmCat_AlmacenesCon::TituloAdministradores() const
{
    return QStringLiteral("Administradores - ") + codigoNombre();
}

void frmCat_AlmacenesCon::abrirDelAlmacen(Pantalla *pantalla, const QString &titulo)
{
    pantalla->Tag = idAlmacen();
    pantalla->setWindowTitle(titulo);
    abrir(pantalla);
}

void frmCat_AlmacenesCon::NuevoAlmacen()
{
    Nuevo = true;
    abrir(Unica<frmCat_AlmacenesData>());
}

void frmCat_AlmacenesCon::ModificarAlmacen()
{
    if (!haySeleccion())
        return;
    auto *editor = Unica<frmCat_AlmacenesData>();
    editor->IdAlmacen->setText(idAlmacen());
    Nuevo = false;
    abrir(editor);
}

void frmCat_AlmacenesCon::AbrirBodegas()
{
    if (!haySeleccion())
        return;
    abrirDelAlmacen(Unica<frmCat_AlmacenesBodegas>(), TituloBodegas());
}

bool frmCat_AlmacenesCon::PrevalidarAlmacen()
{
    return EjecutarConEstado(QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='05', @IdAlmacen=")
                             + Sql::numero(idAlmacen()));
}

void frmCat_AlmacenesCon::AbrirInfraestructura()
{
    if (!haySeleccion() || !PrevalidarAlmacen())
        return;
    abrirDelAlmacen(Unica<frmCat_AlmacenesInfraCon>(), TituloInfraestructura());
}

void frmCat_AlmacenesCon::AbrirUbicaciones()
{
    if (!haySeleccion() || !PrevalidarAlmacen())
        return;
    abrirDelAlmacen(Unica<frmCat_AlmacenesUbicacionesCon>(), TituloUbicaciones());
}

void frmCat_AlmacenesCon::AbrirOperarios()
{
    if (!haySeleccion())
        return;
    FormularioPadre = this;
    abrirDelAlmacen(Unica<frmCat_AlmacenesOperarios>(), TituloOperarios());
}

void frmCat_AlmacenesCon::AbrirAdministradores()
{
    if (!haySeleccion())
        return;
    abrirDelAlmacen(Unica<frmCat_AlmacenesAdministradores>(), TituloAdministradores());
}
