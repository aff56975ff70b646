-- TarvixWMS: procedures of the version check.
-- Safe to run again: CREATE OR ALTER replaces each procedure.
-- Parameters are named as the program sends them; an option code a
-- procedure does not have is refused with error 50000.

SET NOCOUNT ON;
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
