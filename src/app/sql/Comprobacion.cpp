#include "Comprobacion.h"

#include "data/Conexion.h"
#include "data/ErrorBd.h"
#include "data/Resultado.h"
#include "data/Sql.h"
#include "database/embedded/BaseEmbebida.h"
#include "database/embedded/Procedimiento.h"

#include <QDateTime>

#include <optional>

namespace Comprobacion {

namespace {

constexpr Punto puntos[] = {
    // ---------------------------------------------------------------- the server
    {Clase::Servidor, "version"},
    {Clase::Servidor, "compatibilidad"},
    {Clase::Servidor, "intercalacion"},
    // what the filtered indexes (UX_Ubicaciones_SinRack, IX_TaskLineas_Pendientes) need
    {Clase::Servidor, "QUOTED_IDENTIFIER"},
    {Clase::Servidor, "ANSI_NULLS"},
    {Clase::Servidor, "ANSI_PADDING"},
    {Clase::Servidor, "ANSI_WARNINGS"},
    {Clase::Servidor, "ARITHABORT"},
    {Clase::Servidor, "CONCAT_NULL_YIELDS_NULL"},
    {Clase::Servidor, "NUMERIC_ROUNDABORT"},

    // ---------------------------------------------------------------- start-up, login, menu
    {Clase::Llamada, "SYSDATA", "", "", "", "SELECT VJVER FROM SYSDATA", "VJVER:texto"},
    {Clase::Llamada, "orvGetUsuarios", "03", "Opcion,IdUsuario,Contrasena,Modulo", "",
     "Exec orvGetUsuarios @Opcion='03', @IdUsuario='', @Contrasena='', @Modulo='Ventas'",
     "Error:texto,Usuario:texto,ResetPassword:entero"},
    {Clase::Llamada, "orvGetVersion", "", "IdModulo,Version", "",
     "Exec orvGetVersion @IdModulo='VJ', @Version='1.0.0.001'", "Error:texto,Timer:entero"},
    {Clase::Llamada, "orvGetMenu", "A", "Opcion,IdModulo", "", "Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'",
     "IdMenu:texto,Nombre:texto"},
    {Clase::Llamada, "orvGetMenu", "B", "Opcion,IdPadre,IdUsuario,IdModulo", "",
     "Exec orvGetMenu @Opcion = 'B', @IdPadre = 'WC', @IdUsuario='', @IdModulo = 'VJ'",
     "IdTabla:entero,IdMenu:texto,Nombre:texto"},
    {Clase::Llamada, "orvGetMenu", "C", "Opcion,Consulta,IdModulo", "",
     "Exec orvGetMenu @Opcion = 'C', @Consulta = 'Almacen', @IdModulo = 'VJ'",
     "IdTabla:entero,IdMenu:texto,Nombre:texto"},
    {Clase::Llamada, "orvSetMenu", "A", "Opcion,IdUsuario,IdTabla"},
    {Clase::Llamada, "orvSetMenu", "B", "Opcion,IdTabla"},
    {Clase::Llamada, "orvPermisos", "", "USUARIO,IDMENU,Especial", "",
     "Exec orvPermisos @USUARIO='', @IDMENU='WC01', @Especial=''", "ERROR:entero"},
    {Clase::Llamada, "orvRepRestringido", "", "IdMenu", "", "Exec orvRepRestringido @IdMenu='WC01'", "Error:texto"},
    {Clase::Llamada, "orvSetUsuarios", "02", "IDUSUARIO,CLAVE,NUEVA,OPCION"},

    // ---------------------------------------------------------------- warehouse catalogue
    {Clase::Llamada, "orvGetWmsAlmacenes", "01", "Opcion,Consulta", "wmsGetAlmacenes01",
     "Exec orvGetWmsAlmacenes @Opcion='01', @Consulta=''",
     "IdAlmacen:entero,CodigoAlmacen:texto,Almacen:texto,TipoD:texto,Estado:texto"},
    {Clase::Llamada, "orvGetWmsAlmacenes", "02", "Opcion,IdAlmacen", "wmsGetAlmacenes02",
     "Exec orvGetWmsAlmacenes @Opcion='02', @IdAlmacen=1",
     "CodigoAlmacen:texto,Almacen:texto,Tipo:texto,TipoD:texto,Estado:texto,IdUsuarioCrea:texto,FechaCrea:fecha,"
     "IdUsuarioModifica:texto,FechaModifica:fecha"},
    {Clase::Llamada, "orvGetWmsAlmacenes", "03", "Opcion,IdAlmacen", "wmsGetAlmacenes03",
     "orvGetWmsAlmacenes @Opcion='03', @IdAlmacen=1", "IdTabla:entero,IdBodega:texto,Nombre:texto"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "04", "Opcion,Consulta,IdAlmacen", "wmsGetAlmacenes04",
     "Exec orvGetWMSAlmacenes @Opcion='04', @Consulta='', @IdAlmacen=1", "IdBodega:texto,Nombre:texto"},
    {Clase::Llamada, "orvGetWmsAlmacenes", "05", "Opcion,IdAlmacen", "wmsGetAlmacenes05",
     "Exec orvGetWmsAlmacenes @Opcion='05', @IdAlmacen=1", "Error:texto"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "06", "Opcion,IdAlmacen", "wmsGetAlmacenes06",
     "Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=1",
     "IdRack:entero,Tipo:texto,Descripcion:texto,Alto:numero,Ancho:numero,Profundidad:numero,Niveles:entero,"
     "Columnas:entero,Particiones:entero"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "07", "Opcion", "wmsGetAlmacenes07", "Exec orvGetWMSAlmacenes @Opcion='07'",
     "Tipo:texto,Descripcion:texto"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "08", "Opcion,IdRack", "wmsGetAlmacenes08",
     "Exec orvGetWMSAlmacenes @Opcion='08', @IdRack=1",
     "Tipo:texto,DTipo:texto,IdBodega:texto,Bodega:texto,Descripcion:texto,Alto:numero,Ancho:numero,"
     "Profundidad:numero,Niveles:entero,Columnas:entero,Particiones:entero,IdUsuarioCrea:texto,FechaCrea:fecha,"
     "IdUsuarioModifica:texto,FechaModifica:fecha"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "09", "Opcion", "wmsGetAlmacenes09", "Exec orvGetWMSAlmacenes @Opcion='09'",
     "Tipo:entero,Descripcion:texto"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "10", "Opcion,IdAlmacen", "wmsGetAlmacenes10",
     "Exec orvGetWMSAlmacenes @Opcion='10', @IdAlmacen=1", "IdBodega:texto,Bodega:texto"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "11", "Opcion,IdAlmacen", "wmsGetAlmacenes11",
     "Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=1",
     "IdUbicacion:entero,Descripcion:texto,Nivel:entero,Columna:entero,Particion:entero,Tipo:texto,Estado:entero"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "12", "Opcion,IdAlmacen", "wmsGetAlmacenes12",
     "Exec orvGetWMSAlmacenes @Opcion='12', @IdAlmacen=1", "IdTabla:entero,IdUsuario:texto,Nombre:texto"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "13", "Opcion,Consulta,IdAlmacen", "wmsGetAlmacenes13",
     "Exec orvGetWMSAlmacenes @Opcion='13', @Consulta='', @IdAlmacen=1", "IdUsuario:texto,Nombre:texto"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "14", "Opcion,Consulta,IdAlmacen", "wmsGetAlmacenes14",
     "Exec orvGetWMSAlmacenes @Opcion='14', @Consulta='', @IdAlmacen=1", "IdUsuario:texto,Nombre:texto"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "15", "Opcion,IdAlmacen", "wmsGetAlmacenes15",
     "Exec orvGetWMSAlmacenes @Opcion='15', @IdAlmacen=1", "IdTabla:entero,IdUsuario:texto,Nombre:texto"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "16", "Opcion,IdUsuario", "wmsGetAlmacenes16",
     "Exec orvGetWMSAlmacenes @Opcion='16', @IdUsuario=NULL",
     "IdAlmacen:entero,IdBodega:texto,CodigoAlmacen:texto,Almacen:texto,Bodega:texto"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "17", "Opcion,IdRack,Niveles,Columnas,Particiones", "wmsGetAlmacenes17",
     "Exec orvGetWMSAlmacenes @Opcion='17', @IdRack=1, @Niveles=1, @Columnas=1, @Particiones=1",
     "Ubicaciones:entero,ConExistencias:entero"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "18", "Opcion,IdRack", "wmsGetAlmacenes18",
     "Exec orvGetWMSAlmacenes @Opcion='18', @IdRack=1",
     "Nivel:entero,Columna:entero,Ubicaciones:entero,Libres:entero,ConExistencias:entero,Bloqueadas:entero,"
     "Cantidad:numero,Desde:entero,Hasta:entero"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "19", "Opcion,IdRack", "wmsGetAlmacenes19",
     "Exec orvGetWMSAlmacenes @Opcion='19', @IdRack=1", "Existencias:entero,Cantidad:numero"},
    {Clase::Llamada, "orvGetWMSAlmacenes", "20", "Opcion,IdRack", "wmsGetAlmacenes20",
     "Exec orvGetWMSAlmacenes @Opcion='20', @IdRack=1",
     "IdGeneracion:entero,Fecha:fecha,IdUsuario:texto,Ubicaciones:entero,Existentes:entero,EnUso:entero"},
    {Clase::Llamada, "orvSetWmsAlmacenes", "01", "Opcion,CodigoAlmacen,Almacen,Tipo,Estado,IdUsuario",
     "wmsSetAlmacenes01"},
    {Clase::Llamada, "orvSetWmsAlmacenes", "02", "Opcion,IdAlmacen,CodigoAlmacen,Almacen,Tipo,Estado,IdUsuario",
     "wmsSetAlmacenes02"},
    {Clase::Llamada, "orvSetWmsAlmacenes", "03", "Opcion,IdAlmacen,IdBodega,IdUsuario", "wmsSetAlmacenes03"},
    {Clase::Llamada, "orvSetWmsAlmacenes", "04", "Opcion,IdTabla,IdUsuario", "wmsSetAlmacenes04"},
    {Clase::Llamada, "orvSetWmsAlmacenes", "05",
     "Opcion,Descripcion,Tipo,IdBodega,IdAlmacen,Alto,Ancho,Profundidad,Niveles,Columnas,Particiones,IdUsuario",
     "wmsSetAlmacenes05"},
    {Clase::Llamada, "orvSetWmsAlmacenes", "06",
     "Opcion,IdRack,Descripcion,Tipo,IdBodega,IdAlmacen,Alto,Ancho,Profundidad,Niveles,Columnas,Particiones,IdUsuario",
     "wmsSetAlmacenes06"},
    {Clase::Llamada, "orvSetWMSAlmacenes", "07", "Opcion,Tipo,IdRack,IdUsuario", "wmsSetAlmacenes07"},
    {Clase::Llamada, "orvSetWmsAlmacenes", "08", "Opcion,IdAlmacen,IdOperario,IdUsuario", "wmsSetAlmacenes08"},
    {Clase::Llamada, "orvSetWmsAlmacenes", "09", "Opcion,IdAlmacen,IdAdministrador,IdUsuario", "wmsSetAlmacenes09"},
    {Clase::Llamada, "orvSetWMSAlmacenes", "10", "Opcion,IdOperario,IdUsuario,IdAlmacen", "wmsSetAlmacenes10"},
    {Clase::Llamada, "orvSetWMSAlmacenes", "11", "Opcion,IdAdministrador,IdUsuario,IdAlmacen", "wmsSetAlmacenes11"},
    // refused before it changes anything (no rack 0): the count beside Error
    {Clase::Llamada, "orvSetWmsAlmacenes", "12", "Opcion,IdRack,IdGeneracion,IdUsuario", "wmsSetAlmacenes12",
     "Exec orvSetWmsAlmacenes @Opcion='12', @IdRack=0, @IdGeneracion=0, @IdUsuario=''", "Error:texto,Eliminadas:entero"},

    // ---------------------------------------------------------------- audit
    {Clase::Llamada, "orvGetWMSAuditoria", "01", "Opcion,Desde,Hasta,IdUsuario,IdAlmacen,Procedimiento", "",
     "Exec orvGetWMSAuditoria @Opcion='01', @Desde='20000101', @Hasta='20000101', @IdUsuario='', @IdAlmacen=0, "
     "@Procedimiento=''",
     "Fecha:fecha,Usuario:texto,Procedimiento:texto,Opcion:texto,Almacen:texto,Valores:texto"},

    // ---------------------------------------------------------------- movements
    {Clase::Llamada, "orvSetWMSInicializar", "", "IdAlmacen,IdBodega,IdUsuario"},
    {Clase::Llamada, "orvGetWMSPendientes", "01", "Opcion,IdUsuario,Tipo", "",
     "Exec orvGetWMSPendientes @Opcion='01', @IdUsuario='', @Tipo='E'",
     "IdTask:entero,Almacen:texto,Bodega:texto,Tipo:texto,Serie:texto,Numero:entero,Fecha:fecha,Notas:texto,"
     "IdAlmacen:entero"},
    {Clase::Llamada, "orvGetWMSPendientes", "02", "Opcion,IdTask", "", "Exec orvGetWMSPendientes @Opcion='02', @IdTask=1",
     "IdTabla:entero,IdPresentacion:entero,Descripcion:texto,Presentacion:texto,Proveedor:texto,Numero_Lote:texto,"
     "Cantidad:numero"},
    {Clase::Llamada, "orvSetWMSTasks", "01", "Opcion,IdTask,IdOperario,IdUsuario"},
    {Clase::Llamada, "orvSetWMSTasks", "02", "Opcion,IdTask,Seleccion,IdOperario,IdUsuario"},

    // ---------------------------------------------------------------- indexes of ours
    {Clase::Indice, "Almacenes", "UQ_Almacenes_Codigo", ""},
    {Clase::Indice, "AlmacenBodegas", "UX_AlmacenBodegas_Bodega", "AlmacenBodegas_Bodega"},
    {Clase::Indice, "Racks", "IX_Racks_Almacen", "Racks_Almacen"},
    {Clase::Indice, "Ubicaciones", "IX_Ubicaciones_Orden", "Ubicaciones_Rack"},
    {Clase::Indice, "Ubicaciones", "UX_Ubicaciones_SinRack", "Ubicaciones_SinRack"},
    {Clase::Indice, "Tasks", "IX_Tasks_Numero", ""},
    {Clase::Indice, "TaskLineas", "IX_TaskLineas_Task", "TaskLineas_Task"},
    {Clase::Indice, "TaskLineas", "IX_TaskLineas_Pendientes", "TaskLineas_Pendientes"},
    {Clase::Indice, "Auditoria", "IX_Auditoria_Fecha", "Auditoria_Fecha"},
    {Clase::Indice, "Ubicaciones", "IX_Ubicaciones_Generacion", "Ubicaciones_Generacion"},
    {Clase::Indice, "Generaciones", "IX_Generaciones_Rack", "Generaciones_Rack"},

    // ---------------------------------------------------------------- the mark of each object
    {Clase::Marca, "SYSDATA", "U", "compartido"},
    {Clase::Marca, "Usuarios", "U", "compartido"},
    {Clase::Marca, "MenuGrupos", "U", "compartido"},
    {Clase::Marca, "MenuOpciones", "U", "compartido"},
    {Clase::Marca, "Permisos", "U", "compartido"},
    {Clase::Marca, "Favoritos", "U", "compartido"},
    {Clase::Marca, "OpcionesRestringidas", "U", "compartido"},
    {Clase::Marca, "Modulos", "U", "compartido"},
    {Clase::Marca, "Parametros", "U", "compartido"},
    {Clase::Marca, "Bodegas", "U", "compartido"},
    {Clase::Marca, "Existencias", "U", "compartido"},
    {Clase::Marca, "orvGetUsuarios", "P", "compartido"},
    {Clase::Marca, "orvSetUsuarios", "P", "compartido"},
    {Clase::Marca, "orvGetVersion", "P", "compartido"},
    {Clase::Marca, "orvGetMenu", "P", "compartido"},
    {Clase::Marca, "orvSetMenu", "P", "compartido"},
    {Clase::Marca, "orvPermisos", "P", "compartido"},
    {Clase::Marca, "orvRepRestringido", "P", "compartido"},
    {Clase::Marca, "Almacenes", "U"},
    {Clase::Marca, "AlmacenBodegas", "U"},
    {Clase::Marca, "TiposRack", "U"},
    {Clase::Marca, "TiposUbicacion", "U"},
    {Clase::Marca, "Racks", "U"},
    {Clase::Marca, "Ubicaciones", "U"},
    {Clase::Marca, "AlmacenOperarios", "U"},
    {Clase::Marca, "AlmacenAdministradores", "U"},
    {Clase::Marca, "Tasks", "U"},
    {Clase::Marca, "TaskLineas", "U"},
    {Clase::Marca, "Auditoria", "U"},
    {Clase::Marca, "Generaciones", "U"},
    {Clase::Marca, "orvGetWMSAuditoria", "P"},
    {Clase::Marca, "orvGetWMSAlmacenes", "P"},
    {Clase::Marca, "orvSetWmsAlmacenes", "P"},
    {Clase::Marca, "orvSetWMSInicializar", "P"},
    {Clase::Marca, "orvGetWMSPendientes", "P"},
    {Clase::Marca, "orvSetWMSTasks", "P"},
    {Clase::Marca, "wmsAuditar", "P"},
    {Clase::Marca, "wmsMarcar", "P"},
    {Clase::Marca, "wmsRevisarAlmacen", "FN"},
    {Clase::Marca, "wmsRevisarVinculo", "FN"},
    {Clase::Marca, "wmsRevisarRack", "FN"},
};

QString s(const char *t) { return QString::fromUtf8(t); }

Linea bien(const QString &t) { return {true, t}; }
Linea mal(const QString &t) { return {false, t}; }

QStringList partes(const char *t)
{
    QStringList r;
    for (const QString &x : s(t).split(QLatin1Char(','), Qt::SkipEmptyParts))
        r << x.trimmed();
    return r;
}

QString titulo(const Punto &p)
{
    QString t = s(p.nombre);
    if (*p.opcion)
        t += QStringLiteral(" '%1'").arg(s(p.opcion));
    return t;
}

// What a server's catalogue answers.
class Catalogo
{
public:
    virtual ~Catalogo() = default;
    virtual Linea servidor(const Punto &p) = 0;
    // The parameters of a procedure (lower case, without "@"); nothing when
    // it does not exist.
    virtual std::optional<QStringList> parametros(const QString &procedimiento) = 0;
    // Why the procedure does not serve the option; empty when it does.
    virtual QString faltaOpcion(const Punto &p) = 0;
    virtual Linea indice(const Punto &p) = 0;
    virtual Linea marca(const Punto &p) = 0;
    virtual bool esTabla(const Punto &p) { return QLatin1String(p.nombre) == QLatin1String("SYSDATA"); }
};

// ---------------------------------------------------------------- SQL Server

class CatalogoServidor : public Catalogo
{
public:
    explicit CatalogoServidor(Conexion &c)
        : m_c(c)
    {
    }

