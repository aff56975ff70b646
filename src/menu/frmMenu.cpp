#include "menu/frmMenu.h"

#include "controls/Fechas.h"
#include "controls/Mensajes.h"
#include "controls/Programa.h"
#include "controls/Teclado.h"
#include "controls/Twips.h"
#include "data/Funciones.h"
#include "data/Sql.h"
#include "login/frmSys_Password.h"
#include "login/zCommon.h"
#include "menu/Acceso.h"
#include "menu/TablaPantallas.h"
#include "startup/Sesion.h"

#include <QAction>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QTreeWidget *nuevaLista(QWidget *padre, const char *nombre, const QStringList &columnas)
{
    auto *l = new QTreeWidget(padre);
    l->setObjectName(QLatin1String(nombre));
    l->setColumnCount(static_cast<int>(columnas.size()));
    l->setHeaderLabels(columnas);
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setAllColumnsShowFocus(true);
    return l;
}

QLabel *encabezado(const QString &texto, QWidget *padre)
{
    auto *l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
} // namespace

frmMenu *frmMenu::instancia()
{
    frmMenu *m = Unica<frmMenu>();
    m->cargar();
    return m;
}

frmMenu *frmMenu::siExiste()
{
    return SiExiste<frmMenu>();
}

QString frmMenu::codigoFavoritos() { return QStringLiteral("FV"); }
QString frmMenu::codigoVarios() { return QStringLiteral("VA"); }
QString frmMenu::codigoCambioClave() { return CodigoCambioClave(); }

frmMenu::frmMenu()
    : SBMain(new BarraEstado(5, this))
    , m_reloj(new QTimer(this))
{
    construir();
}

void frmMenu::construir()
{
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("Tarvix WMS ®"));
    resize(820, 560);

    // The search box comes first in tab order: the window opens with the
    // focus there rather than on a group that is not chosen yet.
    Consulta = new QLineEdit(this);
    Consulta->setObjectName(QStringLiteral("Consulta"));
    Consulta->setToolTip(QStringLiteral("Ingrese su consulta y presione Enter"));
    Consulta->setPlaceholderText(QStringLiteral("Buscar opción"));
    Consulta->installEventFilter(this);
    SeleccionarAlEntrar(Consulta);

    lvMenu = nuevaLista(this, "lvMenu", {QStringLiteral("IdMenu"), QStringLiteral("Nombre")});
    lvMenu->setColumnHidden(0, true);
    lvMenu->setHeaderHidden(true);
    lvMenu->setMaximumWidth(240);

    lvOpciones = nuevaLista(this, "lvOpciones",
                            {QStringLiteral("IdTabla"), QStringLiteral("IdMenu"), QStringLiteral("Nombre")});
    lvOpciones->setColumnHidden(0, true);
    lvOpciones->setColumnWidth(1, 90);
    lvOpciones->viewport()->installEventFilter(this);
    lvOpciones->installEventFilter(this);
    lvMenu->installEventFilter(this);


    pLogo = new QLabel(this);
    pLogo->setObjectName(QStringLiteral("pLogo"));
    pLogo->setFixedSize(220, 150);
    pLogo->setAlignment(Qt::AlignCenter);

    lLicencia = new QLabel(this);
    lLicencia->setObjectName(QStringLiteral("lLicencia"));
    lLicencia->setWordWrap(true);
    QFont f = lLicencia->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    lLicencia->setFont(f);

    SBMain->setObjectName(QStringLiteral("SBMain"));
    SBMain->setAyuda(1, QStringLiteral("Usuario Conectado"));
    SBMain->setAyuda(2, QStringLiteral("Base de Datos"));
    SBMain->setAyuda(3, QStringLiteral("Version del Modulo"));

    mnMain = new QMenu(QStringLiteral("Opciones"), this);
    mnMain->setObjectName(QStringLiteral("mnMain"));
    mnFav[0] = mnMain->addAction(QStringLiteral("Agregar a Favoritos"));
    mnFav[0]->setObjectName(QStringLiteral("mnFav0"));
    mnFav[1] = mnMain->addAction(QStringLiteral("Eliminar de Favoritos"));
    mnFav[1]->setObjectName(QStringLiteral("mnFav1"));

    auto *izquierda = new QVBoxLayout;
    izquierda->addWidget(encabezado(QStringLiteral("MENU"), this));
    izquierda->addWidget(lvMenu, 1);
    izquierda->addWidget(pLogo);
    auto *derecha = new QVBoxLayout;
    auto *cabeza = new QHBoxLayout;
    cabeza->addWidget(encabezado(QStringLiteral("OPCIONES"), this));
    cabeza->addStretch();
    cabeza->addWidget(Consulta, 1);
    derecha->addLayout(cabeza);
    derecha->addWidget(lvOpciones, 1);
    derecha->addWidget(lLicencia);
    auto *cuerpo = new QHBoxLayout;
    cuerpo->addLayout(izquierda);
    cuerpo->addLayout(derecha, 1);
    auto *todo = new QVBoxLayout(this);
    todo->setContentsMargins(6, 6, 6, 0);
    todo->addLayout(cuerpo, 1);
    todo->addWidget(SBMain);

    connect(lvMenu, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item, int) { ManejarEvento([&] { lvMenu_ItemClick(item); }); });
    alEvento(mnFav[0], &QAction::triggered, [this] { mnFav_Click(0); });
    alEvento(mnFav[1], &QAction::triggered, [this] { mnFav_Click(1); });

    m_reloj->setObjectName(QStringLiteral("reloj"));
    m_reloj->setInterval(1000);
    alEvento(m_reloj, &QTimer::timeout, [this] { actualizarReloj(); });
    actualizarReloj();
    m_reloj->start();
}

