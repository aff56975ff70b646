-- TarvixWMS: the two warehouse procedures the program calls. Each option
-- is served by a procedure of its own (wmsGetAlmacenesNN, wmsSetAlmacenesNN)
-- in the script of its area: 11_wms_almacenes.sql (warehouses, storage
-- areas, operators, administrators), 12_wms_racks.sql (racks and
-- locations), 13_wms_movimientos.sql (storage areas waiting for
-- initialisation). Run this script after those.
--
-- orvSetWmsAlmacenes runs the option inside one transaction; the option
-- answers one row with the column Error (empty on success, otherwise the
-- refusal, having changed nothing). A change that is not refused is audited
-- (dbo.wmsAuditar) in the same transaction.
-- Safe to run again.

SET NOCOUNT ON;
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
SET ANSI_PADDING ON;
SET ANSI_WARNINGS ON;
SET ARITHABORT ON;
SET CONCAT_NULL_YIELDS_NULL ON;
SET NUMERIC_ROUNDABORT OFF;
GO

CREATE OR ALTER PROCEDURE dbo.orvGetWMSAlmacenes
    @Opcion VARCHAR(10),
    @Consulta NVARCHAR(MAX) = NULL,
    @IdAlmacen INT = NULL,
    @IdRack INT = NULL,
    @Niveles INT = NULL,
    @Columnas INT = NULL,
    @Particiones INT = NULL,
    @IdUsuario NVARCHAR(100) = NULL
AS
BEGIN
    SET NOCOUNT ON;
    -- A search text longer than the searches take is refused, not cut.
    IF LEN(@Consulta) > 200
    BEGIN
        RAISERROR (N'El texto de busqueda no puede pasar de 200 caracteres', 16, 1);
        RETURN;
    END;
    IF @Opcion = '01' EXEC dbo.wmsGetAlmacenes01 @Consulta = @Consulta;
    ELSE IF @Opcion = '02' EXEC dbo.wmsGetAlmacenes02 @IdAlmacen = @IdAlmacen;
    ELSE IF @Opcion = '03' EXEC dbo.wmsGetAlmacenes03 @IdAlmacen = @IdAlmacen;
    ELSE IF @Opcion = '04' EXEC dbo.wmsGetAlmacenes04 @Consulta = @Consulta, @IdAlmacen = @IdAlmacen;
    ELSE IF @Opcion = '05' EXEC dbo.wmsGetAlmacenes05 @IdAlmacen = @IdAlmacen;
    ELSE IF @Opcion = '06' EXEC dbo.wmsGetAlmacenes06 @IdAlmacen = @IdAlmacen;
    ELSE IF @Opcion = '07' EXEC dbo.wmsGetAlmacenes07;
    ELSE IF @Opcion = '08' EXEC dbo.wmsGetAlmacenes08 @IdRack = @IdRack;
    ELSE IF @Opcion = '09' EXEC dbo.wmsGetAlmacenes09;
    ELSE IF @Opcion = '10' EXEC dbo.wmsGetAlmacenes10 @IdAlmacen = @IdAlmacen;
    ELSE IF @Opcion = '11' EXEC dbo.wmsGetAlmacenes11 @IdAlmacen = @IdAlmacen;
    ELSE IF @Opcion = '12' EXEC dbo.wmsGetAlmacenes12 @IdAlmacen = @IdAlmacen;
    ELSE IF @Opcion = '13' EXEC dbo.wmsGetAlmacenes13 @Consulta = @Consulta, @IdAlmacen = @IdAlmacen;
    ELSE IF @Opcion = '14' EXEC dbo.wmsGetAlmacenes14 @Consulta = @Consulta, @IdAlmacen = @IdAlmacen;
    ELSE IF @Opcion = '15' EXEC dbo.wmsGetAlmacenes15 @IdAlmacen = @IdAlmacen;
    ELSE IF @Opcion = '16' EXEC dbo.wmsGetAlmacenes16 @IdUsuario = @IdUsuario;
    ELSE IF @Opcion = '17'
        EXEC dbo.wmsGetAlmacenes17
            @IdRack = @IdRack, @Niveles = @Niveles, @Columnas = @Columnas, @Particiones = @Particiones;
    ELSE IF @Opcion = '18' EXEC dbo.wmsGetAlmacenes18 @IdRack = @IdRack;
    ELSE IF @Opcion = '19' EXEC dbo.wmsGetAlmacenes19 @IdRack = @IdRack;
    ELSE IF @Opcion = '20' EXEC dbo.wmsGetAlmacenes20 @IdRack = @IdRack;
    ELSE RAISERROR (N'La opcion ''%s'' no es valida para orvGetWMSAlmacenes.', 16, 1, @Opcion);
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvGetWMSAlmacenes';
GO

