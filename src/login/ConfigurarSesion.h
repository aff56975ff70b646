#pragma once

#include <QList>
#include <QString>

// One value of the current user's regional settings that the program requires.
struct ValorRegional
{
    QString nombre;
    QString requerido;
};

// The registry key of the regional settings.
QString ClaveInternacional();

// The six required regional values, in the order they are checked.
QList<ValorRegional> ValoresRegionales();

// Session set-up after an accepted login: reads the company settings
// (SYSDATA) into Sesion.Empresa, puts the company picture in place, enforces
// the regional settings (ending the program when it had to change them) and
// records the user's last login.
void ConfigurarSesion();
