-- TarvixWMS: racks and locations of a warehouse. The options of
-- orvGetWMSAlmacenes '06' to '11', '17' and '20' and of orvSetWmsAlmacenes '05' to '07' and '12'
-- (the dispatchers are in 19_wms_despacho.sql; run it after this script).
-- A wmsSetAlmacenesNN procedure answers one row with the column Error and
-- leaves the transaction to the dispatcher, which also audits the change.
-- A rack's locations are kept unique and listed in level, section and
-- partition order through IX_Ubicaciones_Orden (13_wms_movimientos.sql); a
-- location's state goes in the answers as a number (1 available, 0 blocked)
-- made from its stored letter.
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

-- '06': the racks of a warehouse.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes06
    @IdAlmacen INT
AS
BEGIN
    SET NOCOUNT ON;
    SELECT
        r.IdRack,
        ISNULL(t.Descripcion, r.Tipo) AS Tipo,
        r.Descripcion,
        CAST(r.Alto AS FLOAT) AS Alto,
        CAST(r.Ancho AS FLOAT) AS Ancho,
        CAST(r.Profundidad AS FLOAT) AS Profundidad,
        r.Niveles,
        r.Columnas,
        r.Particiones
    FROM dbo.Racks AS r
    LEFT JOIN dbo.TiposRack AS t ON r.Tipo = t.Tipo
    WHERE r.IdAlmacen = @IdAlmacen
    ORDER BY r.IdRack;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes06';
GO

-- '07': the rack types.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes07
AS
BEGIN
    SET NOCOUNT ON;
    SELECT
        t.Tipo,
        t.Descripcion
    FROM dbo.TiposRack AS t
    ORDER BY t.Descripcion, t.Tipo;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes07';
GO

-- '08': one rack, for the rack editor.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes08
    @IdRack INT
AS
BEGIN
    SET NOCOUNT ON;
    SELECT
        r.Tipo,
        ISNULL(t.Descripcion, r.Tipo) AS DTipo,
        r.IdBodega,
        ISNULL(b.Nombre, r.IdBodega) AS Bodega,
        r.Descripcion,
        CAST(r.Alto AS FLOAT) AS Alto,
        CAST(r.Ancho AS FLOAT) AS Ancho,
        CAST(r.Profundidad AS FLOAT) AS Profundidad,
        r.Niveles,
        r.Columnas,
        r.Particiones,
        r.IdUsuarioCrea,
        r.FechaCrea,
        r.IdUsuarioModifica,
        r.FechaModifica
    FROM dbo.Racks AS r
    LEFT JOIN dbo.TiposRack AS t ON r.Tipo = t.Tipo
    LEFT JOIN dbo.Bodegas AS b ON r.IdBodega = b.IdBodega
    WHERE r.IdRack = @IdRack;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes08';
GO

-- '09': the location types.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes09
AS
BEGIN
    SET NOCOUNT ON;
    SELECT
        t.Tipo,
        t.Descripcion
    FROM dbo.TiposUbicacion AS t
    ORDER BY t.Tipo;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes09';
GO

-- '10': the storage areas attached to a warehouse.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes10
    @IdAlmacen INT
AS
BEGIN
    SET NOCOUNT ON;
    SELECT
        ab.IdBodega,
        ISNULL(b.Nombre, ab.IdBodega) AS Bodega
    FROM dbo.AlmacenBodegas AS ab
    LEFT JOIN dbo.Bodegas AS b ON ab.IdBodega = b.IdBodega
    WHERE ab.IdAlmacen = @IdAlmacen
    ORDER BY ab.IdBodega;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes10';
GO

-- '11': every location of a warehouse, rack by rack, in level, section and
-- partition order.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes11
    @IdAlmacen INT
AS
BEGIN
    SET NOCOUNT ON;
    SELECT
        u.IdUbicacion,
        r.Descripcion,
        u.Nivel,
        u.Columna,
        u.Particion,
        ISNULL(t.Descripcion, CAST(u.Tipo AS NVARCHAR(20))) AS Tipo,
        CASE WHEN u.Estado IN ('I', '0') THEN 0 ELSE 1 END AS Estado
    FROM dbo.Racks AS r
    INNER JOIN dbo.Ubicaciones AS u ON r.IdRack = u.IdRack
    LEFT JOIN dbo.TiposUbicacion AS t ON u.Tipo = t.Tipo
    WHERE r.IdAlmacen = @IdAlmacen AND u.IdRack IS NOT NULL
    ORDER BY r.IdRack, u.Nivel, u.Columna, u.Particion;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes11';
