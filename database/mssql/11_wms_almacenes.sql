-- TarvixWMS: the warehouse catalogue's options of orvGetWMSAlmacenes and
-- orvSetWmsAlmacenes (database/mssql/19_wms_despacho.sql): warehouses,
-- their storage areas, operators and administrators. One procedure per
-- option, with exactly the parameters the dispatcher passes.
--
-- The wmsSetAlmacenesNN procedures answer one row with the column Error
-- (empty on success). A refusal checks before it changes anything, so it
-- leaves everything as it was; the dispatcher holds the transaction and
-- writes the audit row. Texts are compared without regard to case or
-- trailing blanks, as the installation's collation does.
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

-- A storage area belongs to at most one warehouse (created only where no
-- area is attached twice yet; the procedures check it in any case).
IF NOT EXISTS (
    SELECT 1
    FROM sys.indexes AS i
    WHERE i.name = N'UX_AlmacenBodegas_Bodega' AND i.object_id = OBJECT_ID(N'dbo.AlmacenBodegas')
)
AND NOT EXISTS (
    SELECT ab.IdBodega
    FROM dbo.AlmacenBodegas AS ab
    GROUP BY ab.IdBodega
    HAVING COUNT(*) > 1
)
BEGIN
    CREATE UNIQUE INDEX UX_AlmacenBodegas_Bodega ON dbo.AlmacenBodegas (IdBodega);
END;
GO

-- ---------------------------------------------------------------- warehouses

-- '01': warehouses whose code or name holds the text, without regard to
-- case, by code. TipoD is the type as the warehouse editor shows it.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes01
    @Consulta NVARCHAR(200)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @c NVARCHAR(200);
    SET @c = LOWER(ISNULL(@Consulta, N''));
    SELECT
        a.IdAlmacen,
        a.CodigoAlmacen,
        a.Almacen,
        CASE a.Tipo
            WHEN 'G' THEN N'(G) - ALMACEN GENERAL'
            WHEN 'T' THEN N'(T) - TIENDAS'
            WHEN 'W' THEN N'(W) - WMS'
            ELSE a.Tipo
        END AS TipoD,
        a.Estado
    FROM dbo.Almacenes AS a
    WHERE
        DATALENGTH(@c) = 0
        OR CHARINDEX(@c, LOWER(a.CodigoAlmacen)) > 0
        OR CHARINDEX(@c, LOWER(a.Almacen)) > 0
    ORDER BY a.CodigoAlmacen, a.IdAlmacen;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes01';
GO

-- '02': one warehouse for the editor. A warehouse never changed shows its
-- creation as its last change, so no audit value is NULL.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes02
    @IdAlmacen INT
AS
BEGIN
    SET NOCOUNT ON;
    SELECT
        a.CodigoAlmacen,
        a.Almacen,
        a.Tipo,
        CASE a.Tipo
            WHEN 'G' THEN N'(G) - ALMACEN GENERAL'
            WHEN 'T' THEN N'(T) - TIENDAS'
            WHEN 'W' THEN N'(W) - WMS'
            ELSE a.Tipo
        END AS TipoD,
        a.Estado,
        ISNULL(a.IdUsuarioCrea, N'') AS IdUsuarioCrea,
        a.FechaCrea,
        CASE
            WHEN a.FechaModifica IS NULL THEN ISNULL(a.IdUsuarioCrea, N'')
            ELSE ISNULL(a.IdUsuarioModifica, N'')
        END AS IdUsuarioModifica,
        ISNULL(a.FechaModifica, a.FechaCrea) AS FechaModifica
    FROM dbo.Almacenes AS a
    WHERE a.IdAlmacen = @IdAlmacen;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes02';
GO

