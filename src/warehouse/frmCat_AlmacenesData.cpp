/*
 * Edits one warehouse: the constructor builds the code, name, type and active fields above a
 * Grabar/Salir row, alCargar fills the fixed type list, and alActivar loads the stored warehouse
 * unless Nuevo is set. alActivar then snapshots valores() into m_alLlenar, so alDescargar lets the
 * editor close without a question when the save succeeded or nothing differs from the snapshot,
 * and asks otherwise. Grabar checks the length of both texts, sends the create or the change call,
 * and on success refills an open warehouse list before closing.
 */
#include "warehouse/frmCat_AlmacenesData.h"

#include "controls/BloqueAuditoria.h"
#include "controls/Controles.h"
#include "controls/EstadoOperacion.h"
#include "controls/Mensajes.h"
#include "controls/TDBCombo.h"
#include "controls/Teclado.h"
#include "data/Funciones.h"
#include "data/Sql.h"
#include "startup/Sesion.h"
#include "warehouse/frmCat_AlmacenesCon.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmCat_AlmacenesData::frmCat_AlmacenesData()
    : IdAlmacen(etiqueta(this, "IdAlmacen"))
    , Label1(etiqueta(this, "Label1", QStringLiteral("Codigo")))
    , CodigoAlmacen(new QLineEdit(this))
    , Label2(etiqueta(this, "Label2", QStringLiteral("Nombre:")))
    , Almacen(new QLineEdit(this))
    , Label3(etiqueta(this, "Label3", QStringLiteral("Tipo:")))
    , Tipo(new TDBCombo(this))
    , Label6(etiqueta(this, "Label6", QStringLiteral("Activo:")))
    , Estado(new QCheckBox(this))
    , Auditoria(new BloqueAuditoria(this))
{
    setObjectName(QStringLiteral("frmCat_AlmacenesData"));
    setWindowTitle(QStringLiteral("Almacenes"));
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, QColor(192, 255, 192));
    setPalette(fondo);
    // Needed for the Window colour set just above to be painted behind the fields.
    setAutoFillBackground(true);

    IdAlmacen->setVisible(false);
    CodigoAlmacen->setObjectName(QStringLiteral("CodigoAlmacen"));
    // Five is both the limit here and the minimum Grabar demands, so a code is accepted only at
    // exactly 5 characters.
    CodigoAlmacen->setMaxLength(5);
    Almacen->setObjectName(QStringLiteral("Almacen"));
    Almacen->setMaxLength(100);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    Estado->setObjectName(QStringLiteral("Estado"));
    Label1->setBuddy(CodigoAlmacen);
    Label2->setBuddy(Almacen);
    Label3->setBuddy(Tipo);
    Label6->setBuddy(Estado);

    auto *campos = new QGridLayout;
    campos->addWidget(Label1, 0, 0);
    campos->addWidget(CodigoAlmacen, 0, 1);
    campos->addWidget(Label2, 1, 0);
    campos->addWidget(Almacen, 1, 1, 1, 2);
    campos->addWidget(Label3, 2, 0);
    campos->addWidget(Tipo, 2, 1, 1, 2);
    campos->addWidget(Label6, 3, 0);
    campos->addWidget(Estado, 3, 1);
    campos->setColumnStretch(2, 1);
    CodigoAlmacen->setMaximumWidth(90);

    const FilaGrabarSalir fila = crearGrabarSalir();
    Picture1 = fila.Picture1;
    btActualizar = fila.btActualizar;
    btRegresar = fila.btRegresar;
    // Neither button becomes the default when it has focus, which leaves Enter to the key
    // convention set up below.
    btActualizar->setAutoDefault(false);
    btRegresar->setAutoDefault(false);

    auto *l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addWidget(IdAlmacen);
    l->addWidget(Auditoria);
    l->addStretch(1);
    l->addWidget(Picture1);
    setMinimumWidth(520);

    setTabOrder(CodigoAlmacen, Almacen);
    setTabOrder(Almacen, Tipo);
    setTabOrder(Tipo, Estado);
    setTabOrder(Estado, btActualizar);
    setTabOrder(btActualizar, btRegresar);

    SeleccionarAlEntrar(CodigoAlmacen);
    SeleccionarAlEntrar(Almacen);
    // Enter moves forward, Escape back; neither closes the editor.
    ConvencionTeclas::activar(this);

    // Grabar closes the editor only when every check passes and the server accepts the call.
    alEvento(btActualizar, &QPushButton::clicked, [this] { Grabar(); });
}

void frmCat_AlmacenesData::alCargar()
{
    CargarTipos();
}