GO

-- '17': how many generated locations of a rack lie beyond the given levels,
-- sections and partitions (those a change of the rack to these counts
-- removes), and how many of them hold stock (which makes '06' refuse the
-- change: the editor refuses it before asking about the removal).
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes17
    @IdRack INT,
    @Niveles INT,
    @Columnas INT,
    @Particiones INT
AS
BEGIN
    SET NOCOUNT ON;
    SELECT
        COUNT_BIG(*) AS Ubicaciones,
        COUNT_BIG(CASE WHEN EXISTS (SELECT 1 FROM dbo.Existencias AS e WHERE e.IdUbicacion = u.IdUbicacion) THEN 1 END)
            AS ConExistencias
    FROM dbo.Ubicaciones AS u
    WHERE
        u.IdRack = @IdRack
        AND (u.Nivel > @Niveles OR u.Columna > @Columnas OR u.Particion > @Particiones);
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes17';
GO

-- The rules every rack meets, in the order they are checked: NULL when it
-- meets them all, otherwise the refusal.
CREATE OR ALTER FUNCTION dbo.wmsRevisarRack (
    @IdAlmacen INT,
    @Tipo NVARCHAR(20),
    @Descripcion NVARCHAR(100),
    @IdBodega NVARCHAR(50),
    @Alto DECIMAL(18, 4),
    @Ancho DECIMAL(18, 4),
    @Profundidad DECIMAL(18, 4),
    @Niveles INT,
    @Columnas INT,
    @Particiones INT
)
RETURNS NVARCHAR(400)
AS
BEGIN
    DECLARE @error NVARCHAR(400) = NULL;
    IF NOT EXISTS (SELECT 1 FROM dbo.Almacenes AS a WHERE a.IdAlmacen = @IdAlmacen)
        SET @error = N'El almacen no existe';
    ELSE IF NOT EXISTS (SELECT 1 FROM dbo.TiposRack AS t WHERE t.Tipo = LTRIM(RTRIM(@Tipo)))
        SET @error = N'El tipo de rack no existe';
    ELSE IF LEN(LTRIM(ISNULL(@Descripcion, N''))) < 4
        SET @error = N'La descripcion debe tener al menos 4 caracteres';
    ELSE IF LEN(LTRIM(@Descripcion)) > 50
        SET @error = N'La descripcion no puede tener mas de 50 caracteres';
    ELSE IF NOT EXISTS (
        SELECT 1 FROM dbo.AlmacenBodegas AS ab
        WHERE ab.IdAlmacen = @IdAlmacen AND ab.IdBodega = LTRIM(RTRIM(@IdBodega))
    )
        SET @error = N'La bodega ' + ISNULL(LTRIM(RTRIM(@IdBodega)), N'')
        + N' no esta asignada al almacen del rack';
    ELSE IF ISNULL(@Alto, 0) < 0 OR ISNULL(@Ancho, 0) < 0 OR ISNULL(@Profundidad, 0) < 0
        SET @error = N'Las medidas del rack no pueden ser negativas';
    ELSE IF ISNULL(@Niveles, 0) < 0 OR ISNULL(@Columnas, 0) < 0 OR ISNULL(@Particiones, 0) < 0
        SET @error = N'Los niveles, tramos y particiones no pueden ser negativos';
    RETURN @error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsRevisarRack';
GO

-- '05': a new rack.
CREATE OR ALTER PROCEDURE dbo.wmsSetAlmacenes05
    @Descripcion NVARCHAR(100),
    @Tipo NVARCHAR(20),
    @IdBodega NVARCHAR(50),
    @IdAlmacen INT,
    @Alto DECIMAL(18, 4),
    @Ancho DECIMAL(18, 4),
    @Profundidad DECIMAL(18, 4),
    @Niveles INT,
    @Columnas INT,
    @Particiones INT,
    @IdUsuario NVARCHAR(100)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @error NVARCHAR(400) = dbo.wmsRevisarRack(
        @IdAlmacen, @Tipo, @Descripcion, @IdBodega, @Alto, @Ancho, @Profundidad,
        @Niveles, @Columnas, @Particiones
    );
    IF @error IS NOT NULL
    BEGIN
        SELECT @error AS Error;
        RETURN;
    END;
    INSERT INTO dbo.Racks (
        IdAlmacen, Tipo, Descripcion, IdBodega, Alto, Ancho, Profundidad,
        Niveles, Columnas, Particiones, IdUsuarioCrea, FechaCrea
    )
    VALUES (
        @IdAlmacen, LTRIM(RTRIM(@Tipo)), LTRIM(RTRIM(@Descripcion)), LTRIM(RTRIM(@IdBodega)),
        ISNULL(@Alto, 0), ISNULL(@Ancho, 0), ISNULL(@Profundidad, 0),
        ISNULL(@Niveles, 0), ISNULL(@Columnas, 0), ISNULL(@Particiones, 0), LEFT(@IdUsuario, 20), GETDATE()
    );
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsSetAlmacenes05';
GO

