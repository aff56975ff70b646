-- TarvixWMS: the program's rights for one login, named with the sqlcmd
-- variable Login, in the database installed by the scripts of mssql/:
--
--   sqlcmd -b -f 65001 -S host -d TarvixOne -U sa -v Login=tarvixwms -i permisos/conceder.sql
--
-- The login's user in this database (created for the login when missing)
-- becomes a member of the role TarvixWMS (20_wms_permisos.sql). Then every
-- procedure the program calls that the user still cannot run is named, one
-- message each, and the run ends with an error: in an existing business
-- database the shared procedures' rights are given by its administration.
-- Without EXECUTE, OBJECT_ID answers NULL to that user and the program's
-- check says the procedure does not exist.
-- Safe to run again.

SET NOCOUNT ON;
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
GO

DECLARE @login SYSNAME = N'$(Login)';
DECLARE @usuario SYSNAME;
DECLARE @sentencia NVARCHAR(400);
DECLARE @nombre SYSNAME = N'';
DECLARE @faltan INT = 0;
DECLARE @sin TABLE (Nombre SYSNAME NOT NULL PRIMARY KEY);

IF SUSER_SID(@login) IS NULL
BEGIN
    RAISERROR (N'TarvixWMS: el servidor no tiene el inicio de sesion %s; no se cambia nada.', 16, 1, @login);
    RETURN;
END;
IF DATABASE_PRINCIPAL_ID(N'TarvixWMS') IS NULL
BEGIN
    RAISERROR (N'TarvixWMS: la base no tiene el rol TarvixWMS; ejecute antes los scripts de instalacion.', 16, 1);
    RETURN;
END;

SELECT @usuario = d.name FROM sys.database_principals AS d WHERE d.sid = SUSER_SID(@login);
IF @usuario IS NULL
BEGIN
    SET @sentencia = CONCAT(N'CREATE USER ', QUOTENAME(@login), N' FOR LOGIN ', QUOTENAME(@login), N';');
    EXEC sys.sp_executesql @stmt = @sentencia;
    SET @usuario = @login;
    PRINT CONCAT(N'TarvixWMS: usuario ', @usuario, N' creado para el inicio de sesion ', @login, N'.');
END;
IF @usuario = N'dbo'
    PRINT CONCAT(N'TarvixWMS: ', @login, N' es el propietario de la base (dbo): puede ejecutarlo todo.');
ELSE IF ISNULL(IS_ROLEMEMBER(N'TarvixWMS', @usuario), 0) = 0
BEGIN
    SET @sentencia = CONCAT(N'ALTER ROLE TarvixWMS ADD MEMBER ', QUOTENAME(@usuario), N';');
    EXEC sys.sp_executesql @stmt = @sentencia;
    PRINT CONCAT(N'TarvixWMS: ', @usuario, N' es ahora miembro del rol TarvixWMS.');
END;

-- Every procedure the program calls that the user cannot run, seen as the
-- user.
INSERT INTO @sin (Nombre)
EXEC sys.sp_executesql
    @stmt = N'
EXECUTE AS USER = @usuario;
SELECT l.Nombre
FROM (
    VALUES
    (N''orvGetUsuarios''), (N''orvSetUsuarios''), (N''orvGetVersion''), (N''orvGetMenu''), (N''orvSetMenu''),
    (N''orvPermisos''), (N''orvRepRestringido''),
    (N''orvGetWMSAlmacenes''), (N''orvSetWmsAlmacenes''), (N''orvSetWMSInicializar''), (N''orvGetWMSPendientes''),
    (N''orvSetWMSTasks''), (N''orvGetWMSAuditoria'')
) AS l (Nombre)
WHERE ISNULL(HAS_PERMS_BY_NAME(CONCAT(N''dbo.'', l.Nombre), N''OBJECT'', N''EXECUTE''), 0) = 0;
REVERT;',
    @params = N'@usuario SYSNAME',
    @usuario = @usuario;

WHILE 1 = 1
BEGIN
    SELECT TOP (1) @nombre = s.Nombre FROM @sin AS s WHERE s.Nombre > @nombre ORDER BY s.Nombre;
    IF @@ROWCOUNT = 0
        BREAK;
    SET @faltan = @faltan + 1;
    RAISERROR (
        N'  El usuario %s no puede ejecutar dbo.%s (le falta EXECUTE, o el procedimiento no existe)', 10, 1,
        @usuario, @nombre
    ) WITH NOWAIT;
END;
IF @faltan > 0
    RAISERROR (
        N'TarvixWMS: al usuario %s le faltan permisos para %d procedimiento(s) que el programa llama; vea los mensajes anteriores.',
        16, 1, @usuario, @faltan
    );
ELSE
    PRINT CONCAT(N'TarvixWMS: el usuario ', @usuario, N' puede ejecutar todos los procedimientos que el programa llama.');
GO
