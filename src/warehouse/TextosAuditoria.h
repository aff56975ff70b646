#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// An audit row in a supervisor's words: the change it records named as an
// action ("Alta de almacén", "Generación de ubicaciones") instead of the
// procedure and option that made it, and the values it wrote
// ("@IdAlmacen=1, @IdBodega='B04'") as "Almacén: AL001 - NORTE; Bodega: B04".
namespace TextosAuditoria {

// The action of a procedure and option; one this program does not know
// reads as procedure and option.
QString accion(QStringView procedimiento, QStringView opcion);

// What the audit's procedure filter offers: the text shown and the
// procedure it sends.
struct Grupo
{
    QString texto;
    QString procedimiento;
};
QList<Grupo> grupos();

// One value as the audit writes it: "@Name=value" (a number bare, a text in
// quotes with its quotes doubled) or a note "Name=value".
struct Valor
{
    QString campo;
    QString valor; // quotes taken off
    bool texto = false;
};
// The values of an audit text in order; false (and nothing) when the text
// is not of that form.
bool leer(QStringView valores, QList<Valor> &salida);

// The name of what a value identifies (a warehouse, a rack, a location
// type); empty when it is not known, and the value is shown as it is.
using Nombre = std::function<QString(const Valor &valor)>;
// The values as "Campo: valor" joined by "; "; a text not of the audit's
// form is shown as it is.
QString valores(QStringView valores, const Nombre &nombre = {});

} // namespace TextosAuditoria
