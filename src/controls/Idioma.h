#pragma once

#include <QString>

// Qt's own texts (standard buttons, file dialogs, the context menu of text
// boxes) in Spanish: loads qtbase_es.qm from the program's folder first and
// from Qt's translations folder second, and installs it in the application.
// Answers the file loaded, empty when none was found (the texts then stay as
// Qt writes them). Loading again replaces the one installed before.
QString CargarTraduccionesQt();
