/*
 * Edits one rack of a warehouse: type, description, storage area, three measures and the three
 * counts whose product is the number of locations. alCargar fills the type list, alActivar fills
 * the storage areas of IdAlmacen, loads the rack in Tag unless Nuevo is set, and snapshots the
 * fields so alDescargar asks only about unsaved changes. btActualizar_Click checks the choices,
 * reads each number strictly, rejects a zero product and, for an existing rack, first asks the
 * server how many generated locations the new counts would drop. It then sends the create or
 * change call and refreshes the rack list it returns to before closing.
 */
#include "warehouse/frmCat_AlmacenesInfraData.h"

#include "controls/BloqueAuditoria.h"
#include "controls/Controles.h"
#include "controls/EstadoOperacion.h"
#include "controls/LlenarCombo.h"
#include "controls/Mensajes.h"
#include "controls/TDBCombo.h"
#include "controls/Teclado.h"
#include "data/Numeros.h"
#include "data/Funciones.h"
#include "data/Sql.h"
#include "startup/Sesion.h"
#include "warehouse/frmCat_AlmacenesInfraCon.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QtNumeric>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>
#include <optional>

namespace {

// A named line edit with the given length limit, right-aligned when it holds a number, selecting
// its text on entry.
QLineEdit *caja(QWidget *padre, const char *nombre, int largo, bool derecha)
{
    auto *c = new QLineEdit(padre);
    c->setObjectName(QLatin1String(nombre));
    c->setMaxLength(largo);
    if (derecha)
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SeleccionarAlEntrar(c);
    return c;
}

// The measures: DECIMAL(12, 4) columns, 8 whole digits and 4 decimals; the
// counts: up to 8 digits (the rack holds 10,000,000 locations at most).
constexpr int EnterosMedida = 8;
constexpr int DecimalesMedida = 4;
constexpr int CifrasCantidad = 8;

// The product of the three counts in 64 bits (each has 8 digits at most).
qint64 producto(const QString &a, const QString &b, const QString &c)
{
    qint64 ab = 0, abc = 0;
    // Both products check overflow: 99,999,999 × 99,999,999 still fits in 64 bits, but times
    // another 99,999,999 it does not, and the largest qint64 is returned so an overflow is never
    // taken for 0.
    if (qMulOverflow(a.toLongLong(), b.toLongLong(), &ab) || qMulOverflow(ab, c.toLongLong(), &abc))
        return std::numeric_limits<qint64>::max();
    return abc;
}

QString miles(qint64 n)
{
    // Fixed US locale, so 1234567 reads "1,234,567" whatever the system locale.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

} // namespace

frmCat_AlmacenesInfraData::frmCat_AlmacenesInfraData()
{
    setObjectName(QStringLiteral("frmCat_AlmacenesInfraData"));
    setAutoFillBackground(true);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, QColor(192, 255, 192));
    setPalette(fondo);

    IdAlmacen = etiqueta(this, "IdAlmacen");
    // Hidden; it only carries the warehouse identifier set by the list.
    IdAlmacen->hide();

    Tipo = new TDBCombo(this);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    Descripcion = caja(this, "Descripcion", 50, false);
    IdBodega = new TDBCombo(this);
    IdBodega->setObjectName(QStringLiteral("IdBodega"));
    // The number boxes take what is typed, whole (no key dropped, no length
    // cut): saving reads them and refuses what they cannot hold.
    Alto = caja(this, "Alto", 32767, true);
    Ancho = caja(this, "Ancho", 32767, true);
    Profundidad = caja(this, "Profundidad", 32767, true);
    // 32767 is QLineEdit's own default maximum length, so typed text is not cut short.
    Niveles = caja(this, "Niveles", 32767, true);
    Columnas = caja(this, "Columnas", 32767, true);
    Particiones = caja(this, "Particiones", 32767, true);