-- '06': changes a rack. Locations generated beyond the new counts go away
-- with them, unless some of them hold stock (task lines name no location:
-- stock is what ties a location down). @Eliminadas tells the dispatcher how
-- many went, for the audit row.
CREATE OR ALTER PROCEDURE dbo.wmsSetAlmacenes06
    @IdRack INT,
    @Descripcion NVARCHAR(100),
    @Tipo NVARCHAR(20),
    @IdBodega NVARCHAR(50),
    @IdAlmacen INT,
    @Alto DECIMAL(18, 4),
    @Ancho DECIMAL(18, 4),
    @Profundidad DECIMAL(18, 4),
    @Niveles INT,
    @Columnas INT,
    @Particiones INT,
    @IdUsuario NVARCHAR(100),
    @Eliminadas INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @almacen INT;
    DECLARE @error NVARCHAR(400);
    DECLARE @conExistencias INT;
    SELECT @almacen = r.IdAlmacen
    FROM dbo.Racks AS r WITH (UPDLOCK, HOLDLOCK)
    WHERE r.IdRack = @IdRack;
    IF @almacen IS NULL
    BEGIN
        SELECT N'El rack no existe' AS Error;
        RETURN;
    END;
    IF @almacen <> @IdAlmacen
    BEGIN
        SELECT N'El rack no pertenece a este almacen' AS Error;
        RETURN;
    END;
    SET @error = dbo.wmsRevisarRack(
        @IdAlmacen, @Tipo, @Descripcion, @IdBodega, @Alto, @Ancho, @Profundidad,
        @Niveles, @Columnas, @Particiones
    );
    IF @error IS NOT NULL
    BEGIN
        SELECT @error AS Error;
        RETURN;
    END;
    SELECT @conExistencias = COUNT(DISTINCT u.IdUbicacion)
    FROM dbo.Ubicaciones AS u
    INNER JOIN dbo.Existencias AS e ON u.IdUbicacion = e.IdUbicacion
    WHERE
        u.IdRack = @IdRack
        AND (
            u.Nivel > ISNULL(@Niveles, 0)
            OR u.Columna > ISNULL(@Columnas, 0)
            OR u.Particion > ISNULL(@Particiones, 0)
        );
    IF @conExistencias > 0
    BEGIN
        SELECT
            N'No se puede reducir el rack: '
            + FORMAT(@conExistencias, N'#,0', 'en-US')
            + N' ubicaciones que quedarian fuera de los nuevos niveles, tramos y particiones tienen existencias'
            AS Error;
        RETURN;
    END;
    DELETE u
    FROM dbo.Ubicaciones AS u
    WHERE
        u.IdRack = @IdRack
        AND (
            u.Nivel > ISNULL(@Niveles, 0)
            OR u.Columna > ISNULL(@Columnas, 0)
            OR u.Particion > ISNULL(@Particiones, 0)
        );
    SET @Eliminadas = @@ROWCOUNT;
    UPDATE dbo.Racks
    SET
        Tipo = LTRIM(RTRIM(@Tipo)),
        Descripcion = LTRIM(RTRIM(@Descripcion)),
        IdBodega = LTRIM(RTRIM(@IdBodega)),
        Alto = ISNULL(@Alto, 0),
        Ancho = ISNULL(@Ancho, 0),
        Profundidad = ISNULL(@Profundidad, 0),
        Niveles = ISNULL(@Niveles, 0),
        Columnas = ISNULL(@Columnas, 0),
        Particiones = ISNULL(@Particiones, 0),
        IdUsuarioModifica = LEFT(@IdUsuario, 20),
        FechaModifica = GETDATE()
    WHERE IdRack = @IdRack;
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsSetAlmacenes06';
GO

