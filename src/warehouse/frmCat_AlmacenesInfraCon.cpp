/*
 * Lists the racks of the warehouse whose identifier is in Tag and acts on the rack of the current
 * row: the toolbar opens the rack editor, new or change, and the location generator, a double
 * click also edits, and the context menu or F7 opens the rack map or undoes a generation. Each
 * action on a row returns silently when no row is selected. The editor and generator get their
 * identifiers and fields before abrir, and the grid is fetched again on every activation.
 * DeshacerGeneracion asks the server what the last run holds, refuses when any location has stock,
 * confirms, then removes it.
 */
#include "warehouse/frmCat_AlmacenesInfraCon.h"

#include "controls/BarraHerramientas.h"
#include "controls/EstadoOperacion.h"
#include "controls/FormatoGrilla.h"
#include "controls/Grilla.h"
#include "controls/Mensajes.h"
#include "data/Funciones.h"
#include "data/Resultado.h"
#include "data/Sql.h"
#include "startup/Sesion.h"
#include "warehouse/frmCat_AlmacenesInfraData.h"
#include "warehouse/frmCat_AlmacenesMapa.h"
#include "warehouse/frmCat_AlmacenesUbicacionesAuto.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

frmCat_AlmacenesInfraCon::frmCat_AlmacenesInfraCon()
    : vsData(new Grilla(this))
    , Toolbar1(new BarraHerramientas(this))
{
    setObjectName(QStringLiteral("frmCat_AlmacenesInfraCon"));
    vsData->setObjectName(QStringLiteral("vsData"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));

    // Eliminar gets no action, only the text saying how a rack's locations are taken away instead.
    botonesBarra(Toolbar1, {
        {"N", "Nuevo", "Agregar registro", "nuevo", [this] { NuevoRack(); }},
        {"M", "Modificar", "Modificar registro", "modificar", [this] { ModificarRack(); }},
        {"E", "Eliminar", "Eliminar Registro", "eliminar", {},
         "Los racks no se eliminan: sus ubicaciones se quitan con \"Deshacer generación\" (botón derecho sobre el "
         "rack) o reduciendo sus niveles, tramos o particiones con Modificar"},
        {"U", "Ubicaciones", "Generar Ubicaciones", "ubicaciones", [this] { GenerarUbicaciones(); }},
        {"S", "Salida", "Cerrar y volver", "salir", [this] { close(); }},
    });

    using A = Grilla::Alineacion;
    // The order of these columns must match the Columna enum, which starts at 1 with ColIdRack;
    // textMatrix reads cells by those numbers.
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

    // Taking back the last generation of the current row's rack.
    vsData->agregarAccionMenu(QStringLiteral("Deshacer generación"), [this] { DeshacerGeneracion(); });
    // The filter sees the grid's key presses before the grid does, so F7 can be caught there.
    vsData->installEventFilter(this); // F7: the map
}

bool frmCat_AlmacenesInfraCon::eventFilter(QObject *objeto, QEvent *event)
{
    // Only F7 on the grid is taken here; every other event goes on to Pantalla's filter.
    if (objeto == vsData && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F7) {
        ManejarEvento([this] { AbrirMapa(); });
        // Returning true keeps the grid from handling F7 itself.
        return true;
    }
    return Pantalla::eventFilter(objeto, event);
}

void frmCat_AlmacenesInfraCon::alActivar()
{
    // Fetching on each activation keeps the grid current once the editor or the generator closes.
    getAlmacenInfra();
}

