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

// Puts the planned files in place, all of them or none:
// 1. each new file is copied beside its target as "<name>.updrun-nuevo";
// 2. each target is moved aside as "<name>.updrun-viejo" (a program or a
//    library a running process has loaded can be renamed on Windows, not
//    overwritten) and the new file takes its name;
// 3. the old files moved aside are removed; one still held (the program
//    ending, this updater's own libraries) stays for the next update, which
//    removes such leftovers first.
// A target that cannot be moved aside (held open by another program, a
// folder of that name) is tried again for up to esperaMs milliseconds; on
// any failure every file replaced so far gets its old file back, the new
// copies and the folders made for them go, and the program's folder is as
// it was. Answers the error text naming the file and why, empty on success.
QString EjecutarCopia(const PlanCopia &plan, int esperaMs = 10000);
