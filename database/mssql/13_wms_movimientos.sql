-- TarvixWMS: movements. Storage areas waiting for their initialisation
-- (option '16' of orvGetWMSAlmacenes, served by wmsGetAlmacenes16), the
-- initialisation (orvSetWMSInicializar), pending put-away and dispatch tasks
-- (orvGetWMSPendientes) and their hand-over to operators, whole or line by
-- line (orvSetWMSTasks).
--
-- A location may belong to no rack: each warehouse has one such location,
-- "Pendiente de Ubicar" (IdRack and Tipo NULL, IdAlmacen and Descripcion
-- set, level 0, section 0, the warehouse's number as partition), where the
-- stock of an initialised storage area waits to be put away.
--
-- orvSetWMSInicializar and orvSetWMSTasks run in one transaction of their
-- own (SET XACT_ABORT ON), answer one row with the column Error (empty on
-- success, otherwise the refusal, having changed nothing) and audit every
-- change that is not refused (dbo.wmsAuditar, 10_wms_auditoria.sql).
-- Run after 01_tablas.sql, 10_wms_auditoria.sql and 12_wms_racks.sql, before
-- 19_wms_despacho.sql.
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

-- Locations without rack. 09_wms_tablas.sql creates Ubicaciones with them;
-- an installation of ours made before they existed (the table carries our
-- mark) gains them here: IdAlmacen and Descripcion, and IdRack and Tipo
-- become optional. A table without our mark is never changed (and
-- 00_comprobar.sql has stopped the run before this point).
IF
    COLUMNPROPERTY(OBJECT_ID(N'dbo.Ubicaciones'), N'IdAlmacen', 'ColumnId') IS NULL
    AND EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE
            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Ubicaciones') AND p.minor_id = 0
            AND p.name = N'TarvixWMS'
    )
BEGIN
    BEGIN TRY
        BEGIN TRANSACTION;
        ALTER TABLE dbo.Ubicaciones ADD IdAlmacen INT NULL;
        ALTER TABLE dbo.Ubicaciones ADD Descripcion NVARCHAR(100) NULL;
        COMMIT TRANSACTION;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRANSACTION;
        IF ERROR_NUMBER() = 1222
            RAISERROR (
                N'TarvixWMS: la tabla dbo.%s esta en uso por otras sesiones y no se pudo cambiar en 30 segundos (SET LOCK_TIMEOUT); no se cambio nada: ejecute la instalacion de nuevo cuando no se use.',
                16, 1, N'Ubicaciones'
            );
        ELSE
            THROW;
    END CATCH;
END;
GO

IF
    OBJECT_ID(N'dbo.FK_Ubicaciones_Almacen', N'F') IS NULL
    AND EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE
            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Ubicaciones') AND p.minor_id = 0
            AND p.name = N'TarvixWMS'
    )
BEGIN
    BEGIN TRY
        BEGIN TRANSACTION;
        ALTER TABLE dbo.Ubicaciones ADD CONSTRAINT FK_Ubicaciones_Almacen
        FOREIGN KEY (IdAlmacen) REFERENCES dbo.Almacenes (IdAlmacen);
        COMMIT TRANSACTION;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRANSACTION;
        IF ERROR_NUMBER() = 1222
            RAISERROR (
                N'TarvixWMS: la tabla dbo.%s esta en uso por otras sesiones y no se pudo cambiar en 30 segundos (SET LOCK_TIMEOUT); no se cambio nada: ejecute la instalacion de nuevo cuando no se use.',
                16, 1, N'Ubicaciones'
            );
        ELSE
            THROW;
    END CATCH;
END;
GO

-- The keys on IdRack and Tipo are dropped for the change and made again as
-- they were.
IF
    (
        COLUMNPROPERTY(OBJECT_ID(N'dbo.Ubicaciones'), N'IdRack', 'AllowsNull') = 0
        OR COLUMNPROPERTY(OBJECT_ID(N'dbo.Ubicaciones'), N'Tipo', 'AllowsNull') = 0
    )
    AND EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE
            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Ubicaciones') AND p.minor_id = 0
            AND p.name = N'TarvixWMS'
    )
