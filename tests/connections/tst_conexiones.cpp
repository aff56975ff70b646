#include "support/Prueba.h"

class tst_Conexiones : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(tst_Conexiones)
#include "tst_conexiones.moc"
