// The answers the program relies on, statement by statement, as a table of
// rows run on every backend (a column of the table, the global data):
// - "embebida": the embedded database directly;
// - "freetds": the same database through the FreeTDS driver and the TDS
//   front of the embedded engine (tests/support/FrenteTds), the program's
//   own path (Consultar / Leer with a profile server "127.0.0.1,<port>");
// - "sqlserver": a real SQL Server, when TARVIXWMS_TEST_MSSQL holds an ODBC
//   connection string to a database installed with database/mssql and its
//   demo data (skipped, saying so, otherwise).
// Every row stands alone: it reads, is refused (changing nothing), writes
// what is already there, or first puts in place what it needs (its
// preparation statements). All rows of the run share one database file (and
// one server), so the suite passes in any order and again on the same
// database: ordenCualquiera runs the table reversed, shuffled and forward
// on that file, and TARVIXWMS_TEST_CONTRATO_BASE names a file to keep
// between runs (created with the demo data when missing).
//
// Some rows look at what SQL Server keeps rather than answers: a read made
// on the database itself after the statement (the audit rows the statement
// wrote, read from the highest audit number before it; what a table
// holds), plain SQL that both engines take. A row may also put rows in
// place with such plain SQL first, and undo what it changed with further
// statements after its own. A date cell written as Ahora holds the
// server's clock at the call: a date between the server's time taken
// before the row and after it (this process's clock for the embedded
// engine, behind the front too; GETDATE() on SQL Server). A row that needs
// the clock at a given moment fixes the embedded engine's test clock,
// which the front's threads read as well; SQL Server's clock cannot be
// fixed from a test, so such a row is not run there.

#include "Contrato.h"
#include "support/Entorno.h"
#include "support/FrenteTds.h"
#include "support/Recolector.h"
#include "support/Textos.h"

#include "data/Conexion.h"
#include "data/Funciones.h"
#include "data/OdbcConexion.h"
#include "database/embedded/BaseEmbebida.h"
#include "startup/Sesion.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>

namespace {

const QString Login = QStringLiteral("Exec orvGetUsuarios @Opcion='03', @IdUsuario='%1', @Contrasena='%2', @Modulo='Ventas'");
const QStringList ColsLogin = {QStringLiteral("Error"), QStringLiteral("Usuario"), QStringLiteral("ResetPassword")};
const QString Incorrecto = QStringLiteral("Usuario o contraseña incorrectos");

const QString Embebida = QStringLiteral("embebida");
const QString FreeTds = QStringLiteral("freetds");
const QString SqlServer = QStringLiteral("sqlserver");

// A date cell that holds the server's clock at the call.
const QString Ahora = QStringLiteral("{ahora}");
// In a row's read: the highest audit number before its statement.
const QString MarcaAuditoria = QStringLiteral("{auditoria}");
// In a row's statement and read: the value its previous read found.
const QString MarcaPrevia = QStringLiteral("{previa}");
const QString FormatoFecha = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// One row of the table.
struct Caso
{
    QString nombre;
    QStringList preparacion; // run first, each must not fail
    QString sentencia;
    QStringList columnas;
    Filas filas;
    long numero = 0;
    QStringList directas;    // plain SQL run on the database itself before all else
    QStringList despues;     // run after the statement, whatever its end (each must not fail)
    QStringList limpieza;    // plain SQL run on the database itself at the end (what the row made and
                             // no statement takes away)
    QString previa;          // plain SQL read on the database itself after the preparation: its one value
                             // takes the place of {previa} in the statement and the read (a number the
                             // database gave, such as a generation run's)
    QString lectura;         // plain SQL read on the database itself after the statement
    Filas leidas;            // its rows
    QString reloj;           // the server clock during the row ("yyyy-MM-dd HH:mm:ss"); not on SQL Server
};

// The expected rows with each Ahora cell taken as the date obtained when that
// date lies between desde and hasta (to the second).
Filas conAhora(Filas esperadas, const Filas &obtenidas, const QDateTime &desde, const QDateTime &hasta)
{
    for (qsizetype i = 0; i < esperadas.size() && i < obtenidas.size(); ++i)
        for (qsizetype c = 0; c < esperadas[i].size() && c < obtenidas[i].size(); ++c) {
            if (esperadas[i][c] != Ahora)
                continue;
            const QDateTime d = QDateTime::fromString(obtenidas[i][c], FormatoFecha);
            if (d.isValid() && d >= desde && d <= hasta)
                esperadas[i][c] = obtenidas[i][c];
            else
                esperadas[i][c] = QStringLiteral("una fecha entre %1 y %2")
                                      .arg(desde.toString(FormatoFecha), hasta.toString(FormatoFecha));
        }
    return esperadas;
}

// The first difference between two lists of rows; empty when none.
QString diferenciaFilas(const Filas &obtenidas, const Filas &esperadas)
{
    if (obtenidas == esperadas)
        return {};
    for (qsizetype i = 0; i < qMax(obtenidas.size(), esperadas.size()); ++i) {
        const QString a = i < obtenidas.size() ? obtenidas[i].join(QLatin1Char('|')) : QStringLiteral("(ninguna)");
        const QString b = i < esperadas.size() ? esperadas[i].join(QLatin1Char('|')) : QStringLiteral("(ninguna)");
        if (a != b)
            return QStringLiteral("fila %1: %2, se esperaba %3 (%4 filas, se esperaban %5)")
                .arg(i)
                .arg(a, b)
                .arg(obtenidas.size())
                .arg(esperadas.size());
    }
    return QStringLiteral("filas distintas");
}

// The embedded engine's clock fixed for the life of the scope (nothing
// when empty).
class RelojFijo
{
public:
    explicit RelojFijo(const QString &momento)
        : m_fijo(!momento.isEmpty())
    {
        if (m_fijo)
            BaseEmbebida::fijarReloj(QDateTime::fromString(momento, FormatoFecha));
    }
    ~RelojFijo()
    {
        if (m_fijo)
            BaseEmbebida::fijarReloj(QDateTime());
    }
    RelojFijo(const RelojFijo &) = delete;
    RelojFijo &operator=(const RelojFijo &) = delete;

private:
    bool m_fijo;
};

} // namespace

Q_DECLARE_METATYPE(Caso)

class TstContrato : public QObject
{
    Q_OBJECT

    // A row: its statement and the answer expected (columns and rows, or an
    // error number); the other parts of Caso are set on what it returns.
    static Caso caso(const char *nombre, const QString &sentencia, const QStringList &columnas, const Filas &filas,
                     long numero = 0)
    {
        Caso c;
        c.nombre = QString::fromUtf8(nombre);
        c.sentencia = sentencia;
        c.columnas = columnas;
        c.filas = filas;
        c.numero = numero;
        return c;
    }
    void fila(const char *nombre, const QString &sentencia, const QStringList &columnas, const Filas &filas)
    {
        agregar(caso(nombre, sentencia, columnas, filas));
    }
    void error(const char *nombre, const QString &sentencia, long numero)
    {
        agregar(caso(nombre, sentencia, {}, {}, numero));
    }
    // A row that first puts in place what it needs (the answers of the
    // preparation are not compared; none may fail).
    void filaPreparada(const char *nombre, const QStringList &preparacion, const QString &sentencia,
                       const QStringList &columnas, const Filas &filas)
    {
        Caso c = caso(nombre, sentencia, columnas, filas);
        c.preparacion = preparacion;
        agregar(c);
    }
    void agregar(const Caso &c)
    {
        if (m_casos) {
            m_casos->push_back(c);
            return;
        }
        QTest::newRow(qPrintable(c.nombre)) << c;
    }

    // The statement on the backend of this run, read whole or streamed.
    Resultado enviar(const QString &sentencia, bool leida) const
    {
        if (m_backend == SqlServer) {
            OdbcConexion c;
            c.abrirOdbc(qEnvironmentVariable("TARVIXWMS_TEST_MSSQL"), OpcionesConexion{});
            if (!leida)
                return EjecutarSentencia(c, sentencia);
            Recolector r;
            EjecutarLectura(c, sentencia, r);
            return r.respuesta;
        }
        if (!leida)
            return Consultar(sentencia);
        Recolector r;
        Leer(sentencia, r);
        return r.respuesta;
    }

    // Plain SQL on the database of this run itself (the file behind the
    // embedded engine and the front; SQL Server through ODBC).
    Resultado directa(const QString &sql) const
    {
        if (m_backend == SqlServer)
            return enviar(sql, false);
        return BaseEmbebida::consultaDirecta(m_rutaBase, sql);
    }

    // The server's clock now, to the second.
    QDateTime horaServidor() const
    {
        QDateTime d = m_backend == SqlServer ? enviar(QStringLiteral("SELECT GETDATE()"), false).valor(0, 0).toDateTime()
                                             : QDateTime::currentDateTime();
        return d.addMSecs(-d.time().msec());
    }

    // What differs between the row's answer and the one expected; empty when none.
    QString diferencia(const Caso &c, bool leida) const
    {
        const RelojFijo reloj(c.reloj);
        for (const QString &sql : c.directas) {
            QString descripcion;
            const long n = numeroError([&] { directa(sql); }, &descripcion);
            if (n != 0)
                return QStringLiteral("la sentencia directa \"%1\" fallo: error %2 (%3)").arg(sql).arg(n).arg(descripcion);
        }
        const QDateTime desde = horaServidor();
        for (const QString &p : c.preparacion) {
            QString descripcion;
            const long n = numeroError([&] { enviar(p, false); }, &descripcion);
            if (n != 0)
                return QStringLiteral("la preparacion \"%1\" fallo: error %2 (%3)").arg(p).arg(n).arg(descripcion);
        }
        QString previa;
        if (!c.previa.isEmpty()) {
            Resultado leido;
            QString texto;
            const long n = numeroError([&] { leido = directa(c.previa); }, &texto);
            if (n != 0 || leido.filas() != 1)
                return QStringLiteral("la lectura previa \"%1\" fallo: error %2 (%3)").arg(c.previa).arg(n).arg(texto);
            previa = Resultado::aTexto(leido.valor(0, 0));
        }
        const QString sentencia = QString(c.sentencia).replace(MarcaPrevia, previa);
        QString marca;
        if (!c.lectura.isEmpty())
            marca = Resultado::aTexto(directa(QStringLiteral("SELECT COALESCE(MAX(IdAuditoria), 0) FROM Auditoria")).valor(0, 0));
        Resultado r;
        QString descripcion;
        long obtenido = numeroError([&] { r = enviar(sentencia, leida); }, &descripcion);
        const auto limpiar = qScopeGuard([&] {
            for (const QString &sql : c.limpieza)
                numeroError([&] { directa(sql); }, nullptr);
        });
        const QDateTime hasta = horaServidor();
        QString d;
        for (const QString &p : c.despues) {
            QString texto;
            const long n = numeroError([&] { enviar(p, false); }, &texto);
            if (n != 0 && d.isEmpty())
                d = QStringLiteral("la sentencia posterior \"%1\" fallo: error %2 (%3)").arg(p).arg(n).arg(texto);
        }
        // SQL Server 2019 at compatibility level 150 reports string truncation as 2628, earlier as 8152.
        if (obtenido == 2628 && c.numero == 8152)
            obtenido = 8152;
        if (obtenido != c.numero)
            return QStringLiteral("error %1 (%2), se esperaba %3").arg(obtenido).arg(descripcion).arg(c.numero);
        if (c.numero == 0) {
            if (r.columnas() != c.columnas)
                return QStringLiteral("columnas %1, se esperaban %2")
                    .arg(r.columnas().join(QLatin1Char('|')), c.columnas.join(QLatin1Char('|')));
            const Filas obtenidas = filasDe(r);
            const QString f = diferenciaFilas(obtenidas, conAhora(c.filas, obtenidas, desde, hasta));
            if (!f.isEmpty())
                return f;
        }
        if (!c.lectura.isEmpty()) {
            Resultado leido;
            QString texto;
            const QString sql = QString(c.lectura).replace(MarcaAuditoria, marca).replace(MarcaPrevia, previa);
            const long n = numeroError([&] { leido = directa(sql); }, &texto);
            if (n != 0)
                return QStringLiteral("la lectura \"%1\" fallo: error %2 (%3)").arg(sql).arg(n).arg(texto);
            const Filas obtenidas = filasDe(leido);
            const QString f = diferenciaFilas(obtenidas, conAhora(c.leidas, obtenidas, desde, hasta));
            if (!f.isEmpty())
                return QStringLiteral("lo guardado: ") + f;
        }
        return d;
    }