    QVariant valor(const QString &sql)
    {
        const Resultado r = m_c.ejecutar(sql);
        return r.filas() > 0 && !r.columnas().isEmpty() ? r.valor(0, 0) : QVariant();
    }

    Linea servidor(const Punto &p) override
    {
        const QString que = s(p.nombre);
        if (que == QLatin1String("version")) {
            const QString version = valor(QStringLiteral("SELECT CAST(SERVERPROPERTY('ProductVersion') AS NVARCHAR(40))"))
                                        .toString();
            const int mayor = version.section(QLatin1Char('.'), 0, 0).toInt();
            const QString t = QStringLiteral("Servidor: SQL Server %1").arg(version);
            return mayor >= 14 ? bien(t + QStringLiteral(" (se necesita 2017, version 14, o posterior)"))
                               : mal(t + QStringLiteral("; se necesita SQL Server 2017 (version 14) o posterior"));
        }
        if (que == QLatin1String("compatibilidad")) {
            m_nivel = valor(QStringLiteral("SELECT d.compatibility_level FROM sys.databases AS d WHERE d.name = DB_NAME()"))
                          .toInt();
            const QString t = QStringLiteral("Nivel de compatibilidad de la base: %1").arg(m_nivel);
            return m_nivel >= 110 ? bien(t) : mal(t + QStringLiteral("; se necesita 110 o mayor"));
        }
        if (que == QLatin1String("intercalacion")) {
            const QString i = valor(QStringLiteral("SELECT CAST(DATABASEPROPERTYEX(DB_NAME(), 'Collation') AS NVARCHAR(128))"))
                                  .toString();
            const QString t = QStringLiteral("Intercalacion de la base: %1").arg(i);
            return i.contains(QLatin1String("_CI_"), Qt::CaseInsensitive)
                       ? bien(t + QStringLiteral(" (no distingue mayusculas)"))
                       : mal(t + QStringLiteral("; se necesita una que no distinga mayusculas (_CI_)"));
        }
        // a session option, as this program's connections have it
        const bool encendida = valor(QStringLiteral("SELECT CAST(SESSIONPROPERTY(%1) AS INT)").arg(Sql::texto(que))).toInt() == 1;
        const bool debe = que != QLatin1String("NUMERIC_ROUNDABORT");
        const QString t = QStringLiteral("Opcion de sesion %1: %2").arg(que, encendida ? QStringLiteral("ON") : QStringLiteral("OFF"));
        if (encendida == debe)
            return bien(t);
        // ARITHABORT is implied by ANSI_WARNINGS from level 90 on
        if (que == QLatin1String("ARITHABORT") && m_nivel >= 90
            && valor(QStringLiteral("SELECT CAST(SESSIONPROPERTY('ANSI_WARNINGS') AS INT)")).toInt() == 1)
            return bien(t + QStringLiteral(" (implicita con ANSI_WARNINGS ON)"));
        return mal(t + QStringLiteral("; los indices filtrados necesitan %1").arg(debe ? QStringLiteral("ON") : QStringLiteral("OFF")));
    }

