-- TarvixWMS: the checks before anything is installed. Run first, in the same
-- sqlcmd session as the other scripts (see database/README.md).
--
-- Stops the run, having changed nothing, with a message naming the fault:
--   * a server older than SQL Server 2017 (CONCAT_WS), a database at a
--     compatibility level below 110 (TRY_CAST), or a case-sensitive
--     collation (the program calls its procedures in two letter cases);
--   * an object the scripts would create or change that exists without the
--     mark of this module (extended property TarvixWMS on the object): it
--     belongs to someone else and is never replaced;
--   * a table whose columns differ from the ones the procedures need;
--   * in an existing business database, a shared procedure the program
--     calls that is missing or lacks a parameter the program sends.
--
-- Two ways of installing (the database decides which one this is):
--   * a new database (no dbo.Usuarios, or one with our mark): everything is
--     installed, the start-up and menu tables and procedures too;
--   * an existing business database (dbo.Usuarios without our mark): the
--     tables and procedures shared with the other modules (start-up, login,
--     menu, permissions, storage areas and stock) are the database's own and
--     are left as they are; only this module's objects are installed.
--
-- Each fault is a row of the answer and a message of its own; then a stop
-- raises an error (sqlcmd -b ends there) and turns NOEXEC on for the rest
-- of the session, so the later scripts of the same run do nothing.

SET NOCOUNT ON;
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
SET ANSI_PADDING ON;
SET ANSI_WARNINGS ON;
SET ARITHABORT ON;
SET CONCAT_NULL_YIELDS_NULL ON;
SET NUMERIC_ROUNDABORT OFF;
GO

DECLARE @fallas TABLE (Orden INT IDENTITY (1, 1) NOT NULL, Texto NVARCHAR(400) NOT NULL);
DECLARE @objetos TABLE (
    Nombre SYSNAME NOT NULL PRIMARY KEY,
    Tipo VARCHAR(2) NOT NULL,
    Compartido BIT NOT NULL
);
DECLARE @columnas TABLE (
    Tabla SYSNAME NOT NULL,
    Columna SYSNAME NOT NULL,
    Tipo SYSNAME NOT NULL,
    Nula BIT NOT NULL,
    Agregable BIT NOT NULL,
    EnBaseExistente BIT NOT NULL
);
DECLARE @parametros TABLE (Procedimiento SYSNAME NOT NULL, Parametro SYSNAME NOT NULL);
DECLARE @version INT;
DECLARE @nivel INT;
DECLARE @intercalacion NVARCHAR(128);
DECLARE @existente BIT;
DECLARE @texto NVARCHAR(400);
DECLARE @orden INT;