-- '05': the check before the racks and locations of a warehouse are shown:
-- only an active WMS warehouse has them.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes05
    @IdAlmacen INT
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @codigo NVARCHAR(5);
    DECLARE @tipo CHAR(1);
    DECLARE @estado CHAR(1);
    SELECT
        @codigo = a.CodigoAlmacen,
        @tipo = a.Tipo,
        @estado = a.Estado
    FROM dbo.Almacenes AS a
    WHERE a.IdAlmacen = @IdAlmacen;
    IF @codigo IS NULL
    BEGIN
        SELECT N'El almacen no existe' AS Error;
        RETURN;
    END;
    IF @estado <> 'A'
    BEGIN
        SELECT CONCAT(N'El almacen ', @codigo, N' esta inactivo') AS Error;
        RETURN;
    END;
    IF @tipo <> 'W'
    BEGIN
        SELECT
            CONCAT(
                N'El almacen ', @codigo, N' no es de tipo WMS (W): no tiene infraestructura ni ubicaciones'
            ) AS Error;
        RETURN;
    END;
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes05';
GO

-- The checks of a save, in order ('01' and '02'); NULL when the values are
-- good. Lengths count trailing blanks.
CREATE OR ALTER FUNCTION dbo.wmsRevisarAlmacen (
    @CodigoAlmacen NVARCHAR(100),
    @Almacen NVARCHAR(200),
    @Tipo NVARCHAR(20),
    @Estado NVARCHAR(10)
)
RETURNS NVARCHAR(200)
AS
BEGIN
    DECLARE @error NVARCHAR(200);
    IF ISNULL(DATALENGTH(@CodigoAlmacen), 0) <> 10
        SET @error = N'El largo del codigo es de 5 caracteres obligatorios';
    ELSE IF LTRIM(@CodigoAlmacen) = N''
        SET @error = N'El codigo del almacen no puede quedar en blanco';
    ELSE IF ISNULL(DATALENGTH(@Almacen), 0) < 10
        SET @error = N'El Nombre del Almacen debe ser mayor o igual a 5 caracteres';
    ELSE IF LTRIM(@Almacen) = N''
        SET @error = N'El Nombre del Almacen no puede quedar en blanco';
    ELSE IF DATALENGTH(@Almacen) > 200
        SET @error = N'El Nombre del Almacen no puede pasar de 100 caracteres';
    ELSE IF ISNULL(DATALENGTH(@Tipo), 0) <> 2 OR UPPER(@Tipo) NOT IN (N'G', N'T', N'W')
        SET @error = N'El tipo de almacen debe ser G (general), T (tiendas) o W (WMS)';
    ELSE IF ISNULL(DATALENGTH(@Estado), 0) <> 2 OR UPPER(@Estado) NOT IN (N'A', N'I')
        SET @error = N'El estado del almacen debe ser A (activo) o I (inactivo)';
    RETURN @error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsRevisarAlmacen';
GO

-- Set '01': a new warehouse; the server sets who and when.
CREATE OR ALTER PROCEDURE dbo.wmsSetAlmacenes01
    @CodigoAlmacen NVARCHAR(100),
    @Almacen NVARCHAR(200),
    @Tipo NVARCHAR(20),
    @Estado NVARCHAR(10),
    @IdUsuario NVARCHAR(100)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @error NVARCHAR(200);
    DECLARE @repetido NVARCHAR(5);
    SET @error = dbo.wmsRevisarAlmacen(@CodigoAlmacen, @Almacen, @Tipo, @Estado);
    IF @error IS NOT NULL
    BEGIN
        SELECT @error AS Error;
        RETURN;
    END;
    -- The collation is case-insensitive (00_comprobar.sql): a seek on
    -- UQ_Almacenes_Codigo that locks only that code's key range.
    SELECT TOP (1) @repetido = a.CodigoAlmacen
    FROM dbo.Almacenes AS a WITH (UPDLOCK, HOLDLOCK)
    WHERE a.CodigoAlmacen = @CodigoAlmacen;
    IF @repetido IS NOT NULL
    BEGIN
        SELECT CONCAT(N'Ya existe un almacen con el codigo ', @repetido) AS Error;
        RETURN;
    END;
    INSERT INTO dbo.Almacenes (CodigoAlmacen, Almacen, Tipo, Estado, IdUsuarioCrea, FechaCrea)
    VALUES (@CodigoAlmacen, @Almacen, UPPER(@Tipo), UPPER(@Estado), LEFT(@IdUsuario, 20), GETDATE());
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsSetAlmacenes01';
GO