    std::optional<QStringList> parametros(const QString &procedimiento) override
    {
        const QString objeto = Sql::texto(QStringLiteral("dbo.") + procedimiento);
        if (valor(QStringLiteral("SELECT OBJECT_ID(%1, N'P')").arg(objeto)).isNull())
            return std::nullopt;
        const Resultado r = m_c.ejecutar(
            QStringLiteral("SELECT p.name FROM sys.parameters AS p WHERE p.object_id = OBJECT_ID(%1, N'P')").arg(objeto));
        QStringList nombres;
        for (qsizetype i = 0; i < r.filas(); ++i)
            nombres << r.texto(i, r.columnas().at(0)).mid(1).toLower();
        return nombres;
    }

    QString faltaOpcion(const Punto &p) override
    {
        // each option of the warehouse dispatchers is a procedure of its own
        if (!*p.servidor
            || !valor(QStringLiteral("SELECT OBJECT_ID(%1, N'P')").arg(Sql::texto(QStringLiteral("dbo.") + s(p.servidor))))
                    .isNull())
            return QString();
        return QStringLiteral("el procedimiento no tiene la opcion '%1' (falta dbo.%2)").arg(s(p.opcion), s(p.servidor));
    }

    Linea indice(const Punto &p) override
    {
        const QVariant n = valor(QStringLiteral("SELECT COUNT(*) FROM sys.indexes AS i WHERE i.object_id = OBJECT_ID(%1) "
                                                "AND i.name = %2")
                                     .arg(Sql::texto(QStringLiteral("dbo.") + s(p.nombre)), Sql::texto(s(p.opcion))));
        const QString t = QStringLiteral("Indice %1 de dbo.%2").arg(s(p.opcion), s(p.nombre));
        return n.toInt() > 0 ? bien(t) : mal(t + QStringLiteral(": no existe"));
    }

