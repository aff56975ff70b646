#include "connections/frmCat_ConexionesData.h"

#include "connections/frmCat_Conexiones.h"
#include "controls/Grilla.h"
#include "controls/Mensajes.h"
#include "controls/Programa.h"
#include "controls/Teclado.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmCat_ConexionesData::frmCat_ConexionesData(frmCat_Conexiones *lista)
    : Descripcion(new QLineEdit(this))
    , Servidor(new QLineEdit(this))
    , WS1(new QLineEdit(this))
    , WS2(new QLineEdit(this))
    , WebService(new QCheckBox(this))
    , Correlativo(new QLineEdit(this))
    , btActualizar(new QPushButton(QStringLiteral("Grabar"), this))
    , btRegresar(new QPushButton(QStringLiteral("Salir"), this))
    , pTag(new QLabel(this))
    , m_lista(lista)
{
    setObjectName(QStringLiteral("frmCat_ConexionesData"));
    setWindowTitle(QStringLiteral("Detalle de Conexion"));
    Descripcion->setObjectName(QStringLiteral("Descripcion"));
    Servidor->setObjectName(QStringLiteral("Servidor"));
    WS1->setObjectName(QStringLiteral("WS1"));
    WS2->setObjectName(QStringLiteral("WS2"));
    WebService->setObjectName(QStringLiteral("WebService"));
    Correlativo->setObjectName(QStringLiteral("Correlativo"));
    btActualizar->setObjectName(QStringLiteral("btActualizar"));
    btRegresar->setObjectName(QStringLiteral("btRegresar"));
    pTag->setObjectName(QStringLiteral("pTag"));
    pTag->setVisible(false);
    Correlativo->setReadOnly(true);
    Correlativo->setMaximumWidth(80);
    btActualizar->setAutoDefault(false);
    btRegresar->setAutoDefault(false);

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Empresa:"), Descripcion);
    campos->addRow(QStringLiteral("Servidor:"), Servidor);
    campos->addRow(QStringLiteral("WS1:"), WS1);
    campos->addRow(QStringLiteral("WS2:"), WS2);
    campos->addRow(QStringLiteral("WebService:"), WebService);
    campos->addRow(QStringLiteral("Correlativo:"), Correlativo);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btActualizar);
    botones->addWidget(btRegresar);

    auto *l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addWidget(pTag);
    l->addLayout(botones);
    setMinimumWidth(420);

    setTabOrder(Descripcion, Servidor);
    setTabOrder(Servidor, WS1);
    setTabOrder(WS1, WS2);
    setTabOrder(WS2, WebService);
    setTabOrder(WebService, Correlativo);
    setTabOrder(Correlativo, btActualizar);
    setTabOrder(btActualizar, btRegresar);

    for (QLineEdit *caja : {Descripcion, Servidor, WS1, WS2})
        SeleccionarAlEntrar(caja);
    ConvencionTeclas::activar(this);

    connect(btActualizar, &QPushButton::clicked, this, [this] { Evento([this] { Grabar(); }); });
    connect(btRegresar, &QPushButton::clicked, this, [this] { Evento([this] { close(); }); });
}

void frmCat_ConexionesData::Grabar()
{
    if (Descripcion->text().size() < LongitudMinima) {
        MensajeError(QStringLiteral("La descripcion debe ser mayor a 5 caracteres"));
        Descripcion->setFocus();
        return;
    }
    if (Servidor->text().size() < LongitudMinima) {
        MensajeError(QStringLiteral("El servidor debe contener mas de 5 caracteres"));
        Servidor->setFocus();
        return;
    }
    if (!m_lista) {
        close();
        return;
    }
    Grilla *g = m_lista->vsData;
    int fila = 0;
    if (pTag->text() == QLatin1String("N")) {
        g->agregarFila({Correlativo->text(), QString(), QString(), QString(), QString(), QString()});
        fila = g->rows() - 1;
    } else {
        bool ok = false;
        fila = Tag.toInt(&ok);
        if (!ok || fila < 1 || fila >= g->rows()) {
            close();
            return;
        }
    }
    g->setTextMatrix(fila, frmCat_Conexiones::ColEmpresa, Descripcion->text());
    g->setTextMatrix(fila, frmCat_Conexiones::ColServidor, Servidor->text());
    g->setTextMatrix(fila, frmCat_Conexiones::ColWS1, WS1->text());
    g->setTextMatrix(fila, frmCat_Conexiones::ColWS2, WS2->text());
    g->setCeldaMarcada(fila, frmCat_Conexiones::ColWebService, WebService->isChecked());
    g->autoSize(1, g->cols() - 1);
    m_lista->Tag = QStringLiteral("S");
    close();
}