    void comprobar(bool leida)
    {
        QFETCH(Caso, caso);
        if (!caso.reloj.isEmpty() && m_backend == SqlServer)
            QSKIP("the clock of SQL Server is not set from a test");
        const QString d = diferencia(caso, leida);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("embebida") << Embebida;
        QTest::newRow("freetds") << FreeTds;
        if (!qEnvironmentVariableIsEmpty("TARVIXWMS_TEST_MSSQL"))
            QTest::newRow("sqlserver") << SqlServer;
    }

    void initTestCase()
    {
        qputenv("TARVIXWMS_ODBC_DRIVER", "FreeTDS");
        m_entorno = std::make_unique<EntornoDatos>();
        m_rutaBase = m_entorno->rutaBase();
        const QString guardada = qEnvironmentVariable("TARVIXWMS_TEST_CONTRATO_BASE");
        if (!guardada.isEmpty()) {
            m_rutaBase = QFileInfo(guardada).absoluteFilePath();
            qInfo("base de datos guardada: %s", qPrintable(m_rutaBase));
        }
        m_cadenaEmbebida = CadenaConexionPara(QStringLiteral("sqlite:") + m_rutaBase);
        BaseEmbebida::preparar(m_rutaBase);
        m_frente = std::make_unique<FrenteTds>(m_cadenaEmbebida);
    }
    void cleanupTestCase()
    {
        m_frente.reset();
        m_entorno.reset();
        qunsetenv("TARVIXWMS_ODBC_DRIVER");
    }

    void init()
    {
        QFETCH_GLOBAL(QString, backend);
        m_backend = backend;
        Sesion.CadenaConexion = m_backend == FreeTds ? CadenaConexionPara(m_frente->servidor()) : m_cadenaEmbebida;
    }
    void cleanup() { CerrarConexion(); }