    Linea marca(const Punto &p) override
    {
        const QString objeto = Sql::texto(QStringLiteral("dbo.") + s(p.nombre));
        const QString t = QStringLiteral("dbo.%1").arg(s(p.nombre));
        if (valor(QStringLiteral("SELECT OBJECT_ID(%1)").arg(objeto)).isNull())
            return mal(t + QStringLiteral(": no existe"));
        const QVariant marca = valor(QStringLiteral("SELECT CAST(x.value AS NVARCHAR(100)) FROM sys.extended_properties AS x "
                                                    "WHERE x.class = 1 AND x.major_id = OBJECT_ID(%1) AND x.minor_id = 0 "
                                                    "AND x.name = N'TarvixWMS'")
                                         .arg(objeto));
        const bool compartido = QLatin1String(p.parametros) == QLatin1String("compartido");
        if (marca.isNull())
            return compartido ? bien(t + QStringLiteral(": de la base (compartido con los otros modulos, sin marca)"))
                              : mal(t + QStringLiteral(": sin la marca TarvixWMS; no lo instalaron estos scripts"));
        if (QLatin1String(p.opcion) != QLatin1String("U")) {
            // a procedure keeps the options in force when it was created
            const QVariant bienCreado = valor(
                QStringLiteral("SELECT COUNT(*) FROM sys.sql_modules AS m WHERE m.object_id = OBJECT_ID(%1) "
                               "AND m.uses_quoted_identifier = 1 AND m.uses_ansi_nulls = 1")
                    .arg(objeto));
            if (bienCreado.toInt() == 0)
                return mal(t + QStringLiteral(": creado con QUOTED_IDENTIFIER o ANSI_NULLS en OFF; vuelva a instalarlo"));
        }
        return bien(t + QStringLiteral(": marca TarvixWMS (%1)").arg(marca.toString()));
    }

private:
    Conexion &m_c;
    int m_nivel = 0;
};

// ---------------------------------------------------------------- the embedded database

class CatalogoEmbebido : public Catalogo
{
public:
    explicit CatalogoEmbebido(const QString &ruta)
        : m_ruta(ruta)
    {
    }