QString frmMenu::textoFecha(const QDateTime &momento)
{
    return Fechas::dia(momento.date());
}

QString frmMenu::textoHora(const QDateTime &momento)
{
    return Fechas::hora(momento.time());
}

void frmMenu::actualizarReloj()
{
    const QDateTime ahora = QDateTime::currentDateTime();
    SBMain->setTexto(4, textoFecha(ahora));
    SBMain->setTexto(5, textoHora(ahora));
}

void frmMenu::alCargar()
{
    CargarMenu();
}

void frmMenu::CargarMenu()
{
    lvMenu->clear();
    const Resultado r = Consultar(QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'"));
    for (qsizetype i = 0; i < r.filas(); ++i)
        new QTreeWidgetItem(lvMenu, {r.texto(i, QStringLiteral("IdMenu")), r.texto(i, QStringLiteral("Nombre"))});
    new QTreeWidgetItem(lvMenu, {codigoFavoritos(), QStringLiteral("Favoritos")});
}

static void llenarOpciones(QTreeWidget *lista, const Resultado &r)
{
    for (qsizetype i = 0; i < r.filas(); ++i)
        new QTreeWidgetItem(lista, {r.texto(i, QStringLiteral("IdTabla")), r.texto(i, QStringLiteral("IdMenu")),
                                    r.texto(i, QStringLiteral("Nombre"))});
}

void frmMenu::CargarOpciones(const QString &grupo)
{
    lvOpciones->clear();
    const Resultado r = Consultar(QStringLiteral("Exec orvGetMenu @Opcion = 'B', @IdPadre = ") + Sql::texto(grupo)
                                  + QStringLiteral(", @IdUsuario=") + Sql::texto(Sesion.IdUsuario)
                                  + QStringLiteral(", @IdModulo = 'VJ'"));
    llenarOpciones(lvOpciones, r);
    if (grupo == codigoVarios())
        new QTreeWidgetItem(lvOpciones, {QStringLiteral("0"), codigoCambioClave(),
                                         QStringLiteral("Cambiar Clave de Acceso")});
}

void frmMenu::BuscarOpciones()
{
    lvOpciones->clear();
    const Resultado r = Consultar(QStringLiteral("Exec orvGetMenu @Opcion = 'C', @Consulta = ")
                                  + Sql::texto(Consulta->text()) + QStringLiteral(", @IdModulo = ")
                                  + Sql::texto(Sesion.IdModulo));
    llenarOpciones(lvOpciones, r);
}

void frmMenu::lvMenu_ItemClick(QTreeWidgetItem *item)
{
    if (lvMenu->topLevelItemCount() == 0 || !item)
        return;
    CargarOpciones(item->text(0));
}

void frmMenu::lvOpciones_Click()
{
    if (lvOpciones->topLevelItemCount() == 0 || !lvOpciones->currentItem())
        return;
    if (m_boton == Qt::LeftButton) {
        const QString opcion = lvOpciones->currentItem()->text(1);
        const AbrirPantalla abrir = PantallaDeOpcion(opcion);
        AbrirOpcion(this, opcion, abrir ? std::function<void()>([this, abrir] { abrir(this); }) : std::function<void()>());
    } else if (m_boton == Qt::RightButton)
        mostrarMenuFavoritos();
}

QPoint frmMenu::posicionMenuEmergente() const
{
    const int izquierda = lvOpciones->mapTo(this, QPoint(0, 0)).x();
    return QPoint(izquierda + twipsX(this, 1000), m_posicionRaton.y() + twipsY(this, 300));
}

void frmMenu::mostrarMenuFavoritos()
{
    const QTreeWidgetItem *grupo = lvMenu->currentItem();
    const bool enFavoritos = grupo && grupo->text(0) == codigoFavoritos();
    mnFav[0]->setEnabled(!enFavoritos);
    mnFav[1]->setEnabled(enFavoritos);
    mnMain->popup(mapToGlobal(posicionMenuEmergente()));
}

void frmMenu::mnFav_Click(int indice)
{
    QTreeWidgetItem *item = lvOpciones->currentItem();
    if (!item)
        return;
    if (indice == 0) {
        Ejecutar(QStringLiteral("Exec orvSetMenu @Opcion='A', @IdUsuario=") + Sql::texto(Sesion.IdUsuario)
                 + QStringLiteral(", @IdTabla=") + Sql::numero(item->text(0)));
    } else {
        // The statement is built first so that a row that cannot be sent is kept.
        const QString sentencia = QStringLiteral("Exec orvSetMenu @Opcion='B', @IdTabla=") + Sql::numero(item->text(0));
        delete item;
        Ejecutar(sentencia);
    }
}

void frmMenu::alActivar()
{
    pLogo->setPixmap(zCommon::instancia()
                         ->ListaDeIconos.imagen(Sesion.Empresa.LOGO_INDEX)
                         .scaled(pLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    lLicencia->setText(Sesion.Empresa.NOMCORP);
    if (Sesion.CambiarClave && !frmSys_Password::siExiste()) {
        Mensajes::mostrar({QStringLiteral("El administrador ha indicado que debe cambiar su contraseña para continuar."),
                           Mensajes::tituloPrograma(), Mensajes::Icono::Informacion, Mensajes::Botones::Aceptar,
                           Mensajes::Respuesta::Aceptar});
        setEnabled(false);
        FormularioOrigen = this;
        Unica<frmSys_Password>()->mostrar();
    }
}

bool frmMenu::alDescargar()
{
    TerminarPrograma(0);
}

bool frmMenu::eventFilter(QObject *objeto, QEvent *evento)
{
    if (lvOpciones && objeto == lvOpciones->viewport()) {
        if (evento->type() == QEvent::MouseButtonPress) {
            const auto *m = static_cast<QMouseEvent *>(evento);
            m_boton = m->button();
            m_posicionRaton = lvOpciones->viewport()->mapTo(lvOpciones, m->position().toPoint());
        } else if (evento->type() == QEvent::MouseButtonRelease) {
            // The press has already selected the row under the mouse.
            ManejarEvento([&] { lvOpciones_Click(); });
        }
    } else if (lvOpciones && objeto == lvOpciones && evento->type() == QEvent::KeyPress) {
        // Enter or Space on the current option opens it, as a click does.
        const auto *k = static_cast<QKeyEvent *>(evento);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space)
            && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            m_boton = Qt::LeftButton;
            ManejarEvento([&] { lvOpciones_Click(); });
            return true;
        }
    } else if (lvMenu && objeto == lvMenu && evento->type() == QEvent::KeyPress) {
        // Moving the current group with the keyboard loads its options as a
        // click does: the list handles the key first, then the new current
        // group is loaded.
        QTreeWidgetItem *antes = lvMenu->currentItem();
        static_cast<QObject *>(lvMenu)->event(evento);
        QTreeWidgetItem *ahora = lvMenu->currentItem();
        if (ahora && ahora != antes)
            ManejarEvento([&] { lvMenu_ItemClick(ahora); });
        return true; // handled here; an unused key still goes on to the window
    } else if (Consulta && objeto == Consulta) {
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent *>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                ManejarEvento([&] { BuscarOpciones(); });
                return true;
            }
        }
    }
    return Pantalla::eventFilter(objeto, evento);
}