-- '07': creates, in one statement, every location of the rack that does not
-- exist yet, all of one type. The numbers 0 .. n-1 come from a tally of
-- cross joins (up to 100,000,000) and become level, section and partition.
CREATE OR ALTER PROCEDURE dbo.wmsSetAlmacenes07
    @Tipo NVARCHAR(20),
    @IdRack INT,
    @IdUsuario NVARCHAR(100)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @niveles INT;
    DECLARE @columnas INT;
    DECLARE @particiones INT;
    DECLARE @tipo INT = TRY_CAST(LTRIM(RTRIM(@Tipo)) AS INT);
    DECLARE @total BIGINT;
    DECLARE @existentes BIGINT;
    DECLARE @porNivel BIGINT;
    DECLARE @generacion INT;
    SELECT
        @niveles = r.Niveles,
        @columnas = r.Columnas,
        @particiones = r.Particiones
    FROM dbo.Racks AS r WITH (UPDLOCK, HOLDLOCK)
    WHERE r.IdRack = @IdRack;
    IF @niveles IS NULL
    BEGIN
        SELECT N'El rack no existe' AS Error;
        RETURN;
    END;
    IF @tipo IS NULL OR NOT EXISTS (SELECT 1 FROM dbo.TiposUbicacion AS t WHERE t.Tipo = @tipo)
    BEGIN
        SELECT N'El tipo de ubicacion no existe' AS Error;
        RETURN;
    END;
    IF @niveles <= 0 OR @columnas <= 0 OR @particiones <= 0
    BEGIN
        SELECT
            N'El rack debe tener al menos un nivel, un tramo y una particion para generar sus ubicaciones'
            AS Error;
        RETURN;
    END;
    IF
        @niveles > 10000000 OR @columnas > 10000000 OR @particiones > 10000000
        OR CAST(@niveles AS BIGINT) * @columnas > 10000000
        OR CAST(@niveles AS BIGINT) * @columnas * @particiones > 10000000
    BEGIN
        SELECT
            N'El rack tendria mas de 10,000,000 ubicaciones (Niveles x Tramos x Particiones); reduzca sus cantidades'
            AS Error;
        RETURN;
    END;
    SET @porNivel = CAST(@columnas AS BIGINT) * @particiones;
    SET @total = @porNivel * @niveles;
    SELECT @existentes = COUNT_BIG(*)
    FROM dbo.Ubicaciones AS u
    WHERE
        u.IdRack IS NOT NULL
        AND u.IdRack = @IdRack
        AND u.Nivel BETWEEN 1 AND @niveles
        AND u.Columna BETWEEN 1 AND @columnas
        AND u.Particion BETWEEN 1 AND @particiones;
    IF @existentes >= @total
    BEGIN
        SELECT N'Las ubicaciones de este rack ya existen; no se genero ninguna' AS Error;
        RETURN;
    END;
    -- The run is recorded first; its locations carry it, and it keeps how
    -- many it created.
    INSERT INTO dbo.Generaciones (IdRack, IdUsuario, Fecha, Ubicaciones)
    VALUES (@IdRack, @IdUsuario, GETDATE(), 0);
    SET @generacion = CAST(SCOPE_IDENTITY() AS INT);
    WITH
    e1 (n) AS (
        SELECT v.n FROM (VALUES (1), (1), (1), (1), (1), (1), (1), (1), (1), (1)) AS v (n)
    ),

    e2 (n) AS (SELECT 1 FROM e1 AS a CROSS JOIN e1 AS b),

    e4 (n) AS (SELECT 1 FROM e2 AS a CROSS JOIN e2 AS b),

    e8 (n) AS (SELECT 1 FROM e4 AS a CROSS JOIN e4 AS b),

    k (i) AS (
        SELECT TOP (@total) ROW_NUMBER() OVER (ORDER BY (SELECT NULL)) - 1
        FROM e8
    ),

    nuevas (nivel, columna, particion, i) AS (
        SELECT
            CAST(k.i / @porNivel + 1 AS INT),
            CAST((k.i / @particiones) % @columnas + 1 AS INT),
            CAST(k.i % @particiones + 1 AS INT),
            k.i
        FROM k
    )

    INSERT INTO dbo.Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado, IdGeneracion)
    SELECT
        @IdRack,
        n.nivel,
        n.columna,
        n.particion,
        @tipo,
        'A',
        @generacion
    FROM nuevas AS n
    WHERE NOT EXISTS (
        SELECT 1 FROM dbo.Ubicaciones AS u
        WHERE
            u.IdRack IS NOT NULL
            AND u.IdRack = @IdRack
            AND u.Nivel = n.nivel
            AND u.Columna = n.columna
            AND u.Particion = n.particion
    )
    ORDER BY n.i;
    UPDATE dbo.Generaciones SET Ubicaciones = @@ROWCOUNT WHERE IdGeneracion = @generacion;
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsSetAlmacenes07';
GO