    QString valor(const QString &sql)
    {
        const Resultado r = BaseEmbebida::consultaDirecta(m_ruta, sql);
        return r.filas() > 0 ? Resultado::aTexto(r.valor(0, 0)) : QString();
    }

    Linea servidor(const Punto &p) override
    {
        const QString que = s(p.nombre);
        if (que == QLatin1String("version")) {
            const int esquema = valor(QStringLiteral("PRAGMA user_version")).toInt();
            const QString t = QStringLiteral("Servidor: base embebida (SQLite %1), esquema %2")
                                  .arg(valor(QStringLiteral("SELECT sqlite_version()")))
                                  .arg(esquema);
            return esquema == BaseEmbebida::versionEsquema()
                       ? bien(t)
                       : mal(t + QStringLiteral("; este programa escribe el esquema %1").arg(BaseEmbebida::versionEsquema()));
        }
        if (que == QLatin1String("compatibilidad"))
            return bien(QStringLiteral("Nivel de compatibilidad: no aplica (base embebida)"));
        if (que == QLatin1String("intercalacion")) {
            const auto &todos = Embebida::Procedimientos::todos();
            const bool ok = todos.buscar(QStringLiteral("orvGetWmsAlmacenes")) == todos.buscar(QStringLiteral("ORVGETWMSALMACENES"));
            const QString t = QStringLiteral("Intercalacion: nombres de procedimiento sin distinguir mayusculas");
            return ok ? bien(t) : mal(t + QStringLiteral(": el registro distingue mayusculas"));
        }
        return bien(QStringLiteral("Opcion de sesion %1: no aplica (base embebida)").arg(que));
    }