-- Every object the scripts create: U table, P procedure, FN function.
-- Compartido: the start-up, login, menu and inventory objects that a
-- business database already has from its other modules.
INSERT INTO @objetos (Nombre, Tipo, Compartido) VALUES
(N'SYSDATA', 'U', 1), (N'Usuarios', 'U', 1), (N'MenuGrupos', 'U', 1), (N'MenuOpciones', 'U', 1),
(N'Permisos', 'U', 1), (N'Favoritos', 'U', 1), (N'OpcionesRestringidas', 'U', 1), (N'Modulos', 'U', 1),
(N'Parametros', 'U', 1), (N'Bodegas', 'U', 1), (N'Existencias', 'U', 1),
(N'orvIteracionesClave', 'FN', 1), (N'orvIteracionesDe', 'FN', 1), (N'orvUtf8', 'FN', 1),
(N'orvPbkdf2', 'FN', 1), (N'orvHashClave', 'FN', 1), (N'orvVerificarClave', 'FN', 1),
(N'orvPermisos', 'P', 1), (N'orvRepRestringido', 'P', 1), (N'orvGetMenu', 'P', 1), (N'orvSetMenu', 'P', 1),
(N'orvGetUsuarios', 'P', 1), (N'orvSetUsuarios', 'P', 1), (N'orvGetVersion', 'P', 1),
(N'wmsMarcar', 'P', 0),
(N'Almacenes', 'U', 0), (N'AlmacenBodegas', 'U', 0), (N'TiposRack', 'U', 0), (N'TiposUbicacion', 'U', 0),
(N'Racks', 'U', 0), (N'Ubicaciones', 'U', 0), (N'AlmacenOperarios', 'U', 0),
(N'AlmacenAdministradores', 'U', 0), (N'Tasks', 'U', 0), (N'TaskLineas', 'U', 0), (N'Auditoria', 'U', 0),
(N'Generaciones', 'U', 0), (N'orvGetWMSAuditoria', 'P', 0),
(N'wmsAuditar', 'P', 0), (N'wmsRevisarAlmacen', 'FN', 0), (N'wmsRevisarVinculo', 'FN', 0), (N'wmsRevisarRack', 'FN', 0),
(N'wmsTieneControl', 'FN', 0),
(N'wmsGetAlmacenes01', 'P', 0), (N'wmsGetAlmacenes02', 'P', 0), (N'wmsGetAlmacenes03', 'P', 0),
(N'wmsGetAlmacenes04', 'P', 0), (N'wmsGetAlmacenes05', 'P', 0), (N'wmsGetAlmacenes06', 'P', 0),
(N'wmsGetAlmacenes07', 'P', 0), (N'wmsGetAlmacenes08', 'P', 0), (N'wmsGetAlmacenes09', 'P', 0),
(N'wmsGetAlmacenes10', 'P', 0), (N'wmsGetAlmacenes11', 'P', 0), (N'wmsGetAlmacenes12', 'P', 0),
(N'wmsGetAlmacenes13', 'P', 0), (N'wmsGetAlmacenes14', 'P', 0), (N'wmsGetAlmacenes15', 'P', 0),
(N'wmsGetAlmacenes16', 'P', 0), (N'wmsGetAlmacenes17', 'P', 0), (N'wmsGetAlmacenes18', 'P', 0),
(N'wmsGetAlmacenes19', 'P', 0), (N'wmsGetAlmacenes20', 'P', 0),
(N'wmsSetAlmacenes01', 'P', 0), (N'wmsSetAlmacenes02', 'P', 0), (N'wmsSetAlmacenes03', 'P', 0),
(N'wmsSetAlmacenes04', 'P', 0), (N'wmsSetAlmacenes05', 'P', 0), (N'wmsSetAlmacenes06', 'P', 0),
(N'wmsSetAlmacenes07', 'P', 0), (N'wmsSetAlmacenes08', 'P', 0), (N'wmsSetAlmacenes09', 'P', 0),
(N'wmsSetAlmacenes10', 'P', 0), (N'wmsSetAlmacenes11', 'P', 0), (N'wmsSetAlmacenes12', 'P', 0),
(N'orvSetWMSInicializar', 'P', 0), (N'orvGetWMSPendientes', 'P', 0), (N'orvSetWMSTasks', 'P', 0),
(N'orvGetWMSAlmacenes', 'P', 0), (N'orvSetWmsAlmacenes', 'P', 0);

