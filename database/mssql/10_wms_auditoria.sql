-- TarvixWMS: audit of the warehouse module's changes. Every change made
-- through orvSetWmsAlmacenes, orvSetWMSInicializar and orvSetWMSTasks
-- writes one row here, in the same transaction as the change, naming the
-- warehouse of the change when there is one. orvGetWMSAuditoria reads
-- them back for the audit list (menu option WC02, added here to a new
-- database of ours).
-- Safe to run again.

SET NOCOUNT ON;
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
SET ANSI_PADDING ON;
SET ANSI_WARNINGS ON;
SET ARITHABORT ON;
SET CONCAT_NULL_YIELDS_NULL ON;
SET NUMERIC_ROUNDABORT OFF;
-- A change of a table in use waits 30 s at most, then stops the run with
-- a message naming the table (1222), instead of waiting without end.
SET LOCK_TIMEOUT 30000;
GO

IF OBJECT_ID(N'dbo.Auditoria', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Auditoria (
        IdAuditoria INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_Auditoria PRIMARY KEY,
        IdUsuario NVARCHAR(100) NULL,
        Fecha DATETIME NOT NULL CONSTRAINT DF_Auditoria_Fecha DEFAULT (GETDATE()),
        Procedimiento NVARCHAR(128) NOT NULL,
        Opcion VARCHAR(10) NULL,
        Valores NVARCHAR(MAX) NOT NULL CONSTRAINT DF_Auditoria_Valores DEFAULT (N''),
        IdAlmacen INT NULL
    );
    CREATE INDEX IX_Auditoria_Fecha ON dbo.Auditoria (Fecha);
    EXEC dbo.wmsMarcar @Objetos = N'Auditoria';
END;
GO

-- An installation of ours made before the rows named their warehouse gains
-- the column (its older rows name none).
IF
    COLUMNPROPERTY(OBJECT_ID(N'dbo.Auditoria'), N'IdAlmacen', 'ColumnId') IS NULL
    AND EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE
            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Auditoria') AND p.minor_id = 0
            AND p.name = N'TarvixWMS'
    )
BEGIN
    BEGIN TRY
        BEGIN TRANSACTION;
        ALTER TABLE dbo.Auditoria ADD IdAlmacen INT NULL;
        COMMIT TRANSACTION;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRANSACTION;
        IF ERROR_NUMBER() = 1222
            RAISERROR (
                N'TarvixWMS: la tabla dbo.%s esta en uso por otras sesiones y no se pudo cambiar en 30 segundos (SET LOCK_TIMEOUT); no se cambio nada: ejecute la instalacion de nuevo cuando no se use.',
                16, 1, N'Auditoria'
            );
        ELSE
            THROW;
    END CATCH;
END;
GO

-- One audit row; called inside the caller's transaction.
CREATE OR ALTER PROCEDURE dbo.wmsAuditar
    @IdUsuario NVARCHAR(100),
    @Procedimiento NVARCHAR(128),
    @Opcion VARCHAR(10),
    @Valores NVARCHAR(MAX),
    @IdAlmacen INT = NULL
AS
BEGIN
    SET NOCOUNT ON;
    INSERT INTO dbo.Auditoria (IdUsuario, Fecha, Procedimiento, Opcion, Valores, IdAlmacen)
    VALUES (@IdUsuario, GETDATE(), @Procedimiento, @Opcion, ISNULL(@Valores, N''), @IdAlmacen);
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsAuditar';
GO

-- Option '01': the audit rows of a date range (whole days, either end left
-- NULL is open), newest first, narrowed by user, warehouse and procedure (a
-- NULL or blank filter, or warehouse 0, filters nothing). Read backwards on
-- IX_Auditoria_Fecha, which also gives the order (its key ends with
-- IdAuditoria).
CREATE OR ALTER PROCEDURE dbo.orvGetWMSAuditoria
    @Opcion VARCHAR(10),
    @Desde DATE = NULL,
    @Hasta DATE = NULL,
    @IdUsuario NVARCHAR(100) = NULL,
    @IdAlmacen INT = NULL,
    @Procedimiento NVARCHAR(128) = NULL
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @desdeFecha DATETIME = ISNULL(CAST(@Desde AS DATETIME), '17530101');
    DECLARE @hastaFecha DATETIME = ISNULL(DATEADD(DAY, 1, CAST(@Hasta AS DATETIME)), '99991231 23:59:59.997');
    DECLARE @usuario NVARCHAR(100) = NULLIF(LTRIM(RTRIM(@IdUsuario)), N'');
    DECLARE @almacen INT = NULLIF(@IdAlmacen, 0);
    DECLARE @procedimiento NVARCHAR(128) = NULLIF(LTRIM(RTRIM(@Procedimiento)), N'');
    IF @Opcion = '01'
        SELECT
            a.Fecha,
            a.IdUsuario AS Usuario,
            a.Procedimiento,
            a.Opcion,
            m.CodigoAlmacen AS Almacen,
            a.Valores
        FROM dbo.Auditoria AS a
        LEFT JOIN dbo.Almacenes AS m ON a.IdAlmacen = m.IdAlmacen
        WHERE
            a.Fecha >= @desdeFecha AND a.Fecha < @hastaFecha
            AND (@usuario IS NULL OR a.IdUsuario = @usuario)
            AND (@almacen IS NULL OR a.IdAlmacen = @almacen)
            AND (@procedimiento IS NULL OR a.Procedimiento = @procedimiento)
        ORDER BY a.Fecha DESC, a.IdAuditoria DESC
        OPTION (RECOMPILE);
    ELSE RAISERROR (N'La opcion ''%s'' no es valida para orvGetWMSAuditoria.', 16, 1, @Opcion);
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvGetWMSAuditoria';
GO

-- The audit list is an option of the catalogues' menu. A new database of
-- ours (menu and permission tables carrying the module's mark) that has the
-- warehouse option (WC01) and not this one gains it, for those who may open
-- the warehouses. A business database's menu and permissions are its own
-- and are never written: its administration adds WC02 as any other option.
-- The statements are sent only in the first case (sp_executesql): a batch
-- naming them would be compiled against the business database's tables.
IF
    EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE
            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.MenuOpciones') AND p.minor_id = 0
            AND p.name = N'TarvixWMS'
    )
    AND EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE
            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Permisos') AND p.minor_id = 0
            AND p.name = N'TarvixWMS'
    )
    EXEC sys.sp_executesql @stmt = N'
IF
    EXISTS (SELECT 1 FROM dbo.MenuOpciones AS o WHERE o.IdMenu = ''WC01'')
    AND NOT EXISTS (SELECT 1 FROM dbo.MenuOpciones AS o WHERE o.IdMenu = ''WC02'')
BEGIN
    SET XACT_ABORT ON;
    BEGIN TRANSACTION;
    INSERT INTO dbo.MenuOpciones (IdModulo, IdPadre, IdMenu, Nombre, Orden)
    SELECT TOP (1) o.IdModulo, o.IdPadre, ''WC02'', N''Auditoria'', o.Orden + 1
    FROM dbo.MenuOpciones AS o
    WHERE o.IdMenu = ''WC01''
    ORDER BY o.IdTabla;
    INSERT INTO dbo.Permisos (IdUsuario, IdMenu)
    SELECT DISTINCT p.IdUsuario, ''WC02'' FROM dbo.Permisos AS p
    WHERE
        p.IdMenu = ''WC01''
        AND NOT EXISTS (SELECT 1 FROM dbo.Permisos AS q WHERE q.IdUsuario = p.IdUsuario AND q.IdMenu = ''WC02'');
    COMMIT TRANSACTION;
END;';
GO