    std::optional<QStringList> parametros(const QString &procedimiento) override
    {
        const Embebida::Procedimiento *p = Embebida::Procedimientos::todos().buscar(procedimiento);
        if (!p)
            return std::nullopt;
        QStringList r;
        for (const QString &n : p->parametros)
            r << n.toLower();
        if (!p->opciones.empty() && !r.contains(p->parametroOpcion.toLower()))
            r << p->parametroOpcion.toLower();
        return r;
    }

    QString faltaOpcion(const Punto &p) override
    {
        const Embebida::Procedimiento *x = Embebida::Procedimientos::todos().buscar(s(p.nombre));
        if (!*p.opcion || (x && x->opciones.count(s(p.opcion)) > 0))
            return QString();
        return QStringLiteral("el procedimiento no tiene la opcion '%1'").arg(s(p.opcion));
    }

    Linea indice(const Punto &p) override
    {
        const QString t = QStringLiteral("Indice de %1").arg(s(p.nombre));
        if (!*p.parametros)
            return bien(t + QStringLiteral(" %1: no aplica (la base embebida no lo usa)").arg(s(p.opcion)));
        const QString n = valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = %1 "
                                               "AND tbl_name = %2")
                                    .arg(Sql::texto(s(p.parametros)), Sql::texto(s(p.nombre))));
        return n.toInt() > 0 ? bien(QStringLiteral("Indice %1 de %2").arg(s(p.parametros), s(p.nombre)))
                             : mal(QStringLiteral("Indice %1 de %2: no existe").arg(s(p.parametros), s(p.nombre)));
    }

