#include "controls/Idioma.h"
#include "controls/Programa.h"
#include "login/General.h"
#include "startup/InstanciaUnica.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvixWMS"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/logos/logo01.png")));
    // Qt's own dialogs and buttons in Spanish, as everything else.
    CargarTraduccionesQt();
    // Marks this copy as running while it lives, so that a newer version is
    // not installed over a running copy.
    const InstanciaUnica instancia;

    // The command line as one text, the words joined by single spaces.
    QStringList palabras = QApplication::arguments();
    if (!palabras.isEmpty())
        palabras.removeFirst();
    IniciarPrograma(palabras.join(QLatin1Char(' ')));
    // An automatic login may already have ended the program (the updater
    // started, the regional settings rewritten): then the process ends here
    // and lets go of the running-copy lock.
    return BuclePrincipal();
}