BEGIN
    BEGIN TRY
        BEGIN TRANSACTION;
        IF OBJECT_ID(N'dbo.UQ_Ubicaciones', N'UQ') IS NOT NULL
            ALTER TABLE dbo.Ubicaciones DROP CONSTRAINT UQ_Ubicaciones;
        IF OBJECT_ID(N'dbo.FK_Ubicaciones_Rack', N'F') IS NOT NULL
            ALTER TABLE dbo.Ubicaciones DROP CONSTRAINT FK_Ubicaciones_Rack;
        IF OBJECT_ID(N'dbo.FK_Ubicaciones_Tipo', N'F') IS NOT NULL
            ALTER TABLE dbo.Ubicaciones DROP CONSTRAINT FK_Ubicaciones_Tipo;
        ALTER TABLE dbo.Ubicaciones ALTER COLUMN IdRack INT NULL;
        ALTER TABLE dbo.Ubicaciones ALTER COLUMN Tipo INT NULL;
        ALTER TABLE dbo.Ubicaciones ADD CONSTRAINT UQ_Ubicaciones UNIQUE (IdRack, Nivel, Columna, Particion);
        ALTER TABLE dbo.Ubicaciones ADD CONSTRAINT FK_Ubicaciones_Rack
        FOREIGN KEY (IdRack) REFERENCES dbo.Racks (IdRack);
        ALTER TABLE dbo.Ubicaciones ADD CONSTRAINT FK_Ubicaciones_Tipo
        FOREIGN KEY (Tipo) REFERENCES dbo.TiposUbicacion (Tipo);
        COMMIT TRANSACTION;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRANSACTION;
        IF ERROR_NUMBER() = 1222
            RAISERROR (
                N'TarvixWMS: la tabla dbo.%s esta en uso por otras sesiones y no se pudo cambiar en 30 segundos (SET LOCK_TIMEOUT); no se cambio nada: ejecute la instalacion de nuevo cuando no se use.',
                16, 1, N'Ubicaciones'
            );
        ELSE
            THROW;
    END CATCH;
END;
GO

-- One location per rack, level, section and partition; a location without
-- rack has its warehouse as partition, so it is unique there too.
IF NOT EXISTS (
    SELECT 1 FROM sys.indexes
    WHERE name = N'IX_Ubicaciones_Orden' AND object_id = OBJECT_ID(N'dbo.Ubicaciones')
)
BEGIN
    BEGIN TRY
        BEGIN TRANSACTION;
        CREATE UNIQUE INDEX IX_Ubicaciones_Orden
        ON dbo.Ubicaciones (IdRack, Nivel, Columna, Particion)
        INCLUDE (Tipo, Estado);
        COMMIT TRANSACTION;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRANSACTION;
        IF ERROR_NUMBER() = 1222
            RAISERROR (
                N'TarvixWMS: la tabla dbo.%s esta en uso por otras sesiones y no se pudo cambiar en 30 segundos (SET LOCK_TIMEOUT); no se cambio nada: ejecute la instalacion de nuevo cuando no se use.',
                16, 1, N'Ubicaciones'
            );
        ELSE
            THROW;
    END CATCH;
END;
GO

IF NOT EXISTS (
    SELECT 1 FROM sys.indexes
    WHERE name = N'UX_Ubicaciones_SinRack' AND object_id = OBJECT_ID(N'dbo.Ubicaciones')
)
BEGIN
    BEGIN TRY
        BEGIN TRANSACTION;
        CREATE UNIQUE INDEX UX_Ubicaciones_SinRack ON dbo.Ubicaciones (IdAlmacen, Descripcion)
        WHERE IdRack IS NULL;
        COMMIT TRANSACTION;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRANSACTION;
        IF ERROR_NUMBER() = 1222
            RAISERROR (
                N'TarvixWMS: la tabla dbo.%s esta en uso por otras sesiones y no se pudo cambiar en 30 segundos (SET LOCK_TIMEOUT); no se cambio nada: ejecute la instalacion de nuevo cuando no se use.',
                16, 1, N'Ubicaciones'
            );
        ELSE
            THROW;
    END CATCH;