    auto *campos = new QFormLayout;
    campos->addRow(etiqueta(this, "Label1", QStringLiteral("Tipo:")), Tipo);
    campos->addRow(etiqueta(this, "Label2", QStringLiteral("Descripción:")), Descripcion);
    campos->addRow(etiqueta(this, "Label3", QStringLiteral("Bodega:")), IdBodega);
    auto *medidas = new QGridLayout;
    medidas->addWidget(etiqueta(this, "Label4", QStringLiteral("Alto (mts):")), 0, 0);
    medidas->addWidget(Alto, 0, 1);
    medidas->addWidget(etiqueta(this, "Label5", QStringLiteral("Ancho (mts):")), 1, 0);
    medidas->addWidget(Ancho, 1, 1);
    medidas->addWidget(etiqueta(this, "Label6", QStringLiteral("Profundidad (mts):")), 2, 0);
    medidas->addWidget(Profundidad, 2, 1);
    medidas->addWidget(etiqueta(this, "Label7", QStringLiteral("Niveles:")), 0, 2);
    medidas->addWidget(Niveles, 0, 3);
    medidas->addWidget(etiqueta(this, "Label8", QStringLiteral("Tramos:")), 1, 2);
    medidas->addWidget(Columnas, 1, 3);
    medidas->addWidget(etiqueta(this, "Label9", QStringLiteral("Particiones:")), 2, 2);
    medidas->addWidget(Particiones, 2, 3);
    medidas->setColumnStretch(1, 1);
    medidas->setColumnStretch(3, 1);

    Auditoria = new BloqueAuditoria(this);

    const FilaGrabarSalir fila = crearGrabarSalir();
    Picture1 = fila.Picture1;
    btActualizar = fila.btActualizar;
    btRegresar = fila.btRegresar;

    auto *todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(medidas);
    todo->addWidget(Auditoria);
    todo->addStretch(1);
    todo->addWidget(Picture1);
    resize(520, 380);

    // Sets the Tab order from Tipo through the fields to Grabar and Salir; a new field must be
    // placed in this list to be reached in turn.
    QWidget *orden[] = {Tipo, Descripcion, IdBodega, Alto, Ancho, Profundidad, Niveles, Columnas, Particiones,
                        btActualizar, btRegresar};
    for (size_t i = 0; i + 1 < std::size(orden); ++i)
        setTabOrder(orden[i], orden[i + 1]);
    // Enter moves forward, Escape back; neither closes the editor.
    ConvencionTeclas::activar(this);

    alEvento(btActualizar, &QPushButton::clicked, [this] { btActualizar_Click(); });
}