void frmCat_AlmacenesData::alActivar()
{
    // A new warehouse keeps what the fields already hold; only an existing one is reloaded, before
    // the snapshot, so loaded values do not count as changes.
    if (!Nuevo)
        CargarAlmacen();
    // Reset on each activation, so an editor shown again after a save asks once more about later
    // edits.
    m_alLlenar = valores();
    m_grabado = false;
}

QStringList frmCat_AlmacenesData::valores() const
{
    // Tipo is compared by its Tag letter and Estado as A or I, the same values Grabar sends, so
    // picking the same type again is not a change.
    return {CodigoAlmacen->text(), Almacen->text(), Tipo->Tag, Estado->isChecked() ? QStringLiteral("A") : QStringLiteral("I")};
}

bool frmCat_AlmacenesData::alDescargar()
{
    // The question is shown only when no save happened and some field differs from the snapshot;
    // the answer from DescartarCambios decides whether closing goes on.
    return m_grabado || valores() == m_alLlenar || DescartarCambios();
}

void frmCat_AlmacenesData::CargarTipos()
{
    Tipo->limpiar();
    Tipo->setColumnaOculta(1, true);
    Tipo->AddItem(QStringLiteral("(G) - ALMACEN GENERAL;G"));
    Tipo->AddItem(QStringLiteral("(T) - TIENDAS;T"));
    Tipo->AddItem(QStringLiteral("(W) - WMS;W"));
    // Tag and visible text are set together to G, because valores() and Grabar read the Tag, not
    // the text.
    Tipo->Tag = QStringLiteral("G");
    Tipo->setTexto(QStringLiteral("(G) - ALMACEN GENERAL"));
}

void frmCat_AlmacenesData::CargarAlmacen()
{
    // Row 0 of option 02 for the identifier in IdAlmacen; Tipo gets both its letter (Tag) and its
    // description (TipoD).
    const Resultado r =
        Consultar(QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='02', @IdAlmacen=") + Sql::numero(IdAlmacen->text()));
    CodigoAlmacen->setText(r.texto(0, QStringLiteral("CodigoAlmacen")));
    Almacen->setText(r.texto(0, QStringLiteral("Almacen")));
    Tipo->Tag = r.texto(0, QStringLiteral("Tipo"));
    Tipo->setTexto(r.texto(0, QStringLiteral("TipoD")));
    // Any Estado other than A leaves the box unchecked.
    Estado->setChecked(r.texto(0, QStringLiteral("Estado")) == QLatin1String("A"));
    Auditoria->mostrar(r);
}

void frmCat_AlmacenesData::Grabar()
{
    // The length is counted in characters; with the limit of 5 set in the constructor, only a
    // 5-character code gets past this check.
    if (CodigoAlmacen->text().size() < 5) {
        MensajeError(QStringLiteral("El largo del codigo es de 5 caracteres obligatorios"));
        CodigoAlmacen->setFocus();
        return;
    }
    if (Almacen->text().size() < 5) {
        MensajeError(QStringLiteral("El Nombre del Almacen debe ser mayor o igual a 5 caracteres"));
        Almacen->setFocus();
        return;
    }
    // Option 01 creates and option 02 changes, the latter also naming @IdAlmacen; the parameters
    // appended next are the same for both.
    QString sentencia = Nuevo ? QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='01'")
                              : QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='02'") + QStringLiteral(",@IdAlmacen=")
                                    + Sql::numero(IdAlmacen->text());
    // Text values go through Sql::dentroDeComillas inside literal quotes; Estado is written from
    // the checkbox as A or I.
    sentencia += QStringLiteral(",@CodigoAlmacen='") + Sql::dentroDeComillas(CodigoAlmacen->text()) + QStringLiteral("'")
                 + QStringLiteral(",@Almacen='") + Sql::dentroDeComillas(Almacen->text()) + QStringLiteral("'")
                 + QStringLiteral(",@Tipo='") + Sql::dentroDeComillas(Tipo->Tag) + QStringLiteral("'")
                 + QStringLiteral(",@Estado='") + (Estado->isChecked() ? QStringLiteral("A") : QStringLiteral("I"))
                 + QStringLiteral("'") + QStringLiteral(",@IdUsuario='") + Sql::dentroDeComillas(Sesion.IdUsuario)
                 + QStringLiteral("'");
    // On refusal m_grabado stays false, so closing afterwards still asks about the unsaved fields.
    if (!EjecutarConEstado(sentencia))
        return; // refused: everything the user entered stays
    // Set before close(), so alDescargar lets the editor go without the discard question.
    m_grabado = true;
    // The list is refilled only when one is open.
    if (frmCat_AlmacenesCon *lista = SiExiste<frmCat_AlmacenesCon>())
        lista->getAlmacenes();
    close();
}