    void contrato_data()
    {
        if (!m_casos)
            QTest::addColumn<Caso>("caso");

        // Login.
        fila("ingreso admin", Login.arg(s("admin"), s("admin123")), ColsLogin, {l({"", "Administrador General", "0"})});
        fila("ingreso pide cambio", Login.arg(s("cambio"), s("cambio123")), ColsLogin, {l({"", "Usuario Cambio Clave", "1"})});
        fila("ingreso codigo en mayusculas", Login.arg(s("SuperVisor"), s("bodega2024")), ColsLogin,
             {l({"", "Supervisor de Bodega", "0"})});
        fila("clave equivocada", Login.arg(s("admin"), s("admin124")), ColsLogin, {QStringList{Incorrecto, s(""), s("0")}});
        fila("clave en mayusculas", Login.arg(s("admin"), s("ADMIN123")), ColsLogin, {QStringList{Incorrecto, s(""), s("0")}});
        fila("usuario desconocido", Login.arg(s("nadie"), s("admin123")), ColsLogin, {QStringList{Incorrecto, s(""), s("0")}});
        fila("usuario vacio", Login.arg(s(""), s("x")), ColsLogin, {QStringList{Incorrecto, s(""), s("0")}});
        fila("usuario inactivo", Login.arg(s("inactivo"), s("inactivo1")), ColsLogin,
             {l({"El usuario esta inactivo, consulte con el administrador del sistema", "", "0"})});
        fila("inactivo con clave equivocada", Login.arg(s("inactivo"), s("otra")), ColsLogin,
             {QStringList{Incorrecto, s(""), s("0")}});

        // Company settings and version.
        fila("SYSDATA", s("SELECT * FROM SYSDATA"), l({"NOMCORP", "LOGO_INDEX", "IdCliente", "LOGO", "VJVER"}),
             {l({"Distribuidora Tarvix, S.A.", "5", "1", "", "1.0.0.001"})});
        fila("VJVER", s("SELECT VJVER FROM SYSDATA"), l({"VJVER"}), {l({"1.0.0.001"})});
        fila("ultimo ingreso", s("Update Usuarios Set LastLogin=GetDate() Where IdUsuario='admin'"), {}, {});
        fila("version vigente", s("Exec orvGetVersion @IdModulo='VJ', @Version='1.0.0.001'"), l({"Error", "Timer"}),
             {l({"", "60000"})});
        fila("version mas nueva", s("Exec orvGetVersion @IdModulo='VJ', @Version='1.0.0.002'"), l({"Error", "Timer"}),
             {l({"", "60000"})});
        fila("version vieja", s("Exec orvGetVersion @IdModulo='VJ', @Version='1.0.0.000'"), l({"Error", "Timer"}),
             {l({"La version 1.0.0.000 ya no esta autorizada, debe actualizar el programa", "60000"})});
        fila("version 0.9 vieja por texto", s("Exec orvGetVersion @IdModulo='VJ', @Version='0.9.9.999'"), l({"Error", "Timer"}),
             {l({"La version 0.9.9.999 ya no esta autorizada, debe actualizar el programa", "60000"})});
        fila("modulo desconocido", s("Exec orvGetVersion @IdModulo='XX', @Version='1.0.0.001'"), l({"Error", "Timer"}),
             {l({"El modulo XX no esta registrado", "0"})});

        // Menu.
        const QStringList colsOpc = l({"IdTabla", "IdMenu", "Nombre"});
        fila("grupos", s("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'"), l({"IdMenu", "Nombre"}),
             {l({"WC", "Catalogos"}), l({"WM", "Movimientos"}), l({"VA", "Varios"})});
        fila("grupos de otro modulo", s("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'XX'"), l({"IdMenu", "Nombre"}), {});
        fila("opciones WM", s("Exec orvGetMenu @Opcion = 'B', @IdPadre = 'WM', @IdUsuario='operario2', @IdModulo = 'VJ'"),
             colsOpc,
             {l({"2", "WM01", "Inicializar Almacenes"}), l({"3", "WM02", "Pendientes de Ubicar"}),
              l({"4", "WM03", "Pendientes de Despachar"}), l({"5", "WM04", "Reporte de Movimientos"})});
        fila("opciones VA", s("Exec orvGetMenu @Opcion = 'B', @IdPadre = 'VA', @IdUsuario='admin', @IdModulo = 'VJ'"),
             colsOpc, {l({"6", "VA01", "Consulta de Existencias"})});
        fila("favoritos admin", s("Exec orvGetMenu @Opcion = 'B', @IdPadre = 'FV', @IdUsuario='admin', @IdModulo = 'VJ'"),
             colsOpc, {l({"1", "WC01", "Almacenes"})});
        fila("favoritos sin ninguno", s("Exec orvGetMenu @Opcion = 'B', @IdPadre = 'FV', @IdUsuario='operario1', @IdModulo = 'VJ'"),
             colsOpc, {});
        fila("buscar sin mayusculas", s("Exec orvGetMenu @Opcion = 'C', @Consulta = 'ALMA', @IdModulo = 'VJ'"), colsOpc,
             {l({"1", "WC01", "Almacenes"}), l({"2", "WM01", "Inicializar Almacenes"})});
        fila("buscar por codigo", s("Exec orvGetMenu @Opcion = 'C', @Consulta = 'wm0', @IdModulo = 'VJ'"), colsOpc,
             {l({"2", "WM01", "Inicializar Almacenes"}), l({"4", "WM03", "Pendientes de Despachar"}),
              l({"3", "WM02", "Pendientes de Ubicar"}), l({"5", "WM04", "Reporte de Movimientos"})});
        fila("buscar sin resultado", s("Exec orvGetMenu @Opcion = 'C', @Consulta = 'zzzz', @IdModulo = 'VJ'"), colsOpc, {});
        fila("buscar comodin literal", s("Exec orvGetMenu @Opcion = 'C', @Consulta = '%', @IdModulo = 'VJ'"), colsOpc, {});

        // Permissions and restricted hours.
        const QString permiso = QStringLiteral("Exec orvPermisos @USUARIO='%1', @IDMENU='%2', @Especial=''");
        fila("permiso admin ZZZ", permiso.arg(s("admin"), s("ZZZ")), l({"ERROR"}), {l({"1"})});
        fila("permiso supervisor WM01", permiso.arg(s("supervisor"), s("WM01")), l({"ERROR"}), {l({"1"})});
        fila("sin permiso supervisor WM04", permiso.arg(s("supervisor"), s("WM04")), l({"ERROR"}), {l({"0"})});
        fila("permiso operario1 WM03", permiso.arg(s("operario1"), s("WM03")), l({"ERROR"}), {l({"1"})});
        fila("sin permiso operario1 WC01", permiso.arg(s("operario1"), s("WC01")), l({"ERROR"}), {l({"0"})});
        fila("permiso admin auditoria", permiso.arg(s("admin"), s("WC02")), l({"ERROR"}), {l({"1"})});
        fila("permiso supervisor auditoria", permiso.arg(s("supervisor"), s("WC02")), l({"ERROR"}), {l({"1"})});
        fila("sin permiso operario1 auditoria", permiso.arg(s("operario1"), s("WC02")), l({"ERROR"}), {l({"0"})});
        fila("sin permiso operario2", permiso.arg(s("operario2"), s("WM02")), l({"ERROR"}), {l({"0"})});
        fila("permiso codigo en mayusculas", permiso.arg(s("CAMBIO"), s("WC01")), l({"ERROR"}), {l({"1"})});
        fila("permiso usuario desconocido", permiso.arg(s("nadie"), s("WC01")), l({"ERROR"}), {l({"0"})});
        fila("opcion nunca restringida", s("Exec orvRepRestringido @IdMenu='WC01'"), l({"Error"}), {l({""})});

        // Password change that must not change anything.
        fila("cambio con clave equivocada",
             s("Exec orvSetUsuarios @IDUSUARIO='operario2', @CLAVE='mala', @NUEVA='otra', @OPCION='02'"), l({"ERROR"}),
             {l({"0"})});

        // Warehouse catalogue: warehouses, storage areas, operators, administrators. The writes
        // here change nothing (refusals) or write what is already there, so they can run again.
        const QStringList colsAlm = l({"IdAlmacen", "CodigoAlmacen", "Almacen", "TipoD", "Estado"});
        const QString buscarAlm = QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta='%1'");
        fila("almacenes por codigo sin mayusculas", buscarAlm.arg(s("cd00")), colsAlm,
             {l({"21", "CD001", "CENTRO DE DISTRIBUCION", "(W) - WMS", "A"}),
              l({"24", "cd002", "DEPOSITO D'ARCY", "(W) - WMS", "A"})});
        fila("almacenes por nombre con comilla", buscarAlm.arg(s("d''ar")), colsAlm,
             {l({"24", "cd002", "DEPOSITO D'ARCY", "(W) - WMS", "A"})});
        fila("almacen general", buscarAlm.arg(s("Central")), colsAlm, {l({"1", "AL001", "CENTRAL", "(G) - ALMACEN GENERAL", "A"})});
        fila("almacen tienda inactiva", buscarAlm.arg(s("TIENDA ZONA")), colsAlm,
             {l({"22", "TD001", "TIENDA ZONA 10", "(T) - TIENDAS", "I"})});
        fila("almacenes comodin literal", buscarAlm.arg(s("%")), colsAlm, {});

        const QStringList colsCarga = l({"CodigoAlmacen", "Almacen", "Tipo", "TipoD", "Estado", "IdUsuarioCrea", "FechaCrea",
                                          "IdUsuarioModifica", "FechaModifica"});
        const QString cargar = QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='02', @IdAlmacen=%1");
        fila("cargar almacen", cargar.arg(21), colsCarga,
             {l({"CD001", "CENTRO DE DISTRIBUCION", "W", "(W) - WMS", "A", "admin", "2024-06-03 08:00:00", "supervisor",
                 "2024-07-15 17:20:30"})});
        fila("cargar almacen nunca cambiado", cargar.arg(23), colsCarga,
             {l({"GN001", "BODEGA GENERAL ANTIGUA", "G", "(G) - ALMACEN GENERAL", "I", "supervisor", "2024-06-12 11:30:00",
                 "supervisor", "2024-06-12 11:30:00"})});
        fila("cargar almacen desconocido", cargar.arg(999), colsCarga, {});

        const QString previa = QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='05', @IdAlmacen=%1");
        fila("previa almacen WMS activo", previa.arg(21), l({"Error"}), {l({""})});
        fila("previa almacen inactivo", previa.arg(3), l({"Error"}), {l({"El almacen AL003 esta inactivo"})});
        fila("previa almacen no WMS", previa.arg(1), l({"Error"}),
             {l({"El almacen AL001 no es de tipo WMS (W): no tiene infraestructura ni ubicaciones"})});
        fila("previa almacen desconocido", previa.arg(999), l({"Error"}), {l({"El almacen no existe"})});

        const QStringList colsBod = l({"IdTabla", "IdBodega", "Nombre"});
        fila("bodegas del almacen sin Exec", s("orvGetWmsAlmacenes @Opcion='03', @IdAlmacen=21"), colsBod,
             {l({"21", "B21", "Bodega de Recepcion CD"}), l({"22", "B22", "Bodega de Despacho CD"})});
        const QString libres = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='04', @Consulta='%1', @IdAlmacen=%2");
        const QStringList colsLibres = l({"IdBodega", "Nombre"});
        fila("bodegas libres por codigo", libres.arg(s("b0"), s("21")), colsLibres, {l({"B06", "Bodega Sur"})});
        fila("bodegas libres con comilla", libres.arg(s("O''H"), s("21")), colsLibres, {l({"B24", "Bodega O'Higgins"})});

        const QStringList colsVinc = l({"IdTabla", "IdUsuario", "Nombre"});
        const QStringList colsUsu = l({"IdUsuario", "Nombre"});
        fila("operarios", s("Exec orvGetWMSAlmacenes @Opcion='12', @IdAlmacen=21"), colsVinc,
             {l({"21", "operario1", "Operario Uno"}), l({"22", "operario2", "Operario Dos"})});
        const QString candOp = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='13', @Consulta='%1', @IdAlmacen=%2");
        fila("candidatos a operario", candOp.arg(s("OPERARIO"), s("24")), colsUsu, {l({"operario1", "Operario Uno"})});
        fila("candidatos a operario con comilla", candOp.arg(s("O''NEIL"), s("21")), colsUsu, {});
        fila("candidatos sin inactivos", candOp.arg(s("INACTIVO"), s("21")), colsUsu, {});
        const QString candAdm = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='14', @Consulta='%1', @IdAlmacen=%2");
        fila("candidatos a administrador", candAdm.arg(s("operario"), s("21")), colsUsu,
             {l({"operario1", "Operario Uno"}), l({"operario2", "Operario Dos"})});
        fila("administradores", s("Exec orvGetWMSAlmacenes @Opcion='15', @IdAlmacen=21"), colsVinc,
             {l({"21", "supervisor", "Supervisor de Bodega"})});

        const QStringList colError = l({"Error"});
        fila("nuevo almacen con codigo repetido",
             s("Exec orvSetWmsAlmacenes @Opcion='01',@CodigoAlmacen='Cd001',@Almacen='OTRO CENTRO',@Tipo='W',@Estado='A',"
               "@IdUsuario='admin'"),
             colError, {l({"Ya existe un almacen con el codigo CD001"})});
        fila("nuevo almacen con codigo corto",
             s("Exec orvSetWmsAlmacenes @Opcion='01',@CodigoAlmacen='AB12',@Almacen='OTRO CENTRO',@Tipo='W',@Estado='A',"
               "@IdUsuario='admin'"),
             colError, {l({"El largo del codigo es de 5 caracteres obligatorios"})});
        fila("cambio de almacen sin diferencias",
             s("Exec orvSetWmsAlmacenes @Opcion='02',@IdAlmacen=22,@CodigoAlmacen='TD001',@Almacen='TIENDA ZONA 10',@Tipo='T',"
               "@Estado='I',@IdUsuario='admin'"),
             colError, {l({""})});
        fila("cambio de almacen desconocido",
             s("Exec orvSetWmsAlmacenes @Opcion='02',@IdAlmacen=999,@CodigoAlmacen='XX001',@Almacen='NINGUNO',@Tipo='T',"
               "@Estado='I',@IdUsuario='admin'"),
             colError, {l({"El almacen no existe"})});
        fila("bodega de otro almacen", s("Exec orvSetWmsAlmacenes @Opcion='03', @IdAlmacen=21, @IdBodega='B01', @IdUsuario='admin'"),
             colError, {l({"La bodega B01 ya pertenece al almacen AL001 CENTRAL"})});
        fila("retirar bodega con racks", s("Exec orvSetWmsAlmacenes @Opcion='04', @IdTabla=21, @IdUsuario='admin'"), colError,
             {l({"La bodega B21 tiene racks en este almacen; elimine primero sus racks"})});
        fila("operario repetido",
             s("Exec orvSetWmsAlmacenes @Opcion='08', @IdAlmacen=21, @IdOperario='OPERARIO1', @IdUsuario='admin'"), colError,
             {l({"El usuario operario1 ya es operario de este almacen"})});
        fila("administrador inactivo",
             s("Exec orvSetWmsAlmacenes @Opcion='09', @IdAlmacen=21, @IdAdministrador='Inactivo', @IdUsuario='admin'"),
             colError, {l({"El usuario inactivo esta inactivo"})});
        fila("quitar quien no es operario",
             s("Exec orvSetWMSAlmacenes @Opcion='10', @IdOperario='admin', @IdUsuario='admin', @IdAlmacen=21"), colError,
             {l({"El usuario admin no es operario de este almacen"})});
        fila("quitar quien no es administrador",
             s("Exec orvSetWMSAlmacenes @Opcion='11', @IdAdministrador='operario1', @IdUsuario='admin', @IdAlmacen=21"),
             colError, {l({"El usuario operario1 no es administrador de este almacen"})});

        // Racks and locations.
        const QStringList colsRacks = l({"IdRack", "Tipo", "Descripcion", "Alto", "Ancho", "Profundidad", "Niveles",
                                         "Columnas", "Particiones"});
        fila("racks de un almacen", s("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=2"), colsRacks,
             {l({"3", "Selectivo", "Rack Norte 1", "5", "6", "1", "2", "2", "1"}),
              l({"5", "Paletizado", "Rack Norte 2 - Tarimas", "7.5", "18", "1.1", "5", "6", "2"}),
              l({"6", "Dinamico", "Rack Norte 3 - Flujo", "3.2", "4.8", "2.4", "4", "8", "3"})});
        fila("racks de un almacen sin racks", s("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=3"), colsRacks, {});
        fila("tipos de rack", s("Exec orvGetWMSAlmacenes @Opcion='07'"), l({"Tipo", "Descripcion"}),
             {l({"CAN", "Cantilever"}), l({"DIN", "Dinamico"}), l({"PAL", "Paletizado"}), l({"SEL", "Selectivo"})});
        fila("un rack", s("Exec orvGetWMSAlmacenes @Opcion='08', @IdRack=2"),
             l({"Tipo", "DTipo", "IdBodega", "Bodega", "Descripcion", "Alto", "Ancho", "Profundidad", "Niveles",
                "Columnas", "Particiones", "IdUsuarioCrea", "FechaCrea", "IdUsuarioModifica", "FechaModifica"}),
             {l({"CAN", "Cantilever", "B02", "Bodega de Materia Prima", "Rack B - Perfiles", "4", "8", "1.5", "2", "3",
                 "2", "admin", "2024-01-16 10:30:00", "supervisor", "2024-02-05 11:20:00"})});
        fila("tipos de ubicacion", s("Exec orvGetWMSAlmacenes @Opcion='09'"), l({"Tipo", "Descripcion"}),
             {l({"1", "Picking"}), l({"2", "Reserva"}), l({"3", "Piso"}), l({"4", "Cuarentena"})});
        fila("bodegas de un almacen", s("Exec orvGetWMSAlmacenes @Opcion='10', @IdAlmacen=2"), l({"IdBodega", "Bodega"}),
             {l({"B03", "Bodega de Producto Terminado"}), l({"B05", "Bodega Norte"})});
        {
            // Rack by rack, level, section, partition; level 1 picking, the rest reserve.
            Filas ubicaciones;
            int numero = 25;
            const struct { const char *descripcion; int niveles, columnas, particiones; } racks[] = {
                {"Rack Norte 1", 2, 2, 1}, {"Rack Norte 2 - Tarimas", 5, 6, 2}, {"Rack Norte 3 - Flujo", 4, 8, 3}};
            for (const auto &r : racks)
                for (int n = 1; n <= r.niveles; ++n)
                    for (int c = 1; c <= r.columnas; ++c)
                        for (int p = 1; p <= r.particiones; ++p)
                            ubicaciones << QStringList{QString::number(numero++), s(r.descripcion), QString::number(n),
                                                       QString::number(c), QString::number(p),
                                                       n == 1 ? s("Picking") : s("Reserva"), s("1")};
            fila("ubicaciones de un almacen", s("Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=2"),
                 l({"IdUbicacion", "Descripcion", "Nivel", "Columna", "Particion", "Tipo", "Estado"}), ubicaciones);
        }
        fila("ubicaciones de un almacen sin racks", s("Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=3"),
             l({"IdUbicacion", "Descripcion", "Nivel", "Columna", "Particion", "Tipo", "Estado"}), {});
        {
            const QString fuera =
                QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='17', @IdRack=%1, @Niveles=%2, @Columnas=%3, @Particiones=%4");
            // Beside how many go, how many of them hold stock (any stock row: '06' then refuses).
            const QStringList cols = l({"Ubicaciones", "ConExistencias"});
            fila("ubicaciones fuera: un nivel menos", fuera.arg(3).arg(1).arg(2).arg(1), cols, {l({"2", "0"})});
            fila("ubicaciones fuera: un nivel y una particion menos", fuera.arg(5).arg(4).arg(6).arg(1), cols,
                 {l({"36", "0"})});
            fila("ubicaciones fuera: las mismas cantidades", fuera.arg(3).arg(2).arg(2).arg(1), cols, {l({"0", "0"})});
            fila("ubicaciones fuera: rack inexistente", fuera.arg(999).arg(0).arg(0).arg(0), cols, {l({"0", "0"})});
            fila("ubicaciones fuera sin existencias", fuera.arg(3).arg(2).arg(1).arg(1), cols, {l({"2", "0"})});
            fila("ubicaciones fuera con existencias", fuera.arg(3).arg(0).arg(0).arg(0), cols, {l({"4", "1"})});
        }
        {
            // The map of rack 2 (2 levels, 3 sections, 2 partitions; stock of 60 in location 13):
            // locations 19 and 24 blocked, 24 holding stock too (blocked counts first), a stock row
            // of quantity 0 in 15 (free), stock in 23.
            const QStringList mapa = {
                s("UPDATE Ubicaciones SET Estado = 'I' WHERE IdUbicacion IN (19, 24)"),
                s("INSERT INTO Existencias (IdBodega, IdPresentacion, Descripcion, IdUbicacion, Numero_Lote, Cantidad)"
                  " SELECT 'B02', 2001, 'Harina de Trigo 25 kg', 15, 'MAPA-15', 0"
                  " WHERE NOT EXISTS (SELECT 1 FROM Existencias WHERE Numero_Lote = 'MAPA-15')"),
                s("INSERT INTO Existencias (IdBodega, IdPresentacion, Descripcion, IdUbicacion, Numero_Lote, Cantidad)"
                  " SELECT 'B02', 2002, 'Levadura Seca 500 g', 23, 'MAPA-23', 5.5"
                  " WHERE NOT EXISTS (SELECT 1 FROM Existencias WHERE Numero_Lote = 'MAPA-23')"),
                s("INSERT INTO Existencias (IdBodega, IdPresentacion, Descripcion, IdUbicacion, Numero_Lote, Cantidad)"
                  " SELECT 'B02', 2002, 'Levadura Seca 500 g', 24, 'MAPA-24', 2.25"
                  " WHERE NOT EXISTS (SELECT 1 FROM Existencias WHERE Numero_Lote = 'MAPA-24')")};
            // Warehouse 1's "Pendiente de Ubicar" holding two rows of B02 (rack 2's storage area)
            // and one of B01 (rack 1's).
            QStringList pendiente = {
                s("INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado, IdAlmacen, Descripcion)"
                  " SELECT NULL, 0, 0, 1, NULL, '1', 1, 'Pendiente de Ubicar'"
                  " WHERE NOT EXISTS (SELECT 1 FROM Ubicaciones WHERE IdRack IS NULL AND IdAlmacen = 1)")};
            const struct
            {
                const char *bodega, *lote, *cantidad;
            } pendientes[] = {{"B02", "MAPA-P1", "12.5"}, {"B02", "MAPA-P2", "7.25"}, {"B01", "MAPA-P3", "100"}};
            for (const auto &e : pendientes)
                pendiente << s("INSERT INTO Existencias (IdBodega, IdPresentacion, Descripcion, IdUbicacion, Numero_Lote,"
                               " Cantidad) SELECT '%1', 2001, 'Harina de Trigo 25 kg', u.IdUbicacion, '%2', %3"
                               " FROM Ubicaciones u WHERE u.IdRack IS NULL AND u.IdAlmacen = 1"
                               " AND u.Descripcion = 'Pendiente de Ubicar'"
                               " AND NOT EXISTS (SELECT 1 FROM Existencias WHERE Numero_Lote = '%2')")
                                 .arg(s(e.bodega), s(e.lote), s(e.cantidad));

            const QString celdas = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='18', @IdRack=%1");
            const QStringList colsCeldas = l({"Nivel", "Columna", "Ubicaciones", "Libres", "ConExistencias", "Bloqueadas",
                                              "Cantidad", "Desde", "Hasta"});
            const struct
            {
                const char *nombre;
                int rack;
                bool preparado;
                Filas filas;
            } casosCeldas[] = {
                {"mapa de un rack", 2, true,
                 {l({"1", "1", "2", "1", "1", "0", "60", "13", "14"}), l({"1", "2", "2", "2", "0", "0", "0", "15", "16"}),
                  l({"1", "3", "2", "2", "0", "0", "0", "17", "18"}), l({"2", "1", "2", "1", "0", "1", "0", "19", "20"}),
                  l({"2", "2", "2", "2", "0", "0", "0", "21", "22"}),
                  l({"2", "3", "2", "0", "1", "1", "7.75", "23", "24"})}},
                {"mapa de un rack sin ubicaciones", 21, false, {}},
                {"mapa de un rack inexistente", 999, false, {}},
            };
            for (const auto &k : casosCeldas) {
                Caso c = caso(k.nombre, celdas.arg(k.rack), colsCeldas, k.filas);
                if (k.preparado)
                    c.directas = mapa;
                // Rack 21 without locations: the one a row below gives it (a taken-back run in use) goes first.
                if (k.rack == 21)
                    c.directas = {s("DELETE FROM Existencias WHERE Descripcion = 'Contrato en uso'"),
                                  s("DELETE FROM Ubicaciones WHERE IdRack = 21")};
                agregar(c);
            }

            const QString pendientesDe = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='19', @IdRack=%1");
            const QStringList colsPendiente = l({"Existencias", "Cantidad"});
            const struct
            {
                const char *nombre;
                int rack;
                const char *existencias, *cantidad;
            } casosPendiente[] = {
                {"mapa: pendiente de ubicar de la bodega del rack", 2, "2", "19.75"},
                {"mapa: pendiente de ubicar de otra bodega del almacen", 1, "1", "100"},
                {"mapa: almacen sin pendiente de ubicar", 3, "0", "0"},
                {"mapa: pendiente de ubicar de un rack inexistente", 999, "0", "0"},
            };
            for (const auto &k : casosPendiente) {
                Caso c = caso(k.nombre, pendientesDe.arg(k.rack), colsPendiente, {l({k.existencias, k.cantidad})});
                c.directas = pendiente;
                agregar(c);
            }
        }
        fila("rack nuevo",
             s("Exec orvSetWmsAlmacenes @Opcion='05',@Descripcion='Rack Nuevo',@Tipo='SEL',@IdBodega='B01',@IdAlmacen=1,"
               "@Alto=1.5,@Ancho=0,@Profundidad=0,@Niveles=4,@Columnas=3,@Particiones=2,@IdUsuario='admin'"),
             l({"Error"}), {l({""})});
        fila("rack nuevo con descripcion corta",
             s("Exec orvSetWmsAlmacenes @Opcion='05',@Descripcion='Abc',@Tipo='SEL',@IdBodega='B01',@IdAlmacen=1,"
               "@Alto=1.5,@Ancho=0,@Profundidad=0,@Niveles=4,@Columnas=3,@Particiones=2,@IdUsuario='admin'"),
             l({"Error"}), {l({"La descripcion debe tener al menos 4 caracteres"})});
        // Rack 1 as the demo data has it (3 levels, 4 sections, 1 partition),
        // and rack 4 with only its first level generated: what the rows on
        // them start from, whatever ran before.
        const QString rack1 = s("Exec orvSetWmsAlmacenes @Opcion='06', @IdRack=1,@Descripcion='Rack A - Pasillo 1',"
                                "@Tipo='SEL',@IdBodega='B01',@IdAlmacen=1,@Alto=6,@Ancho=12,@Profundidad=1.2,@Niveles=3,"
                                "@Columnas=4,@Particiones=1,@IdUsuario='admin'");
        const QString rack4 = s("Exec orvSetWmsAlmacenes @Opcion='06', @IdRack=4,@Descripcion='Rack C - Pasillo 2',"
                                "@Tipo='SEL',@IdBodega='B01',@IdAlmacen=1,@Alto=6,@Ancho=10,@Profundidad=1.2,@Niveles=%1,"
                                "@Columnas=5,@Particiones=1,@IdUsuario='admin'");
        filaPreparada("rack cambiado", {rack1},
             s("Exec orvSetWmsAlmacenes @Opcion='06', @IdRack=1,@Descripcion='Rack A - Pasillo 1',@Tipo='SEL',"
               "@IdBodega='B01',@IdAlmacen=1,@Alto=6,@Ancho=12,@Profundidad=1.2,@Niveles=3,@Columnas=4,@Particiones=2,"
               "@IdUsuario='admin'"),
             l({"Error"}), {l({""})});
        fila("rack reducido con existencias fuera",
             s("Exec orvSetWmsAlmacenes @Opcion='06', @IdRack=1,@Descripcion='Rack A - Pasillo 1',@Tipo='SEL',"
               "@IdBodega='B01',@IdAlmacen=1,@Alto=6,@Ancho=12,@Profundidad=1.2,@Niveles=1,@Columnas=4,@Particiones=1,"
               "@IdUsuario='admin'"),
             l({"Error"}),
             {l({"No se puede reducir el rack: 1 ubicaciones que quedarian fuera de los nuevos niveles, tramos y "
                 "particiones tienen existencias"})});
        fila("rack nuevo con salto de linea en la descripcion",
             s("Exec orvSetWmsAlmacenes @Opcion='05',@Descripcion='Rack\nNuevo',@Tipo='SEL',@IdBodega='B01',@IdAlmacen=1,"
               "@Alto=1.5,@Ancho=0,@Profundidad=0,@Niveles=4,@Columnas=3,@Particiones=2,@IdUsuario='admin'"),
             l({"Error"}), {l({"La descripcion no puede contener caracteres de control"})});
        fila("almacen nuevo con tabulador en el codigo",
             s("Exec orvSetWmsAlmacenes @Opcion='01',@CodigoAlmacen='AB\tC1',@Almacen='NUEVO ALMACEN',@Tipo='W',"
               "@Estado='A',@IdUsuario='admin'"),
             l({"Error"}), {l({"El codigo no puede contener caracteres de control"})});
        fila("almacen nuevo con escape en el nombre",
             s("Exec orvSetWmsAlmacenes @Opcion='01',@CodigoAlmacen='NUE01',@Almacen='NUEVO\x1b" "ALMACEN',@Tipo='W',"
               "@Estado='A',@IdUsuario='admin'"),
             l({"Error"}), {l({"El nombre no puede contener caracteres de control"})});
        filaPreparada("ubicaciones generadas", {rack4.arg(1), rack4.arg(4)},
                      s("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=4,@IdUsuario='admin'"), l({"Error"}),
                      {l({""})});
        filaPreparada("ubicaciones ya generadas", {s("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=1,@IdUsuario='admin'")},
                      s("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=1,@IdUsuario='admin'"), l({"Error"}),
                      {l({"Las ubicaciones de este rack ya existen; no se genero ninguna"})});
        fila("ubicaciones de un rack inexistente",
             s("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=99,@IdUsuario='admin'"), l({"Error"}),
             {l({"El rack no existe"})});

        // Refusals.
        error("procedimiento desconocido", s("Exec orvNoExiste @Opcion='01'"), 2812);
        error("busqueda de almacenes demasiado larga",
              s("Exec orvGetWMSAlmacenes @Opcion='01', @Consulta='") + QString(32767, u'%') + s("'"), 50000);
        error("falta parametro", s("Exec orvGetMenu @IdModulo = 'VJ'"), 201);
        error("parametro desconocido", s("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ', @Otro = 1"), 8145);
        error("opcion desconocida", s("Exec orvGetMenu @Opcion = 'Z', @IdModulo = 'VJ'"), 50000);
        error("texto por numero", s("Exec orvSetMenu @Opcion='B', @IdTabla='uno'"), 8114);
        error("sintaxis", s("Exec orvGetMenu @Opcion = 'A' @IdModulo = 'VJ'"), 102);

        // Movements: storage areas waiting for their initialisation, pending tasks and their
        // lines; initialisations and hand-overs that are refused (and so change nothing).
        fila("bodegas por inicializar", s("Exec orvGetWMSAlmacenes @Opcion='16'"),
             l({"IdAlmacen", "IdBodega", "CodigoAlmacen", "Almacen", "Bodega"}),
             {l({"40", "B40", "AL040", "OCCIDENTE", "Bodega Occidente"}),
              l({"40", "B41", "AL040", "OCCIDENTE", "Bodega Occidente Refrigerada"}),
              l({"21", "B21", "CD001", "CENTRO DE DISTRIBUCION", "Bodega de Recepcion CD"}),
              l({"24", "B23", "cd002", "DEPOSITO D'ARCY", "Bodega Cuarto Frio"})});
        // With the user, only the areas of the warehouses where the initialisation
        // would take that user (one of the warehouse's administrators, any case).
        const QStringList colsBodegas = l({"IdAlmacen", "IdBodega", "CodigoAlmacen", "Almacen", "Bodega"});
        const QString porInicializar = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='16', @IdUsuario='%1'");
        fila("bodegas por inicializar del supervisor", porInicializar.arg(s("supervisor")), colsBodegas,
             {l({"40", "B40", "AL040", "OCCIDENTE", "Bodega Occidente"}),
              l({"40", "B41", "AL040", "OCCIDENTE", "Bodega Occidente Refrigerada"}),
              l({"21", "B21", "CD001", "CENTRO DE DISTRIBUCION", "Bodega de Recepcion CD"})});
        fila("bodegas por inicializar de quien administra un almacen que espera", porInicializar.arg(s("ADMIN")),
             colsBodegas, {l({"24", "B23", "cd002", "DEPOSITO D'ARCY", "Bodega Cuarto Frio"})});
        fila("bodegas por inicializar de quien no administra", porInicializar.arg(s("operario1")), colsBodegas, {});
        fila("bodegas por inicializar de un usuario desconocido", porInicializar.arg(s("al900")), colsBodegas, {});
        fila("bodegas por inicializar sin usuario", s("Exec orvGetWMSAlmacenes @Opcion='16', @IdUsuario=NULL"),
             colsBodegas,
             {l({"40", "B40", "AL040", "OCCIDENTE", "Bodega Occidente"}),
              l({"40", "B41", "AL040", "OCCIDENTE", "Bodega Occidente Refrigerada"}),
              l({"21", "B21", "CD001", "CENTRO DE DISTRIBUCION", "Bodega de Recepcion CD"}),
              l({"24", "B23", "cd002", "DEPOSITO D'ARCY", "Bodega Cuarto Frio"})});
        const QStringList colsPend = l({"IdTask", "Almacen", "Bodega", "Tipo", "Serie", "Numero", "Fecha", "Notas", "IdAlmacen"});
        const QString pendientes = QStringLiteral("Exec orvGetWMSPendientes @Opcion='01', @IdUsuario='%1', @Tipo='%2'");
        fila("pendientes de ubicar", pendientes.arg(s("supervisor"), s("E")), colsPend,
             {l({"1", "CENTRAL", "Bodega Principal", "COMPRA", "A", "1501", "2024-05-02 09:12:00", "Recepcion de proveedor", "1"}),
              l({"2", "CENTRAL", "Bodega de Materia Prima", "COMPRA", "A", "1502", "2024-05-03 10:40:00", "Materia prima semanal", "1"}),
              l({"3", "NORTE", "Bodega Norte", "TRASLADO", "T", "88", "2024-05-03 15:05:00", "Traslado desde CENTRAL", "2"}),
              l({"40", "OCCIDENTE", "Bodega Occidente", "COMPRA", "A", "1620", "2024-05-06 07:45:30", "Recepcion semanal Occidente",
                 "40"})});
        fila("pendientes de despachar", pendientes.arg(s("SUPERVISOR"), s("S")), colsPend,
             {l({"4", "CENTRAL", "Bodega Principal", "FACTURA", "F", "7001", "2024-05-04 08:20:00", "Pedido cliente mayorista", "1"}),
              l({"5", "NORTE", "Bodega Norte", "FACTURA", "F", "7002", "2024-05-04 11:45:00", "Pedido ruta norte", "2"}),
              l({"41", "OCCIDENTE", "Bodega Occidente", "FACTURA", "F", "7120", "2024-05-06 13:05:00",
                 "Pedido supermercados Occidente", "40"})});
        fila("pendientes de quien no administra", pendientes.arg(s("operario1"), s("E")), colsPend, {});
        fila("pendientes de otro tipo", pendientes.arg(s("supervisor"), s("X")), colsPend, {});
        const QStringList colsLin = l({"IdTabla", "IdPresentacion", "Descripcion", "Presentacion", "Proveedor", "Numero_Lote", "Cantidad"});
        const QString lineasDe = QStringLiteral("Exec orvGetWMSPendientes @Opcion='02', @IdTask=%1");
        fila("lineas pendientes", lineasDe.arg(2), colsLin,
             {l({"4", "2001", "Harina de Trigo 25 kg", "Saco", "Harinera Central", "MP-130", "30"}),
              l({"5", "2002", "Levadura Seca 500 g", "Caja 20 u", "Fermentos S.A.", "MP-131", "10"}),
              l({"6", "2003", "Manteca Vegetal 10 kg", "Cubeta", "Grasas Finas", "MP-132", "8"}),
              l({"7", "2004", "Sal Refinada 25 kg", "Saco", "Salinera del Pacifico", "MP-133", "5"})});
        fila("lineas sin las ya asignadas", lineasDe.arg(41), colsLin,
             {l({"410", "1001", "Aceite de Oliva 500 ml", "Caja 12 u", "Aceites del Valle", "L2420", "12"}),
              l({"411", "1002", "Arroz Blanco 1 kg", "Saco 25 u", "Molinos del Sur", "L2421", "40"})});
        fila("lineas de tarea inexistente", lineasDe.arg(77), colsLin, {});

        const QString inicializa = QStringLiteral("Exec orvSetWMSInicializar @IdAlmacen=%1,@IdBodega='%2', @IdUsuario='%3'");
        fila("inicializar almacen que no es W", inicializa.arg(s("1"), s("B01"), s("supervisor")), l({"Error"}),
             {l({"El almacen CENTRAL no es de tipo W, sus bodegas no se inicializan"})});
        fila("inicializar sin administrar", inicializa.arg(s("40"), s("B40"), s("operario1")), l({"Error"}),
             {l({"Su usuario no tiene acceso de administrador en el almacen OCCIDENTE"})});
        fila("inicializar bodega ajena", inicializa.arg(s("40"), s("B01"), s("supervisor")), l({"Error"}),
             {l({"La bodega B01 no pertenece al almacen OCCIDENTE"})});
        fila("inicializar dos veces", inicializa.arg(s("21"), s("B22"), s("supervisor")), l({"Error"}),
             {l({"La bodega B22 ya fue inicializada en el almacen CENTRO DE DISTRIBUCION"})});
        fila("inicializar almacen inexistente", inicializa.arg(s("999"), s("B01"), s("supervisor")), l({"Error"}),
             {l({"El almacen no existe"})});

        const QString invalida = s("La seleccion de lineas no es valida: se esperan numeros de linea separados por comas");
        const QString entregar =
            QStringLiteral("Exec orvSetWMSTasks @Opcion='02', @IdTask=2, @Seleccion='%1', @IdOperario='%2', @IdUsuario='supervisor'");
        fila("seleccion con punto y coma", entregar.arg(s("1;DROP"), s("operario1")), l({"Error"}), {QStringList{invalida}});
        fila("seleccion con coma doble", entregar.arg(s("4,,5"), s("operario1")), l({"Error"}), {QStringList{invalida}});
        fila("seleccion vacia", entregar.arg(QString(), s("operario1")), l({"Error"}), {QStringList{invalida}});
        fila("seleccion repetida", entregar.arg(s("4,4"), s("operario1")), l({"Error"}), {QStringList{invalida}});
        fila("seleccion con linea de otra tarea", entregar.arg(s("4,1"), s("operario1")), l({"Error"}),
             {l({"La linea 1 no pertenece a la tarea 2"})});
        fila("seleccion para quien no es operario", entregar.arg(s("4"), s("admin")), l({"Error"}),
             {l({"El usuario admin no es operario del almacen CENTRAL"})});
        fila("linea ya asignada", s("Exec orvSetWMSTasks @Opcion='02', @IdTask=41, @Seleccion='410,412', @IdOperario='operario2', "
                                    "@IdUsuario='supervisor'"),
             l({"Error"}), {l({"La linea 412 ya fue asignada al operario operario1; actualice la lista y seleccione de nuevo"})});
        fila("tarea entera sin administrar",
             s("Exec orvSetWMSTasks @Opcion='01', @IdTask=3,@IdOperario='operario1', @IdUsuario='operario1'"), l({"Error"}),
             {l({"Su usuario no tiene acceso de administrador en el almacen NORTE"})});
        fila("tarea entera inexistente",
             s("Exec orvSetWMSTasks @Opcion='01', @IdTask=77,@IdOperario='operario1', @IdUsuario='supervisor'"), l({"Error"}),
             {l({"La tarea 77 no existe"})});
        error("entrega con opcion desconocida", s("Exec orvSetWMSTasks @Opcion='03', @IdTask=2"), 50000);
        error("pendientes con opcion desconocida", s("Exec orvGetWMSPendientes @Opcion='03'"), 50000);

        // SQL Server's own behaviour where an engine could answer otherwise. Nothing here
        // changes anything lasting (reads, refusals, or a write undone by its own error).
        const QStringList colsGrupos = l({"IdMenu", "Nombre"});
        const QStringList colsUbic = l({"IdUbicacion", "Descripcion", "Nivel", "Columna", "Particion", "Tipo", "Estado"});
        const QStringList colsRack = l({"Tipo", "DTipo", "IdBodega", "Bodega", "Descripcion", "Alto", "Ancho", "Profundidad",
                                        "Niveles", "Columnas", "Particiones", "IdUsuarioCrea", "FechaCrea",
                                        "IdUsuarioModifica", "FechaModifica"});
        const QString rack = QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='05',@Descripcion='%1',@Tipo='%2',@IdBodega='%3',"
                                            "@IdAlmacen=1,@Alto=%4,@Ancho=0,@Profundidad=0,@Niveles=%5,@Columnas=3,"
                                            "@Particiones=2,@IdUsuario='admin'");
        // A parameter left out (or NULL) is NULL: every parameter but the option has that default.
        fila("nulo: grupos sin modulo", s("Exec orvGetMenu @Opcion = 'A'"), colsGrupos, {});
        fila("nulo: grupos con modulo NULL", s("Exec orvGetMenu @Opcion = 'A', @IdModulo = NULL"), colsGrupos, {});
        fila("nulo: favoritos sin usuario", s("Exec orvGetMenu @Opcion = 'B', @IdPadre = 'FV', @IdModulo = 'VJ'"), colsOpc, {});
        fila("nulo: opciones sin grupo", s("Exec orvGetMenu @Opcion = 'B', @IdModulo = 'VJ'"), colsOpc, {});
        fila("nulo: buscar sin texto", s("Exec orvGetMenu @Opcion = 'C', @IdModulo = 'VJ'"), colsOpc,
             {l({"1", "WC01", "Almacenes"}), l({"7", "WC02", "Auditoria"}), l({"6", "VA01", "Consulta de Existencias"}),
              l({"2", "WM01", "Inicializar Almacenes"}), l({"4", "WM03", "Pendientes de Despachar"}),
              l({"3", "WM02", "Pendientes de Ubicar"}), l({"5", "WM04", "Reporte de Movimientos"})});
        fila("nulo: favorito sin opcion", s("Exec orvSetMenu @Opcion='A', @IdUsuario='admin'"), colError,
             {l({"La opcion seleccionada no existe"})});
        fila("nulo: quitar favorito sin numero", s("Exec orvSetMenu @Opcion='B'"), colError, {l({""})});
        fila("nulo: ingreso sin usuario ni clave", s("Exec orvGetUsuarios @Opcion='03'"), ColsLogin,
             {QStringList{Incorrecto, s(""), s("0")}});
        fila("nulo: racks sin almacen", s("Exec orvGetWMSAlmacenes @Opcion='06'"), colsRacks, {});
        fila("nulo: racks de almacen NULL", s("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=NULL"), colsRacks, {});
        fila("nulo: rack sin numero", s("Exec orvGetWMSAlmacenes @Opcion='08'"), colsRack, {});
        fila("nulo: bodegas sin almacen", s("Exec orvGetWMSAlmacenes @Opcion='10'"), l({"IdBodega", "Bodega"}), {});
        fila("nulo: ubicaciones sin almacen", s("Exec orvGetWMSAlmacenes @Opcion='11'"), colsUbic, {});
        fila("nulo: rack nuevo sin datos", s("Exec orvSetWmsAlmacenes @Opcion='05'"), colError, {l({"El almacen no existe"})});
        fila("nulo: rack nuevo sin tipo",
             s("Exec orvSetWmsAlmacenes @Opcion='05', @IdAlmacen=1, @Descripcion='Rack Prueba', @IdBodega='B01'"), colError,
             {l({"El tipo de rack no existe"})});
        fila("nulo: rack nuevo sin descripcion", s("Exec orvSetWmsAlmacenes @Opcion='05', @IdAlmacen=1, @Tipo='SEL'"), colError,
             {l({"La descripcion debe tener al menos 4 caracteres"})});
        fila("nulo: rack nuevo sin bodega",
             s("Exec orvSetWmsAlmacenes @Opcion='05', @IdAlmacen=1, @Tipo='SEL', @Descripcion='Rack Prueba'"), colError,
             {l({"La bodega  no esta asignada al almacen del rack"})});
        fila("nulo: cambio de rack sin numero", s("Exec orvSetWmsAlmacenes @Opcion='06'"), colError, {l({"El rack no existe"})});
        fila("nulo: cambio de rack sin almacen", s("Exec orvSetWmsAlmacenes @Opcion='06', @IdRack=1"), colError,
             {l({"El almacen no existe"})});
        fila("nulo: pendientes sin usuario", s("Exec orvGetWMSPendientes @Opcion='01', @Tipo='E'"), colsPend, {});
        fila("nulo: lineas sin tarea", s("Exec orvGetWMSPendientes @Opcion='02'"), colsLin, {});
        fila("nulo: entrega sin tarea", s("Exec orvSetWMSTasks @Opcion='01'"), colError, {l({"La tarea  no existe"})});
        fila("nulo: entrega de lineas sin seleccion", s("Exec orvSetWMSTasks @Opcion='02', @IdTask=2"), colError,
             {QStringList{invalida}});
        fila("nulo: inicializar almacen NULL", inicializa.arg(s("NULL"), s("B40"), s("supervisor")), colError,
             {l({"El almacen no existe"})});
        error("nulo: inicializar sin bodega", s("Exec orvSetWMSInicializar @IdAlmacen=40, @IdUsuario='supervisor'"), 201);
        error("nulo: entrega sin opcion", s("Exec orvSetWMSTasks @IdTask=2"), 201);
        // A NULL option is no option: refused, nothing done.
        error("opcion NULL en cambios de almacen",
              s("Exec orvSetWmsAlmacenes @Opcion=NULL, @IdAdministrador='supervisor', @IdUsuario='admin', @IdAlmacen=21"), 50000);
        error("opcion NULL en entregas",
              s("Exec orvSetWMSTasks @Opcion=NULL, @IdTask=2, @IdOperario='operario1', @IdUsuario='supervisor'"), 50000);
        error("opcion NULL en cambio de clave",
              s("Exec orvSetUsuarios @IDUSUARIO='operario2', @CLAVE='op5678', @NUEVA='op5678', @OPCION=NULL"), 50000);
        error("opcion NULL en ingreso", s("Exec orvGetUsuarios @Opcion=NULL, @IdUsuario='admin', @Contrasena='admin123'"), 50000);
        error("opcion NULL en menu", s("Exec orvGetMenu @Opcion=NULL, @IdModulo='VJ'"), 50000);

