// tarvixwms-sql --comprobar on the embedded database: it passes on a new
// demo database, and with a fault planted in the embedded procedure
// registry (a procedure, an option or a parameter taken away, an answer
// column renamed or of another kind) it fails naming that fault.
#include "support/Entorno.h"

#include "app/sql/Comprobacion.h"
#include "data/Conexion.h"
#include "database/embedded/Procedimiento.h"

#include <QtTest>

#include <functional>

namespace {

using Embebida::Procedimiento;
using Embebida::Procedimientos;

QList<Comprobacion::Linea> comprobarDemo(const EntornoDatos &env)
{
    auto conexion = CrearConexion(env.cadenaConexion());
    conexion->abrir(env.cadenaConexion(), OpcionesConexion());
    const QList<Comprobacion::Linea> r = Comprobacion::comprobar(*conexion, env.cadenaConexion());
    conexion->cerrar();
    return r;
}

// The answer of a call with one column renamed, or one value made text.
Resultado cambiada(const Resultado &r, const QString &columna, const QString &nuevoNombre, bool comoTexto)
{
    QStringList columnas = r.columnas();
    // c is the position of the named column. The same index marks the column to rename and the
    // column whose values become text.
    const int c = r.indice(columna);
    // An empty new name keeps the column's name. This is how the "tipo" fault changes only the
    // kind of the value.
    if (!nuevoNombre.isEmpty())
        columnas[c] = nuevoNombre;
    Resultado x(columnas);
    // Copies every row in order. Only column c changes, and only when comoTexto is set: each of
    // its values is replaced by Resultado::aTexto of it, so an integer column of the answer
    // arrives as text.
    for (qsizetype f = 0; f < r.filas(); ++f) {
        std::vector<QVariant> valores;
        for (int k = 0; k < columnas.size(); ++k)
            valores.push_back(k == c && comoTexto ? QVariant(Resultado::aTexto(r.valor(f, k))) : r.valor(f, k));
        x.agregarFila(std::move(valores));
    }
    return x;
}

// Plants a fault in the build's procedure registry for the life of the
// object, and takes it away afterwards.
class Falla
{
public:
    // m_copia is copied in the initializer list, before any change below. The destructor can then
    // put the whole registry back, whichever fault was planted.
    explicit Falla(const QString &tipo)
        : m_copia(Procedimientos::todosParaPruebas())
    {
        Procedimientos &todos = Procedimientos::todosParaPruebas();
        // "procedimiento" takes orvSetWMSTasks out of the registry altogether. Nothing is saved
        // through m_proc, so only m_copia brings it back.
        if (tipo == QLatin1String("procedimiento")) {
            todos.quitar(QStringLiteral("orvSetWMSTasks"));
        } else if (tipo == QLatin1String("opcion")) {
            m_proc = todos.buscarParaCambiar(QStringLiteral("orvGetWMSAlmacenes"));
            m_opcion = QStringLiteral("16");
            // The function of option '16' is kept before it is erased, so the destructor can put
            // it back under the same key.
            m_funcion = m_proc->opciones.at(m_opcion);
            m_proc->opciones.erase(m_opcion);
        } else if (tipo == QLatin1String("parametro")) {
            m_proc = todos.buscarParaCambiar(QStringLiteral("orvSetWMSInicializar"));
            // The whole parameter list is saved, not just the removed name, so the order of the
            // parameters comes back unchanged.
            m_parametros = m_proc->parametros;
            m_proc->parametros.removeAll(QStringLiteral("IdBodega"));
        } else {
            // Any type other than the three above lands here. "columna" renames Tipo in option
            // '06'. Every other type, "tipo" in the data, keeps the name and makes Tipo text in
            // option '09'.
            const bool renombrar = tipo == QLatin1String("columna");
            m_proc = todos.buscarParaCambiar(QStringLiteral("orvGetWMSAlmacenes"));
            m_opcion = renombrar ? QStringLiteral("06") : QStringLiteral("09");
            m_funcion = m_proc->opciones.at(m_opcion);
            // The lambda captures a copy of the original function rather than m_funcion. The
            // replacement calls the unchanged answer and alters only its result.
            const Embebida::Funcion original = m_funcion;
            m_proc->opciones[m_opcion] = [original, renombrar](const Embebida::Parametros &p, Embebida::Base &b) {
                // The original answer is turned into a Resultado first, so that cambiada can
                // rename or retype one of its columns.
                Resultado r = b.entera(original(p, b));
                return renombrar ? cambiada(r, QStringLiteral("Tipo"), QStringLiteral("TipoRack"), false)
                                 : cambiada(r, QStringLiteral("Tipo"), QString(), true);
            };
        }
    }
    // The saved option function and parameter list go back through m_proc before the saved
    // registry copy replaces the whole registry.
    ~Falla()
    {
        // m_funcion is empty in the "procedimiento" and "parametro" cases, so this step runs only
        // for the option and column faults.
        if (m_proc && m_funcion)
            m_proc->opciones[m_opcion] = m_funcion;
        if (m_proc && !m_parametros.isEmpty())
            m_proc->parametros = m_parametros;
        Procedimientos::todosParaPruebas() = m_copia;
    }
    // A copy would hold its own m_copia and pointer. Destroying it would restore the registry a
    // second time, possibly after a later fault had been planted.
    Falla(const Falla &) = delete;
    Falla &operator=(const Falla &) = delete;

private:
    // Registry as it stood before the fault; it is assigned back last in the destructor.
    Procedimientos m_copia;
    // Procedure whose options or parameters were changed; null when a whole procedure was removed.
    Procedimiento *m_proc = nullptr;
    // Key of the option whose function was removed or replaced.
    QString m_opcion;
    // Saved function of that option; empty when no option was touched.
    Embebida::Funcion m_funcion;
    // Saved parameters of the procedure; empty unless a parameter was removed.
    QStringList m_parametros;
};

// Turns UTF-8 literals into a QStringList in the given order, for the expected fault lines.
QStringList textos(std::initializer_list<const char *> t)
{
    QStringList r;
    for (const char *x : t)
        r << QString::fromUtf8(x);
    return r;
}

// Keeps the texts of the lines whose check did not pass, in report order. A run where every check
// passes gives an empty list.
QStringList fallas(const QList<Comprobacion::Linea> &lineas)
{
    QStringList r;
    for (const Comprobacion::Linea &l : lineas)
        if (!l.ok)
            r << l.texto;
    return r;
}

} // namespace