END;
GO

IF NOT EXISTS (
    SELECT 1 FROM sys.indexes
    WHERE name = N'IX_TaskLineas_Pendientes' AND object_id = OBJECT_ID(N'dbo.TaskLineas')
)
BEGIN
    BEGIN TRY
        BEGIN TRANSACTION;
        CREATE INDEX IX_TaskLineas_Pendientes ON dbo.TaskLineas (IdTask)
        WHERE IdOperario IS NULL;
        COMMIT TRANSACTION;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRANSACTION;
        IF ERROR_NUMBER() = 1222
            RAISERROR (
                N'TarvixWMS: la tabla dbo.%s esta en uso por otras sesiones y no se pudo cambiar en 30 segundos (SET LOCK_TIMEOUT); no se cambio nada: ejecute la instalacion de nuevo cuando no se use.',
                16, 1, N'TaskLineas'
            );
        ELSE
            THROW;
    END CATCH;
END;
GO

-- Stock by location: removing a rack's locations and listing a location's
-- stock look it up by location. Only on a stock table of ours: the one of
-- an existing business database is not changed.
IF
    NOT EXISTS (
        SELECT 1 FROM sys.indexes
        WHERE name = N'IX_Existencias_Ubicacion' AND object_id = OBJECT_ID(N'dbo.Existencias')
    )
    AND EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE
            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Existencias') AND p.minor_id = 0
            AND p.name = N'TarvixWMS'
    )
BEGIN
    BEGIN TRY
        BEGIN TRANSACTION;
        CREATE INDEX IX_Existencias_Ubicacion ON dbo.Existencias (IdUbicacion);
        COMMIT TRANSACTION;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRANSACTION;
        IF ERROR_NUMBER() = 1222
            RAISERROR (
                N'TarvixWMS: la tabla dbo.%s esta en uso por otras sesiones y no se pudo cambiar en 30 segundos (SET LOCK_TIMEOUT); no se cambio nada: ejecute la instalacion de nuevo cuando no se use.',
                16, 1, N'Existencias'
            );
        ELSE
            THROW;
    END CATCH;
END;
GO

-- '16': storage areas attached to an active "W" warehouse and not
-- initialised yet. With @IdUsuario, only those of the warehouses the user
-- administers (the rule orvSetWMSInicializar checks); NULL lists every one.
CREATE OR ALTER PROCEDURE dbo.wmsGetAlmacenes16
    @IdUsuario NVARCHAR(100) = NULL
AS
BEGIN
    SET NOCOUNT ON;
    SELECT
        a.IdAlmacen AS IdAlmacen,
        ab.IdBodega AS IdBodega,
        a.CodigoAlmacen AS CodigoAlmacen,
        a.Almacen AS Almacen,
        bo.Nombre AS Bodega
    FROM dbo.AlmacenBodegas AS ab
    INNER JOIN dbo.Almacenes AS a ON ab.IdAlmacen = a.IdAlmacen
    INNER JOIN dbo.Bodegas AS bo ON ab.IdBodega = bo.IdBodega
    WHERE
        a.Tipo = 'W' AND a.Estado = 'A' AND ab.Inicializada = 0
        AND (
            @IdUsuario IS NULL
            OR EXISTS (
                SELECT 1 FROM dbo.AlmacenAdministradores AS ad
                WHERE ad.IdAlmacen = a.IdAlmacen AND ad.IdUsuario = @IdUsuario
            )
        )
    ORDER BY a.CodigoAlmacen, ab.IdBodega;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'wmsGetAlmacenes16';
GO

