-- TarvixWMS: procedures of the version check.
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
    PRINT N'TarvixWMS: base de datos existente; 03_version.sql se deja como esta.';
    SET NOEXEC ON;
END;
GO

-- May this version of a module run, and how often to ask again (ms).
CREATE OR ALTER PROCEDURE dbo.orvGetVersion
    @IdModulo VARCHAR(10),
    @Version VARCHAR(20)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @minima VARCHAR(20);
    DECLARE @intervalo INT;
    DECLARE @bloqueo NVARCHAR(400);
    SELECT
        @minima = m.VersionMinima,
        @intervalo = m.Intervalo,
        @bloqueo = m.MensajeBloqueo
    FROM dbo.Modulos AS m
    WHERE m.IdModulo = @IdModulo;
    IF @intervalo IS NULL
    BEGIN
        SELECT N'El modulo ' + @IdModulo + N' no esta registrado' AS Error, 0 AS Timer;
        RETURN;
    END;
    IF @bloqueo <> N''
    BEGIN
        SELECT @bloqueo AS Error, @intervalo AS Timer;
        RETURN;
    END;
    IF @Version COLLATE Latin1_General_BIN < @minima COLLATE Latin1_General_BIN
    BEGIN
        SELECT
            N'La version ' + @Version + N' ya no esta autorizada, debe actualizar el programa' AS Error,
            @intervalo AS Timer;
        RETURN;
    END;
    SELECT N'' AS Error, @intervalo AS Timer;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvGetVersion';
GO

-- Back to running, unless 00_comprobar.sql stopped the run.
SET NOEXEC OFF;
GO
IF CAST(SESSION_CONTEXT(N'TarvixWMS.alto') AS INT) = 1
    SET NOEXEC ON;
GO
