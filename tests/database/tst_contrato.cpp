// The answers the program relies on, statement by statement: run against the
// embedded database always, and against SQL Server when
// TARVIXWMS_TEST_MSSQL holds an ODBC connection string to a database
// installed with database/mssql and its demo data.

#include "Contrato.h"
#include "support/Entorno.h"
#include "support/Recolector.h"

#include "data/Conexion.h"
#include "data/Funciones.h"

#if __has_include("data/OdbcConexion.h")
#include "data/OdbcConexion.h"
#define TARVIX_PRUEBA_ODBC 1
#endif

#include <QtTest>

Q_DECLARE_METATYPE(Filas)

namespace {

const QString Login = QStringLiteral("Exec orvGetUsuarios @Opcion='03', @IdUsuario='%1', @Contrasena='%2', @Modulo='Ventas'");
const QStringList ColsLogin = {QStringLiteral("Error"), QStringLiteral("Usuario"), QStringLiteral("ResetPassword")};
const QString Incorrecto = QStringLiteral("Usuario o contraseña incorrectos");

QString s(const char *t) { return QString::fromUtf8(t); }
QStringList l(std::initializer_list<const char *> v)
{
    QStringList r;
    for (const char *t : v)
        r << QString::fromUtf8(t);
    return r;
}

} // namespace

class TstContrato : public QObject
{
    Q_OBJECT

    void fila(const char *nombre, const QString &sentencia, const QStringList &columnas, const Filas &filas)
    {
        QTest::newRow(nombre) << sentencia << columnas << filas << 0L;
    }
    void error(const char *nombre, const QString &sentencia, long numero)
    {
        QTest::newRow(nombre) << sentencia << QStringList() << Filas() << numero;
    }

    void comprobar(const std::function<Resultado(const QString &)> &enviar)
    {
        QFETCH(QString, sentencia);
        QFETCH(QStringList, columnas);
        QFETCH(Filas, filas);
        QFETCH(long, numero);
        Resultado r;
        QString descripcion;
        const long obtenido = numeroError([&] { r = enviar(sentencia); }, &descripcion);
        QVERIFY2(obtenido == numero, qPrintable(QStringLiteral("error %1 (%2)").arg(obtenido).arg(descripcion)));
        if (numero != 0)
            return;
        QCOMPARE(r.columnas(), columnas);
        QCOMPARE(filasDe(r), filas);
    }

private slots:
    void contrato_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QStringList>("columnas");
        QTest::addColumn<Filas>("filas");
        QTest::addColumn<long>("numero");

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
        fila("sin permiso operario2", permiso.arg(s("operario2"), s("WM02")), l({"ERROR"}), {l({"0"})});
        fila("permiso codigo en mayusculas", permiso.arg(s("CAMBIO"), s("WC01")), l({"ERROR"}), {l({"1"})});
        fila("permiso usuario desconocido", permiso.arg(s("nadie"), s("WC01")), l({"ERROR"}), {l({"0"})});
        fila("opcion nunca restringida", s("Exec orvRepRestringido @IdMenu='WC01'"), l({"Error"}), {l({""})});

        // Password change that must not change anything.
        fila("cambio con clave equivocada",
             s("Exec orvSetUsuarios @IDUSUARIO='operario2', @CLAVE='mala', @NUEVA='otra', @OPCION='02'"), l({"ERROR"}),
             {l({"0"})});

        // Refusals.
        error("procedimiento desconocido", s("Exec orvNoExiste @Opcion='01'"), 2812);
        error("falta parametro", s("Exec orvGetMenu @Opcion = 'A'"), 201);
        error("parametro desconocido", s("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ', @Otro = 1"), 8145);
        error("opcion desconocida", s("Exec orvGetMenu @Opcion = 'Z', @IdModulo = 'VJ'"), 50000);
        error("texto por numero", s("Exec orvSetMenu @Opcion='B', @IdTabla='uno'"), 8114);
        error("sintaxis", s("Exec orvGetMenu @Opcion = 'A' @IdModulo = 'VJ'"), 102);
    }

    void contrato() { comprobar([](const QString &t) { return Consultar(t); }); }

    // The same statements read as a stream give the same columns and texts.
    void contratoLeido_data() { contrato_data(); }
    void contratoLeido()
    {
        comprobar([](const QString &t) {
            Recolector r;
            Leer(t, r);
            return r.respuesta;
        });
    }

    void contratoSqlServer_data()
    {
        if (qEnvironmentVariableIsEmpty("TARVIXWMS_TEST_MSSQL"))
            QSKIP("TARVIXWMS_TEST_MSSQL holds no ODBC connection string: SQL Server not tried");
        contrato_data();
    }
    void contratoSqlServer()
    {
        const QString cadena = qEnvironmentVariable("TARVIXWMS_TEST_MSSQL");
#ifdef TARVIX_PRUEBA_ODBC
        comprobar([&](const QString &t) {
            OdbcConexion c;
            c.abrirOdbc(cadena, OpcionesConexion{});
            Resultado r = EjecutarSentencia(c, t);
            c.cerrar();
            return r;
        });
#else
        QSKIP("this build has no ODBC backend yet");
#endif
    }

    void init() { m_entorno = std::make_unique<EntornoDatos>(); }
    void cleanup() { m_entorno.reset(); }

private:
    std::unique_ptr<EntornoDatos> m_entorno;
};

QTEST_MAIN(TstContrato)
#include "tst_contrato.moc"