-- The columns of every table, as the scripts create them. Agregable: added
-- by a later script to a table of an older installation. EnBaseExistente:
-- what the program and this module's procedures read from a shared table of
-- an existing business database (checked there by kind of value only).
INSERT INTO @columnas (Tabla, Columna, Tipo, Nula, Agregable, EnBaseExistente) VALUES
(N'SYSDATA', N'NOMCORP', N'nvarchar', 0, 0, 1), (N'SYSDATA', N'LOGO_INDEX', N'smallint', 0, 0, 1),
(N'SYSDATA', N'IdCliente', N'smallint', 1, 0, 1), (N'SYSDATA', N'LOGO', N'varbinary', 1, 0, 1),
(N'SYSDATA', N'VJVER', N'varchar', 0, 0, 1),
(N'Usuarios', N'IdUsuario', N'nvarchar', 0, 0, 1), (N'Usuarios', N'Nombre', N'nvarchar', 0, 0, 1),
(N'Usuarios', N'ClaveHash', N'varchar', 0, 0, 0), (N'Usuarios', N'Activo', N'bit', 0, 0, 1),
(N'Usuarios', N'ResetPassword', N'bit', 0, 0, 0), (N'Usuarios', N'LastLogin', N'datetime', 1, 0, 1),
(N'MenuGrupos', N'IdModulo', N'varchar', 0, 0, 0), (N'MenuGrupos', N'IdMenu', N'varchar', 0, 0, 0),
(N'MenuGrupos', N'Nombre', N'nvarchar', 0, 0, 0), (N'MenuGrupos', N'Orden', N'int', 0, 0, 0),
(N'MenuOpciones', N'IdTabla', N'int', 0, 0, 0), (N'MenuOpciones', N'IdModulo', N'varchar', 0, 0, 0),
(N'MenuOpciones', N'IdPadre', N'varchar', 0, 0, 0), (N'MenuOpciones', N'IdMenu', N'varchar', 0, 0, 0),
(N'MenuOpciones', N'Nombre', N'nvarchar', 0, 0, 0), (N'MenuOpciones', N'Orden', N'int', 0, 0, 0),
(N'Permisos', N'IdUsuario', N'nvarchar', 0, 0, 0), (N'Permisos', N'IdMenu', N'varchar', 0, 0, 0),
(N'Favoritos', N'IdTabla', N'int', 0, 0, 0), (N'Favoritos', N'IdUsuario', N'nvarchar', 0, 0, 0),
(N'Favoritos', N'IdOpcion', N'int', 0, 0, 0),
(N'OpcionesRestringidas', N'IdMenu', N'varchar', 0, 0, 0),
(N'Modulos', N'IdModulo', N'varchar', 0, 0, 0), (N'Modulos', N'VersionMinima', N'varchar', 0, 0, 0),
(N'Modulos', N'Intervalo', N'int', 0, 0, 0), (N'Modulos', N'MensajeBloqueo', N'nvarchar', 0, 0, 0),
(N'Parametros', N'Clave', N'varchar', 0, 0, 0), (N'Parametros', N'Valor', N'nvarchar', 1, 0, 0),
(N'Bodegas', N'IdBodega', N'nvarchar', 0, 0, 1), (N'Bodegas', N'Nombre', N'nvarchar', 0, 0, 1),
(N'Existencias', N'IdExistencia', N'int', 0, 0, 1), (N'Existencias', N'IdBodega', N'nvarchar', 0, 0, 1),
(N'Existencias', N'IdPresentacion', N'int', 0, 0, 1), (N'Existencias', N'Descripcion', N'nvarchar', 0, 0, 1),
(N'Existencias', N'IdUbicacion', N'int', 1, 0, 1), (N'Existencias', N'Numero_Lote', N'nvarchar', 0, 0, 1),
(N'Existencias', N'Cantidad', N'decimal', 0, 0, 1),
(N'Almacenes', N'IdAlmacen', N'int', 0, 0, 0), (N'Almacenes', N'CodigoAlmacen', N'nvarchar', 0, 0, 0),
(N'Almacenes', N'Almacen', N'nvarchar', 0, 0, 0), (N'Almacenes', N'Tipo', N'char', 0, 0, 0),
(N'Almacenes', N'Estado', N'char', 0, 0, 0), (N'Almacenes', N'IdUsuarioCrea', N'nvarchar', 1, 0, 0),
(N'Almacenes', N'FechaCrea', N'datetime', 1, 0, 0), (N'Almacenes', N'IdUsuarioModifica', N'nvarchar', 1, 0, 0),
(N'Almacenes', N'FechaModifica', N'datetime', 1, 0, 0),
(N'AlmacenBodegas', N'IdTabla', N'int', 0, 0, 0), (N'AlmacenBodegas', N'IdAlmacen', N'int', 0, 0, 0),
(N'AlmacenBodegas', N'IdBodega', N'nvarchar', 0, 0, 0), (N'AlmacenBodegas', N'Inicializada', N'bit', 0, 0, 0),
(N'TiposRack', N'Tipo', N'varchar', 0, 0, 0), (N'TiposRack', N'Descripcion', N'nvarchar', 0, 0, 0),
(N'TiposUbicacion', N'Tipo', N'int', 0, 0, 0), (N'TiposUbicacion', N'Descripcion', N'nvarchar', 0, 0, 0),
(N'Racks', N'IdRack', N'int', 0, 0, 0), (N'Racks', N'IdAlmacen', N'int', 0, 0, 0),
(N'Racks', N'Tipo', N'varchar', 0, 0, 0), (N'Racks', N'Descripcion', N'nvarchar', 0, 0, 0),
(N'Racks', N'IdBodega', N'nvarchar', 0, 0, 0), (N'Racks', N'Alto', N'decimal', 0, 0, 0),
(N'Racks', N'Ancho', N'decimal', 0, 0, 0), (N'Racks', N'Profundidad', N'decimal', 0, 0, 0),
(N'Racks', N'Niveles', N'int', 0, 0, 0), (N'Racks', N'Columnas', N'int', 0, 0, 0),
(N'Racks', N'Particiones', N'int', 0, 0, 0), (N'Racks', N'IdUsuarioCrea', N'nvarchar', 1, 0, 0),
(N'Racks', N'FechaCrea', N'datetime', 1, 0, 0), (N'Racks', N'IdUsuarioModifica', N'nvarchar', 1, 0, 0),
(N'Racks', N'FechaModifica', N'datetime', 1, 0, 0),
(N'Ubicaciones', N'IdUbicacion', N'int', 0, 0, 0), (N'Ubicaciones', N'IdRack', N'int', 1, 0, 0),
(N'Ubicaciones', N'Nivel', N'int', 0, 0, 0), (N'Ubicaciones', N'Columna', N'int', 0, 0, 0),
(N'Ubicaciones', N'Particion', N'int', 0, 0, 0), (N'Ubicaciones', N'Tipo', N'int', 1, 0, 0),
(N'Ubicaciones', N'Estado', N'char', 0, 0, 0), (N'Ubicaciones', N'IdAlmacen', N'int', 1, 1, 0),
(N'Ubicaciones', N'Descripcion', N'nvarchar', 1, 1, 0), (N'Ubicaciones', N'IdGeneracion', N'int', 1, 1, 0),
(N'Generaciones', N'IdGeneracion', N'int', 0, 0, 0), (N'Generaciones', N'IdRack', N'int', 0, 0, 0),
(N'Generaciones', N'IdUsuario', N'nvarchar', 1, 0, 0), (N'Generaciones', N'Fecha', N'datetime', 0, 0, 0),
(N'Generaciones', N'Ubicaciones', N'int', 0, 0, 0), (N'Generaciones', N'IdUsuarioDeshace', N'nvarchar', 1, 0, 0),
(N'Generaciones', N'FechaDeshace', N'datetime', 1, 0, 0),
(N'AlmacenOperarios', N'IdTabla', N'int', 0, 0, 0), (N'AlmacenOperarios', N'IdAlmacen', N'int', 0, 0, 0),
(N'AlmacenOperarios', N'IdUsuario', N'nvarchar', 0, 0, 0),
(N'AlmacenAdministradores', N'IdTabla', N'int', 0, 0, 0), (N'AlmacenAdministradores', N'IdAlmacen', N'int', 0, 0, 0),
(N'AlmacenAdministradores', N'IdUsuario', N'nvarchar', 0, 0, 0),
(N'Tasks', N'IdTask', N'int', 0, 0, 0), (N'Tasks', N'IdAlmacen', N'int', 0, 0, 0),
(N'Tasks', N'IdBodega', N'nvarchar', 0, 0, 0), (N'Tasks', N'Tipo', N'char', 0, 0, 0),
(N'Tasks', N'TipoDocumento', N'nvarchar', 0, 0, 0), (N'Tasks', N'Serie', N'nvarchar', 0, 0, 0),
(N'Tasks', N'Numero', N'int', 0, 0, 0), (N'Tasks', N'Fecha', N'datetime', 1, 0, 0),
(N'Tasks', N'Notas', N'nvarchar', 0, 0, 0), (N'Tasks', N'IdOperario', N'nvarchar', 1, 0, 0),
(N'TaskLineas', N'IdTabla', N'int', 0, 0, 0), (N'TaskLineas', N'IdTask', N'int', 0, 0, 0),
(N'TaskLineas', N'IdPresentacion', N'int', 0, 0, 0), (N'TaskLineas', N'Descripcion', N'nvarchar', 0, 0, 0),
(N'TaskLineas', N'Presentacion', N'nvarchar', 0, 0, 0), (N'TaskLineas', N'Proveedor', N'nvarchar', 0, 0, 0),
(N'TaskLineas', N'Numero_Lote', N'nvarchar', 0, 0, 0), (N'TaskLineas', N'Cantidad', N'decimal', 0, 0, 0),
(N'TaskLineas', N'IdOperario', N'nvarchar', 1, 0, 0),
(N'Auditoria', N'IdAuditoria', N'int', 0, 0, 0), (N'Auditoria', N'IdUsuario', N'nvarchar', 1, 0, 0),
(N'Auditoria', N'Fecha', N'datetime', 0, 0, 0), (N'Auditoria', N'Procedimiento', N'nvarchar', 0, 0, 0),
(N'Auditoria', N'Opcion', N'varchar', 1, 0, 0), (N'Auditoria', N'Valores', N'nvarchar', 0, 0, 0),
(N'Auditoria', N'IdAlmacen', N'int', 1, 1, 0);

