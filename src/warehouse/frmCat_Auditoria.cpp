#include "warehouse/frmCat_Auditoria.h"

#include "controls/BarraHerramientas.h"
#include "controls/Controles.h"
#include "controls/Fechas.h"
#include "controls/Grilla.h"
#include "controls/GrillaModelo.h"
#include "controls/Mensajes.h"
#include "data/Funciones.h"
#include "data/Resultado.h"
#include "data/Sql.h"
#include "warehouse/TextosAuditoria.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include <algorithm>
#include <QVBoxLayout>

namespace {

// The days both databases take for the range (SQL Server reads it as
// datetime): from 1753-01-01 to 9999-12-31.
const QDate PrimerDia(1753, 1, 1);
const QDate UltimoDia(9999, 12, 31);

QDateEdit *nuevaFecha(QWidget *padre, const char *nombre)
{
    auto *f = new QDateEdit(QDate::currentDate(), padre);
    f->setObjectName(QString::fromLatin1(nombre));
    Fechas::prepararCaja(f);
    f->setDateRange(PrimerDia, UltimoDia);
    return f;
}

// The range's end as the statement sends it: the last day as the open end
// (NULL), which reaches it where the day after it cannot be counted.
QString hasta(const QDate &d)
{
    return d >= UltimoDia ? QStringLiteral("NULL") : Sql::texto(d.toString(QStringLiteral("yyyyMMdd")));
}

} // namespace

