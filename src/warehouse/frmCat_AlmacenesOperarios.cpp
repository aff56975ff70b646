#include "warehouse/frmCat_AlmacenesOperarios.h"

#include "controls/BarraHerramientas.h"
#include "controls/EstadoOperacion.h"
#include "controls/Mensajes.h"
#include "controls/Grilla.h"
#include "controls/Programa.h"
#include "data/Sql.h"
#include "movements/frmMov_PendientesDet.h"
#include "startup/Sesion.h"

#include <QKeyEvent>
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
    alEvento(vsData, &Grilla::dobleClic, [this] { vsData_DblClick(); });
    // Enter on the grid does what the double-click does (the grid itself
    // lets Enter neither act nor reach the window).
    vsData->installEventFilter(this);
}

bool frmCat_AlmacenesOperarios::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == vsData && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            ManejarEvento([this] { vsData_DblClick(); });
            return true;
        }
    }
    return ListaDelAlmacen::eventFilter(objeto, evento);
}

QString frmCat_AlmacenesOperarios::operarioActual() const
{
    const int fila = vsData->row();
    return vsData->textMatrix(fila, ColCodigo) + QStringLiteral(" - ") + vsData->textMatrix(fila, ColNombre);
}

bool frmCat_AlmacenesOperarios::confirmar(const QString &pregunta)
{
    return Mensajes::mostrar({pregunta, QStringLiteral("Asignar Tarea"), Mensajes::Icono::Pregunta,
                              Mensajes::Botones::SiNo, Mensajes::Respuesta::No})
           == Mensajes::Respuesta::Si;
}

void frmCat_AlmacenesOperarios::avisar(const QString &texto)
{
    Mensajes::mostrar({texto, QStringLiteral("Asignar Tarea"), Mensajes::Icono::Informacion, Mensajes::Botones::Aceptar,
                       Mensajes::Respuesta::Aceptar});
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
    EjecutarEstadoOpcional(QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='10', @IdOperario='")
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
    if (Parametro2->text() == QLatin1String("E"))
        AsignarTarea();
    else
        AsignarDetalle();
}

void frmCat_AlmacenesOperarios::AsignarTarea()
{
    const QString tarea = Parametro->text();
    const QString operario = operarioActual();
    if (!confirmar(QStringLiteral("¿Asignar la tarea %1 a %2?").arg(tarea, operario)))
        return;
    if (EjecutarConEstado(QStringLiteral("Exec orvSetWMSTasks @Opcion='01', @IdTask=") + Sql::numero(Parametro->text())
                       + QStringLiteral(",@IdOperario='") + Sql::dentroDeComillas(codigoActual())
                       + QStringLiteral("', @IdUsuario='") + Sql::dentroDeComillas(Sesion.IdUsuario)
                       + QStringLiteral("'"))) {
        avisar(QStringLiteral("Tarea %1 asignada a %2").arg(tarea, operario));
        close();
    }
}

QString frmCat_AlmacenesOperarios::SeleccionDe(QWidget *formulario)
{
    Grilla *lineas = formulario ? formulario->findChild<Grilla *>(QStringLiteral("vsData")) : nullptr;
    if (!lineas)
        return QString();
    QStringList seleccion;
    for (int fila = 1; fila < lineas->rows(); ++fila) {
        if (lineas->valueMatrix(fila, frmMov_PendientesDet::ColMarca).toInt() == -1)
            seleccion << lineas->textMatrix(fila, frmMov_PendientesDet::ColIdTabla);
    }
    return seleccion.join(QLatin1Char(','));
}

void frmCat_AlmacenesOperarios::AsignarDetalle()
{
    const QString seleccion = SeleccionDe(FormularioPadre);
    if (seleccion.isEmpty()) {
        MensajeError(QStringLiteral("Debe seleccionar al menos un registro para asignar"));
        close();
        return;
    }
    const QString tarea = Parametro->text();
    const QString operario = operarioActual();
    if (!confirmar(QStringLiteral("¿Asignar las líneas %1 de la tarea %2 a %3?").arg(seleccion, tarea, operario)))
        return;
    if (EjecutarConEstado(QStringLiteral("Exec orvSetWMSTasks @Opcion='02', @IdTask=") + Sql::numero(Parametro->text())
                       + QStringLiteral(", @Seleccion='") + Sql::dentroDeComillas(seleccion)
                       + QStringLiteral("', @IdOperario='") + Sql::dentroDeComillas(codigoActual())
                       + QStringLiteral("', @IdUsuario='") + Sql::dentroDeComillas(Sesion.IdUsuario)
                       + QStringLiteral("'"))) {
        avisar(QStringLiteral("Líneas %1 de la tarea %2 asignadas a %3").arg(seleccion, tarea, operario));
        close();
    }
}

bool frmCat_AlmacenesOperarios::alDescargar()
{
    if (FormularioPadre)
        establecerRetorno(FormularioPadre);
    return true;
}