-- Set '02': a change of a warehouse; the server sets who and when.
CREATE OR ALTER PROCEDURE dbo.wmsSetAlmacenes02
    @IdAlmacen INT,
    @CodigoAlmacen NVARCHAR(100),
    @Almacen NVARCHAR(200),
    @Tipo NVARCHAR(20),
    @Estado NVARCHAR(10),
    @IdUsuario NVARCHAR(100)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @error NVARCHAR(200);
    DECLARE @repetido NVARCHAR(5);
    IF NOT EXISTS (SELECT 1 FROM dbo.Almacenes AS a WITH (UPDLOCK, HOLDLOCK) WHERE a.IdAlmacen = @IdAlmacen)
    BEGIN
        SELECT N'El almacen no existe' AS Error;
        RETURN;
    END;
    SET @error = dbo.wmsRevisarAlmacen(@CodigoAlmacen, @Almacen, @Tipo, @Estado);
    IF @error IS NOT NULL
    BEGIN
        SELECT @error AS Error;
        RETURN;
    END;
    SELECT TOP (1) @repetido = a.CodigoAlmacen
    FROM dbo.Almacenes AS a WITH (UPDLOCK, HOLDLOCK)
    WHERE a.CodigoAlmacen = @CodigoAlmacen AND a.IdAlmacen <> @IdAlmacen;
    IF @repetido IS NOT NULL
    BEGIN
        SELECT CONCAT(N'Ya existe un almacen con el codigo ', @repetido) AS Error;
        RETURN;
    END;
    UPDATE dbo.Almacenes
    SET
        CodigoAlmacen = @CodigoAlmacen,
        Almacen = @Almacen,
        Tipo = UPPER(@Tipo),
        Estado = UPPER(@Estado),
        IdUsuarioModifica = LEFT(@IdUsuario, 20),
        FechaModifica = GETDATE()
    WHERE IdAlmacen = @IdAlmacen;
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsSetAlmacenes02';
GO

-- ---------------------------------------------------------------- storage areas

-- '03': the storage areas of a warehouse.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes03
    @IdAlmacen INT
AS
BEGIN
    SET NOCOUNT ON;
    SELECT
        ab.IdTabla,
        ab.IdBodega,
        b.Nombre
    FROM dbo.AlmacenBodegas AS ab
    INNER JOIN dbo.Bodegas AS b ON ab.IdBodega = b.IdBodega
    WHERE ab.IdAlmacen = @IdAlmacen
    ORDER BY ab.IdBodega, ab.IdTabla;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes03';
GO

-- '04' (lookup): storage areas of no warehouse whose code or name holds the
-- text, for an existing warehouse.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes04
    @Consulta NVARCHAR(200),
    @IdAlmacen INT
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @c NVARCHAR(200);
    SET @c = LOWER(ISNULL(@Consulta, N''));
    SELECT
        b.IdBodega,
        b.Nombre
    FROM dbo.Bodegas AS b
    WHERE
        EXISTS (SELECT 1 FROM dbo.Almacenes AS a WHERE a.IdAlmacen = @IdAlmacen)
        AND NOT EXISTS (SELECT 1 FROM dbo.AlmacenBodegas AS ab WHERE ab.IdBodega = b.IdBodega)
        AND (
            DATALENGTH(@c) = 0
            OR CHARINDEX(@c, LOWER(b.IdBodega)) > 0
            OR CHARINDEX(@c, LOWER(b.Nombre)) > 0
        )
    ORDER BY b.IdBodega;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes04';
GO