frmCat_Auditoria::frmCat_Auditoria()
    : Toolbar1(new BarraHerramientas(this))
    , dtpDesde(nuevaFecha(this, "dtpDesde"))
    , dtpHasta(nuevaFecha(this, "dtpHasta"))
    , txtUsuario(new QLineEdit(this))
    , cboAlmacen(new QComboBox(this))
    , cboProcedimiento(new QComboBox(this))
    , cmdBuscar(new QPushButton(QStringLiteral("Buscar"), this))
    , vsData(new Grilla(this))
    , lblSinResultados(etiqueta(this, "lblSinResultados",
                                QStringLiteral("No hay cambios registrados en esas fechas con esos filtros.")))
{
    setObjectName(QStringLiteral("frmCat_Auditoria"));
    setWindowTitle(QStringLiteral("Auditoría"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    txtUsuario->setObjectName(QStringLiteral("txtUsuario"));
    txtUsuario->setPlaceholderText(QStringLiteral("Todos"));
    txtUsuario->setMaxLength(100);
    cboAlmacen->setObjectName(QStringLiteral("cboAlmacen"));
    cboProcedimiento->setObjectName(QStringLiteral("cboProcedimiento"));
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    vsData->setObjectName(QStringLiteral("vsData"));

    botonesBarra(Toolbar1, {
        {"B", "Buscar", "Buscar con los filtros", "buscar", [this] { Buscar(); }},
        {"S", "Salida", "Cerrar y volver al menú", "salir", [this] { close(); }},
    });

    cboProcedimiento->addItem(QStringLiteral("(Todos)"), QString());
    for (const TextosAuditoria::Grupo &g : TextosAuditoria::grupos())
        cboProcedimiento->addItem(g.texto, g.procedimiento);
    cboAlmacen->addItem(QStringLiteral("(Todos)"), QStringLiteral("0"));

    // The cells keep what the server sent (procedure, option, values with
    // their identifiers); what is drawn is the supervisor's reading of it.
    vsData->definirColumnas({
        {QStringLiteral("Fecha"), QStringLiteral("Fecha"), QStringLiteral("dd-MMM-yyyy HH:MM:SS")},
        {QStringLiteral("Usuario"), QStringLiteral("Usuario")},
        {QStringLiteral("Acción"), QStringLiteral("Procedimiento"), QString(), Grilla::Alineacion::Izquierda, false,
         false,
         [](const GrillaModelo &m, int f) {
             return TextosAuditoria::accion(m.celdaFisica(f, ColProcedimiento), m.celdaFisica(f, ColOpcion));
         }},
        {QStringLiteral("Opcion"), QStringLiteral("Opcion"), QString(), Grilla::Alineacion::Centro, true},
        {QStringLiteral("Almacén"), QStringLiteral("Almacen"), QString(), Grilla::Alineacion::Izquierda, false, false,
         [this](const GrillaModelo &m, int f) { return nombreAlmacen(m.celdaFisica(f, ColAlmacen).toString()); }},
        {QStringLiteral("Valores"), QStringLiteral("Valores"), QString(), Grilla::Alineacion::Izquierda, false, false,
         [this](const GrillaModelo &m, int f) {
             const bool generacion = esGeneracion(m.celdaFisica(f, ColProcedimiento), m.celdaFisica(f, ColOpcion));
             return TextosAuditoria::valores(m.celdaFisica(f, ColValores), [&](const TextosAuditoria::Valor &v) {
                 return nombreDe(v, generacion);
             });
         }},
    });
    lblSinResultados->setVisible(false);

    auto *filtros = new QGridLayout;
    filtros->addWidget(etiqueta(this, "lblDesde", QStringLiteral("Desde:")), 0, 0);
    filtros->addWidget(dtpDesde, 0, 1);
    filtros->addWidget(etiqueta(this, "lblHasta", QStringLiteral("Hasta:")), 0, 2);
    filtros->addWidget(dtpHasta, 0, 3);
    filtros->addWidget(etiqueta(this, "lblUsuario", QStringLiteral("Usuario:")), 0, 4);
    filtros->addWidget(txtUsuario, 0, 5);
    filtros->addWidget(etiqueta(this, "lblAlmacen", QStringLiteral("Almacén:")), 1, 0);
    filtros->addWidget(cboAlmacen, 1, 1, 1, 3);
    filtros->addWidget(etiqueta(this, "lblProcedimiento", QStringLiteral("Cambios de:")), 1, 4);
    filtros->addWidget(cboProcedimiento, 1, 5);
    filtros->addWidget(cmdBuscar, 1, 6);
    filtros->setColumnStretch(5, 1);

    auto *l = new QVBoxLayout(this);
    l->addWidget(Toolbar1);
    l->addLayout(filtros);
    l->addWidget(lblSinResultados);
    l->addWidget(vsData, 1);
    resize(1000, 520);

    alEvento(cmdBuscar, &QPushButton::clicked, [this] { Buscar(); });
}

void frmCat_Auditoria::alCargar()
{
    // The warehouses to narrow by: "code - name", kept by their number; the
    // same names read the rows.
    const Resultado r = Consultar(QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta=''"));
    for (qsizetype f = 0; f < r.filas(); ++f) {
        const QString codigo = r.texto(f, QStringLiteral("CodigoAlmacen"));
        const QString nombre = codigo + QStringLiteral(" - ") + r.texto(f, QStringLiteral("Almacen"));
        const QString id = r.texto(f, QStringLiteral("IdAlmacen"));
        cboAlmacen->addItem(nombre, id);
        m_almacenes.insert(id, nombre);
        m_codigos.insert(codigo.trimmed().toUpper(), id);
    }
}

QString frmCat_Auditoria::nombreAlmacen(const QString &codigo) const
{
    const QString id = m_codigos.value(codigo.trimmed().toUpper());
    return id.isEmpty() ? codigo : m_almacenes.value(id);
}

bool frmCat_Auditoria::esGeneracion(QStringView procedimiento, QStringView opcion)
{
    return procedimiento.trimmed().compare(u"orvSetWmsAlmacenes", Qt::CaseInsensitive) == 0 && opcion.trimmed() == u"07";
}

QString frmCat_Auditoria::nombreDe(const TextosAuditoria::Valor &v, bool generacion) const
{
    const auto es = [&](const char16_t *campo) { return v.campo.compare(QStringView(campo), Qt::CaseInsensitive) == 0; };
    if (es(u"IdAlmacen"))
        return m_almacenes.value(v.valor);
    if (es(u"IdRack"))
        return m_racks.value(v.valor);
    // a generation's type is a location type; a warehouse's or a rack's
    // type is a code already
    if (es(u"Tipo") && generacion)
        return m_tiposUbicacion.value(v.valor);
    return QString();
}

void frmCat_Auditoria::leerNombres()
{
    // The racks named by the rows, read from the lists of their warehouses
    // (one statement per warehouse), and the location types when a
    // generation is among them; read once for the screen.
    QSet<QString> almacenes;
    bool conTipos = false;
    for (int f = 1; f < vsData->rows(); ++f) {
        const QString valores = vsData->textMatrix(f, ColValores);
        if (valores.contains(QLatin1String("@IdRack="), Qt::CaseInsensitive)) {
            const QString id = m_codigos.value(vsData->textMatrix(f, ColAlmacen).trimmed().toUpper());
            if (!id.isEmpty() && !m_racksLeidos.contains(id))
                almacenes.insert(id);
        }
        if (esGeneracion(vsData->textMatrix(f, ColProcedimiento), vsData->textMatrix(f, ColOpcion)))
            conTipos = true;
    }
    QStringList orden(almacenes.begin(), almacenes.end());
    std::sort(orden.begin(), orden.end(), [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
    for (const QString &id : orden) {
        const Resultado r = Consultar(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=") + Sql::numero(id));
        for (qsizetype f = 0; f < r.filas(); ++f)
            m_racks.insert(r.texto(f, QStringLiteral("IdRack")), r.texto(f, QStringLiteral("Descripcion")));
        m_racksLeidos.insert(id);
    }
    if (conTipos && !m_tiposLeidos) {
        const Resultado r = Consultar(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='09'"));
        for (qsizetype f = 0; f < r.filas(); ++f)
            m_tiposUbicacion.insert(r.texto(f, QStringLiteral("Tipo")), r.texto(f, QStringLiteral("Descripcion")));
        m_tiposLeidos = true;
    }
}

void frmCat_Auditoria::alActivar()
{
    // Today's rows when the screen first shows; afterwards the list stays
    // as the last search left it.
    if (!m_buscado)
        Buscar();
}

void frmCat_Auditoria::keyPressEvent(QKeyEvent *event)
{
    // Enter in a filter (every filter box passes it on to the screen)
    // searches; in the grid it stays the grid's.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *foco = focusWidget();
    if (enter && !(foco && (foco == vsData || vsData->isAncestorOf(foco)))) {
        ManejarEvento([this] { Buscar(); });
        return;
    }
    Pantalla::keyPressEvent(event);
}

QString frmCat_Auditoria::sentencia() const
{
    return QStringLiteral("Exec orvGetWMSAuditoria @Opcion='01', @Desde='")
           + dtpDesde->date().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("', @Hasta=")
           + hasta(dtpHasta->date()) + QStringLiteral(", @IdUsuario=")
           + Sql::texto(txtUsuario->text().trimmed()) + QStringLiteral(", @IdAlmacen=")
           + Sql::numero(cboAlmacen->currentData().toString()) + QStringLiteral(", @Procedimiento=")
           + Sql::texto(cboProcedimiento->currentData().toString());
}

void frmCat_Auditoria::Buscar()
{
    m_buscado = true;
    if (dtpDesde->date() > dtpHasta->date()) {
        MensajeError(QStringLiteral("La fecha inicial no puede ser posterior a la fecha final"));
        dtpDesde->setFocus();
        return;
    }
    const bool leido = vsData->llenarAparte(sentencia(), QStringLiteral("Abriendo la auditoría"));
    if (leido)
        leerNombres();
    lblSinResultados->setVisible(leido && vsData->rows() == 1);
    vsData->autoSize(1, vsData->cols() - 1);
    vsData->viewport()->update();
}