void frmCat_AlmacenesInfraCon::getAlmacenInfra()
{
    // Option 06 for the warehouse identifier in Tag, passed through Sql::numero and not quoted.
    vsData->llenar(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=") + Sql::numero(Tag));
}

void frmCat_AlmacenesInfraCon::NuevoRack()
{
    // A new rack passes only the warehouse identifier; ModificarRack also puts the rack identifier
    // in the editor's Tag.
    Nuevo = true;
    auto *editor = Unica<frmCat_AlmacenesInfraData>();
    editor->IdAlmacen->setText(Tag);
    editor->setWindowTitle(windowTitle());
    abrir(editor);
}

void frmCat_AlmacenesInfraCon::ModificarRack()
{
    // Without a current row there is no rack to edit, so nothing opens.
    if (!vsData->haySeleccion())
        return;
    const int fila = vsData->row();
    Nuevo = false;
    auto *editor = Unica<frmCat_AlmacenesInfraData>();
    // The rack identifier goes to the editor's Tag, which its CargarRack and its change call read.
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
    // The generator gets the rack identifier in Tag and the row's description and three counts as
    // the grid shows them.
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
    // The map gets the identifier and description of the current row's rack.
    frmCat_AlmacenesMapa::abrirDesde(this, vsData->textMatrix(fila, ColIdRack), vsData->textMatrix(fila, ColDescripcion));
}

void frmCat_AlmacenesInfraCon::DeshacerGeneracion()
{
    if (!vsData->haySeleccion())
        return;
    const int fila = vsData->row();
    const QString idRack = vsData->textMatrix(fila, ColIdRack);
    const QString rack = vsData->textMatrix(fila, ColDescripcion);
    // Option 20 describes the rack's last generation; no row means there is nothing to undo.
    const Resultado r = Consultar(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='20', @IdRack=") + Sql::numero(idRack));
    if (r.filas() == 0) {
        MensajeAviso(QStringLiteral("El rack %1 no tiene generaciones de ubicaciones que deshacer").arg(rack));
        return;
    }
    // Counts are shown with US grouping whatever the system locale, so 12500 reads "12,500".
    const QLocale miles(QLocale::English, QLocale::UnitedStates);
    const qint64 existentes = r.entero(0, QStringLiteral("Existentes"));
    const qint64 enUso = r.entero(0, QStringLiteral("EnUso"));
    // Any location of the run with stock blocks the whole undo: 3 of 1200 in use gives "3 de sus
    // 1,200 ubicaciones".
    if (enUso > 0) {
        MensajeError(QStringLiteral("No se puede deshacer la generación: %1 de sus %2 ubicaciones están en uso "
                                    "(tienen existencias)")
                         .arg(miles.toString(enUso), miles.toString(existentes)));
        return;
    }
    const QString cuando = FormatoGrilla::aplicar(QStringLiteral("dd-MMM-yyyy HH:MM:SS"), r.texto(0, QStringLiteral("Fecha")));
    const QString quien = r.texto(0, QStringLiteral("IdUsuario"));
    // An empty IdUsuario is shown as "(sin usuario)".
    const QString pregunta =
        QStringLiteral("Se eliminarán las %1 ubicaciones que generó %2 el %3 en el rack %4.\n\n¿Desea continuar?")
            .arg(miles.toString(existentes), quien.isEmpty() ? QStringLiteral("(sin usuario)") : quien, cuando, rack);
    // No is the default answer, so only an explicit Sí goes on.
    if (Mensajes::mostrar({pregunta, QStringLiteral("Deshacer generación"), Mensajes::Icono::Pregunta,
                           Mensajes::Botones::SiNo, Mensajes::Respuesta::No})
        != Mensajes::Respuesta::Si)
        return;
    // The run asked about, by its number: the server refuses when another
    // run was generated or taken back meanwhile, and removes nothing.
    const QString sentencia = QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='12', @IdRack=") + Sql::numero(idRack)
                              + QStringLiteral(", @IdGeneracion=") + Sql::numero(r.texto(0, QStringLiteral("IdGeneracion")))
                              + QStringLiteral(", @IdUsuario=") + Sql::texto(Sesion.IdUsuario);
    Resultado respuesta;
    {
        // Scoped to this block, so it ends before any message below is shown.
        Deshabilitada mientras(this);
        respuesta = RespuestaAparte(this,
                                    QStringLiteral("Eliminando %1 ubicaciones de %2").arg(miles.toString(existentes), rack),
                                    sentencia);
    }
    // A non-empty status text means the server refused; the grid is left as it was.
    const QString error = TextoEstado(respuesta);
    if (!error.isEmpty()) {
        MensajeError(error);
        return;
    }
    // What the server removed, which may be fewer than the question named
    // (locations removed meanwhile by a change of the rack).
    Mensajes::mostrar({QStringLiteral("Generación deshecha: %1 ubicaciones eliminadas")
                           .arg(miles.toString(respuesta.entero(0, QStringLiteral("Eliminadas")))),
                       QStringLiteral("Exito"), Mensajes::Icono::Informacion, Mensajes::Botones::Aceptar,
                       Mensajes::Respuesta::Aceptar});
    // Refilled after a successful undo.
    getAlmacenInfra();
}