-- The shared procedures the program calls and the parameters it sends.
INSERT INTO @parametros (Procedimiento, Parametro) VALUES
(N'orvGetUsuarios', N'@Opcion'), (N'orvGetUsuarios', N'@IdUsuario'), (N'orvGetUsuarios', N'@Contrasena'),
(N'orvGetUsuarios', N'@Modulo'),
(N'orvSetUsuarios', N'@IDUSUARIO'), (N'orvSetUsuarios', N'@CLAVE'), (N'orvSetUsuarios', N'@NUEVA'),
(N'orvSetUsuarios', N'@OPCION'),
(N'orvGetVersion', N'@IdModulo'), (N'orvGetVersion', N'@Version'),
(N'orvGetMenu', N'@Opcion'), (N'orvGetMenu', N'@IdModulo'), (N'orvGetMenu', N'@IdPadre'),
(N'orvGetMenu', N'@IdUsuario'), (N'orvGetMenu', N'@Consulta'),
(N'orvSetMenu', N'@Opcion'), (N'orvSetMenu', N'@IdUsuario'), (N'orvSetMenu', N'@IdTabla'),
(N'orvPermisos', N'@USUARIO'), (N'orvPermisos', N'@IDMENU'), (N'orvPermisos', N'@Especial'),
(N'orvRepRestringido', N'@IdMenu');

