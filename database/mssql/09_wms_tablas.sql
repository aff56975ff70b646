-- TarvixWMS: the tables of the warehouse module (catalogue, racks,
-- locations, tasks). Created only when missing, each with the mark of this
-- module (00_comprobar.sql checked beforehand that none exists without it
-- and that the marked ones have the columns the procedures need).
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

IF OBJECT_ID(N'dbo.Almacenes', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Almacenes (
        IdAlmacen INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_Almacenes PRIMARY KEY,
        CodigoAlmacen NVARCHAR(5) NOT NULL CONSTRAINT UQ_Almacenes_Codigo UNIQUE,
        Almacen NVARCHAR(100) NOT NULL,
        Tipo CHAR(1) NOT NULL CONSTRAINT CK_Almacenes_Tipo CHECK (Tipo IN ('G', 'T', 'W')),
        Estado CHAR(1) NOT NULL CONSTRAINT DF_Almacenes_Estado DEFAULT ('A'),
        IdUsuarioCrea NVARCHAR(20) NULL,
        FechaCrea DATETIME NULL,
        IdUsuarioModifica NVARCHAR(20) NULL,
        FechaModifica DATETIME NULL,
        CONSTRAINT CK_Almacenes_Estado CHECK (Estado IN ('A', 'I'))
    );
    EXEC dbo.wmsMarcar @Objetos = N'Almacenes';
END;
GO

IF OBJECT_ID(N'dbo.AlmacenBodegas', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.AlmacenBodegas (
        IdTabla INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_AlmacenBodegas PRIMARY KEY,
        IdAlmacen INT NOT NULL CONSTRAINT FK_AlmacenBodegas_Almacen REFERENCES dbo.Almacenes (IdAlmacen),
        IdBodega NVARCHAR(20) NOT NULL CONSTRAINT FK_AlmacenBodegas_Bodega REFERENCES dbo.Bodegas (IdBodega),
        Inicializada BIT NOT NULL CONSTRAINT DF_AlmacenBodegas_Inic DEFAULT (0),
        CONSTRAINT UQ_AlmacenBodegas UNIQUE (IdAlmacen, IdBodega)
    );
    EXEC dbo.wmsMarcar @Objetos = N'AlmacenBodegas';
END;
GO

IF OBJECT_ID(N'dbo.TiposRack', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.TiposRack (
        Tipo VARCHAR(10) NOT NULL CONSTRAINT PK_TiposRack PRIMARY KEY,
        Descripcion NVARCHAR(100) NOT NULL
    );
    EXEC dbo.wmsMarcar @Objetos = N'TiposRack';
END;
GO

IF OBJECT_ID(N'dbo.TiposUbicacion', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.TiposUbicacion (
        Tipo INT NOT NULL CONSTRAINT PK_TiposUbicacion PRIMARY KEY,
        Descripcion NVARCHAR(100) NOT NULL
    );
    EXEC dbo.wmsMarcar @Objetos = N'TiposUbicacion';
END;
GO

IF OBJECT_ID(N'dbo.Racks', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Racks (
        IdRack INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_Racks PRIMARY KEY,
        IdAlmacen INT NOT NULL CONSTRAINT FK_Racks_Almacen REFERENCES dbo.Almacenes (IdAlmacen),
        Tipo VARCHAR(10) NOT NULL CONSTRAINT FK_Racks_Tipo REFERENCES dbo.TiposRack (Tipo),
        Descripcion NVARCHAR(50) NOT NULL,
        IdBodega NVARCHAR(20) NOT NULL CONSTRAINT FK_Racks_Bodega REFERENCES dbo.Bodegas (IdBodega),
        Alto DECIMAL(12, 4) NOT NULL CONSTRAINT DF_Racks_Alto DEFAULT (0),
        Ancho DECIMAL(12, 4) NOT NULL CONSTRAINT DF_Racks_Ancho DEFAULT (0),
        Profundidad DECIMAL(12, 4) NOT NULL CONSTRAINT DF_Racks_Prof DEFAULT (0),
        Niveles INT NOT NULL CONSTRAINT DF_Racks_Niveles DEFAULT (1),
        Columnas INT NOT NULL CONSTRAINT DF_Racks_Columnas DEFAULT (1),
        Particiones INT NOT NULL CONSTRAINT DF_Racks_Particiones DEFAULT (1),
        IdUsuarioCrea NVARCHAR(20) NULL,
        FechaCrea DATETIME NULL,
        IdUsuarioModifica NVARCHAR(20) NULL,
        FechaModifica DATETIME NULL
    );
    CREATE INDEX IX_Racks_Almacen ON dbo.Racks (IdAlmacen);
    EXEC dbo.wmsMarcar @Objetos = N'Racks';
END;
GO

-- Every run of a rack's generation: who, when, how many locations it
-- created (they carry it in Ubicaciones.IdGeneracion); a run taken back
-- keeps its record with who took it back and when.
IF OBJECT_ID(N'dbo.Generaciones', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Generaciones (
        IdGeneracion INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_Generaciones PRIMARY KEY,
        IdRack INT NOT NULL CONSTRAINT FK_Generaciones_Rack REFERENCES dbo.Racks (IdRack),
        IdUsuario NVARCHAR(100) NULL,
        Fecha DATETIME NOT NULL,
        Ubicaciones INT NOT NULL CONSTRAINT DF_Generaciones_Ubicaciones DEFAULT (0),
        IdUsuarioDeshace NVARCHAR(100) NULL,
        FechaDeshace DATETIME NULL
    );
    CREATE INDEX IX_Generaciones_Rack ON dbo.Generaciones (IdRack, IdGeneracion);
    EXEC dbo.wmsMarcar @Objetos = N'Generaciones';
END;
GO

-- A location may belong to no rack ("Pendiente de Ubicar" of a warehouse):
-- IdRack and Tipo NULL, IdAlmacen and Descripcion set, the warehouse's
-- number as partition (so UQ_Ubicaciones keeps it unique too).
IF OBJECT_ID(N'dbo.Ubicaciones', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Ubicaciones (
        IdUbicacion INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_Ubicaciones PRIMARY KEY,
        IdRack INT NULL CONSTRAINT FK_Ubicaciones_Rack REFERENCES dbo.Racks (IdRack),
        Nivel INT NOT NULL,
        Columna INT NOT NULL,
        Particion INT NOT NULL,
        Tipo INT NULL CONSTRAINT FK_Ubicaciones_Tipo REFERENCES dbo.TiposUbicacion (Tipo),
        Estado CHAR(1) NOT NULL CONSTRAINT DF_Ubicaciones_Estado DEFAULT ('A'),
        IdAlmacen INT NULL CONSTRAINT FK_Ubicaciones_Almacen REFERENCES dbo.Almacenes (IdAlmacen),
        Descripcion NVARCHAR(100) NULL,
        IdGeneracion INT NULL CONSTRAINT FK_Ubicaciones_Generacion REFERENCES dbo.Generaciones (IdGeneracion),
        CONSTRAINT UQ_Ubicaciones UNIQUE (IdRack, Nivel, Columna, Particion)
    );
    EXEC dbo.wmsMarcar @Objetos = N'Ubicaciones';
END;
GO

-- An installation of ours made before generation runs were recorded gains
-- the column; its locations belong to no run.
IF
    COLUMNPROPERTY(OBJECT_ID(N'dbo.Ubicaciones'), N'IdGeneracion', 'ColumnId') IS NULL
    AND EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE
            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Ubicaciones') AND p.minor_id = 0
            AND p.name = N'TarvixWMS'
    )
BEGIN
    BEGIN TRY
        BEGIN TRANSACTION;
        ALTER TABLE dbo.Ubicaciones ADD IdGeneracion INT NULL;
        ALTER TABLE dbo.Ubicaciones ADD CONSTRAINT FK_Ubicaciones_Generacion
        FOREIGN KEY (IdGeneracion) REFERENCES dbo.Generaciones (IdGeneracion);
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

-- A run's locations, found when it is taken back.
IF NOT EXISTS (
    SELECT 1 FROM sys.indexes AS i
    WHERE i.name = N'IX_Ubicaciones_Generacion' AND i.object_id = OBJECT_ID(N'dbo.Ubicaciones')
)
BEGIN
    BEGIN TRY
        BEGIN TRANSACTION;
        CREATE INDEX IX_Ubicaciones_Generacion ON dbo.Ubicaciones (IdGeneracion) WHERE IdGeneracion IS NOT NULL;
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

IF OBJECT_ID(N'dbo.AlmacenOperarios', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.AlmacenOperarios (
        IdTabla INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_AlmacenOperarios PRIMARY KEY,
        IdAlmacen INT NOT NULL CONSTRAINT FK_AlmacenOperarios_Almacen REFERENCES dbo.Almacenes (IdAlmacen),
        IdUsuario NVARCHAR(20) NOT NULL,
        CONSTRAINT UQ_AlmacenOperarios UNIQUE (IdAlmacen, IdUsuario)
    );
    EXEC dbo.wmsMarcar @Objetos = N'AlmacenOperarios';
END;
GO

IF OBJECT_ID(N'dbo.AlmacenAdministradores', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.AlmacenAdministradores (
        IdTabla INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_AlmacenAdministradores PRIMARY KEY,
        IdAlmacen INT NOT NULL CONSTRAINT FK_AlmacenAdmin_Almacen REFERENCES dbo.Almacenes (IdAlmacen),
        IdUsuario NVARCHAR(20) NOT NULL,
        CONSTRAINT UQ_AlmacenAdministradores UNIQUE (IdAlmacen, IdUsuario)
    );
    EXEC dbo.wmsMarcar @Objetos = N'AlmacenAdministradores';
END;
GO

IF OBJECT_ID(N'dbo.Tasks', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Tasks (
        IdTask INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_Tasks PRIMARY KEY,
        IdAlmacen INT NOT NULL CONSTRAINT FK_Tasks_Almacen REFERENCES dbo.Almacenes (IdAlmacen),
        IdBodega NVARCHAR(20) NOT NULL CONSTRAINT FK_Tasks_Bodega REFERENCES dbo.Bodegas (IdBodega),
        Tipo CHAR(1) NOT NULL CONSTRAINT CK_Tasks_Tipo CHECK (Tipo IN ('E', 'S')),
        TipoDocumento NVARCHAR(20) NOT NULL CONSTRAINT DF_Tasks_TipoDoc DEFAULT (''),
        Serie NVARCHAR(10) NOT NULL CONSTRAINT DF_Tasks_Serie DEFAULT (''),
        Numero INT NOT NULL CONSTRAINT DF_Tasks_Numero DEFAULT (0),
        Fecha DATETIME NULL,
        Notas NVARCHAR(400) NOT NULL CONSTRAINT DF_Tasks_Notas DEFAULT (''),
        IdOperario NVARCHAR(20) NULL
    );
    EXEC dbo.wmsMarcar @Objetos = N'Tasks';
END;
GO

-- The next task number of a warehouse and document type is read under
-- UPDLOCK, HOLDLOCK: with this index only that range is locked.
IF NOT EXISTS (
    SELECT 1 FROM sys.indexes AS i
    WHERE i.name = N'IX_Tasks_Numero' AND i.object_id = OBJECT_ID(N'dbo.Tasks')
)
    CREATE INDEX IX_Tasks_Numero ON dbo.Tasks (IdAlmacen, TipoDocumento, Numero);
GO

IF OBJECT_ID(N'dbo.TaskLineas', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.TaskLineas (
        IdTabla INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_TaskLineas PRIMARY KEY,
        IdTask INT NOT NULL CONSTRAINT FK_TaskLineas_Task REFERENCES dbo.Tasks (IdTask),
        IdPresentacion INT NOT NULL,
        Descripcion NVARCHAR(200) NOT NULL,
        Presentacion NVARCHAR(100) NOT NULL CONSTRAINT DF_TaskLineas_Pres DEFAULT (''),
        Proveedor NVARCHAR(100) NOT NULL CONSTRAINT DF_TaskLineas_Prov DEFAULT (''),
        Numero_Lote NVARCHAR(50) NOT NULL CONSTRAINT DF_TaskLineas_Lote DEFAULT (''),
        Cantidad DECIMAL(18, 4) NOT NULL CONSTRAINT DF_TaskLineas_Cantidad DEFAULT (0),
        IdOperario NVARCHAR(20) NULL
    );
    CREATE INDEX IX_TaskLineas_Task ON dbo.TaskLineas (IdTask);
    EXEC dbo.wmsMarcar @Objetos = N'TaskLineas';
END;
GO