        // Option codes compare without regard to case or trailing blanks (not leading ones).
        fila("opcion en minuscula", s("Exec orvGetMenu @Opcion = 'a', @IdModulo = 'VJ'"), colsGrupos,
             {l({"WC", "Catalogos"}), l({"WM", "Movimientos"}), l({"VA", "Varios"})});
        fila("opcion con blancos al final", s("Exec orvGetWMSAlmacenes @Opcion='05  ', @IdAlmacen=21"), colError, {l({""})});
        fila("opcion de cambio con blanco al final",
             s("Exec orvSetWMSTasks @Opcion='01 ', @IdTask=77,@IdOperario='operario1', @IdUsuario='supervisor'"), colError,
             {l({"La tarea 77 no existe"})});
        error("opcion con blanco al principio", s("Exec orvGetMenu @Opcion = ' A', @IdModulo = 'VJ'"), 50000);
        fila("pendientes de tipo en minuscula", pendientes.arg(s("supervisor"), s("s ")), colsPend,
             {l({"4", "CENTRAL", "Bodega Principal", "FACTURA", "F", "7001", "2024-05-04 08:20:00", "Pedido cliente mayorista", "1"}),
              l({"5", "NORTE", "Bodega Norte", "FACTURA", "F", "7002", "2024-05-04 11:45:00", "Pedido ruta norte", "2"}),
              l({"41", "OCCIDENTE", "Bodega Occidente", "FACTURA", "F", "7120", "2024-05-06 13:05:00",
                 "Pedido supermercados Occidente", "40"})});