-- The server, the database's compatibility level and collation.
SET @version = CAST(PARSENAME(CAST(SERVERPROPERTY('ProductVersion') AS NVARCHAR(40)), 4) AS INT);
SELECT @nivel = d.compatibility_level FROM sys.databases AS d WHERE d.name = DB_NAME();
SET @intercalacion = CAST(DATABASEPROPERTYEX(DB_NAME(), 'Collation') AS NVARCHAR(128));
IF ISNULL(@version, 0) < 14
    INSERT INTO @fallas (Texto) VALUES (
        CONCAT(
            N'El servidor es SQL Server ', CAST(SERVERPROPERTY('ProductVersion') AS NVARCHAR(40)),
            N'; los scripts necesitan SQL Server 2017 (version 14) o posterior'
        )
    );
IF ISNULL(@nivel, 0) < 110
    INSERT INTO @fallas (Texto) VALUES (
        CONCAT(
            N'La base ', DB_NAME(), N' tiene nivel de compatibilidad ', @nivel,
            N'; se necesita 110 o mayor (ALTER DATABASE ... SET COMPATIBILITY_LEVEL = 140)'
        )
    );
IF @intercalacion IS NULL OR @intercalacion NOT LIKE N'%[_]CI[_]%'
    INSERT INTO @fallas (Texto) VALUES (
        CONCAT(
            N'La intercalacion de la base ', DB_NAME(), N' es ', ISNULL(@intercalacion, N'desconocida'),
            N'; se necesita una que no distinga mayusculas (_CI_), p. ej. Modern_Spanish_CI_AS'
        )
    );

-- A new database, or an existing business database whose shared objects
-- are its own.
SET @existente = CASE
    WHEN OBJECT_ID(N'dbo.Usuarios', N'U') IS NULL THEN 0
    WHEN EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE
            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Usuarios') AND p.minor_id = 0
            AND p.name = N'TarvixWMS'
    ) THEN 0
    ELSE 1
END;

-- An object of ours that exists without the mark belongs to someone else.
INSERT INTO @fallas (Texto)
SELECT
    CONCAT(
        N'El objeto dbo.', o.Nombre, N' ya existe en la base y no es de TarvixWMS (no tiene la marca ',
        N'TarvixWMS); no se reemplaza: renombrelo o retirelo antes de instalar'
    )
