-- TarvixWMS: the database role TarvixWMS, with EXECUTE on every procedure
-- the program calls. Its members are the program's users:
-- permisos/conceder.sql adds a login's user to it (see database/README.md).
-- The warehouse procedures call their helpers (wms...) and read their
-- tables through ownership chaining (the same owner, dbo), so nothing else
-- is granted on them.
-- In an existing business database the shared procedures (start-up, login,
-- menu, permissions) are the database's own: their rights are given by its
-- administration, and permisos/conceder.sql names those the user lacks.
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

IF DATABASE_PRINCIPAL_ID(N'TarvixWMS') IS NULL
    CREATE ROLE TarvixWMS;
GO

GRANT EXECUTE ON dbo.orvGetWMSAlmacenes TO TarvixWMS;
GRANT EXECUTE ON dbo.orvSetWmsAlmacenes TO TarvixWMS;
GRANT EXECUTE ON dbo.orvSetWMSInicializar TO TarvixWMS;
GRANT EXECUTE ON dbo.orvGetWMSPendientes TO TarvixWMS;
GRANT EXECUTE ON dbo.orvSetWMSTasks TO TarvixWMS;
GRANT EXECUTE ON dbo.orvGetWMSAuditoria TO TarvixWMS;
GO

-- A new database of ours: the start-up, login and menu procedures, the
-- settings row the program reads and the last login it writes are ours too.
IF
    OBJECT_ID(N'dbo.Usuarios', N'U') IS NOT NULL
    AND NOT EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE
            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Usuarios') AND p.minor_id = 0
            AND p.name = N'TarvixWMS'
    )
BEGIN
    PRINT N'TarvixWMS: base de datos existente; los permisos de sus procedimientos compartidos se dejan como estan.';
    SET NOEXEC ON;
END;
GO

GRANT EXECUTE ON dbo.orvGetUsuarios TO TarvixWMS;
GRANT EXECUTE ON dbo.orvSetUsuarios TO TarvixWMS;
GRANT EXECUTE ON dbo.orvGetVersion TO TarvixWMS;
GRANT EXECUTE ON dbo.orvGetMenu TO TarvixWMS;
GRANT EXECUTE ON dbo.orvSetMenu TO TarvixWMS;
GRANT EXECUTE ON dbo.orvPermisos TO TarvixWMS;
GRANT EXECUTE ON dbo.orvRepRestringido TO TarvixWMS;
GRANT SELECT ON dbo.SYSDATA TO TarvixWMS;
GRANT UPDATE ON dbo.Usuarios (LastLogin) TO TarvixWMS;
GO

-- Back to running, unless 00_comprobar.sql stopped the run.
SET NOEXEC OFF;
GO
IF CAST(SESSION_CONTEXT(N'TarvixWMS.alto') AS INT) = 1
    SET NOEXEC ON;
GO
