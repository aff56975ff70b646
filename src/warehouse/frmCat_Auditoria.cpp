#include "warehouse/frmCat_Auditoria.h"

#include "controls/BarraHerramientas.h"
#include "controls/Controles.h"
#include "controls/Grilla.h"
#include "controls/Mensajes.h"
#include "data/Funciones.h"
#include "data/Resultado.h"
#include "data/Sql.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The procedures that write audit rows.
const char *const procedimientosAuditados[] = {"orvSetWmsAlmacenes", "orvSetWMSInicializar", "orvSetWMSTasks"};

QDateEdit *nuevaFecha(QWidget *padre, const char *nombre)
{
    auto *f = new QDateEdit(QDate::currentDate(), padre);
    f->setObjectName(QString::fromLatin1(nombre));
    f->setCalendarPopup(true);
    f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return f;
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
{
    setObjectName(QStringLiteral("frmCat_Auditoria"));
    setWindowTitle(QStringLiteral("Auditoria"));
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
    for (const char *p : procedimientosAuditados)
        cboProcedimiento->addItem(QString::fromLatin1(p), QString::fromLatin1(p));
    cboAlmacen->addItem(QStringLiteral("(Todos)"), QStringLiteral("0"));

    vsData->definirColumnas({
        {QStringLiteral("Fecha"), QStringLiteral("Fecha"), QStringLiteral("dd-MMM-yyyy HH:MM:SS")},
        {QStringLiteral("Usuario"), QStringLiteral("Usuario")},
        {QStringLiteral("Procedimiento"), QStringLiteral("Procedimiento")},
        {QStringLiteral("Opcion"), QStringLiteral("Opcion"), QString(), Grilla::Alineacion::Centro},
        {QStringLiteral("Almacen"), QStringLiteral("Almacen")},
        {QStringLiteral("Valores"), QStringLiteral("Valores")},
    });

    auto *filtros = new QGridLayout;
    filtros->addWidget(etiqueta(this, "lblDesde", QStringLiteral("Desde:")), 0, 0);
    filtros->addWidget(dtpDesde, 0, 1);
    filtros->addWidget(etiqueta(this, "lblHasta", QStringLiteral("Hasta:")), 0, 2);
    filtros->addWidget(dtpHasta, 0, 3);
    filtros->addWidget(etiqueta(this, "lblUsuario", QStringLiteral("Usuario:")), 0, 4);
    filtros->addWidget(txtUsuario, 0, 5);
    filtros->addWidget(etiqueta(this, "lblAlmacen", QStringLiteral("Almacen:")), 1, 0);
    filtros->addWidget(cboAlmacen, 1, 1, 1, 3);
    filtros->addWidget(etiqueta(this, "lblProcedimiento", QStringLiteral("Procedimiento:")), 1, 4);
    filtros->addWidget(cboProcedimiento, 1, 5);
    filtros->addWidget(cmdBuscar, 1, 6);
    filtros->setColumnStretch(5, 1);

    auto *l = new QVBoxLayout(this);
    l->addWidget(Toolbar1);
    l->addLayout(filtros);
    l->addWidget(vsData, 1);
    resize(940, 520);

    alEvento(cmdBuscar, &QPushButton::clicked, [this] { Buscar(); });
}

void frmCat_Auditoria::alCargar()
{
    // The warehouses to narrow by: "[code] name", kept by their number.
    const Resultado r = Consultar(QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta=''"));
    for (qsizetype f = 0; f < r.filas(); ++f)
        cboAlmacen->addItem(r.texto(f, QStringLiteral("CodigoAlmacen")) + QStringLiteral(" - ")
                                + r.texto(f, QStringLiteral("Almacen")),
                            r.texto(f, QStringLiteral("IdAlmacen")));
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
           + dtpDesde->date().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("', @Hasta='")
           + dtpHasta->date().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("', @IdUsuario=")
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
    vsData->llenarAparte(sentencia(), QStringLiteral("Abriendo la auditoria"));
}