        // Texts: LTRIM/RTRIM drop spaces only; rack type and storage area compare without regard to
        // case. Each of these is refused by a later rule, which shows the earlier ones passed.
        fila("rack con tipo y bodega en minusculas", rack.arg(s("Rack Prueba"), s("sel"), s("b01"), s("-1"), s("4")),
             colError, {l({"Las medidas del rack no pueden ser negativas"})});
        fila("rack con tipo y bodega entre blancos", rack.arg(s("Rack Prueba"), s(" SEL "), s(" B01 "), s("-1"), s("4")),
             colError, {l({"Las medidas del rack no pueden ser negativas"})});
        fila("rack con espacio duro que no se recorta", rack.arg(s("Abc\u00a0"), s("SEL"), s("B01"), s("-1"), s("4")), colError,
             {l({"Las medidas del rack no pueden ser negativas"})});
        fila("rack con descripcion de blancos", rack.arg(s("  Abc  "), s("SEL"), s("B01"), s("-1"), s("4")), colError,
             {l({"La descripcion debe tener al menos 4 caracteres"})});

        // Measures: DECIMAL(18, 4) parameters, rounded to 4 decimals. A value the parameter cannot
        // hold is not bound (8114, as for an int parameter); one that overflows the rack's column
        // (DECIMAL(12, 4)) is an arithmetic overflow inside the procedure (8115), which undoes the write.
        fila("medida negativa que redondea a cero", rack.arg(s("Rack Prueba"), s("SEL"), s("B01"), s("-0.00004"), s("-1")),
             colError, {l({"Los niveles, tramos y particiones no pueden ser negativos"})});
        fila("medida negativa que redondea hacia abajo",
             rack.arg(s("Rack Prueba"), s("SEL"), s("B01"), s("-0.00005"), s("-1")), colError,
             {l({"Las medidas del rack no pueden ser negativas"})});
        error("medida fuera de DECIMAL(18,4)", rack.arg(s("Rack Prueba"), s("SEL"), s("B01"), s("100000000000000"), s("4")), 8114);
        error("medida fuera de la columna", rack.arg(s("Rack Prueba"), s("SEL"), s("B01"), s("123456789"), s("4")), 8115);
        error("nivel fuera de int", rack.arg(s("Rack Prueba"), s("SEL"), s("B01"), s("1"), s("2147483648")), 8114);
        error("numero fuera de int en una lectura", s("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=3000000000"), 8114);
        error("texto fuera de int en una lectura", s("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen='3000000000'"), 8114);

