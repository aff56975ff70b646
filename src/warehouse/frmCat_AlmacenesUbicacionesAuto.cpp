#include "warehouse/frmCat_AlmacenesUbicacionesAuto.h"

#include "controls/Controles.h"
#include "controls/EstadoOperacion.h"
#include "controls/LlenarCombo.h"
#include "controls/Mensajes.h"
#include "controls/TDBCombo.h"
#include "data/Numeros.h"
#include "data/Sql.h"
#include "startup/Sesion.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>


namespace {

// A caption read as a decimal number; false when it is not one.
bool leerNumero(const QLabel *l, double *valor)
{
    bool ok = false;
    *valor = QLocale::c().toDouble(l->text().trimmed(), &ok);
    return ok;
}

} // namespace

frmCat_AlmacenesUbicacionesAuto::frmCat_AlmacenesUbicacionesAuto()
{
    setObjectName(QStringLiteral("frmCat_AlmacenesUbicacionesAuto"));
    setWindowTitle(QStringLiteral("Infraestructura:"));

    lTitulo = etiqueta(this, "lTitulo");
    lTitulo->setAlignment(Qt::AlignCenter);
    QFont grande = lTitulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.2);
    lTitulo->setFont(grande);
    auto *linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);

    Descripcion = etiqueta(this, "Descripcion");
    Niveles = etiqueta(this, "Niveles");
    Columnas = etiqueta(this, "Columnas");
    Particiones = etiqueta(this, "Particiones");
    Ubicaciones = etiqueta(this, "Ubicaciones");
    Tipo = new TDBCombo(this);
    Tipo->setObjectName(QStringLiteral("Tipo"));

    auto *g = new QGridLayout;
    const std::pair<QLabel *, QWidget *> filas[] = {
        {etiqueta(this, "Label1", QStringLiteral("Infraestructura:")), Descripcion},
        {etiqueta(this, "Label2", QStringLiteral("Niveles:")), Niveles},
        {etiqueta(this, "Label3", QStringLiteral("Tramos:")), Columnas},
        {etiqueta(this, "Label4", QStringLiteral("Particiones:")), Particiones},
        {etiqueta(this, "Label5", QStringLiteral("Ubicaciones:")), Ubicaciones},
        {etiqueta(this, "Label6", QStringLiteral("Tipo")), Tipo},
    };
    int f = 0;
    for (const auto &[titulo, valor] : filas) {
        g->addWidget(titulo, f, 0);
        g->addWidget(valor, f, 1);
        ++f;
    }
    g->setColumnStretch(1, 1);

    const FilaGrabarSalir botones = crearGrabarSalir();
    Picture1 = botones.Picture1;
    btActualizar = botones.btActualizar;
    btRegresar = botones.btRegresar;

    auto *todo = new QVBoxLayout(this);
    todo->addWidget(lTitulo);
    todo->addWidget(linea);
    todo->addLayout(g);
    todo->addStretch(1);
    todo->addWidget(Picture1);
    resize(420, 300);

    alEvento(btActualizar, &QPushButton::clicked, [this] { btActualizar_Click(); });
}

void frmCat_AlmacenesUbicacionesAuto::alCargar()
{
    lTitulo->setText(QStringLiteral("Generador Automatico de Ubicaciones\r\nUbicaciones = Niveles x Tramos x Particiones"));
    LlenarCombo(Tipo, QStringLiteral("Descripcion"), QStringLiteral("Tipo"),
                QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='09'"));
}

void frmCat_AlmacenesUbicacionesAuto::alActivar()
{
    // Shown only; a caption that is not a number counts 0.
    double niveles = 0, columnas = 0, particiones = 0;
    const bool numeros = leerNumero(Niveles, &niveles) && leerNumero(Columnas, &columnas)
                         && leerNumero(Particiones, &particiones);
    Ubicaciones->setText(TextoNumero(numeros ? niveles * columnas * particiones : 0));
}

void frmCat_AlmacenesUbicacionesAuto::btActualizar_Click()
{
    if (Tipo->Tag.isEmpty()) {
        MensajeError(QStringLiteral("Debe seleccionar un tipo de ubicacion"));
        Tipo->setFocus();
        return;
    }
    const QString sentencia = QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=") + Sql::numero(Tipo->Tag)
                              + QStringLiteral(", @IdRack=") + Sql::numero(Tag)
                              + QStringLiteral(",@IdUsuario='") + Sql::dentroDeComillas(Sesion.IdUsuario)
                              + QStringLiteral("'");
    QString error;
    {
        // Disabled for exactly the server's work, and enabled again also
        // when the call fails. The server's work (up to millions of
        // locations) runs off the window's thread on a connection of its
        // own: the window repaints meanwhile and, past a second, says what
        // it is doing. A generation is not cancelled halfway.
        Deshabilitada mientras(this);
        bool esNumero = false;
        const double cuantas = Ubicaciones->text().toDouble(&esNumero);
        const QString aviso =
            QStringLiteral("Generando %1 ubicaciones de %2")
                .arg(esNumero ? QLocale(QLocale::English, QLocale::UnitedStates).toString(cuantas, 'f', 0)
                              : Ubicaciones->text(),
                     Descripcion->text());
        error = EstadoAparte(this, aviso, sentencia);
    }
    if (!error.isEmpty()) {
        MensajeError(error);
        return;
    }
    Mensajes::mostrar({QStringLiteral("Ubicaciones generadas exitosamente"), QStringLiteral("Exito"),
                       Mensajes::Icono::Informacion, Mensajes::Botones::Aceptar, Mensajes::Respuesta::Aceptar});
    close();
}

bool frmCat_AlmacenesUbicacionesAuto::alDescargar()
{
    // The rack list (FormularioOrigen) is enabled, focused and activated again.
    if (FormularioOrigen)
        establecerRetorno(FormularioOrigen);
    return true;
}
