-- TarvixWMS: audit of the warehouse module's changes. Every change made
-- through orvSetWmsAlmacenes, orvSetWMSInicializar and orvSetWMSTasks
-- writes one row here, in the same transaction as the change.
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

IF OBJECT_ID(N'dbo.Auditoria', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Auditoria (
        IdAuditoria INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_Auditoria PRIMARY KEY,
        IdUsuario NVARCHAR(100) NULL,
        Fecha DATETIME NOT NULL CONSTRAINT DF_Auditoria_Fecha DEFAULT (GETDATE()),
        Procedimiento NVARCHAR(128) NOT NULL,
        Opcion VARCHAR(10) NULL,
        Valores NVARCHAR(MAX) NOT NULL CONSTRAINT DF_Auditoria_Valores DEFAULT (N'')
    );
    CREATE INDEX IX_Auditoria_Fecha ON dbo.Auditoria (Fecha);
END;
GO

-- One audit row; called inside the caller's transaction.
CREATE OR ALTER PROCEDURE dbo.wmsAuditar
    @IdUsuario NVARCHAR(100),
    @Procedimiento NVARCHAR(128),
    @Opcion VARCHAR(10),
    @Valores NVARCHAR(MAX)
AS
BEGIN
    SET NOCOUNT ON;
    INSERT INTO dbo.Auditoria (IdUsuario, Fecha, Procedimiento, Opcion, Valores)
    VALUES (@IdUsuario, GETDATE(), @Procedimiento, @Opcion, ISNULL(@Valores, N''));
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsAuditar, Auditoria';
GO
