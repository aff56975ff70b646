#pragma once

#include <QList>
#include <QString>

// One connection profile ("Empresa") of the profile file Kavo.ini, as the
// login list and the catalogue hold it.
struct PerfilConexion
{
    QString NOMBRE;
    QString SERVER;
    QString DATABASE;
    QString WS1;
    QString WS2;
    QString WEBSERVICE;
};

// Full path of the profile file: the program's folder + "/Kavo.ini".
QString RutaIniPrograma();

// The number of profiles the file announces in GENERAL / CONEXIONES. A
// missing file or key, an empty value, a value that is not a whole number
// and a count of 0 or below all read as no profiles.
int CantidadConexiones(const QString &archivo);

// Every announced profile, in order (sections CONEXION1..n). A missing
// section or key reads as the empty text; sections above the count are
// ignored.
QList<PerfilConexion> LeerPerfiles(const QString &archivo);

// Rewrites the profiles as sections CONEXION1..n (keys in the file's order,
// DATABASE always "TarvixOne") and then GENERAL / CONEXIONES = n. Sections
// numbered above n are left as they are. The file is replaced once, whole:
// on failure it stays as it was and the answer is false with the reason in
// error.
bool GuardarPerfiles(const QString &archivo, const QList<PerfilConexion> &perfiles, QString *error = nullptr);