-- Set '03': attaches a storage area to a warehouse.
CREATE OR ALTER PROCEDURE dbo.wmsSetAlmacenes03
    @IdAlmacen INT,
    @IdBodega NVARCHAR(50),
    @IdUsuario NVARCHAR(100)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @bodega NVARCHAR(20);
    DECLARE @otro INT;
    DECLARE @codigo NVARCHAR(5);
    DECLARE @nombre NVARCHAR(100);
    IF NOT EXISTS (SELECT 1 FROM dbo.Almacenes AS a WHERE a.IdAlmacen = @IdAlmacen)
    BEGIN
        SELECT N'El almacen no existe' AS Error;
        RETURN;
    END;
    IF ISNULL(@IdBodega, N'') = N''
    BEGIN
        SELECT N'Debe indicar la bodega' AS Error;
        RETURN;
    END;
    SELECT @bodega = b.IdBodega
    FROM dbo.Bodegas AS b
    WHERE b.IdBodega = @IdBodega;
    IF @bodega IS NULL
    BEGIN
        SELECT CONCAT(N'La bodega ', @IdBodega, N' no existe') AS Error;
        RETURN;
    END;
    SELECT TOP (1)
        @otro = ab.IdAlmacen,
        @codigo = a.CodigoAlmacen,
        @nombre = a.Almacen
    FROM dbo.AlmacenBodegas AS ab WITH (UPDLOCK, HOLDLOCK)
    INNER JOIN dbo.Almacenes AS a ON ab.IdAlmacen = a.IdAlmacen
    WHERE ab.IdBodega = @bodega;
    IF @otro = @IdAlmacen
    BEGIN
        SELECT CONCAT(N'La bodega ', @bodega, N' ya pertenece a este almacen') AS Error;
        RETURN;
    END;
    IF @otro IS NOT NULL
    BEGIN
        SELECT CONCAT(N'La bodega ', @bodega, N' ya pertenece al almacen ', @codigo, N' ', @nombre) AS Error;
        RETURN;
    END;
    INSERT INTO dbo.AlmacenBodegas (IdAlmacen, IdBodega, Inicializada)
    VALUES (@IdAlmacen, @bodega, 0);
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsSetAlmacenes03';
GO

-- Set '04': detaches a storage area (by its attachment row) that has no
-- racks in that warehouse and has not been initialised there.
CREATE OR ALTER PROCEDURE dbo.wmsSetAlmacenes04
    @IdTabla INT,
    @IdUsuario NVARCHAR(100)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @almacen INT;
    DECLARE @bodega NVARCHAR(20);
    DECLARE @inicializada BIT;
    SELECT
        @almacen = ab.IdAlmacen,
        @bodega = ab.IdBodega,
        @inicializada = ab.Inicializada
    FROM dbo.AlmacenBodegas AS ab WITH (UPDLOCK, HOLDLOCK)
    WHERE ab.IdTabla = @IdTabla;
    IF @almacen IS NULL
    BEGIN
        SELECT N'La bodega ya no esta asignada al almacen' AS Error;
        RETURN;
    END;
    IF EXISTS (
        SELECT 1
        FROM dbo.Racks AS r WITH (UPDLOCK, HOLDLOCK)
        WHERE r.IdAlmacen = @almacen AND r.IdBodega = @bodega
    )
    BEGIN
        SELECT CONCAT(N'La bodega ', @bodega, N' tiene racks en este almacen; elimine primero sus racks') AS Error;
        RETURN;
    END;
    IF @inicializada = 1
    BEGIN
        SELECT
            CONCAT(N'La bodega ', @bodega, N' ya fue inicializada en este almacen y no puede retirarse') AS Error;
        RETURN;
    END;
    DELETE FROM dbo.AlmacenBodegas
    WHERE IdTabla = @IdTabla;
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsSetAlmacenes04';
GO

-- ---------------------------------------------------------------- operators

-- '12': the operators of a warehouse.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes12
    @IdAlmacen INT
AS
BEGIN
    SET NOCOUNT ON;
    SELECT
        o.IdTabla,
        o.IdUsuario,
        ISNULL(u.Nombre, N'') AS Nombre
    FROM dbo.AlmacenOperarios AS o
    LEFT OUTER JOIN dbo.Usuarios AS u ON o.IdUsuario = u.IdUsuario
    WHERE o.IdAlmacen = @IdAlmacen
    ORDER BY o.IdUsuario;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes12';
GO