    Linea marca(const Punto &p) override
    {
        const QString t = s(p.nombre);
        if (QLatin1String(p.opcion) == QLatin1String("U")) {
            const QString n = valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = %1")
                                        .arg(Sql::texto(t)));
            return n.toInt() > 0 ? bien(t + QStringLiteral(": tabla del esquema embebido"))
                                 : mal(t + QStringLiteral(": no existe la tabla"));
        }
        if (!t.startsWith(QLatin1String("orv")))
            return bien(t + QStringLiteral(": no aplica (solo SQL Server)"));
        return Embebida::Procedimientos::todos().buscar(t) ? bien(t + QStringLiteral(": procedimiento del registro embebido"))
                                                           : mal(t + QStringLiteral(": no existe el procedimiento"));
    }

private:
    QString m_ruta;
};

// ---------------------------------------------------------------- answers

bool delTipo(const QVariant &v, const QString &tipo)
{
    if (v.isNull())
        return true;
    if (tipo == QLatin1String("texto"))
        return v.typeId() == QMetaType::QString;
    if (tipo == QLatin1String("entero"))
        return v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
    if (tipo == QLatin1String("numero"))
        return Resultado::esNumerico(v);
    if (tipo == QLatin1String("fecha"))
        return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate
               || (v.typeId() == QMetaType::QString
                   && QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    return false;
}

QString tipoDe(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return QStringLiteral("texto");
    if (Resultado::esNumerico(v) || v.typeId() == QMetaType::Bool)
        return QStringLiteral("numero");
    if (v.typeId() == QMetaType::QDateTime)
        return QStringLiteral("fecha");
    return QString::fromLatin1(v.typeName());
}

Linea llamada(Conexion &conexion, Catalogo &catalogo, const Punto &p)
{
    const QStringList enviados = partes(p.parametros);
    QString t = titulo(p);
    if (!enviados.isEmpty())
        t += QStringLiteral(" (@") + enviados.join(QStringLiteral(", @")) + QLatin1Char(')');
    if (!catalogo.esTabla(p)) {
        const std::optional<QStringList> declarados = catalogo.parametros(s(p.nombre));
        if (!declarados)
            return mal(t + QStringLiteral(": no existe el procedimiento %1").arg(s(p.nombre)));
        for (const QString &e : enviados)
            if (!declarados->contains(e.toLower()))
                return mal(t + QStringLiteral(": el procedimiento no tiene el parametro @%1 que el programa envia").arg(e));
        const QString falta = catalogo.faltaOpcion(p);
        if (!falta.isEmpty())
            return mal(t + QStringLiteral(": ") + falta);
    }
    if (!*p.lectura)
        return bien(t + QStringLiteral(": existe"));

    Resultado r;
    try {
        r = conexion.ejecutar(s(p.lectura));
    } catch (const ErrorBd &e) {
        return mal(t + QStringLiteral(": la lectura falla con el error %1: %2").arg(e.numero()).arg(e.descripcion()));
    }
    QStringList esperadas;
    QStringList tipos;
    for (const QString &c : partes(p.columnas)) {
        esperadas << c.section(QLatin1Char(':'), 0, 0);
        tipos << c.section(QLatin1Char(':'), 1);
    }
    if (r.columnas() != esperadas)
        return mal(t + QStringLiteral(": responde las columnas %1; el programa lee %2")
                           .arg(r.columnas().join(QStringLiteral(", ")), esperadas.join(QStringLiteral(", "))));
    for (qsizetype f = 0; f < qMin<qsizetype>(r.filas(), 100); ++f)
        for (int c = 0; c < esperadas.size(); ++c)
            if (!delTipo(r.valor(f, c), tipos.at(c)))
                return mal(t + QStringLiteral(": la columna %1 responde %2; el programa lee %3")
                                   .arg(esperadas.at(c), tipoDe(r.valor(f, c)), tipos.at(c)));
    return bien(t + QStringLiteral(": ") + esperadas.join(QStringLiteral(", "))
                + (r.filas() == 0 ? QStringLiteral(" (sin filas: tipos no comprobados)") : QString()));
}

} // namespace

