// The procedures by name, and running one: its parameters checked, its
// option found, its transaction, its answer handed over, its audit row.

#include "database/embedded/Procedimiento.h"
#include "database/embedded/BaseEmbebida.h"
#include "database/embedded/Interno.h"

#include <sqlite3.h>

namespace Embebida {

// Defined by the file the build writes from procedimientos/*.cpp.
void registrarProcedimientos(Procedimientos &p);

// ---------------------------------------------------------------- registry

void Procedimientos::agregar(Procedimiento p)
{
    const std::string clave = p.nombre.toLower().toStdString();
    const auto it = m_porNombre.find(clave);
    if (it == m_porNombre.end()) {
        m_porNombre[clave] = std::make_shared<Procedimiento>(std::move(p));
        return;
    }
    Procedimiento &actual = *it->second;
    for (const QString &nombre : std::as_const(p.parametros)) {
        if (!actual.parametros.contains(nombre, Qt::CaseInsensitive))
            actual.parametros.append(nombre);
    }
    for (auto &[opcion, funcion] : p.opciones) {
        if (actual.opciones.count(opcion))
            qFatal("procedure %s: option %s added twice", qPrintable(p.nombre), qPrintable(opcion));
        actual.opciones.emplace(opcion, std::move(funcion));
    }
    actual.escribe = actual.escribe || p.escribe;
    actual.audita = actual.audita || p.audita;
    actual.padresComprobados.merge(p.padresComprobados);
    for (auto l = p.largos.cbegin(); l != p.largos.cend(); ++l)
        actual.largos.insert(l.key(), l.value());
    if (actual.auditados.empty())
        actual.auditados = std::move(p.auditados);
    for (const QString &nombre : std::as_const(p.requeridos)) {
        if (!actual.requeridos.contains(nombre, Qt::CaseInsensitive))
            actual.requeridos.append(nombre);
    }
    if (p.revisar)
        actual.revisar = std::move(p.revisar);
}

QStringList Procedimientos::nombres() const
{
    QStringList n;
    for (const auto &[clave, p] : m_porNombre)
        n.append(p->nombre);
    n.sort(Qt::CaseInsensitive);
    return n;
}

const Procedimiento *Procedimientos::buscar(const QString &nombre) const
{
    const auto it = m_porNombre.find(nombre.toLower().toStdString());
    return it == m_porNombre.end() ? nullptr : it->second.get();
}

Procedimientos &Procedimientos::todosParaPruebas()
{
    static Procedimientos lista = [] {
        Procedimientos p;
        registrarProcedimientos(p);
        return p;
    }();
    return lista;
}

const Procedimientos &Procedimientos::todos() { return todosParaPruebas(); }

void Procedimientos::quitar(const QString &nombre) { m_porNombre.erase(nombre.toLower().toStdString()); }

Procedimiento *Procedimientos::buscarParaCambiar(const QString &nombre)
{
    const auto it = m_porNombre.find(nombre.toLower().toStdString());
    return it == m_porNombre.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- running

namespace {

class Transaccion
{
public:
    Transaccion(Base &b, bool escribe)
        : m_base(b)
    {
        if (escribe) {
            m_base.ejecutar("BEGIN IMMEDIATE");
            m_abierta = true;
        }
    }
    ~Transaccion()
    {
        if (m_abierta) {
            m_base.sinPlazo(); // the rollback itself is never interrupted
            sqlite3_exec(m_base.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    void confirmar()
    {
        if (m_abierta) {
            m_base.ejecutar("COMMIT");
            m_abierta = false;
        }
    }

private:
    Base &m_base;
    bool m_abierta = false;
};

// Foreign key checks off for one call, on again when it ends. Run while no
// transaction is open (SQLite ignores the setting inside one).
class SinClavesForaneas
{
public:
    SinClavesForaneas(Base &b, bool apagar)
        : m_base(b)
        , m_apagadas(apagar)
    {
        if (m_apagadas)
            m_base.ejecutar("PRAGMA foreign_keys = OFF");
    }
    ~SinClavesForaneas()
    {
        if (m_apagadas)
            sqlite3_exec(m_base.handle(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    }
    SinClavesForaneas(const SinClavesForaneas &) = delete;
    SinClavesForaneas &operator=(const SinClavesForaneas &) = delete;

private:
    Base &m_base;
    bool m_apagadas;
};

} // namespace

// One audit row: who, when, what, and the values the procedure audits,
// written as the server writes them: a number as its number, a text quoted
// with its quotes doubled, a NULL left out.
void auditar(const Procedimiento &p, const Parametros &parametros, Base &base)
{
    QStringList valores;
    for (const Procedimiento::Auditado &a : p.auditados) {
        if (parametros.esNulo(a.parametro))
            continue;
        const QString v = a.entero ? QString::number(parametros.entero(a.parametro))
                                   : QLatin1Char('\'') + parametros.texto(a.parametro).replace(QLatin1Char('\''), QLatin1String("''"))
                                         + QLatin1Char('\'');
        valores.append(QLatin1Char('@') + a.parametro + QLatin1Char('=') + v);
    }
    if (!base.notaAuditoria().isEmpty())
        valores.append(base.notaAuditoria());
    const QVariant usuario = parametros.comoTexto(QStringLiteral("IdUsuario"));
    const QVariant opcion = p.opciones.empty() ? QVariant() : parametros.comoTexto(p.parametroOpcion);
    // The warehouse of the change: the one the call names, else the one
    // the change itself found (a new warehouse, a detached storage area's),
    // else its rack's, else its task's.
    const auto numeroSiTiene = [&](const char *nombre) {
        const QString n = QString::fromLatin1(nombre);
        if (!p.parametros.contains(n, Qt::CaseInsensitive) || parametros.esNulo(n))
            return QVariant();
        const std::optional<qint64> v = parametros.enteroOpcional(n);
        return v ? QVariant(qlonglong(*v)) : QVariant();
    };
    base.ejecutar("INSERT INTO Auditoria (IdUsuario, Fecha, Procedimiento, Opcion, Valores, IdAlmacen)"
                  " VALUES (?1, ?2, ?3, ?4, ?5, COALESCE(?6, ?9, (SELECT IdAlmacen FROM Racks WHERE IdRack = ?7),"
                  " (SELECT IdAlmacen FROM Tasks WHERE IdTask = ?8)))",
                  {usuario, base.relojTexto(), p.nombre, opcion, valores.join(QStringLiteral(", ")),
                   numeroSiTiene("IdAlmacen"), numeroSiTiene("IdRack"), numeroSiTiene("IdTask"), base.almacenAuditado()});
}

// The option code as the procedure's table keeps it: the server's
// VARCHAR(10) parameter, compared without regard to case or trailing blanks.
QString codigoOpcion(const QString &escrito)
{
    QString c = escrito.left(10);
    while (c.endsWith(QLatin1Char(' ')))
        c.chop(1);
    return c.toUpper();
}

Resultado ejecutarProcedimiento(const Sentencia &s, Base &base, ReceptorFilas *receptor)
{
    const Procedimiento *p = Procedimientos::todos().buscar(s.procedimiento);
    if (!p)
        throw ErrorBd(NumeroError::SentenciaDesconocida,
                      QStringLiteral("No se encontró el procedimiento almacenado '%1'.").arg(s.procedimiento),
                      ErrorBd::Clase::ProcedimientoInexistente);
    QStringList requeridos = p->requeridos;
    if (requeridos.isEmpty() && !p->opciones.empty())
        requeridos.append(p->parametroOpcion);
    const Parametros parametros(p->nombre, p->parametros, requeridos, s.parametros, p->largos);
    const Funcion *f = &p->funcion;
    QString opcion;
    if (!p->opciones.empty()) {
        const QString escrita = parametros.texto(p->parametroOpcion);
        opcion = codigoOpcion(escrita);
        const auto it = p->opciones.find(opcion);
        if (it == p->opciones.end())
            errorProcedimiento(50000, QStringLiteral("La opcion '%1' no es valida para %2.")
                                          .arg(escrita.isNull() ? QStringLiteral("(null)") : escrita.left(10), p->nombre));
        f = &it->second;
    }
    if (p->revisar) {
        const QString rechazo = p->revisar(parametros);
        if (!rechazo.isEmpty()) {
            Resultado r = estado(rechazo);
            if (receptor) {
                entregar(r, *receptor);
                return Resultado();
            }
            return r;
        }
    }
    const SinClavesForaneas claves(base, p->escribe && p->padresComprobados.count(opcion) > 0);
    Transaccion t(base, p->escribe);
    base.anotarAuditoria(QString());
    base.anotarAlmacenAuditado(QVariant());
    Respuesta a = (*f)(parametros, base);
    // A query answer goes to the receiver as it is read, unless the call is
    // audited: its answer is needed whole (its "Error" decides the audit).
    if (a.esConsulta() && receptor && !p->audita) {
        base.leer(a.sql(), *receptor, a.valores().data(), a.valores().size());
        t.confirmar();
        return Resultado();
    }
    Resultado r = base.entera(std::move(a));
    if (p->audita && !(r.filas() > 0 && r.indice(QStringLiteral("Error")) >= 0
                       && !r.texto(0, QStringLiteral("Error")).isEmpty()))
        auditar(*p, parametros, base);
    t.confirmar();
    if (receptor) {
        if (r.tieneColumnas())
            entregar(r, *receptor);
        return Resultado();
    }
    return r;
}

QString sinBlancos(const QString &t)
{
    qsizetype i = 0, j = t.size();
    while (i < j && t[i] == QLatin1Char(' '))
        ++i;
    while (j > i && t[j - 1] == QLatin1Char(' '))
        --j;
    return t.mid(i, j - i);
}

QString comoCodigo(const QString &t)
{
    if (t.isNull())
        return t;
    qsizetype j = t.size();
    while (j > 0 && t[j - 1] == QLatin1Char(' '))
        --j;
    return t.left(j);
}

Resultado estado(const QString &error)
{
    return fila({QStringLiteral("Error")}, {QVariant(error.isNull() ? QStringLiteral("") : error)});
}

Resultado fila(const QStringList &columnas, std::vector<QVariant> &&valores)
{
    Resultado r(columnas);
    r.agregarFila(std::move(valores));
    return r;
}

void errorProcedimiento(long numero, const QString &mensaje)
{
    throw ErrorBd(numero, mensaje, ErrorBd::Clase::Procedimiento);
}

} // namespace Embebida