-- '13' (lookup): active users whose code or name holds the text and who
-- are not yet operators of the warehouse.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes13
    @Consulta NVARCHAR(200),
    @IdAlmacen INT
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @c NVARCHAR(200);
    SET @c = LOWER(ISNULL(@Consulta, N''));
    SELECT
        u.IdUsuario,
        u.Nombre
    FROM dbo.Usuarios AS u
    WHERE
        u.Activo = 1
        AND EXISTS (SELECT 1 FROM dbo.Almacenes AS a WHERE a.IdAlmacen = @IdAlmacen)
        AND NOT EXISTS (
            SELECT 1 FROM dbo.AlmacenOperarios AS o
            WHERE o.IdAlmacen = @IdAlmacen AND o.IdUsuario = u.IdUsuario
        )
        AND (
            DATALENGTH(@c) = 0
            OR CHARINDEX(@c, LOWER(u.IdUsuario)) > 0
            OR CHARINDEX(@c, LOWER(u.Nombre)) > 0
        )
    ORDER BY u.IdUsuario;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes13';
GO

-- The checks of making a user an operator ('08') or an administrator ('09')
-- of a warehouse, in order, before the one of its own list; NULL when the
-- values are good.
CREATE OR ALTER FUNCTION dbo.wmsRevisarVinculo (
    @IdAlmacen INT,
    @IdVinculado NVARCHAR(100)
)
RETURNS NVARCHAR(200)
AS
BEGIN
    DECLARE @error NVARCHAR(200);
    DECLARE @usuario NVARCHAR(20);
    DECLARE @activo BIT;
    IF NOT EXISTS (SELECT 1 FROM dbo.Almacenes AS a WHERE a.IdAlmacen = @IdAlmacen)
        SET @error = N'El almacen no existe';
    ELSE IF ISNULL(@IdVinculado, N'') = N''
        SET @error = N'Debe indicar el usuario';
    ELSE
    BEGIN
        SELECT
            @usuario = u.IdUsuario,
            @activo = u.Activo
        FROM dbo.Usuarios AS u
        WHERE u.IdUsuario = @IdVinculado;
        IF @usuario IS NULL
            SET @error = CONCAT(N'El usuario ', @IdVinculado, N' no existe');
        ELSE IF @activo = 0
            SET @error = CONCAT(N'El usuario ', @usuario, N' esta inactivo');
    END;
    RETURN @error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsRevisarVinculo';
GO

-- Set '08': makes an active user an operator of an existing warehouse, once.
CREATE OR ALTER PROCEDURE dbo.wmsSetAlmacenes08
    @IdAlmacen INT,
    @IdOperario NVARCHAR(100),
    @IdUsuario NVARCHAR(100)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @error NVARCHAR(200);
    DECLARE @usuario NVARCHAR(20);
    SET @error = dbo.wmsRevisarVinculo(@IdAlmacen, @IdOperario);
    IF @error IS NOT NULL
    BEGIN
        SELECT @error AS Error;
        RETURN;
    END;
    SELECT @usuario = u.IdUsuario
    FROM dbo.Usuarios AS u
    WHERE u.IdUsuario = @IdOperario;
    IF EXISTS (
        SELECT 1
        FROM dbo.AlmacenOperarios AS o WITH (UPDLOCK, HOLDLOCK)
        WHERE o.IdAlmacen = @IdAlmacen AND o.IdUsuario = @usuario
    )
    BEGIN
        SELECT CONCAT(N'El usuario ', @usuario, N' ya es operario de este almacen') AS Error;
        RETURN;
    END;
    INSERT INTO dbo.AlmacenOperarios (IdAlmacen, IdUsuario)
    VALUES (@IdAlmacen, @usuario);
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsSetAlmacenes08';
GO

-- Set '10': removes an operator from a warehouse.
CREATE OR ALTER PROCEDURE dbo.wmsSetAlmacenes10
    @IdOperario NVARCHAR(100),
    @IdUsuario NVARCHAR(100),
    @IdAlmacen INT
AS
BEGIN
    SET NOCOUNT ON;
    IF ISNULL(@IdOperario, N'') = N''
    BEGIN
        SELECT N'Debe indicar el usuario' AS Error;
        RETURN;
    END;
    DELETE FROM dbo.AlmacenOperarios
    WHERE IdAlmacen = @IdAlmacen AND IdUsuario = @IdOperario;
    IF @@ROWCOUNT = 0
    BEGIN
        SELECT CONCAT(N'El usuario ', @IdOperario, N' no es operario de este almacen') AS Error;
        RETURN;
    END;
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsSetAlmacenes10';
GO

