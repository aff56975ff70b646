#include "data/Bitacora.h"

#include "data/Ajustes.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>

namespace Bitacora {

namespace {
QMap<int, Observador> &observadores()
{
    static QMap<int, Observador> m;
    return m;
}
int siguienteId = 1;
} // namespace

int agregarObservador(Observador o)
{
    const int id = siguienteId++;
    observadores().insert(id, std::move(o));
    return id;
}

void quitarObservador(int id)
{
    observadores().remove(id);
}

QString enmascarar(const QString &sentencia)
{
    // @name = 'text with ''doubled'' quotes'  or  @name = bare
    static const QRegularExpression re(
        QStringLiteral("(@(?:contrasena|clave|nueva)\\s*=\\s*)(N?'(?:[^']|'')*'?|[^,\\s]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString r = sentencia;
    r.replace(re, QStringLiteral("\\1'***'"));
    return r;
}

void registrar(const RegistroSentencia &r)
{
    const auto copia = observadores(); // an observer may remove itself
    for (const auto &o : copia)
        o(r);

    const QString ruta = Ajustes::bitacoraSql();
    if (ruta.isEmpty())
        return;
    QFile f(ruta);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&f);
    out << QDateTime::currentDateTime().toString(Qt::ISODateWithMs) << '\t'
        << QString::number(r.microsegundos / 1000.0, 'f', 3) << " ms\t"
        << (r.ok ? QStringLiteral("OK") : QStringLiteral("ERROR %1: %2").arg(r.numeroError).arg(r.descripcionError))
        << '\t' << enmascarar(r.sentencia) << '\n';
}

} // namespace Bitacora