        // Storage-area and warehouse codes sort as in a case-insensitive collation.
        fila("almacenes por codigo sin importar mayusculas", buscarAlm.arg(QString()), colsAlm,
             {l({"1", "AL001", "CENTRAL", "(G) - ALMACEN GENERAL", "A"}), l({"2", "AL002", "NORTE", "(T) - TIENDAS", "A"}),
              l({"3", "AL003", "SUR", "(W) - WMS", "I"}), l({"40", "AL040", "OCCIDENTE", "(W) - WMS", "A"}),
              l({"21", "CD001", "CENTRO DE DISTRIBUCION", "(W) - WMS", "A"}),
              l({"24", "cd002", "DEPOSITO D'ARCY", "(W) - WMS", "A"}),
              l({"23", "GN001", "BODEGA GENERAL ANTIGUA", "(G) - ALMACEN GENERAL", "I"}),
              l({"22", "TD001", "TIENDA ZONA 10", "(T) - TIENDAS", "I"})});

        // System errors: the number is SQL Server's (the text is in the login's language).
        error("parametro repetido", s("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ', @IDMODULO = 'VJ'"), 8143);
        error("texto sin comilla de cierre", s("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ"), 105);
        error("texto por numero en un parametro int", s("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen='uno'"), 8114);

        // A text longer than its parameter (VARCHAR(n), NVARCHAR(n) of the procedure) is cut to that
        // length when it is bound, without an error: what follows is not seen.
        fila("opcion cortada a VARCHAR(10)", s("Exec orvGetMenu @Opcion = 'A         Z', @IdModulo = 'VJ'"), colsGrupos,
             {l({"WC", "Catalogos"}), l({"WM", "Movimientos"}), l({"VA", "Varios"})});
        fila("bodega cortada a NVARCHAR(50)",
             rack.arg(s("Rack Prueba"), s("SEL"), s("B01") + QString(47, u' ') + s("B99"), s("-1"), s("4")), colError,
             {l({"Las medidas del rack no pueden ser negativas"})});
        fila("modulo cortado a VARCHAR(10)", s("Exec orvGetVersion @IdModulo='VJ        XX', @Version='1.0.0.001'"),
             l({"Error", "Timer"}), {l({"", "60000"})});
        fila("usuario cortado a NVARCHAR(100)",
             Login.arg(s("admin") + QString(95, u' ') + s("xyz"), s("admin123")), ColsLogin,
             {l({"", "Administrador General", "0"})});
        {
            // A user of 25 characters: every procedure takes it whole (NVARCHAR(100)); where it is
            // written into a column of 20 it is cut to 20 (who made or changed a warehouse or a
            // rack) or refused as SQL Server refuses a text its column cannot hold (a favourite:
            // 8152, nothing written); the audit row and a generation keep it whole (NVARCHAR(100));
            // a link or a hand-over looks it up among the users (NVARCHAR(20)) and finds none.
            const QString largo = s("supervisorABCDEFGHIJKLMNO");
            const QString cortado = largo.left(20);
            const QString rackLargo =
                s("Exec orvSetWmsAlmacenes @Opcion='05',@Descripcion='Rack Usuario Largo',@Tipo='SEL',@IdBodega='B01',"
                  "@IdAlmacen=1,@Alto=1,@Ancho=0,@Profundidad=0,@Niveles=1,@Columnas=1,@Particiones=1,@IdUsuario='%1'");
            struct Escritura { const char *nombre; QString sentencia; QString lectura; Filas leidas; QStringList limpieza; };
            const Escritura escrituras[] = {
                {"usuario de 25 cortado a 20: rack nuevo", rackLargo.arg(largo),
                 s("SELECT IdUsuarioCrea FROM Racks WHERE Descripcion = 'Rack Usuario Largo'"), {QStringList{cortado}},
                 {s("DELETE FROM Racks WHERE Descripcion = 'Rack Usuario Largo'")}},
                {"usuario de 25 entero en la auditoria: rack nuevo", rackLargo.arg(largo),
                 s("SELECT IdUsuario FROM Auditoria WHERE IdAuditoria > {auditoria}"), {QStringList{largo}},
                 {s("DELETE FROM Racks WHERE Descripcion = 'Rack Usuario Largo'")}},
                {"usuario de 25 cortado a 20: rack cambiado",
                 QString(rack1).replace(s("@IdUsuario='admin'"), s("@IdUsuario='%1'").arg(largo)),
                 s("SELECT IdUsuarioModifica FROM Racks WHERE IdRack = 1"), {QStringList{cortado}}, {}},
                {"usuario de 25 cortado a 20: almacen nuevo",
                 s("Exec orvSetWmsAlmacenes @Opcion='01',@CodigoAlmacen='USL01',@Almacen='ALMACEN USUARIO LARGO',"
                   "@Tipo='W',@Estado='A',@IdUsuario='%1'").arg(largo),
                 s("SELECT IdUsuarioCrea FROM Almacenes WHERE CodigoAlmacen = 'USL01'"), {QStringList{cortado}},
                 {s("DELETE FROM Almacenes WHERE CodigoAlmacen = 'USL01'")}},
            };
            for (const Escritura &e : escrituras) {
                Caso c = caso(e.nombre, e.sentencia, colError, {l({""})});
                if (QString::fromLatin1(e.nombre).contains(s("rack cambiado")))
                    c.preparacion = {rack1};
                c.lectura = e.lectura;
                c.leidas = e.leidas;
                c.limpieza = e.limpieza;
                agregar(c);
            }
            {
                Caso c = caso("usuario de 25 rechazado: favorito",
                              s("Exec orvSetMenu @Opcion='A', @IdUsuario='%1', @IdTabla=1").arg(largo), {}, {}, 8152);
                c.lectura = s("SELECT COUNT(*) FROM Favoritos WHERE IdUsuario LIKE 'supervisorABCDEFGHIJ%'");
                c.leidas = {l({"0"})};
                agregar(c);
            }
            fila("usuario de 25 rechazado: administrador",
                 s("Exec orvSetWmsAlmacenes @Opcion='09', @IdAlmacen=21, @IdAdministrador='%1', @IdUsuario='admin'").arg(largo),
                 colError, {QStringList{s("El usuario %1 no existe").arg(largo)}});
            fila("usuario de 25 rechazado: operario",
                 s("Exec orvSetWmsAlmacenes @Opcion='08', @IdAlmacen=21, @IdOperario='%1', @IdUsuario='admin'").arg(largo),
                 colError, {QStringList{s("El usuario %1 no existe").arg(largo)}});
        }
        // Codes of the start-up procedures compare as the server's "=" compares them in a
        // case-insensitive collation: without regard to case or blanks at their end.
        fila("codigos de modulo y grupo en minusculas con blanco",
             s("Exec orvGetMenu @Opcion = 'B', @IdPadre = 'va ', @IdUsuario='admin', @IdModulo = 'vj '"), colsOpc,
             {l({"6", "VA01", "Consulta de Existencias"})});
        fila("permiso con codigos en minusculas con blanco", permiso.arg(s("supervisor "), s("wm01 ")), l({"ERROR"}), {l({"1"})});
        {
            Caso c = caso("horario restringido de opcion en minusculas", s("Exec orvRepRestringido @IdMenu='wm04 '"), colError,
                          {l({"Opcion restringida en este horario"})});
            c.reloj = s("2024-05-06 10:11:12");
            agregar(c);
        }

        // The audit text (Auditoria.Valores) is the one SQL Server's procedures build: their own
        // order of values whatever the call's, a NULL left out, the measures never, an int as its
        // number (written as a text too), a text quoted with its quotes doubled (a number written
        // for it too). Each row reads the audit rows its own statement wrote.
        const QString auditoria = s("SELECT Procedimiento, Opcion, Valores FROM Auditoria WHERE IdAuditoria > {auditoria}"
                                    " ORDER BY IdAuditoria");
        {
            Caso c = caso("auditoria: rack cambiado, valores en el orden del servidor",
                          s("Exec orvSetWmsAlmacenes @Particiones=1, @Alto=6, @Descripcion='Rack A - Pasillo 1', @Opcion='06', "
                            "@IdTabla=NULL, @Tipo='SEL', @IdBodega='B01', @IdAlmacen='1', @Ancho=12, @Profundidad=1.2, "
                            "@Niveles='3', @Columnas=4.9, @IdRack=1, @CodigoAlmacen=NULL, @IdUsuario='admin'"),
                          colError, {l({""})});
            c.preparacion = {rack1};
            c.lectura = auditoria;
            c.leidas = {l({"orvSetWmsAlmacenes", "06",
                           "@IdAlmacen=1, @Tipo='SEL', @IdBodega='B01', @IdRack=1, @Descripcion='Rack A - Pasillo 1', "
                           "@Niveles=3, @Columnas=4, @Particiones=1, UbicacionesEliminadas=0"})};
            agregar(c);
        }
        {
            // Who and when too: the user of the call and the server's clock.
            Caso c = caso("auditoria: comilla doblada, quien y cuando",
                          s("Exec orvSetWmsAlmacenes @Opcion='02', @IdUsuario='admin', @Estado='A', @Tipo='W', "
                            "@Almacen='DEPOSITO D''ARCY', @CodigoAlmacen='cd002', @IdAlmacen=24"),
                          colError, {l({""})});
            c.lectura = s("SELECT Procedimiento, Opcion, Valores, IdUsuario, Fecha FROM Auditoria WHERE IdAuditoria > {auditoria}"
                          " ORDER BY IdAuditoria");
            c.leidas = {QStringList{s("orvSetWmsAlmacenes"), s("02"),
                                    s("@IdAlmacen=24, @CodigoAlmacen='cd002', @Almacen='DEPOSITO D''ARCY', @Tipo='W', @Estado='A'"),
                                    s("admin"), Ahora}};
            agregar(c);
        }
        {
            Caso c = caso("auditoria: tipo de ubicacion escrito como numero",
                          s("Exec orvSetWMSAlmacenes @Opcion='07', @IdUsuario='admin', @IdRack=4, @Tipo=1"), colError, {l({""})});
            c.preparacion = {rack4.arg(1), rack4.arg(4)};
            c.lectura = auditoria;
            c.leidas = {l({"orvSetWmsAlmacenes", "07", "@Tipo='1', @IdRack=4"})};
            agregar(c);
        }
        {
            Caso c = caso("auditoria: inicializacion rechazada no se audita",
                          inicializa.arg(s("40"), s("B40"), s("operario1")), colError,
                          {l({"Su usuario no tiene acceso de administrador en el almacen OCCIDENTE"})});
            c.lectura = auditoria;
            agregar(c);
        }