FROM @objetos AS o
INNER JOIN sys.objects AS s ON s.object_id = OBJECT_ID(N'dbo.' + o.Nombre)
WHERE
    (o.Compartido = 0 OR @existente = 0)
    AND NOT EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE p.class = 1 AND p.major_id = s.object_id AND p.minor_id = 0 AND p.name = N'TarvixWMS'
    );

-- The same name for another kind of object (a view called Almacenes).
INSERT INTO @fallas (Texto)
SELECT CONCAT(N'El objeto dbo.', o.Nombre, N' existe pero no es del tipo esperado (', RTRIM(s.type), N')')
FROM @objetos AS o
INNER JOIN sys.objects AS s ON s.object_id = OBJECT_ID(N'dbo.' + o.Nombre)
WHERE RTRIM(s.type) <> o.Tipo;

-- Tables already there: column by column. Ours exactly (type and NULL);
-- the shared ones of an existing database only the columns read, by kind
-- of value, the older types the program reads too (text and ntext as
-- texts, image as bytes: a SYSDATA.LOGO image, a NOMCORP ntext).
INSERT INTO @fallas (Texto)
SELECT
    CASE
        WHEN c.column_id IS NULL THEN CONCAT(N'A la tabla dbo.', e.Tabla, N' le falta la columna ', e.Columna)
        ELSE CONCAT(
            N'La columna dbo.', e.Tabla, N'.', e.Columna, N' es ', TYPE_NAME(c.system_type_id),
            CASE WHEN c.is_nullable = 1 THEN N' NULL' ELSE N' NOT NULL' END,
            N'; se esperaba ', e.Tipo, CASE WHEN e.Nula = 1 THEN N' NULL' ELSE N' NOT NULL' END
        )
    END
FROM @columnas AS e
INNER JOIN @objetos AS o ON e.Tabla = o.Nombre
LEFT JOIN sys.columns AS c ON c.object_id = OBJECT_ID(N'dbo.' + e.Tabla) AND c.name = e.Columna
WHERE
    OBJECT_ID(N'dbo.' + e.Tabla, N'U') IS NOT NULL
    AND (o.Compartido = 0 OR @existente = 0 OR e.EnBaseExistente = 1)
    AND (
        (c.column_id IS NULL AND e.Agregable = 0)
        OR (
            c.column_id IS NOT NULL AND (o.Compartido = 0 OR @existente = 0)
            AND (TYPE_NAME(c.system_type_id) <> e.Tipo OR (c.is_nullable = 1 AND e.Nula = 0))
        )
        OR (
            c.column_id IS NOT NULL AND o.Compartido = 1 AND @existente = 1
            AND CASE
                WHEN TYPE_NAME(c.system_type_id) IN ('char', 'varchar', 'nchar', 'nvarchar', 'text', 'ntext') THEN 'texto'
                WHEN TYPE_NAME(c.system_type_id) IN ('tinyint', 'smallint', 'int', 'bigint', 'bit') THEN 'entero'
                WHEN TYPE_NAME(c.system_type_id) IN ('decimal', 'numeric', 'money', 'smallmoney', 'float', 'real')
                    THEN 'numero'
                WHEN TYPE_NAME(c.system_type_id) IN ('datetime', 'datetime2', 'smalldatetime', 'date') THEN 'fecha'
                WHEN TYPE_NAME(c.system_type_id) IN ('binary', 'varbinary', 'image') THEN 'bytes'
                ELSE TYPE_NAME(c.system_type_id)
            END <> CASE
                WHEN e.Tipo IN ('char', 'varchar', 'nchar', 'nvarchar', 'text', 'ntext') THEN 'texto'
                WHEN e.Tipo IN ('tinyint', 'smallint', 'int', 'bigint', 'bit') THEN 'entero'
                WHEN e.Tipo IN ('decimal', 'numeric', 'money', 'smallmoney', 'float', 'real') THEN 'numero'
                WHEN e.Tipo IN ('datetime', 'datetime2', 'smalldatetime', 'date') THEN 'fecha'
                WHEN e.Tipo IN ('binary', 'varbinary', 'image') THEN 'bytes'
                ELSE e.Tipo
            END
        )
    );

-- The program's rights go through the database role TarvixWMS
-- (20_wms_permisos.sql): a user or another principal of that name is not it.
INSERT INTO @fallas (Texto)
SELECT CONCAT(
    N'La base ya tiene un principal TarvixWMS que no es un rol (tipo ', d.type_desc,
    N'); 20_wms_permisos.sql crea el rol TarvixWMS: renombrelo antes de instalar'
)
FROM sys.database_principals AS d
WHERE d.name = N'TarvixWMS' AND d.type <> 'R';

