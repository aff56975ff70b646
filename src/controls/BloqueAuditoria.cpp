#include "controls/BloqueAuditoria.h"

#include "controls/Controles.h"
#include "controls/Fechas.h"
#include "data/Resultado.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>

BloqueAuditoria::BloqueAuditoria(QWidget *padre)
    : QFrame(padre)
    , Label23(etiqueta(this, "Label23", QStringLiteral("Informacion de Auditoria")))
    , Label24(etiqueta(this, "Label24", QStringLiteral("Generado Por:")))
    , IdUsuarioCrea(etiqueta(this, "IdUsuarioCrea"))
    , FechaCrea(etiqueta(this, "FechaCrea"))
    , Label25(etiqueta(this, "Label25", QStringLiteral("Ultima Modificación:")))
    , IdUsuarioModifica(etiqueta(this, "IdUsuarioModifica"))
    , FechaModifica(etiqueta(this, "FechaModifica"))
{
    setObjectName(QStringLiteral("Auditoria"));
    setFrameShape(QFrame::StyledPanel);
    QFont negrita = Label23->font();
    negrita.setBold(true);
    Label23->setFont(negrita);
    auto *a = new QGridLayout(this);
    a->addWidget(Label23, 0, 0, 1, 2);
    a->addWidget(Label24, 1, 0);
    a->addWidget(Label25, 1, 1);
    a->addWidget(IdUsuarioCrea, 2, 0);
    a->addWidget(IdUsuarioModifica, 2, 1);
    a->addWidget(FechaCrea, 3, 0);
    a->addWidget(FechaModifica, 3, 1);
    a->setColumnStretch(0, 1);
    a->setColumnStretch(1, 1);
}

void BloqueAuditoria::mostrar(const Resultado &r)
{
    IdUsuarioCrea->setText(r.texto(0, QStringLiteral("IdUsuarioCrea")));
    FechaCrea->setText(fecha(r.valor(0, QStringLiteral("FechaCrea"))));
    IdUsuarioModifica->setText(r.texto(0, QStringLiteral("IdUsuarioModifica")));
    FechaModifica->setText(fecha(r.valor(0, QStringLiteral("FechaModifica"))));
}

QString BloqueAuditoria::fecha(const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    QDateTime momento;
    if (valor.typeId() == QMetaType::QDateTime) {
        momento = valor.toDateTime();
    } else {
        QString t = Resultado::aTexto(valor).trimmed();
        if (t.isEmpty())
            return {};
        if (t.size() > 10 && t[10] == u' ')
            t[10] = u'T';
        momento = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!momento.isValid())
            return Resultado::aTexto(valor); // not a date: shown as it came
    }
    return Fechas::momentoDoceHoras(momento);
}