-- 1 when the text holds a control character (below the blank, or DEL);
-- any other character is accepted.
CREATE OR ALTER FUNCTION dbo.wmsTieneControl (@Texto NVARCHAR(MAX))
RETURNS BIT
AS
BEGIN
    DECLARE @i INT = 1;
    DECLARE @n INT = ISNULL(DATALENGTH(@Texto), 0) / 2;
    DECLARE @c INT;
    WHILE @i <= @n
    BEGIN
        SET @c = UNICODE(SUBSTRING(@Texto, @i, 1));
        IF @c < 32 OR @c = 127
            RETURN 1;
        SET @i = @i + 1;
    END;
    RETURN 0;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsTieneControl';
GO

CREATE OR ALTER PROCEDURE dbo.orvSetWmsAlmacenes
    @Opcion VARCHAR(10),
    @IdAlmacen INT = NULL,
    @CodigoAlmacen NVARCHAR(100) = NULL,
    @Almacen NVARCHAR(200) = NULL,
    @Tipo NVARCHAR(20) = NULL,
    @Estado NVARCHAR(10) = NULL,
    @IdUsuario NVARCHAR(100) = NULL,
    @IdBodega NVARCHAR(50) = NULL,
    @IdTabla INT = NULL,
    @IdOperario NVARCHAR(100) = NULL,
    @IdAdministrador NVARCHAR(100) = NULL,
    @IdRack INT = NULL,
    @Descripcion NVARCHAR(100) = NULL,
    @Alto DECIMAL(18, 4) = NULL,
    @Ancho DECIMAL(18, 4) = NULL,
    @Profundidad DECIMAL(18, 4) = NULL,
    @Niveles INT = NULL,
    @Columnas INT = NULL,
    @Particiones INT = NULL,
    @IdGeneracion INT = NULL
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @r TABLE (Error NVARCHAR(4000) NULL);
    DECLARE @valores NVARCHAR(MAX);
    DECLARE @eliminadas INT;
    DECLARE @generacion INT;
    DECLARE @almacenAuditado INT;
    -- A NULL option is no option (NOT IN alone would let it through).
    IF @Opcion IS NULL OR @Opcion NOT IN ('01', '02', '03', '04', '05', '06', '07', '08', '09', '10', '11', '12')
    BEGIN
        RAISERROR (N'La opcion ''%s'' no es valida para orvSetWmsAlmacenes.', 16, 1, @Opcion);
        RETURN;
    END;
    -- Codes and names hold no control characters.
    IF dbo.wmsTieneControl(@CodigoAlmacen) = 1
    BEGIN
        SELECT N'El codigo no puede contener caracteres de control' AS Error;
        RETURN;
    END;
    IF dbo.wmsTieneControl(@Almacen) = 1
    BEGIN
        SELECT N'El nombre no puede contener caracteres de control' AS Error;
        RETURN;
    END;
    IF dbo.wmsTieneControl(@Descripcion) = 1
    BEGIN
        SELECT N'La descripcion no puede contener caracteres de control' AS Error;
        RETURN;
    END;
    BEGIN TRANSACTION;
    -- A storage area detached by its attachment row: its warehouse, read
    -- before the row goes, for the audit row.
    IF @Opcion = '04'
        SELECT @almacenAuditado = ab.IdAlmacen FROM dbo.AlmacenBodegas AS ab WHERE ab.IdTabla = @IdTabla;
    IF @Opcion = '01'
        INSERT INTO @r (Error)
        EXEC dbo.wmsSetAlmacenes01
            @CodigoAlmacen = @CodigoAlmacen, @Almacen = @Almacen, @Tipo = @Tipo,
            @Estado = @Estado, @IdUsuario = @IdUsuario;
    ELSE IF @Opcion = '02'
        INSERT INTO @r (Error)
        EXEC dbo.wmsSetAlmacenes02
            @IdAlmacen = @IdAlmacen, @CodigoAlmacen = @CodigoAlmacen, @Almacen = @Almacen,
            @Tipo = @Tipo, @Estado = @Estado, @IdUsuario = @IdUsuario;
    ELSE IF @Opcion = '03'
        INSERT INTO @r (Error)
        EXEC dbo.wmsSetAlmacenes03 @IdAlmacen = @IdAlmacen, @IdBodega = @IdBodega, @IdUsuario = @IdUsuario;
    ELSE IF @Opcion = '04'
        INSERT INTO @r (Error)
        EXEC dbo.wmsSetAlmacenes04 @IdTabla = @IdTabla, @IdUsuario = @IdUsuario;
    ELSE IF @Opcion = '05'
        INSERT INTO @r (Error)
        EXEC dbo.wmsSetAlmacenes05
            @Descripcion = @Descripcion, @Tipo = @Tipo, @IdBodega = @IdBodega, @IdAlmacen = @IdAlmacen,
            @Alto = @Alto, @Ancho = @Ancho, @Profundidad = @Profundidad, @Niveles = @Niveles,
            @Columnas = @Columnas, @Particiones = @Particiones, @IdUsuario = @IdUsuario;
    ELSE IF @Opcion = '06'
        INSERT INTO @r (Error)
        EXEC dbo.wmsSetAlmacenes06
            @IdRack = @IdRack, @Descripcion = @Descripcion, @Tipo = @Tipo, @IdBodega = @IdBodega,
            @IdAlmacen = @IdAlmacen, @Alto = @Alto, @Ancho = @Ancho, @Profundidad = @Profundidad,
            @Niveles = @Niveles, @Columnas = @Columnas, @Particiones = @Particiones, @IdUsuario = @IdUsuario,
            @Eliminadas = @eliminadas OUTPUT;
    ELSE IF @Opcion = '07'
        INSERT INTO @r (Error)
        EXEC dbo.wmsSetAlmacenes07 @Tipo = @Tipo, @IdRack = @IdRack, @IdUsuario = @IdUsuario;
    ELSE IF @Opcion = '08'
        INSERT INTO @r (Error)
        EXEC dbo.wmsSetAlmacenes08 @IdAlmacen = @IdAlmacen, @IdOperario = @IdOperario, @IdUsuario = @IdUsuario;
    ELSE IF @Opcion = '09'
        INSERT INTO @r (Error)
        EXEC dbo.wmsSetAlmacenes09
            @IdAlmacen = @IdAlmacen, @IdAdministrador = @IdAdministrador, @IdUsuario = @IdUsuario;
    ELSE IF @Opcion = '10'
        INSERT INTO @r (Error)
        EXEC dbo.wmsSetAlmacenes10 @IdOperario = @IdOperario, @IdUsuario = @IdUsuario, @IdAlmacen = @IdAlmacen;
    ELSE IF @Opcion = '12'
        INSERT INTO @r (Error)
        EXEC dbo.wmsSetAlmacenes12
            @IdRack = @IdRack, @IdUsuario = @IdUsuario, @IdGeneracion = @IdGeneracion,
            @Generacion = @generacion OUTPUT,
            @Eliminadas = @eliminadas OUTPUT;
    ELSE
        INSERT INTO @r (Error)
        EXEC dbo.wmsSetAlmacenes11
            @IdAdministrador = @IdAdministrador, @IdUsuario = @IdUsuario, @IdAlmacen = @IdAlmacen;
    IF ISNULL((SELECT TOP (1) r.Error FROM @r AS r), N'') = N''
    BEGIN
        SET @valores = CONCAT_WS(
            N', ',
            N'@IdAlmacen=' + CAST(@IdAlmacen AS NVARCHAR(20)),
            N'@CodigoAlmacen=''' + REPLACE(@CodigoAlmacen, N'''', N'''''') + N'''',
            N'@Almacen=''' + REPLACE(@Almacen, N'''', N'''''') + N'''',
            N'@Tipo=''' + REPLACE(@Tipo, N'''', N'''''') + N'''',
            N'@Estado=''' + REPLACE(@Estado, N'''', N'''''') + N'''',
            N'@IdBodega=''' + REPLACE(@IdBodega, N'''', N'''''') + N'''',
            N'@IdTabla=' + CAST(@IdTabla AS NVARCHAR(20)),
            N'@IdOperario=''' + REPLACE(@IdOperario, N'''', N'''''') + N'''',
            N'@IdAdministrador=''' + REPLACE(@IdAdministrador, N'''', N'''''') + N'''',
            N'@IdRack=' + CAST(@IdRack AS NVARCHAR(20)),
            N'@Descripcion=''' + REPLACE(@Descripcion, N'''', N'''''') + N'''',
            N'@Niveles=' + CAST(@Niveles AS NVARCHAR(20)),
            N'@Columnas=' + CAST(@Columnas AS NVARCHAR(20)),
            N'@Particiones=' + CAST(@Particiones AS NVARCHAR(20)),
            N'IdGeneracion=' + CAST(@generacion AS NVARCHAR(20)),
            N'UbicacionesEliminadas=' + CAST(@eliminadas AS NVARCHAR(20))
        );
        -- The warehouse of the change: the one the call names, else the
        -- detached storage area's, else its rack's, else the new one's.
        SET @almacenAuditado = COALESCE(
            @IdAlmacen, @almacenAuditado, (SELECT r.IdAlmacen FROM dbo.Racks AS r WHERE r.IdRack = @IdRack),
            (SELECT a.IdAlmacen FROM dbo.Almacenes AS a WHERE @Opcion = '01' AND a.CodigoAlmacen = @CodigoAlmacen)
        );
        EXEC dbo.wmsAuditar
            @IdUsuario = @IdUsuario, @Procedimiento = N'orvSetWmsAlmacenes', @Opcion = @Opcion,
            @Valores = @valores, @IdAlmacen = @almacenAuditado;
    END;
    COMMIT TRANSACTION;
    -- '12' answers, beside Error, how many locations went (0 on a refusal).
    IF @Opcion = '12'
        SELECT TOP (1)
            ISNULL(r.Error, N'') AS Error,
            CASE WHEN ISNULL(r.Error, N'') = N'' THEN ISNULL(@eliminadas, 0) ELSE 0 END AS Eliminadas
        FROM @r AS r;
    IF @Opcion <> '12'
        SELECT TOP (1) ISNULL(r.Error, N'') AS Error FROM @r AS r;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvSetWmsAlmacenes';
GO