-- '20': the last run of a rack's generation not taken back: when, by whom,
-- how many locations it created, how many of them are still there and how
-- many of those hold stock. No row when the rack has no such run.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes20
    @IdRack INT
AS
BEGIN
    SET NOCOUNT ON;
    SELECT
        g.IdGeneracion,
        g.Fecha,
        g.IdUsuario,
        g.Ubicaciones,
        (SELECT COUNT(*) FROM dbo.Ubicaciones AS u WHERE u.IdGeneracion = g.IdGeneracion) AS Existentes,
        (
            SELECT COUNT(DISTINCT e.IdUbicacion) FROM dbo.Ubicaciones AS u
            INNER JOIN dbo.Existencias AS e ON u.IdUbicacion = e.IdUbicacion
            WHERE u.IdGeneracion = g.IdGeneracion
        ) AS EnUso
    FROM dbo.Generaciones AS g
    WHERE g.IdGeneracion = (
        SELECT MAX(x.IdGeneracion) FROM dbo.Generaciones AS x
        WHERE x.IdRack = @IdRack AND x.FechaDeshace IS NULL
    );
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes20';
GO

-- '12': takes back the rack's last run: its locations go, in one statement,
-- when none of them holds stock; the run stays recorded as taken back. The
-- dispatcher's audit row tells which run and how many locations went, and
-- its answer carries the count (Eliminadas). @IdGeneracion names the run the
-- caller asked about: refused when it is no longer the rack's last run not
-- taken back (another run generated or taken back meanwhile); NULL takes
-- whichever run is last.
CREATE OR ALTER PROCEDURE dbo.wmsSetAlmacenes12
    @IdRack INT,
    @IdUsuario NVARCHAR(100),
    @IdGeneracion INT = NULL,
    @Generacion INT = NULL OUTPUT,
    @Eliminadas INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @existentes INT;
    DECLARE @enUso INT;
    DECLARE @rack NVARCHAR(50);
    SELECT @rack = r.Descripcion
    FROM dbo.Racks AS r WITH (UPDLOCK, HOLDLOCK)
    WHERE r.IdRack = @IdRack;
    IF @@ROWCOUNT = 0
    BEGIN
        SELECT N'El rack no existe' AS Error;
        RETURN;
    END;
    SELECT @Generacion = MAX(g.IdGeneracion)
    FROM dbo.Generaciones AS g WITH (UPDLOCK, HOLDLOCK)
    WHERE g.IdRack = @IdRack AND g.FechaDeshace IS NULL;
    IF @IdGeneracion IS NOT NULL AND (@Generacion IS NULL OR @Generacion <> @IdGeneracion)
    BEGIN
        SET @Generacion = NULL;
        SELECT
            N'La generación que se iba a deshacer ya no es la última del rack ' + ISNULL(@rack, N'')
            + N': mientras tanto se generaron o se deshicieron ubicaciones en él. No se eliminó ninguna '
            + N'ubicación; vuelva a intentarlo para ver la generación actual.'
            AS Error;
        RETURN;
    END;
    IF @Generacion IS NULL
    BEGIN
        SELECT N'El rack no tiene generaciones de ubicaciones que deshacer' AS Error;
        RETURN;
    END;
    SELECT @existentes = COUNT(*)
    FROM dbo.Ubicaciones AS u WITH (UPDLOCK, HOLDLOCK)
    WHERE u.IdGeneracion = @Generacion;
    SELECT @enUso = COUNT(DISTINCT e.IdUbicacion)
    FROM dbo.Ubicaciones AS u
    INNER JOIN dbo.Existencias AS e WITH (UPDLOCK, HOLDLOCK) ON u.IdUbicacion = e.IdUbicacion
    WHERE u.IdGeneracion = @Generacion;
    IF @enUso > 0
    BEGIN
        SELECT
            N'No se puede deshacer la generacion: '
            + FORMAT(@enUso, N'#,0', 'en-US') + N' de sus ' + FORMAT(@existentes, N'#,0', 'en-US')
            + N' ubicaciones estan en uso (tienen existencias)'
            AS Error;
        RETURN;
    END;
    DELETE FROM dbo.Ubicaciones WHERE IdGeneracion = @Generacion;
    SET @Eliminadas = @@ROWCOUNT;
    UPDATE dbo.Generaciones
    SET IdUsuarioDeshace = @IdUsuario, FechaDeshace = GETDATE()
    WHERE IdGeneracion = @Generacion;
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsSetAlmacenes12';
GO