-- ---------------------------------------------------------------- administrators

-- '15': the administrators of a warehouse.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes15
    @IdAlmacen INT
AS
BEGIN
    SET NOCOUNT ON;
    SELECT
        d.IdTabla,
        d.IdUsuario,
        ISNULL(u.Nombre, N'') AS Nombre
    FROM dbo.AlmacenAdministradores AS d
    LEFT OUTER JOIN dbo.Usuarios AS u ON d.IdUsuario = u.IdUsuario
    WHERE d.IdAlmacen = @IdAlmacen
    ORDER BY d.IdUsuario;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes15';
GO

-- '14' (lookup): active users whose code or name holds the text and who
-- are not yet administrators of the warehouse.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes14
    @Consulta NVARCHAR(200),
    @IdAlmacen INT
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @c NVARCHAR(200);
    SET @c = LOWER(ISNULL(@Consulta, N''));
    SELECT
        u.IdUsuario,
        u.Nombre
    FROM dbo.Usuarios AS u
    WHERE
        u.Activo = 1
        AND EXISTS (SELECT 1 FROM dbo.Almacenes AS a WHERE a.IdAlmacen = @IdAlmacen)
        AND NOT EXISTS (
            SELECT 1 FROM dbo.AlmacenAdministradores AS d
            WHERE d.IdAlmacen = @IdAlmacen AND d.IdUsuario = u.IdUsuario
        )
        AND (
            DATALENGTH(@c) = 0
            OR CHARINDEX(@c, LOWER(u.IdUsuario)) > 0
            OR CHARINDEX(@c, LOWER(u.Nombre)) > 0
        )
    ORDER BY u.IdUsuario;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes14';
GO

-- Set '09': makes an active user an administrator of an existing warehouse,
-- once.
CREATE OR ALTER PROCEDURE dbo.wmsSetAlmacenes09
    @IdAlmacen INT,
    @IdAdministrador NVARCHAR(100),
    @IdUsuario NVARCHAR(100)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @error NVARCHAR(200);
    DECLARE @usuario NVARCHAR(20);
    SET @error = dbo.wmsRevisarVinculo(@IdAlmacen, @IdAdministrador);
    IF @error IS NOT NULL
    BEGIN
        SELECT @error AS Error;
        RETURN;
    END;
    SELECT @usuario = u.IdUsuario
    FROM dbo.Usuarios AS u
    WHERE u.IdUsuario = @IdAdministrador;
    IF EXISTS (
        SELECT 1
        FROM dbo.AlmacenAdministradores AS d WITH (UPDLOCK, HOLDLOCK)
        WHERE d.IdAlmacen = @IdAlmacen AND d.IdUsuario = @usuario
    )
    BEGIN
        SELECT CONCAT(N'El usuario ', @usuario, N' ya es administrador de este almacen') AS Error;
        RETURN;
    END;
    INSERT INTO dbo.AlmacenAdministradores (IdAlmacen, IdUsuario)
    VALUES (@IdAlmacen, @usuario);
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsSetAlmacenes09';
GO

-- Set '11': removes an administrator from a warehouse.
CREATE OR ALTER PROCEDURE dbo.wmsSetAlmacenes11
    @IdAdministrador NVARCHAR(100),
    @IdUsuario NVARCHAR(100),
    @IdAlmacen INT
AS
BEGIN
    SET NOCOUNT ON;
    IF ISNULL(@IdAdministrador, N'') = N''
    BEGIN
        SELECT N'Debe indicar el usuario' AS Error;
        RETURN;
    END;
    DELETE FROM dbo.AlmacenAdministradores
    WHERE IdAlmacen = @IdAlmacen AND IdUsuario = @IdAdministrador;
    IF @@ROWCOUNT = 0
    BEGIN
        SELECT CONCAT(N'El usuario ', @IdAdministrador, N' no es administrador de este almacen') AS Error;
        RETURN;
    END;
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsSetAlmacenes11';
GO