class tst_Comprobar : public QObject
{
    Q_OBJECT
private slots:
    void baseDemoNueva();
    void fallaPlantada_data();
    void fallaPlantada();
};

// On the demo database as it is built, no line fails. There is exactly one line per entry of
// Comprobacion::lista, and the report ends with the success count.
void tst_Comprobar::baseDemoNueva()
{
    EntornoDatos env;
    const QList<Comprobacion::Linea> lineas = comprobarDemo(env);
    QCOMPARE(fallas(lineas), QStringList());
    QCOMPARE(lineas.size(), qsizetype(Comprobacion::lista().size()));
    const QString informe = Comprobacion::informe(lineas);
    QVERIFY(informe.endsWith(QStringLiteral("Resultado: correcto (%1 comprobaciones)\n").arg(lineas.size())));
    // Shows the report's form of a passing line: "ok" and padding, then the procedure, the option,
    // its parameters and the columns the program reads.
    QVERIFY2(informe.contains(QStringLiteral("ok     orvGetWMSAlmacenes '06' (@Opcion, @IdAlmacen): IdRack, Tipo, "
                                             "Descripcion, Alto, Ancho, Profundidad, Niveles, Columnas, Particiones\n")),
             qPrintable(informe));
}

void tst_Comprobar::fallaPlantada_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QStringList>("esperadas");

    // Taking a procedure away fails three checks: one for each of its options '01' and '02', and
    // one for the procedure itself. A single removal therefore gives three lines, in this order.
    QTest::newRow("procedimiento que falta")
        << "procedimiento"
        << textos({
               "orvSetWMSTasks '01' (@Opcion, @IdTask, @IdOperario, @IdUsuario): no existe el procedimiento orvSetWMSTasks",
               "orvSetWMSTasks '02' (@Opcion, @IdTask, @Seleccion, @IdOperario, @IdUsuario): no existe el procedimiento "
               "orvSetWMSTasks",
               "orvSetWMSTasks: no existe el procedimiento"});
    // The renamed column shows both lists: the columns the server answers, with TipoRack, and the
    // columns the program reads, with Tipo.
    QTest::newRow("columna de la respuesta renombrada")
        << "columna"
        << textos({"orvGetWMSAlmacenes '06' (@Opcion, @IdAlmacen): responde las columnas IdRack, TipoRack, "
                       "Descripcion, Alto, Ancho, Profundidad, Niveles, Columnas, Particiones; el programa lee IdRack, "
                       "Tipo, Descripcion, Alto, Ancho, Profundidad, Niveles, Columnas, Particiones"});
    QTest::newRow("columna de otro tipo")
        << "tipo" << textos({"orvGetWMSAlmacenes '09' (@Opcion): la columna Tipo responde texto; el programa lee entero"});
    QTest::newRow("opcion que falta")
        << "opcion" << textos({"orvGetWMSAlmacenes '16' (@Opcion, @IdUsuario): el procedimiento no tiene la opcion '16'"});
    QTest::newRow("parametro que falta")
        << "parametro" << textos({"orvSetWMSInicializar (@IdAlmacen, @IdBodega, @IdUsuario): el procedimiento no "
                                      "tiene el parametro @IdBodega que el programa envia"});
}

// The data's tipo goes straight to Falla. An unknown text still plants the retype fault in the
// last branch of its constructor.
void tst_Comprobar::fallaPlantada()
{
    QFETCH(QString, tipo);
    QFETCH(QStringList, esperadas);
    EntornoDatos env;
    QList<Comprobacion::Linea> lineas;
    {
        Falla falla(tipo);
        lineas = comprobarDemo(env);
    }
    QCOMPARE(fallas(lineas), esperadas);
    const QString informe = Comprobacion::informe(lineas);
    // A failing line is written as "FALLA" and two spaces, then its text, followed by a newline.
    QVERIFY(informe.contains(QStringLiteral("FALLA  ") + esperadas.first() + QLatin1Char('\n')));
    // Worked example: the "procedimiento" row has 3 expected lines, so the report must end
    // "Resultado: 3 fallas de N comprobaciones…", where N is the total number of lines. A single
    // fault uses "falla".
    QVERIFY2(informe.endsWith(QStringLiteral("Resultado: %1 %2 de %3 comprobaciones; el programa no funcionara bien con "
                                             "este servidor\n")
                                  .arg(esperadas.size())
                                  .arg(esperadas.size() == 1 ? QStringLiteral("falla") : QStringLiteral("fallas"))
                                  .arg(lineas.size())),
             qPrintable(informe));
    // the registry is whole again
    QCOMPARE(fallas(comprobarDemo(env)), QStringList());
}

QTEST_GUILESS_MAIN(tst_Comprobar)
#include "tst_comprobar.moc"
