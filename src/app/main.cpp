#include "startup/General.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvixWMS"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/logos/logo01.png")));

    // The command line as one text, the words joined by single spaces.
    QStringList palabras = QApplication::arguments();
    if (!palabras.isEmpty())
        palabras.removeFirst();
    IniciarPrograma(palabras.join(QLatin1Char(' ')));
    return app.exec();
}
