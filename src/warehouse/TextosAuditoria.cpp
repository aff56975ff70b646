#include "warehouse/TextosAuditoria.h"

namespace {

struct Accion
{
    const char16_t *procedimiento;
    const char16_t *opcion; // empty: the procedure takes no option
    const char16_t *texto;
};

// Every change the warehouse module audits, as the screens send it.
constexpr Accion acciones[] = {
    {u"orvSetWmsAlmacenes", u"01", u"Alta de almacén"},
    {u"orvSetWmsAlmacenes", u"02", u"Modificación de almacén"},
    {u"orvSetWmsAlmacenes", u"03", u"Alta de bodega en el almacén"},
    {u"orvSetWmsAlmacenes", u"04", u"Baja de bodega del almacén"},
    {u"orvSetWmsAlmacenes", u"05", u"Alta de rack"},
    {u"orvSetWmsAlmacenes", u"06", u"Modificación de rack"},
    {u"orvSetWmsAlmacenes", u"07", u"Generación de ubicaciones"},
    {u"orvSetWmsAlmacenes", u"08", u"Alta de operario"},
    {u"orvSetWmsAlmacenes", u"09", u"Alta de administrador"},
    {u"orvSetWmsAlmacenes", u"10", u"Baja de operario"},
    {u"orvSetWmsAlmacenes", u"11", u"Baja de administrador"},
    {u"orvSetWmsAlmacenes", u"12", u"Deshacer generación de ubicaciones"},
    {u"orvSetWMSInicializar", u"", u"Inicialización de bodega"},
    {u"orvSetWMSTasks", u"01", u"Asignación de tarea"},
    {u"orvSetWMSTasks", u"02", u"Asignación de líneas de tarea"},
};

// The names of the values, procedure parameters and the notes a procedure
// adds.
constexpr std::pair<const char16_t *, const char16_t *> campos[] = {
    {u"IdAlmacen", u"Almacén"},
    {u"CodigoAlmacen", u"Código"},
    {u"Almacen", u"Nombre"},
    {u"Tipo", u"Tipo"},
    {u"Estado", u"Estado"},
    {u"IdBodega", u"Bodega"},
    {u"IdTabla", u"Registro de bodega"},
    {u"IdOperario", u"Operario"},
    {u"IdAdministrador", u"Administrador"},
    {u"IdRack", u"Rack"},
    {u"Descripcion", u"Descripción"},
    {u"Niveles", u"Niveles"},
    {u"Columnas", u"Tramos"},
    {u"Particiones", u"Particiones"},
    {u"IdTask", u"Tarea"},
    {u"Seleccion", u"Líneas"},
    {u"IdGeneracion", u"Generación"},
    {u"UbicacionesEliminadas", u"Ubicaciones eliminadas"},
};

QString nombreCampo(const QString &campo)
{
    for (const auto &[nombre, texto] : campos)
        if (campo.compare(QStringView(nombre), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(texto);
    return campo;
}

} // namespace

namespace TextosAuditoria {

QString accion(QStringView procedimiento, QStringView opcion)
{
    const QStringView p = procedimiento.trimmed();
    const QStringView o = opcion.trimmed();
    for (const Accion &a : acciones)
        if (p.compare(QStringView(a.procedimiento), Qt::CaseInsensitive) == 0
            && o.compare(QStringView(a.opcion), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(a.texto);
    return o.isEmpty() ? p.toString() : p.toString() + QStringLiteral(" (opción ") + o + u')';
}

QList<Grupo> grupos()
{
    return {{QStringLiteral("Almacenes, racks, ubicaciones, operarios y administradores"),
             QStringLiteral("orvSetWmsAlmacenes")},
            {QStringLiteral("Inicialización de bodegas"), QStringLiteral("orvSetWMSInicializar")},
            {QStringLiteral("Asignación de tareas"), QStringLiteral("orvSetWMSTasks")}};
}

bool leer(QStringView t, QList<Valor> &salida)
{
    salida.clear();
    qsizetype i = 0;
    const qsizetype n = t.size();
    const auto espacios = [&] {
        while (i < n && t[i] == u' ')
            ++i;
    };
    espacios();
    while (i < n) {
        if (t[i] == u'@')
            ++i;
        const qsizetype igual = t.indexOf(u'=', i);
        if (igual <= i) {
            salida.clear();
            return false;
        }
        Valor v;
        v.campo = t.mid(i, igual - i).trimmed().toString();
        i = igual + 1;
        if (i < n && t[i] == u'\'') {
            v.texto = true;
            bool cerrada = false;
            for (++i; i < n; ++i) {
                if (t[i] == u'\'') {
                    if (i + 1 < n && t[i + 1] == u'\'') {
                        v.valor.append(u'\'');
                        ++i;
                        continue;
                    }
                    ++i;
                    cerrada = true;
                    break;
                }
                v.valor.append(t[i]);
            }
            if (!cerrada) {
                salida.clear();
                return false;
            }
        } else {
            qsizetype fin = t.indexOf(u',', i);
            if (fin < 0)
                fin = n;
            v.valor = t.mid(i, fin - i).trimmed().toString();
            i = fin;
        }
        salida.append(std::move(v));
        espacios();
        if (i < n) {
            if (t[i] != u',') {
                salida.clear();
                return false;
            }
            ++i;
            espacios();
        }
    }
    return true;
}

QString valores(QStringView t, const Nombre &nombre)
{
    QList<Valor> lista;
    if (!leer(t, lista))
        return t.toString();
    QStringList partes;
    for (const Valor &v : lista) {
        QString mostrado = nombre ? nombre(v) : QString();
        if (mostrado.isEmpty() && v.campo.compare(QLatin1String("Estado"), Qt::CaseInsensitive) == 0)
            mostrado = v.valor == QLatin1String("A")   ? QStringLiteral("Activo")
                       : v.valor == QLatin1String("I") ? QStringLiteral("Inactivo")
                                                       : QString();
        if (mostrado.isEmpty())
            mostrado = v.valor;
        partes.append(nombreCampo(v.campo) + QStringLiteral(": ") + mostrado);
    }
    return partes.join(QStringLiteral("; "));
}

} // namespace TextosAuditoria