        // The audit list: rows of whole days, newest first, narrowed by user (without regard to
        // case), warehouse and procedure; a blank filter or warehouse 0 narrows nothing. Its own
        // rows are put in place once, on days whose month and day are equal (read alike in any
        // date format of a login).
        {
            const QStringList auditadas = {
                s("INSERT INTO Auditoria (IdUsuario, Fecha, Procedimiento, Opcion, Valores, IdAlmacen)"
                  " SELECT 'contrato1', '2001-01-01 09:00:00', 'orvSetWmsAlmacenes', '05', '@Descripcion=''Rack''', 1"
                  " WHERE NOT EXISTS (SELECT 1 FROM Auditoria WHERE IdUsuario = 'contrato1')"),
                s("INSERT INTO Auditoria (IdUsuario, Fecha, Procedimiento, Opcion, Valores, IdAlmacen)"
                  " SELECT 'contrato2', '2001-02-02 10:00:00', 'orvSetWMSTasks', '01', '@IdTask=1', 2"
                  " WHERE NOT EXISTS (SELECT 1 FROM Auditoria WHERE IdUsuario = 'contrato2' AND Opcion = '01')"),
                s("INSERT INTO Auditoria (IdUsuario, Fecha, Procedimiento, Opcion, Valores, IdAlmacen)"
                  " SELECT 'contrato2', '2001-02-02 11:00:00', 'orvSetWmsAlmacenes', '03', '@IdBodega=''B01''', 1"
                  " WHERE NOT EXISTS (SELECT 1 FROM Auditoria WHERE IdUsuario = 'contrato2' AND Opcion = '03')"),
                s("INSERT INTO Auditoria (IdUsuario, Fecha, Procedimiento, Opcion, Valores, IdAlmacen)"
                  " SELECT 'contrato2', '2001-03-03 12:00:00', 'orvSetWMSInicializar', NULL, '@IdBodega=''B02''', NULL"
                  " WHERE NOT EXISTS (SELECT 1 FROM Auditoria WHERE IdUsuario = 'contrato2' AND Opcion IS NULL)")};
            const QStringList colsAud = l({"Fecha", "Usuario", "Procedimiento", "Opcion", "Almacen", "Valores"});
            const QStringList a1 = l({"2001-01-01 09:00:00", "contrato1", "orvSetWmsAlmacenes", "05", "AL001", "@Descripcion='Rack'"});
            const QStringList b2 = l({"2001-02-02 10:00:00", "contrato2", "orvSetWMSTasks", "01", "AL002", "@IdTask=1"});
            const QStringList c2 = l({"2001-02-02 11:00:00", "contrato2", "orvSetWmsAlmacenes", "03", "AL001", "@IdBodega='B01'"});
            const QStringList d3 = QStringList{s("2001-03-03 12:00:00"), s("contrato2"), s("orvSetWMSInicializar"), s(""), s(""),
                                               s("@IdBodega='B02'")};
            const QString lista = QStringLiteral("Exec orvGetWMSAuditoria @Opcion='01', @Desde=%1, @Hasta=%2, @IdUsuario=%3, "
                                                 "@IdAlmacen=%4, @Procedimiento=%5");
            const struct
            {
                const char *nombre, *desde, *hasta, *usuario, *almacen, *procedimiento;
                Filas filas;
            } listas[] = {
                {"auditoria de un dia", "'20010202'", "'20010202'", "''", "0", "''", {c2, b2}},
                {"auditoria de un usuario sin mayusculas", "'20010101'", "'20010303'", "'CONTRATO2'", "0", "''", {d3, c2, b2}},
                {"auditoria de un almacen", "'20010101'", "'20010303'", "'contrato1'", "1", "NULL", {a1}},
                {"auditoria de un procedimiento", "'20010101'", "'20010303'", "NULL", "2", "'orvsetwmstasks'", {b2}},
                {"auditoria sin desde", "NULL", "'2001-01-01'", "''", "NULL", "''", {a1}},
                {"auditoria de rango vacio", "'20010303'", "'20010101'", "''", "0", "''", {}},
            };
            for (const auto &x : listas) {
                Caso c = caso(x.nombre, lista.arg(s(x.desde), s(x.hasta), s(x.usuario), s(x.almacen), s(x.procedimiento)),
                              colsAud, x.filas);
                c.directas = auditadas;
                agregar(c);
            }
            error("auditoria con fecha no valida", lista.arg(s("'2001-13-01'"), s("NULL"), s("''"), s("0"), s("''")), 8114);
            // The range as the server reads it (datetime): from 1753-01-01; a "Hasta" of 9999-12-31
            // overflows (the open end, NULL, reaches it).
            const struct
            {
                const char *nombre, *desde, *hasta, *usuario;
                long numero;
            } limites[] = {
                {"auditoria desde 1753", "'17530101'", "'2001-01-01'", "''", 0},
                {"auditoria hasta 9999-12-30", "'20010101'", "'99991230'", "'contrato1'", 0},
                {"auditoria desde antes de 1753", "'17521231'", "NULL", "''", 242},
                {"auditoria hasta antes de 1753", "NULL", "'17521231'", "''", 242},
                {"auditoria hasta 9999-12-31", "'20010101'", "'99991231'", "''", 517},
            };
            for (const auto &x : limites) {
                Caso c = caso(x.nombre, lista.arg(s(x.desde), s(x.hasta), s(x.usuario), s("0"), s("''")),
                              x.numero ? QStringList() : colsAud, x.numero ? Filas() : Filas{a1}, x.numero);
                c.directas = auditadas;
                agregar(c);
            }
            error("auditoria con opcion desconocida", s("Exec orvGetWMSAuditoria @Opcion='02'"), 50000);
        }
        {
            // Where a change names no warehouse the audit row takes its rack's.
            Caso c = caso("auditoria: almacen del rack",
                          s("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=4, @IdUsuario='admin'"), colError,
                          {l({""})});
            c.preparacion = {rack4.arg(1), rack4.arg(4)};
            c.lectura = s("SELECT Opcion, IdAlmacen FROM Auditoria WHERE IdAuditoria > {auditoria}");
            c.leidas = {l({"07", "1"})};
            agregar(c);
        }
        {
            // A new warehouse's audit row names the warehouse made (narrowing the audit list by it
            // finds its creation); a storage area detached by its attachment row, the warehouse it
            // left.
            Caso c = caso("auditoria: almacen nuevo",
                          s("Exec orvSetWmsAlmacenes @Opcion='01',@CodigoAlmacen='AUD01',@Almacen='ALMACEN AUDITADO',"
                            "@Tipo='W',@Estado='A',@IdUsuario='admin'"),
                          colError, {l({""})});
            c.limpieza = {s("DELETE FROM Almacenes WHERE CodigoAlmacen = 'AUD01'")};
            c.lectura = s("SELECT a.Opcion, CASE WHEN a.IdAlmacen = (SELECT m.IdAlmacen FROM Almacenes m"
                          " WHERE m.CodigoAlmacen = 'AUD01') THEN 'el nuevo' ELSE 'otro' END"
                          " FROM Auditoria a WHERE a.IdAuditoria > {auditoria}");
            c.leidas = {l({"01", "el nuevo"})};
            agregar(c);
        }
        {
            Caso c = caso("auditoria: bodega retirada", s("Exec orvSetWmsAlmacenes @Opcion='04', @IdTabla={previa}, @IdUsuario='admin'"),
                          colError, {l({""})});
            c.preparacion = {s("Exec orvSetWmsAlmacenes @Opcion='03', @IdAlmacen=24, @IdBodega='B24', @IdUsuario='admin'")};
            c.previa = s("SELECT IdTabla FROM AlmacenBodegas WHERE IdAlmacen = 24 AND IdBodega = 'B24'");
            c.lectura = s("SELECT Opcion, IdAlmacen FROM Auditoria WHERE IdAuditoria > {auditoria}");
            c.leidas = {l({"04", "24"})};
            agregar(c);
        }

        // A generation run and taking it back: the run of a rack's second level is taken back
        // whole (its five locations; the first level's stay), audited with the rack's warehouse,
        // and the answer says how many went. The run may be named (@IdGeneracion): the rack's last
        // run not taken back is taken back; a run that is no longer that one (a later run was
        // generated, or it was taken back already) is refused, and nothing goes. Without a run
        // named, whichever is last goes. A run whose locations hold stock is refused, naming how
        // many; a rack without runs and an unknown rack are refused too.
        const QString generar4 = s("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=4,@IdUsuario='admin'");
        const QString deshacer = s("Exec orvSetWmsAlmacenes @Opcion='12', @IdRack=%1, @IdUsuario='admin'");
        const QString deshacerNombrada =
            s("Exec orvSetWmsAlmacenes @Opcion='12', @IdRack=4, @IdGeneracion={previa}, @IdUsuario='admin'");
        const QStringList colsDeshacer = l({"Error", "Eliminadas"});
        const QString yaNoEsLaUltima = s(
            "La generación que se iba a deshacer ya no es la última del rack Rack C - Pasillo 2: mientras tanto se "
            "generaron o se deshicieron ubicaciones en él. No se eliminó ninguna ubicación; vuelva a intentarlo para "
            "ver la generación actual.");
        const QString ultimaDe4 = s("SELECT MAX(IdGeneracion) FROM Generaciones WHERE IdRack = 4 AND FechaDeshace IS NULL");
        const QString deshechas = s("SELECT (SELECT COUNT(*) FROM Ubicaciones WHERE IdRack = 4),"
                                    " (SELECT COUNT(*) FROM Ubicaciones WHERE IdRack = 4 AND Nivel = 2),"
                                    " a.Opcion, a.IdAlmacen, CASE WHEN a.Valores LIKE "
                                    "'@IdRack=4, IdGeneracion=%, UbicacionesEliminadas=5'"
                                    " THEN 'si' ELSE a.Valores END"
                                    " FROM Auditoria a WHERE a.IdAuditoria > {auditoria}");
        {
            Caso c = caso("generacion deshecha", deshacer.arg(4), colsDeshacer, {l({"", "5"})});
            c.preparacion = {rack4.arg(1), generar4, rack4.arg(2), generar4};
            c.lectura = deshechas;
            c.leidas = {l({"5", "0", "12", "1", "si"})};
            agregar(c);
        }
        {
            Caso c = caso("generacion nombrada deshecha", deshacerNombrada, colsDeshacer, {l({"", "5"})});
            c.preparacion = {rack4.arg(1), generar4, rack4.arg(2), generar4};
            c.previa = ultimaDe4;
            c.lectura = deshechas;
            c.leidas = {l({"5", "0", "12", "1", "si"})};
            agregar(c);
        }
        {
            // The rack's first run, older than the one just generated (there are two at least).
            Caso c = caso("generacion nombrada que ya no es la ultima", deshacerNombrada, colsDeshacer,
                          {QStringList{yaNoEsLaUltima, s("0")}});
            c.preparacion = {rack4.arg(1), generar4, rack4.arg(2), generar4};
            c.previa = s("SELECT MIN(IdGeneracion) FROM Generaciones WHERE IdRack = 4");
            c.lectura = s("SELECT (SELECT COUNT(*) FROM Ubicaciones WHERE IdRack = 4 AND Nivel = 2),"
                          " (SELECT COUNT(*) FROM Generaciones WHERE IdGeneracion = {previa} AND FechaDeshace IS NOT NULL),"
                          " (SELECT COUNT(*) FROM Auditoria WHERE IdAuditoria > {auditoria})");
            c.leidas = {l({"5", "0", "0"})};
            agregar(c);
        }
        {
            // The run just generated, taken back already by another call.
            Caso c = caso("generacion nombrada ya deshecha", deshacerNombrada, colsDeshacer,
                          {QStringList{yaNoEsLaUltima, s("0")}});
            c.preparacion = {rack4.arg(1), generar4, rack4.arg(2), generar4, rack4.arg(3), generar4, deshacer.arg(4)};
            c.previa = s("SELECT MAX(IdGeneracion) FROM Generaciones WHERE IdRack = 4");
            c.lectura = s("SELECT (SELECT COUNT(*) FROM Ubicaciones WHERE IdRack = 4 AND Nivel = 2),"
                          " (SELECT COUNT(*) FROM Auditoria WHERE IdAuditoria > {auditoria})");
            c.leidas = {l({"5", "0"})};
            agregar(c);
        }
        {
            Caso c = caso("generacion con existencias no se deshace", deshacer.arg(21), colsDeshacer,
                          {l({"No se puede deshacer la generacion: 1 de sus 1 ubicaciones estan en uso (tienen existencias)",
                              "0"})});
            c.directas = {
                s("INSERT INTO Generaciones (IdRack, IdUsuario, Fecha, Ubicaciones)"
                  " SELECT 21, 'contrato', '2001-01-01 00:00:00', 1 WHERE NOT EXISTS (SELECT 1 FROM Generaciones WHERE IdRack = 21)"),
                s("INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado, IdGeneracion)"
                  " SELECT 21, 9, 9, 9, 1, 'A', g.IdGeneracion FROM Generaciones g WHERE g.IdRack = 21"
                  " AND NOT EXISTS (SELECT 1 FROM Ubicaciones u WHERE u.IdRack = 21 AND u.Nivel = 9)"),
                s("INSERT INTO Existencias (IdBodega, IdPresentacion, Descripcion, IdUbicacion, Numero_Lote, Cantidad)"
                  " SELECT 'B21', 1, 'Contrato en uso', u.IdUbicacion, '', 1 FROM Ubicaciones u"
                  " WHERE u.IdRack = 21 AND u.Nivel = 9"
                  " AND NOT EXISTS (SELECT 1 FROM Existencias e WHERE e.Descripcion = 'Contrato en uso')")};
            c.lectura = s("SELECT (SELECT COUNT(*) FROM Ubicaciones WHERE IdRack = 21 AND Nivel = 9),"
                          " (SELECT COUNT(*) FROM Auditoria WHERE IdAuditoria > {auditoria})");
            c.leidas = {l({"1", "0"})};
            agregar(c);
        }
        fila("generacion de un rack sin generaciones", deshacer.arg(2), colsDeshacer,
             {l({"El rack no tiene generaciones de ubicaciones que deshacer", "0"})});
        fila("generacion de un rack inexistente", deshacer.arg(99), colsDeshacer, {l({"El rack no existe", "0"})});
        fila("ultima generacion de un rack sin generaciones", s("Exec orvGetWMSAlmacenes @Opcion='20', @IdRack=2"),
             l({"IdGeneracion", "Fecha", "IdUsuario", "Ubicaciones", "Existentes", "EnUso"}), {});

