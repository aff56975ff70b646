#include "support/Prueba.h"

class tst_Catalogo : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(tst_Catalogo)
#include "tst_catalogo.moc"