-- An existing business database: its shared tables and the procedures the
-- program calls must be there (they are not installed by these scripts).
IF @existente = 1
BEGIN
    INSERT INTO @fallas (Texto)
    SELECT DISTINCT CONCAT(N'Falta la tabla dbo.', e.Tabla, N' de la base (compartida con los otros modulos)')
    FROM @columnas AS e
    WHERE e.EnBaseExistente = 1 AND OBJECT_ID(N'dbo.' + e.Tabla, N'U') IS NULL;
    INSERT INTO @fallas (Texto)
    SELECT
        CASE
            WHEN OBJECT_ID(N'dbo.' + x.Procedimiento, N'P') IS NULL
                THEN CONCAT(N'Falta el procedimiento dbo.', x.Procedimiento, N' que el programa llama')
            ELSE CONCAT(
                N'El procedimiento dbo.', x.Procedimiento, N' no tiene el parametro ', x.Parametro,
                N' que el programa envia'
            )
        END
    FROM @parametros AS x
    WHERE NOT EXISTS (
        SELECT 1 FROM sys.parameters AS p
        WHERE p.object_id = OBJECT_ID(N'dbo.' + x.Procedimiento, N'P') AND p.name = x.Parametro
    );
    -- The module's tables refer to the storage areas with foreign keys: the
    -- key must be the same type and length, and unique.
    IF
        OBJECT_ID(N'dbo.Bodegas', N'U') IS NOT NULL
        AND NOT EXISTS (
            SELECT 1
            FROM sys.columns AS c
            INNER JOIN sys.index_columns AS ic ON c.object_id = ic.object_id AND c.column_id = ic.column_id
            INNER JOIN sys.indexes AS i ON ic.object_id = i.object_id AND ic.index_id = i.index_id
            WHERE
                c.object_id = OBJECT_ID(N'dbo.Bodegas') AND c.name = N'IdBodega'
                AND TYPE_NAME(c.system_type_id) = 'nvarchar' AND c.max_length = 40
                AND i.is_unique = 1
                AND (SELECT COUNT(*) FROM sys.index_columns AS k WHERE k.object_id = i.object_id AND k.index_id = i.index_id) = 1
        )
        INSERT INTO @fallas (Texto) VALUES (
            N'La columna dbo.Bodegas.IdBodega debe ser NVARCHAR(20) y clave primaria o unica: las tablas del modulo la referencian'
        );
    -- The module reads and removes a rack's stock by location. Without an
    -- index leading with IdUbicacion each of those reads scans the whole
    -- stock table under range locks, and every stock write of the other
    -- modules waits until it ends. The scripts never change a business
    -- database's table: its administration creates the index.
    IF
        OBJECT_ID(N'dbo.Existencias', N'U') IS NOT NULL
        AND NOT EXISTS (
            SELECT 1
            FROM sys.index_columns AS ic
            INNER JOIN sys.columns AS c ON ic.object_id = c.object_id AND ic.column_id = c.column_id
            WHERE ic.object_id = OBJECT_ID(N'dbo.Existencias') AND ic.key_ordinal = 1 AND c.name = N'IdUbicacion'
        )
        INSERT INTO @fallas (Texto) VALUES (
            N'La tabla dbo.Existencias no tiene un indice que empiece por IdUbicacion: sin el, deshacer una generacion o cambiar un rack recorre todas las existencias bloqueandolas. Creelo antes de instalar: CREATE INDEX IX_Existencias_Ubicacion ON dbo.Existencias (IdUbicacion);'
        );
END;