        // The server's clock (GETDATE()) dates what a change writes; a row of the database does not.
        const QString almacen22 = s("Exec orvSetWmsAlmacenes @Opcion='02',@IdAlmacen=22,@CodigoAlmacen=N'%1',@Almacen='%2',"
                                    "@Tipo='T',@Estado='I',@IdUsuario='admin'");
        {
            Caso c = caso("reloj: fecha de cambio de un almacen", cargar.arg(22), colsCarga,
                          {QStringList{s("TD001"), s("TIENDA ZONA 10"), s("T"), s("(T) - TIENDAS"), s("I"), s("admin"),
                                       s("2024-06-10 10:00:00"), s("admin"), Ahora}});
            c.preparacion = {almacen22.arg(s("TD001"), s("TIENDA ZONA DIEZ")), almacen22.arg(s("TD001"), s("TIENDA ZONA 10"))};
            agregar(c);
        }
        {
            Caso c = caso("reloj: fecha de cambio de un rack", s("Exec orvGetWMSAlmacenes @Opcion='08', @IdRack=1"), colsRack,
                          {QStringList{s("SEL"), s("Selectivo"), s("B01"), s("Bodega Principal"), s("Rack A - Pasillo 1"), s("6"),
                                       s("12"), s("1.2"), s("3"), s("4"), s("1"), s("admin"), s("2024-01-16 10:00:00"),
                                       s("admin"), Ahora}});
            c.preparacion = {rack1};
            agregar(c);
        }
        {
            // The test clock of the embedded engine reaches the front's threads too.
            Caso c = caso("reloj: fecha fijada por la prueba", cargar.arg(22), colsCarga,
                          {l({"TD001", "TIENDA ZONA 10", "T", "(T) - TIENDAS", "I", "admin", "2024-06-10 10:00:00", "admin",
                              "2031-02-03 04:05:06"})});
            c.preparacion = {almacen22.arg(s("TD001"), s("TIENDA ZONA DIEZ")), almacen22.arg(s("TD001"), s("TIENDA ZONA 10"))};
            c.reloj = s("2031-02-03 04:05:06");
            agregar(c);
        }
        {
            Caso c = caso("reloj: horario restringido un lunes", s("Exec orvRepRestringido @IdMenu='WM04'"), colError,
                          {l({"Opcion restringida en este horario"})});
            c.reloj = s("2024-05-06 10:11:12");
            agregar(c);
        }
        {
            Caso c = caso("reloj: sin restriccion un domingo", s("Exec orvRepRestringido @IdMenu='WM04'"), colError, {l({""})});
            c.reloj = s("2024-05-12 10:00:00");
            agregar(c);
        }

        // A warehouse code repeats another without regard to case, accented letters and Ñ included,
        // as the server's case-insensitive, accent-sensitive comparison finds it; without the accent
        // or the tilde it is another code. Warehouse 22 takes the code for the row, and gets its own
        // back after it (24 too).
        const QString nuevoAlmacen = s("Exec orvSetWmsAlmacenes @Opcion='01',@CodigoAlmacen=N'%1',@Almacen='PRUEBA DE CODIGO',"
                                       "@Tipo='W',@Estado='A',@IdUsuario='admin'");
        const QString almacen24 = s("Exec orvSetWmsAlmacenes @Opcion='02',@IdAlmacen=24,@CodigoAlmacen=N'%1',"
                                    "@Almacen='DEPOSITO D''ARCY',@Tipo='W',@Estado='A',@IdUsuario='admin'");
        {
            const struct
            {
                const char *nombre, *de22, *otro;
                bool nuevo;
                const char *respuesta;
            } codigos[] = {
                {"codigo repetido con eñe", "ÑANDU", "ñandu", true, "Ya existe un almacen con el codigo ÑANDU"},
                {"codigo repetido con acento", "ÉXITO", "éxito", true, "Ya existe un almacen con el codigo ÉXITO"},
                {"codigo sin tilde es otro", "ÑANDU", "NANDU", false, ""},
                {"codigo sin acento es otro", "ÉXITO", "exito", false, ""},
            };
            for (const auto &k : codigos) {
                Caso c = caso(k.nombre, (k.nuevo ? nuevoAlmacen : almacen24).arg(s(k.otro)), colError, {l({k.respuesta})});
                c.preparacion = {almacen22.arg(s(k.de22), s("TIENDA ZONA 10"))};
                c.despues = {almacen24.arg(s("cd002")), almacen22.arg(s("TD001"), s("TIENDA ZONA 10"))};
                agregar(c);
            }
        }

        // One location without rack per warehouse, whatever its name: SQL Server's UQ_Ubicaciones on
        // rack, level, section and partition counts the NULL rack as one value. With another such
        // location in warehouse 24, its initialisation cannot add "Pendiente de Ubicar" (2627, the
        // number of a UNIQUE constraint) and changes nothing.
        {
            Caso c = caso("ubicacion sin rack: una por almacen sea cual sea su nombre",
                          inicializa.arg(s("24"), s("B23"), s("admin")), {}, {}, 2627);
            c.directas = {s("INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado, IdAlmacen, Descripcion)"
                            " SELECT NULL, 0, 0, 24, NULL, '1', 24, 'Muelle de carga'"
                            " WHERE NOT EXISTS (SELECT 1 FROM Ubicaciones WHERE IdRack IS NULL AND IdAlmacen = 24)")};
            c.lectura = s("SELECT (SELECT COUNT(*) FROM Ubicaciones WHERE IdRack IS NULL AND IdAlmacen = 24),"
                          " (SELECT COUNT(*) FROM AlmacenBodegas WHERE IdAlmacen = 24 AND IdBodega = 'B23' AND Inicializada = 1),"
                          " (SELECT COUNT(*) FROM Auditoria WHERE IdAuditoria > {auditoria})");
            c.leidas = {l({"1", "0", "0"})};
            agregar(c);
        }

        // A location's state is kept as one letter (CHAR(1)): "A" for generated locations, the
        // demo's "1" as the text "1" (which "01" does not equal, as it would a number).
        {
            Caso c = caso("estado: una letra en las ubicaciones",
                          s("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=4,@IdUsuario='admin'"), colError, {l({""})});
            c.preparacion = {rack4.arg(1), rack4.arg(4)};
            c.lectura = s("SELECT SUM(CASE WHEN Estado = 'A' THEN 1 ELSE 0 END), SUM(CASE WHEN Estado = '1' THEN 1 ELSE 0 END),"
                          " SUM(CASE WHEN Estado = '01' THEN 1 ELSE 0 END) FROM Ubicaciones WHERE IdRack IN (3, 4)");
            c.leidas = {l({"20", "4", "0"})};
            agregar(c);
        }

        // Storage-area codes sort as in a case-insensitive collation in the lists of them too.
        {
            Caso c = caso("bodegas libres en orden sin mayusculas", libres.arg(s("Orden de codigos"), s("21")), colsLibres,
                          {l({"a98", "Orden de codigos a98"}), l({"B96", "Orden de codigos B96"}),
                           l({"b97", "Orden de codigos b97"})});
            for (const char *codigo : {"b97", "B96", "a98"})
                c.directas << s("INSERT INTO Bodegas (IdBodega, Nombre) SELECT '%1', 'Orden de codigos %1'"
                                " WHERE NOT EXISTS (SELECT 1 FROM Bodegas WHERE IdBodega = '%1')")
                                  .arg(s(codigo));
            agregar(c);
        }
    }

    // Without a server the SQL Server column is missing: said once per backend run.
    void sqlServer()
    {
        if (qEnvironmentVariableIsEmpty("TARVIXWMS_TEST_MSSQL"))
            QSKIP("TARVIXWMS_TEST_MSSQL holds no ODBC connection string: SQL Server not tried");
    }

    void contrato() { comprobar(false); }

    // The same statements read as a stream give the same columns and texts.
    void contratoLeido_data() { contrato_data(); }
    void contratoLeido() { comprobar(true); }

    // No row depends on another's leftovers: the whole table reversed, then
    // shuffled, then forward again, on the same database (the seed is
    // printed; TARVIXWMS_TEST_SEMILLA repeats an order).
    void ordenCualquiera()
    {
        std::vector<Caso> casos;
        m_casos = &casos;
        contrato_data();
        m_casos = nullptr;
        bool ok = false;
        quint32 semilla = qEnvironmentVariable("TARVIXWMS_TEST_SEMILLA").toUInt(&ok);
        if (!ok)
            semilla = QRandomGenerator::global()->generate();
        qInfo("semilla %u", semilla);
        QRandomGenerator azar(semilla);
        QStringList fallas;
        const auto pasar = [&](const QString &orden, const std::vector<Caso> &lista) {
            for (const Caso &c : lista) {
                if (!c.reloj.isEmpty() && m_backend == SqlServer)
                    continue;
                const QString d = diferencia(c, false);
                if (!d.isEmpty())
                    fallas << QStringLiteral("%1, \"%2\": %3").arg(orden, c.nombre, d);
            }
        };
        std::vector<Caso> invertidos(casos.rbegin(), casos.rend());
        pasar(QStringLiteral("al reves"), invertidos);
        std::vector<Caso> mezclados = casos;
        std::shuffle(mezclados.begin(), mezclados.end(), azar);
        pasar(QStringLiteral("mezclados"), mezclados);
        pasar(QStringLiteral("en orden"), casos);
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(QLatin1Char('\n'))));
    }

private:
    std::unique_ptr<EntornoDatos> m_entorno;
    std::unique_ptr<FrenteTds> m_frente;
    QString m_cadenaEmbebida;
    QString m_rutaBase;
    QString m_backend;
    std::vector<Caso> *m_casos = nullptr;
};

QTEST_MAIN(TstContrato)
#include "tst_contrato.moc"
