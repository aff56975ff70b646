#include "menu/frmMenu.h"

#include <QPointer>
#include <QVBoxLayout>

// Placeholder: the menu window lands with the menu work.
namespace {
QPointer<frmMenu> unico;
}

frmMenu *frmMenu::instancia()
{
    if (!unico) {
        unico = new frmMenu();
        unico->cargar();
    }
    return unico;
}

frmMenu *frmMenu::siExiste()
{
    return unico;
}

frmMenu::frmMenu()
    : SBMain(new BarraEstado(5, this))
{
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("Tarvix WMS ®"));
    SBMain->setObjectName(QStringLiteral("SBMain"));
    auto *l = new QVBoxLayout(this);
    l->addStretch();
    l->addWidget(SBMain);
}