std::span<const Punto> lista() { return puntos; }

QList<Linea> comprobar(Conexion &conexion, const QString &cadenaConexion, std::span<const Punto> aComprobar)
{
    std::unique_ptr<Catalogo> catalogo;
    if (CadenaConexion::esEmbebida(cadenaConexion))
        catalogo = std::make_unique<CatalogoEmbebido>(CadenaConexion::rutaEmbebida(cadenaConexion));
    else
        catalogo = std::make_unique<CatalogoServidor>(conexion);
    QList<Linea> r;
    for (const Punto &p : aComprobar) {
        try {
            switch (p.clase) {
            case Clase::Servidor:
                r << catalogo->servidor(p);
                break;
            case Clase::Llamada:
                r << llamada(conexion, *catalogo, p);
                break;
            case Clase::Indice:
                r << catalogo->indice(p);
                break;
            case Clase::Marca:
                r << catalogo->marca(p);
                break;
            }
        } catch (const ErrorBd &e) {
            r << mal(titulo(p) + QStringLiteral(": error %1: %2").arg(e.numero()).arg(e.descripcion()));
        }
    }
    return r;
}

QString informe(const QList<Linea> &lineas)
{
    QString t;
    int fallas = 0;
    for (const Linea &l : lineas) {
        t += (l.ok ? QStringLiteral("ok     ") : QStringLiteral("FALLA  ")) + l.texto + QLatin1Char('\n');
        fallas += l.ok ? 0 : 1;
    }
    if (fallas == 0)
        t += QStringLiteral("Resultado: correcto (%1 comprobaciones)\n").arg(lineas.size());
    else
        t += QStringLiteral("Resultado: %1 %2 de %3 comprobaciones; el programa no funcionara bien con este servidor\n")
                 .arg(fallas)
                 .arg(fallas == 1 ? QStringLiteral("falla") : QStringLiteral("fallas"))
                 .arg(lineas.size());
    return t;
}

} // namespace Comprobacion
