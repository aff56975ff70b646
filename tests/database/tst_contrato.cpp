// The answers the program relies on, statement by statement: run against the
// embedded database always, and against SQL Server when
// TARVIXWMS_TEST_MSSQL holds an ODBC connection string to a database
// installed with database/mssql and its demo data.

#include "Contrato.h"
#include "support/Prueba.h"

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

        // Movements: storage areas waiting for their initialisation, pending tasks and their
        // lines; initialisations and hand-overs that are refused (and so change nothing).
        fila("bodegas por inicializar", s("Exec orvGetWMSAlmacenes @Opcion='16'"),
             l({"IdAlmacen", "IdBodega", "CodigoAlmacen", "Almacen", "Bodega"}),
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
    }

    void contrato() { comprobar([](const QString &t) { return Consultar(t); }); }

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

    void init() { m_entorno = std::make_unique<EntornoPrueba>(); }
    void cleanup() { m_entorno.reset(); }

private:
    std::unique_ptr<EntornoPrueba> m_entorno;
};

QTEST_MAIN(TstContrato)
#include "tst_contrato.moc"
