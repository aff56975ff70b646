-- TarvixWMS: the map of a rack. The options of orvGetWMSAlmacenes '18' (its
-- locations counted by level and section, by state) and '19' (the stock of
-- the rack's storage area waiting in its warehouse's location "Pendiente de
-- Ubicar"); the dispatcher is in 19_wms_despacho.sql (run it after this
-- script). Run after 13_wms_movimientos.sql, whose indexes they read.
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

-- '18': one row per level and section of the rack, in that order, read from
-- IX_Ubicaciones_Orden (IdRack, Nivel, Columna, Particion, with Estado) in
-- its own order and grouped as it comes. Each location counts in one state:
-- blocked ("I" or "0"), else with stock (a stock row with a quantity other
-- than 0 names it), else free. Its stock is looked up by location
-- (IX_Existencias_Ubicacion where the stock table is ours).
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes18
    @IdRack INT
AS
BEGIN
    SET NOCOUNT ON;
    -- each location once, with its stock test and quantity (one seek each)
    WITH ubicacion (Nivel, Columna, IdUbicacion, Bloqueada, ConExistencias, Cantidad) AS (
        SELECT
            u.Nivel,
            u.Columna,
            u.IdUbicacion,
            CASE WHEN u.Estado IN ('I', '0') THEN 1 ELSE 0 END,
            CASE
                WHEN EXISTS (
                    SELECT 1 FROM dbo.Existencias AS e
                    WHERE e.IdUbicacion = u.IdUbicacion AND e.Cantidad <> 0
                ) THEN 1
                ELSE 0
            END,
            (
                SELECT SUM(s.Cantidad) FROM dbo.Existencias AS s
                WHERE s.IdUbicacion = u.IdUbicacion
            )
        FROM dbo.Ubicaciones AS u
        WHERE u.IdRack = @IdRack
    )

    SELECT
        c.Nivel,
        c.Columna,
        COUNT_BIG(*) AS Ubicaciones,
        SUM(CASE WHEN c.Bloqueada = 0 AND c.ConExistencias = 0 THEN 1 ELSE 0 END) AS Libres,
        SUM(CASE WHEN c.Bloqueada = 0 AND c.ConExistencias = 1 THEN 1 ELSE 0 END) AS ConExistencias,
        SUM(c.Bloqueada) AS Bloqueadas,
        ISNULL(SUM(c.Cantidad), 0) AS Cantidad,
        MIN(c.IdUbicacion) AS Desde,
        MAX(c.IdUbicacion) AS Hasta
    FROM ubicacion AS c
    GROUP BY c.Nivel, c.Columna
    ORDER BY c.Nivel, c.Columna;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes18';
GO

-- '19': the stock of the rack's storage area in its warehouse's location
-- "Pendiente de Ubicar" (found through UX_Ubicaciones_SinRack): one row,
-- 0 and 0 when there is none, nor such a location, nor such a rack.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes19
    @IdRack INT
AS
BEGIN
    SET NOCOUNT ON;
    SELECT
        COUNT_BIG(e.IdExistencia) AS Existencias,
        ISNULL(SUM(e.Cantidad), 0) AS Cantidad
    FROM dbo.Racks AS r
    INNER JOIN dbo.Ubicaciones AS u
        ON
            u.IdRack IS NULL
            AND r.IdAlmacen = u.IdAlmacen
            AND u.Descripcion = N'Pendiente de Ubicar'
    INNER JOIN dbo.Existencias AS e
        ON
            u.IdUbicacion = e.IdUbicacion
            AND r.IdBodega = e.IdBodega
    WHERE r.IdRack = @IdRack;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes19';
GO