void frmCat_AlmacenesInfraData::alCargar()
{
    // Filled once when loaded; the storage areas depend on the warehouse and are filled on each
    // activation instead.
    LlenarCombo(Tipo, QStringLiteral("Descripcion"), QStringLiteral("Tipo"),
                QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='07'"));
}

void frmCat_AlmacenesInfraData::alActivar()
{
    // Filled before CargarRack, which then sets this combo's Tag and text to the stored storage
    // area.
    LlenarCombo(IdBodega, QStringLiteral("Bodega"), QStringLiteral("IdBodega"),
                QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='10', @IdAlmacen=") + Sql::numero(IdAlmacen->text()));
    if (!Nuevo)
        CargarRack();
    // Taken after loading, so loaded values count as unchanged.
    m_alLlenar = valores();
    m_grabado = false;
}

QStringList frmCat_AlmacenesInfraData::valores() const
{
    // Choices are compared by Tag and numbers as raw text, so retyping 2 as 2.0 counts as a
    // change.
    return {Tipo->Tag,     Descripcion->text(), IdBodega->Tag,   Alto->text(),       Ancho->text(),
            Profundidad->text(), Niveles->text(), Columnas->text(), Particiones->text()};
}

bool frmCat_AlmacenesInfraData::alDescargar()
{
    return m_grabado || valores() == m_alLlenar || DescartarCambios();
}

void frmCat_AlmacenesInfraData::CargarRack()
{
    // Option 08 for the rack identifier in Tag; each combo gets both its code as Tag and its
    // description as text.
    const Resultado r = Consultar(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='08', @IdRack=") + Sql::numero(Tag));
    Tipo->Tag = r.texto(0, QStringLiteral("Tipo"));
    Tipo->setTexto(r.texto(0, QStringLiteral("DTipo")));
    IdBodega->Tag = r.texto(0, QStringLiteral("IdBodega"));
    IdBodega->setTexto(r.texto(0, QStringLiteral("Bodega")));
    Descripcion->setText(r.texto(0, QStringLiteral("Descripcion")));
    Alto->setText(r.texto(0, QStringLiteral("Alto")));
    Ancho->setText(r.texto(0, QStringLiteral("Ancho")));
    Profundidad->setText(r.texto(0, QStringLiteral("Profundidad")));
    Niveles->setText(r.texto(0, QStringLiteral("Niveles")));
    Columnas->setText(r.texto(0, QStringLiteral("Columnas")));
    Particiones->setText(r.texto(0, QStringLiteral("Particiones")));
    Auditoria->mostrar(r);
}

void frmCat_AlmacenesInfraData::btActualizar_Click()
{
    if (Tipo->Tag.isEmpty()) {
        MensajeError(QStringLiteral("Debe seleccionar un tipo"));
        Tipo->setFocus();
        return;
    }
    // At least 4 characters are needed: "ABC" is refused with this message.
    if (Descripcion->text().size() <= 3) {
        MensajeError(QStringLiteral("La descripcion es obligatoria"));
        Descripcion->setFocus();
        return;
    }
    if (IdBodega->Tag.isEmpty()) {
        MensajeError(QStringLiteral("Debe seleccionar una bodega"));
        IdBodega->setFocus();
        return;
    }
    // Each number as typed, read strictly: the first box that cannot hold
    // its text is named, gets the keyboard, and nothing is sent.
    const struct
    {
        QLineEdit *caja;
        const char *campo;
        int enteros;
        int decimales;
    } numeros[] = {{Alto, "Alto (mts)", EnterosMedida, DecimalesMedida},
                   {Ancho, "Ancho (mts)", EnterosMedida, DecimalesMedida},
                   {Profundidad, "Profundidad (mts)", EnterosMedida, DecimalesMedida},
                   {Niveles, "Niveles", CifrasCantidad, 0},
                   {Columnas, "Tramos", CifrasCantidad, 0},
                   {Particiones, "Particiones", CifrasCantidad, 0}};
    QStringList valores;
    // This local list, not valores(), collects the checked numbers in array order: 0 to 2 the
    // measures, 3 to 5 Niveles, Tramos and Particiones; the indices used below rely on that order.
    for (const auto &n : numeros) {
        QString error;
        const std::optional<QString> v =
            NumeroDeCampo(n.caja->text(), QString::fromUtf8(n.campo), n.enteros, n.decimales, &error);
        // The first box that fails stops the loop, so later boxes are not read.
        if (!v) {
            MensajeError(error);
            n.caja->setFocus();
            n.caja->selectAll();
            return;
        }
        valores << *v;
    }
    // A zero product means some count is 0, e.g. 4 × 0 × 2; an overflow yields the maximum, not 0,
    // so it passes this check.
    if (producto(valores[3], valores[4], valores[5]) == 0) {
        MensajeError(QStringLiteral("La Cantidad de ubicaciones es la multiplicacion de Niveles x Columnas x "
                                    "Particiones, por favor ingrese un valor en al menos uno de estos campos."));
        return;
    }

    // Only a change can drop generated locations; a new rack has none yet.
    if (!Nuevo && !ConfirmarUbicacionesEliminadas(valores[3], valores[4], valores[5]))
        return;

    // Option 05 creates and option 06 changes the rack in Tag; the parameters appended next are
    // shared by both.
    QString sentencia = Nuevo ? QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='05'")
                              : QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='06', @IdRack=") + Sql::numero(Tag);
    sentencia += QStringLiteral(",@Descripcion='") + Sql::dentroDeComillas(Descripcion->text()) + QStringLiteral("'")
                 + QStringLiteral(",@Tipo='") + Sql::dentroDeComillas(Tipo->Tag) + QStringLiteral("'")
                 + QStringLiteral(",@IdBodega='") + Sql::dentroDeComillas(IdBodega->Tag) + QStringLiteral("'")
                 + QStringLiteral(",@IdAlmacen=") + Sql::numero(IdAlmacen->text())
                 + QStringLiteral(",@Alto=") + Sql::numero(valores[0])
                 + QStringLiteral(",@Ancho=") + Sql::numero(valores[1])
                 + QStringLiteral(",@Profundidad=") + Sql::numero(valores[2])
                 + QStringLiteral(",@Niveles=") + Sql::numero(valores[3])
                 + QStringLiteral(",@Columnas=") + Sql::numero(valores[4])
                 + QStringLiteral(",@Particiones=") + Sql::numero(valores[5])
                 + QStringLiteral(",@IdUsuario='") + Sql::dentroDeComillas(Sesion.IdUsuario) + QStringLiteral("'");
    // On refusal m_grabado stays false, so closing still asks about the edits.
    if (!EjecutarConEstado(sentencia))
        return;
    m_grabado = true;
    // The list is refreshed only when the screen returned to is a rack list; qobject_cast gives
    // null otherwise.
    if (auto *lista = qobject_cast<frmCat_AlmacenesInfraCon *>(retorno()))
        lista->getAlmacenInfra();
    close();
}

bool frmCat_AlmacenesInfraData::ConfirmarUbicacionesEliminadas(const QString &niveles, const QString &columnas,
                                                               const QString &particiones)
{
    // Option 17 with the proposed counts reports how many of the rack's locations fall outside
    // them and how many of those hold stock.
    const Resultado r = Consultar(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='17', @IdRack=") + Sql::numero(Tag)
                                  + QStringLiteral(", @Niveles=") + Sql::numero(niveles)
                                  + QStringLiteral(", @Columnas=") + Sql::numero(columnas)
                                  + QStringLiteral(", @Particiones=") + Sql::numero(particiones));
    // No row, or a count of 0 or less, means nothing would be removed, so the save goes on without
    // a question.
    const qint64 n = r.filas() > 0 ? r.entero(0, QStringLiteral("Ubicaciones")) : 0;
    if (n <= 0)
        return true;
    // A change the server refuses for the stock those locations hold is
    // refused here, in its words, before asking about their removal.
    const qint64 conExistencias = r.entero(0, QStringLiteral("ConExistencias"));
    if (conExistencias > 0) {
        MensajeError(QStringLiteral("No se puede reducir el rack: %1 ubicaciones que quedarian fuera de los nuevos "
                                    "niveles, tramos y particiones tienen existencias")
                         .arg(miles(conExistencias)));
        return false;
    }
    // Singular only for exactly one; 2500 reads "Se eliminaran 2,500 ubicaciones generadas".
    const QString texto = n == 1 ? QStringLiteral("Se eliminara 1 ubicacion generada de este rack. ¿Desea continuar?")
                                 : QStringLiteral("Se eliminaran %1 ubicaciones generadas de este rack. ¿Desea continuar?")
                                       .arg(miles(n));
    // No is the default, so only an explicit Sí lets the save continue.
    return Mensajes::mostrar({texto, QStringLiteral("Eliminar?"), Mensajes::Icono::Pregunta, Mensajes::Botones::SiNo,
                              Mensajes::Respuesta::No})
           == Mensajes::Respuesta::Si;
}
