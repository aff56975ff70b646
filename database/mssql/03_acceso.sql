-- TarvixWMS: procedures of the option permissions and restricted hours.
-- Safe to run again: CREATE OR ALTER replaces each procedure.
-- Parameters are named as the program sends them; an option code a
-- procedure does not have is refused with error 50000.

SET NOCOUNT ON;
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
SET ANSI_PADDING ON;
SET ANSI_WARNINGS ON;
SET ARITHABORT ON;
SET CONCAT_NULL_YIELDS_NULL ON;
SET NUMERIC_ROUNDABORT OFF;
GO

-- In an existing business database (dbo.Usuarios without the mark of this
-- module) what this script creates is the database's own: nothing runs.
IF
    OBJECT_ID(N'dbo.Usuarios', N'U') IS NOT NULL
    AND NOT EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE
            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Usuarios') AND p.minor_id = 0
            AND p.name = N'TarvixWMS'
    )
BEGIN
    PRINT N'TarvixWMS: base de datos existente; 03_acceso.sql se deja como esta.';
    SET NOEXEC ON;
END;
GO

-- May the user use an option: ERROR 1 yes, 0 no.
CREATE OR ALTER PROCEDURE dbo.orvPermisos
    @USUARIO NVARCHAR(100),
    @IDMENU VARCHAR(20),
    @Especial NVARCHAR(50) = N''
AS
BEGIN
    SET NOCOUNT ON;
    IF EXISTS (
        SELECT 1
        FROM dbo.Permisos AS p
        INNER JOIN dbo.Usuarios AS u ON p.IdUsuario = u.IdUsuario
        WHERE p.IdUsuario = @USUARIO AND p.IdMenu = @IDMENU AND u.Activo = 1
    )
        SELECT 1 AS ERROR;
    ELSE
        SELECT 0 AS ERROR;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvPermisos';
GO

-- Is the option closed now: Monday to Friday 07:00-17:59, Saturday
-- 07:00-12:59, on the server clock.
CREATE OR ALTER PROCEDURE dbo.orvRepRestringido
    @IdMenu VARCHAR(20)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @ahora DATETIME;
    DECLARE @dia INT;
    DECLARE @hora INT;
    SET @ahora = GETDATE();
    SET @dia = (DATEPART(WEEKDAY, @ahora) + @@DATEFIRST - 2) % 7 + 1;
    SET @hora = DATEPART(HOUR, @ahora);
    IF EXISTS (SELECT 1 FROM dbo.OpcionesRestringidas AS r WHERE r.IdMenu = @IdMenu)
        AND (
            (@dia BETWEEN 1 AND 5 AND @hora BETWEEN 7 AND 17)
            OR (@dia = 6 AND @hora BETWEEN 7 AND 12)
        )
        SELECT N'Opcion restringida en este horario' AS Error;
    ELSE
        SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvRepRestringido';
GO

-- Back to running, unless 00_comprobar.sql stopped the run.
SET NOEXEC OFF;
GO
IF CAST(SESSION_CONTEXT(N'TarvixWMS.alto') AS INT) = 1
    SET NOEXEC ON;
GO
