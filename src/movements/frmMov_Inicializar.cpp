#include "movements/frmMov_Inicializar.h"

#include "controls/BarraHerramientas.h"
#include "controls/EstadoOperacion.h"
#include "controls/Grilla.h"
#include "controls/Mensajes.h"
#include "data/Sql.h"
#include "startup/Sesion.h"

#include <QLabel>
#include <QVBoxLayout>

frmMov_Inicializar::frmMov_Inicializar()
    : Toolbar1(new BarraHerramientas(this))
    , vsData(new Grilla(this))
    , Label1(new QLabel(this))
{
    setObjectName(QStringLiteral("frmMov_Inicializar"));
    setWindowTitle(QStringLiteral("Inicializar Almacenes"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    vsData->setObjectName(QStringLiteral("vsData"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Solo se muestran aquellos almacenes con bodegas pendientes de inicializar y en los "
                                   "cuales su usuario tenga acceso de administrador."));
    Label1->setWordWrap(true);

    botonesBarra(Toolbar1, {
        {"I", "Inicializar", "Inicializar la bodega seleccionada", "inicializar", [this] { InicializarBodega(); }},
        {"S", "Salida", {}, "salir", [this] { close(); }},
    });

    vsData->definirColumnas({
        {QStringLiteral("IdAlmacen"), QStringLiteral("IdAlmacen"), {}, Grilla::Alineacion::General, true},
        {QStringLiteral("IdBodega"), QStringLiteral("IdBodega"), {}, Grilla::Alineacion::General, true},
        {QStringLiteral("Codigo"), QStringLiteral("CodigoAlmacen")},
        {QStringLiteral("Almacen"), QStringLiteral("Almacen")},
        {QStringLiteral("Bodega"), QStringLiteral("Bodega")},
    });

    auto *l = new QVBoxLayout(this);
    l->addWidget(Toolbar1);
    l->addWidget(Label1);
    l->addWidget(vsData, 1);
    resize(640, 420);
}

QString frmMov_Inicializar::textoPregunta()
{
    return QStringLiteral(
        "Este proceso no tiene reversion, luego de inicializada la bodega seleccionada, toda su existencia sera "
        "transferida a la ubicacion [Pendiente de Ubicar], para que se proceda a su administracion por ubicaciones, "
        "la unica manera de revertir este proceso es generar una toma de inventario y dejar sin conteo la ubicacion.");
}

QString frmMov_Inicializar::textoHecho(const QString &idBodega, const QString &bodega, const QString &codigo,
                                      const QString &almacen)
{
    return QStringLiteral("Se movieron las existencias de la bodega %1 - %2 al almacén %3 - %4 (Pendiente de Ubicar).")
        .arg(idBodega, bodega, codigo, almacen);
}

void frmMov_Inicializar::alCargar()
{
    CargarBodegasPorInicializar();
}

void frmMov_Inicializar::CargarBodegasPorInicializar()
{
    // Only the areas of the warehouses where the initialisation takes this
    // user (one of the warehouse's administrators).
    vsData->llenar(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='16', @IdUsuario=") + Sql::texto(Sesion.IdUsuario));
}

void frmMov_Inicializar::InicializarBodega()
{
    if (vsData->haySeleccion()) {
        const auto r = Mensajes::mostrar({textoPregunta(), QStringLiteral("Inicializar?"), Mensajes::Icono::Pregunta,
                                          Mensajes::Botones::SiNo, Mensajes::Respuesta::Si});
        if (r == Mensajes::Respuesta::Si) {
            const int fila = vsData->row();
            const QString sentencia = QStringLiteral("Exec orvSetWMSInicializar @IdAlmacen=")
                                      + Sql::numero(vsData->textMatrix(fila, ColIdAlmacen))
                                      + QStringLiteral(",@IdBodega='")
                                      + Sql::dentroDeComillas(vsData->textMatrix(fila, ColIdBodega))
                                      + QStringLiteral("', @IdUsuario='") + Sql::dentroDeComillas(Sesion.IdUsuario)
                                      + QStringLiteral("'");
            const QString aviso = textoHecho(vsData->textMatrix(fila, ColIdBodega), vsData->textMatrix(fila, ColBodega),
                                             vsData->textMatrix(fila, ColCodigo), vsData->textMatrix(fila, ColAlmacen));
            // A refusal (the area was initialised meanwhile, the user does not
            // administer the warehouse) is shown; an answer without a status
            // row is no refusal. Success is said once the screen is back.
            bool hecho = false;
            {
                Deshabilitada mientras(this);
                hecho = EjecutarEstadoOpcional(sentencia);
            }
            if (hecho)
                Mensajes::mostrar({aviso, QStringLiteral("Inicialización"), Mensajes::Icono::Informacion,
                                   Mensajes::Botones::Aceptar, Mensajes::Respuesta::Aceptar});
        }
    }
    CargarBodegasPorInicializar();
}