-- Every fault: one row each (a result set) and one message each (no
-- length limit on the list).
IF EXISTS (SELECT 1 FROM @fallas)
BEGIN
    SELECT f.Texto AS Falla FROM @fallas AS f ORDER BY f.Orden;
    PRINT N'TarvixWMS: no se instala nada.';
    SET @orden = 0;
    WHILE 1 = 1
    BEGIN
        SELECT TOP (1) @orden = f.Orden, @texto = f.Texto FROM @fallas AS f WHERE f.Orden > @orden ORDER BY f.Orden;
        IF @@ROWCOUNT = 0
            BREAK;
        RAISERROR (N'  %s', 10, 1, @texto) WITH NOWAIT;
    END;
    -- The session remembers the stop: the scripts that turn NOEXEC back off
    -- at their end turn it on again while this is set.
    EXEC sys.sp_set_session_context @key = N'TarvixWMS.alto', @value = 1;
    RAISERROR (N'TarvixWMS: la instalacion se detuvo sin cambiar nada; vea los mensajes anteriores.', 16, 1);
    SET NOEXEC ON;
END
ELSE IF @existente = 1
BEGIN
    PRINT N'TarvixWMS: base de datos existente; se instalan solo los objetos del modulo de almacenes.';
    -- The shared procedures' rights are the business database's: each one
    -- the role TarvixWMS (20_wms_permisos.sql) may not run is named, a
    -- notice and not a stop (permisos/conceder.sql names, for the program's
    -- login, what it still lacks).
    SET @texto = N'';
    WHILE 1 = 1
    BEGIN
        SELECT TOP (1) @texto = x.Procedimiento
        FROM @parametros AS x
        WHERE
            x.Procedimiento > @texto
            AND NOT EXISTS (
                SELECT 1 FROM sys.database_permissions AS d
                WHERE
                    d.grantee_principal_id = DATABASE_PRINCIPAL_ID(N'TarvixWMS')
                    AND d.permission_name = N'EXECUTE' AND d.state IN ('G', 'W')
                    AND (
                        (d.class = 1 AND d.major_id = OBJECT_ID(N'dbo.' + x.Procedimiento))
                        OR (d.class = 3 AND d.major_id = SCHEMA_ID(N'dbo'))
                        OR d.class = 0
                    )
            )
        ORDER BY x.Procedimiento;
        IF @@ROWCOUNT = 0
            BREAK;
        RAISERROR (
            N'  Aviso: el rol TarvixWMS no tiene EXECUTE sobre dbo.%s; los usuarios del programa lo necesitan (lo concede la administracion de la base)',
            10, 1, @texto
        ) WITH NOWAIT;
    END;
END
ELSE
    PRINT N'TarvixWMS: base de datos nueva; se instala todo.';
GO

-- The mark of this module on the objects it creates: the extended property
-- TarvixWMS on each one (a comma-separated list of names in schema dbo),
-- added to those that lack it. Every script ends with it.
CREATE OR ALTER PROCEDURE dbo.wmsMarcar
    @Objetos NVARCHAR(4000)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @resto NVARCHAR(4000);
    DECLARE @coma INT;
    DECLARE @nombre SYSNAME;
    DECLARE @tipo CHAR(2);
    DECLARE @clase VARCHAR(20);
    SET @resto = CONCAT(@Objetos, N',');
    WHILE LEN(@resto) > 0
    BEGIN
        SET @coma = CHARINDEX(N',', @resto);
        SET @nombre = LTRIM(RTRIM(REPLACE(REPLACE(LEFT(@resto, @coma - 1), NCHAR(13), N''), NCHAR(10), N'')));
        SET @resto = SUBSTRING(@resto, @coma + 1, 4000);
        IF @nombre = N''
            CONTINUE;
        SET @tipo = NULL;
        SELECT @tipo = s.type FROM sys.objects AS s WHERE s.object_id = OBJECT_ID(N'dbo.' + @nombre);
        IF @tipo IS NULL
        BEGIN
            RAISERROR (N'TarvixWMS: no existe el objeto dbo.%s que se iba a marcar', 16, 1, @nombre);
            RETURN;
        END;
        IF EXISTS (
            SELECT 1 FROM sys.extended_properties AS p
            WHERE
                p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.' + @nombre) AND p.minor_id = 0
                AND p.name = N'TarvixWMS'
        )
            CONTINUE;
        SET @clase = CASE RTRIM(@tipo) WHEN 'U' THEN 'TABLE' WHEN 'P' THEN 'PROCEDURE' ELSE 'FUNCTION' END;
        EXEC sys.sp_addextendedproperty
            @name = N'TarvixWMS', @value = N'VJ',
            @level0type = N'SCHEMA', @level0name = N'dbo',
            @level1type = @clase, @level1name = @nombre;
    END;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsMarcar';
GO
