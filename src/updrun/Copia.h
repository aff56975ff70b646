#pragma once

#include <QString>
#include <QStringList>

// One planned copy: a file of the update folder and where it goes.
struct ArchivoCopia
{
    QString origen;
    QString destino;
};

// What the update folder holds, checked before anything is written.
struct PlanCopia
{
    QList<ArchivoCopia> archivos;
    QString error; // non-empty: nothing may be copied
};

// Lists every file below carpetaOrigen and where it lands below
// carpetaDestino. Refused (error set) when the folder is missing or cannot
// be read, or when any entry is a link or not a regular file (a pipe, a
// socket, a device), or would land outside
// carpetaDestino. excluir: absolute paths of files never overwritten (the
// updater itself).
PlanCopia PlanificarCopia(const QString &carpetaOrigen, const QString &carpetaDestino,
                          const QStringList &excluir = {});

// True when relativa is a plain path below its folder: not absolute, no
// ".." part, no drive letter.
bool RutaRelativaSegura(const QString &relativa);

// Copies the planned files; each lands first as a temporary file beside its
// target and then replaces it. Answers the error text, empty on success.
QString EjecutarCopia(const PlanCopia &plan);