-- Moves the whole stock of the storage area to the warehouse's location
-- "Pendiente de Ubicar" (created when missing), marks the area initialised
-- and creates one pending put-away task whose lines are the moved stock.
-- Initialising an area twice is refused.
CREATE OR ALTER PROCEDURE dbo.orvSetWMSInicializar
    @IdAlmacen INT,
    @IdBodega NVARCHAR(50),
    @IdUsuario NVARCHAR(100)
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @error NVARCHAR(4000) = N'';
    DECLARE @nombre NVARCHAR(200);
    DECLARE @tipo CHAR(1);
    DECLARE @estado CHAR(1);
    DECLARE @idTabla INT;
    DECLARE @inicializada BIT;
    DECLARE @nombreBodega NVARCHAR(200);
    DECLARE @ubicacion INT;
    DECLARE @tarea INT;
    DECLARE @numero INT;
    DECLARE @conCantidad INT;
    DECLARE @valores NVARCHAR(MAX);

    BEGIN TRANSACTION;

    SELECT
        @nombre = a.Almacen,
        @tipo = a.Tipo,
        @estado = a.Estado
    FROM dbo.Almacenes AS a WITH (UPDLOCK, HOLDLOCK)
    WHERE a.IdAlmacen = @IdAlmacen;

    SELECT
        @idTabla = ab.IdTabla,
        @inicializada = ab.Inicializada,
        @nombreBodega = bo.Nombre
    FROM dbo.AlmacenBodegas AS ab WITH (UPDLOCK, HOLDLOCK)
    INNER JOIN dbo.Bodegas AS bo ON ab.IdBodega = bo.IdBodega
    WHERE ab.IdAlmacen = @IdAlmacen AND ab.IdBodega = @IdBodega;

    IF @nombre IS NULL
        SET @error = N'El almacen no existe';
    ELSE IF @tipo <> 'W'
        SET @error = N'El almacen ' + @nombre + N' no es de tipo W, sus bodegas no se inicializan';
    ELSE IF @estado <> 'A'
        SET @error = N'El almacen ' + @nombre + N' esta inactivo';
    ELSE IF NOT EXISTS (
        SELECT 1 FROM dbo.AlmacenAdministradores AS ad
        WHERE ad.IdAlmacen = @IdAlmacen AND ad.IdUsuario = @IdUsuario
    )
        SET @error = N'Su usuario no tiene acceso de administrador en el almacen ' + @nombre;
    ELSE IF @idTabla IS NULL
        SET @error = N'La bodega ' + ISNULL(@IdBodega, N'') + N' no pertenece al almacen ' + @nombre;
    ELSE IF @inicializada = 1
        SET @error = N'La bodega ' + @IdBodega + N' ya fue inicializada en el almacen ' + @nombre;

    IF @error <> N''
    BEGIN
        ROLLBACK TRANSACTION;
        SELECT @error AS Error;
        RETURN;
    END;

    SELECT @ubicacion = u.IdUbicacion
    FROM dbo.Ubicaciones AS u WITH (UPDLOCK, HOLDLOCK)
    WHERE u.IdRack IS NULL AND u.IdAlmacen = @IdAlmacen AND u.Descripcion = N'Pendiente de Ubicar';
    IF @ubicacion IS NULL
    BEGIN
        INSERT INTO dbo.Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado, IdAlmacen, Descripcion)
        VALUES (NULL, 0, 0, @IdAlmacen, NULL, 1, @IdAlmacen, N'Pendiente de Ubicar');
        SET @ubicacion = SCOPE_IDENTITY();
    END;

    -- The area's stock is read under the locks the move takes, so no row
    -- of it changes between the task's lines and the move.
    SELECT @conCantidad = ISNULL(SUM(CASE WHEN e.Cantidad > 0 THEN 1 ELSE 0 END), 0)
    FROM dbo.Existencias AS e WITH (UPDLOCK, HOLDLOCK)
    WHERE e.IdBodega = @IdBodega;

    IF @conCantidad > 0
    BEGIN
        -- A seek on IX_Tasks_Numero: only this warehouse's range of
        -- initialisation tasks is locked.
        SELECT @numero = ISNULL(MAX(t.Numero), 0) + 1
        FROM dbo.Tasks AS t WITH (UPDLOCK, HOLDLOCK)
        WHERE t.IdAlmacen = @IdAlmacen AND t.TipoDocumento = N'INICIALIZACION';
        INSERT INTO dbo.Tasks (IdAlmacen, IdBodega, Tipo, TipoDocumento, Serie, Numero, Fecha, Notas, IdOperario)
        VALUES (
            @IdAlmacen, @IdBodega, 'E', N'INICIALIZACION', N'', @numero, GETDATE(),
            N'Inicializacion de la bodega ' + @IdBodega + N' - ' + @nombreBodega, NULL
        );
        SET @tarea = SCOPE_IDENTITY();
        INSERT INTO dbo.TaskLineas (
            IdTask, IdPresentacion, Descripcion, Presentacion, Proveedor, Numero_Lote, Cantidad, IdOperario
        )
        SELECT
            @tarea,
            e.IdPresentacion,
            e.Descripcion,
            N'',
            N'',
            e.Numero_Lote,
            e.Cantidad,
            NULL
        FROM dbo.Existencias AS e WITH (UPDLOCK, HOLDLOCK)
        WHERE e.IdBodega = @IdBodega AND e.Cantidad > 0
        ORDER BY e.IdExistencia;
    END;

    UPDATE dbo.Existencias SET IdUbicacion = @ubicacion WHERE IdBodega = @IdBodega;
    UPDATE dbo.AlmacenBodegas SET Inicializada = 1 WHERE IdTabla = @idTabla;

    SET @valores = CONCAT_WS(
        N', ',
        N'@IdAlmacen=' + CAST(@IdAlmacen AS NVARCHAR(20)),
        N'@IdBodega=''' + REPLACE(@IdBodega, N'''', N'''''') + N''''
    );
    EXEC dbo.wmsAuditar
        @IdUsuario = @IdUsuario, @Procedimiento = N'orvSetWMSInicializar', @Opcion = NULL,
        @Valores = @valores, @IdAlmacen = @IdAlmacen;
    COMMIT TRANSACTION;
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvSetWMSInicializar';
GO

-- '01': tasks of kind @Tipo with lines not handed over yet, in the
-- warehouses @IdUsuario administers. '02': the lines of @IdTask not handed
-- over yet.
CREATE OR ALTER PROCEDURE dbo.orvGetWMSPendientes
    @Opcion VARCHAR(10),
    @IdUsuario NVARCHAR(100) = NULL,
    @Tipo NVARCHAR(10) = NULL,
    @IdTask INT = NULL
AS
BEGIN
    SET NOCOUNT ON;
    IF @Opcion = '01'
        SELECT
            t.IdTask AS IdTask,
            a.Almacen AS Almacen,
            bo.Nombre AS Bodega,
            t.TipoDocumento AS Tipo,
            t.Serie AS Serie,
            t.Numero AS Numero,
            t.Fecha AS Fecha,
            t.Notas AS Notas,
            t.IdAlmacen AS IdAlmacen
        FROM dbo.Tasks AS t
        INNER JOIN dbo.Almacenes AS a ON t.IdAlmacen = a.IdAlmacen
        INNER JOIN dbo.Bodegas AS bo ON t.IdBodega = bo.IdBodega
        WHERE
            t.Tipo = @Tipo
            AND EXISTS (
                SELECT 1 FROM dbo.TaskLineas AS l
                WHERE l.IdTask = t.IdTask AND l.IdOperario IS NULL
            )
            AND EXISTS (
                SELECT 1 FROM dbo.AlmacenAdministradores AS ad
                WHERE ad.IdAlmacen = t.IdAlmacen AND ad.IdUsuario = @IdUsuario
            )
        ORDER BY t.Fecha, t.IdTask;
    ELSE IF @Opcion = '02'
        SELECT
            l.IdTabla AS IdTabla,
            l.IdPresentacion AS IdPresentacion,
            l.Descripcion AS Descripcion,
            l.Presentacion AS Presentacion,
            l.Proveedor AS Proveedor,
            l.Numero_Lote AS Numero_Lote,
            l.Cantidad AS Cantidad
        FROM dbo.TaskLineas AS l
        WHERE l.IdTask = @IdTask AND l.IdOperario IS NULL
        ORDER BY l.IdTabla;
    ELSE
        RAISERROR (N'La opcion ''%s'' no es valida para orvGetWMSPendientes.', 16, 1, @Opcion);
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvGetWMSPendientes';
GO

-- '01': hands every line of @IdTask not handed over yet to @IdOperario.
-- '02': hands the lines listed in @Seleccion (line numbers separated by
-- single commas, nothing else; a line listed twice is refused) to @IdOperario: all of them or none; each
-- must belong to the task and still be pending. The operator must be an
-- operator of the task's warehouse, the user one of its administrators.
-- The lines are read under UPDLOCK/HOLDLOCK and the number of lines changed
-- is checked, so of two hand-overs of the same line at once exactly one
-- succeeds.
CREATE OR ALTER PROCEDURE dbo.orvSetWMSTasks
    @Opcion VARCHAR(10),
    @IdTask INT = NULL,
    @Seleccion NVARCHAR(MAX) = NULL,
    @IdOperario NVARCHAR(100) = NULL,
    @IdUsuario NVARCHAR(100) = NULL
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @error NVARCHAR(4000) = N'';
    DECLARE @almacen INT;
    DECLARE @nombre NVARCHAR(200);
    DECLARE @operario NVARCHAR(100);
    DECLARE @cuantas INT;
    DECLARE @cambiadas INT;
    DECLARE @linea BIGINT;
    DECLARE @otro NVARCHAR(100);
    DECLARE @valores NVARCHAR(MAX);
    DECLARE @sel TABLE (IdTabla BIGINT NOT NULL PRIMARY KEY);
    DECLARE @invalida BIT = 0;
    DECLARE @resto NVARCHAR(MAX);
    DECLARE @coma INT;

    IF @Opcion IS NULL OR @Opcion NOT IN ('01', '02')
    BEGIN
        RAISERROR (N'La opcion ''%s'' no es valida para orvSetWMSTasks.', 16, 1, @Opcion);
        RETURN;
    END;

    -- The list is taken apart with CHARINDEX (no STRING_SPLIT, which needs
    -- compatibility level 130): digits and single commas only, no item
    -- longer than 18 digits, none repeated.
    IF @Opcion = '02'
    BEGIN
        IF
            @Seleccion IS NULL
            OR @Seleccion = N''
            OR @Seleccion LIKE N'%[^0-9,]%'
            OR LEFT(@Seleccion, 1) = N','
            OR RIGHT(@Seleccion, 1) = N','
            OR CHARINDEX(N',,', @Seleccion) > 0
            SET @invalida = 1;
        SET @resto = CONCAT(@Seleccion, N',');
        WHILE @invalida = 0 AND LEN(@resto) > 0
        BEGIN
            SET @coma = CHARINDEX(N',', @resto);
            IF @coma > 19
                SET @invalida = 1;
            ELSE
            BEGIN
                SET @linea = CAST(LEFT(@resto, @coma - 1) AS BIGINT);
                IF EXISTS (SELECT 1 FROM @sel AS s WHERE s.IdTabla = @linea)
                    SET @invalida = 1;
                ELSE
                    INSERT INTO @sel (IdTabla) VALUES (@linea);
                SET @resto = SUBSTRING(@resto, @coma + 1, LEN(@resto));
            END;
        END;
        IF @invalida = 1
        BEGIN
            SELECT
                N'La seleccion de lineas no es valida: se esperan numeros de linea separados por comas'
                AS Error;
            RETURN;
        END;
        SET @cuantas = (SELECT COUNT(*) FROM @sel);
        SET @linea = NULL;
    END;

    BEGIN TRANSACTION;

    SELECT
        @almacen = t.IdAlmacen,
        @nombre = a.Almacen
    FROM dbo.Tasks AS t WITH (UPDLOCK, HOLDLOCK)
    INNER JOIN dbo.Almacenes AS a ON t.IdAlmacen = a.IdAlmacen
    WHERE t.IdTask = @IdTask;

    SELECT @operario = o.IdUsuario
    FROM dbo.AlmacenOperarios AS o
    WHERE o.IdAlmacen = @almacen AND o.IdUsuario = @IdOperario;

    IF @almacen IS NULL
        SET @error = N'La tarea ' + ISNULL(CAST(@IdTask AS NVARCHAR(20)), N'') + N' no existe';
    ELSE IF NOT EXISTS (
        SELECT 1 FROM dbo.AlmacenAdministradores AS ad
        WHERE ad.IdAlmacen = @almacen AND ad.IdUsuario = @IdUsuario
    )
        SET @error = N'Su usuario no tiene acceso de administrador en el almacen ' + @nombre;
    ELSE IF @operario IS NULL
        SET @error = N'El usuario ' + ISNULL(@IdOperario, N'') + N' no es operario del almacen ' + @nombre;

    IF @error = N'' AND @Opcion = '01'
    BEGIN
        UPDATE dbo.TaskLineas
        SET IdOperario = @operario
        WHERE IdTask = @IdTask AND IdOperario IS NULL;
        SET @cambiadas = @@ROWCOUNT;
        IF @cambiadas = 0
            SET @error = N'La tarea ' + CAST(@IdTask AS NVARCHAR(20)) + N' ya no tiene lineas pendientes de asignar';
        ELSE
            UPDATE dbo.Tasks SET IdOperario = @operario WHERE IdTask = @IdTask;
    END;

    IF @error = N'' AND @Opcion = '02'
    BEGIN
        SELECT TOP (1) @linea = s.IdTabla
        FROM @sel AS s
        LEFT JOIN dbo.TaskLineas AS l WITH (UPDLOCK, HOLDLOCK) ON s.IdTabla = l.IdTabla
        WHERE l.IdTabla IS NULL OR l.IdTask <> @IdTask
        ORDER BY s.IdTabla;
        IF @linea IS NOT NULL
            SET @error = N'La linea ' + CAST(@linea AS NVARCHAR(20)) + N' no pertenece a la tarea '
                + CAST(@IdTask AS NVARCHAR(20));
        ELSE
        BEGIN
            SELECT TOP (1)
                @linea = l.IdTabla,
                @otro = l.IdOperario
            FROM dbo.TaskLineas AS l WITH (UPDLOCK, HOLDLOCK)
            INNER JOIN @sel AS s ON l.IdTabla = s.IdTabla
            WHERE l.IdOperario IS NOT NULL
            ORDER BY l.IdTabla;
            IF @linea IS NOT NULL
                SET @error = N'La linea ' + CAST(@linea AS NVARCHAR(20)) + N' ya fue asignada al operario '
                    + @otro + N'; actualice la lista y seleccione de nuevo';
        END;
        IF @error = N''
        BEGIN
            UPDATE l
            SET l.IdOperario = @operario
            FROM dbo.TaskLineas AS l
            INNER JOIN @sel AS s ON l.IdTabla = s.IdTabla
            WHERE l.IdTask = @IdTask AND l.IdOperario IS NULL;
            SET @cambiadas = @@ROWCOUNT;
            IF @cambiadas <> @cuantas
                SET @error = N'Otra asignacion tomo algunas de las lineas seleccionadas al mismo tiempo; '
                    + N'actualice la lista y seleccione de nuevo';
        END;
    END;

    IF @error <> N''
    BEGIN
        ROLLBACK TRANSACTION;
        SELECT @error AS Error;
        RETURN;
    END;

    SET @valores = CONCAT_WS(
        N', ',
        N'@IdTask=' + CAST(@IdTask AS NVARCHAR(20)),
        N'@Seleccion=''' + REPLACE(@Seleccion, N'''', N'''''') + N'''',
        N'@IdOperario=''' + REPLACE(@IdOperario, N'''', N'''''') + N''''
    );
    EXEC dbo.wmsAuditar
        @IdUsuario = @IdUsuario, @Procedimiento = N'orvSetWMSTasks', @Opcion = @Opcion,
        @Valores = @valores, @IdAlmacen = @almacen;
    COMMIT TRANSACTION;
    SELECT N'' AS Error;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvSetWMSTasks';
GO
