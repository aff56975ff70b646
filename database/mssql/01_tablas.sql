-- TarvixWMS: tables of the warehouse module, its start-up and its menu.
-- Safe to run again: every table is created only when it is missing.
-- Run against the TarvixOne database, whose collation must be
-- case-insensitive (procedure names are called in two letter cases).

SET NOCOUNT ON;
GO

IF OBJECT_ID(N'dbo.SYSDATA', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.SYSDATA (
        NOMCORP NVARCHAR(200) NOT NULL,
        LOGO_INDEX SMALLINT NOT NULL,
        IdCliente SMALLINT NULL,
        LOGO VARBINARY(MAX) NULL,
        VJVER VARCHAR(20) NOT NULL CONSTRAINT DF_SYSDATA_VJVER DEFAULT ('')
    );
END;
GO

IF OBJECT_ID(N'dbo.Usuarios', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Usuarios (
        IdUsuario NVARCHAR(20) NOT NULL CONSTRAINT PK_Usuarios PRIMARY KEY,
        Nombre NVARCHAR(100) NOT NULL,
        ClaveHash VARCHAR(200) NOT NULL CONSTRAINT DF_Usuarios_ClaveHash DEFAULT (''),
        Activo BIT NOT NULL CONSTRAINT DF_Usuarios_Activo DEFAULT (1),
        ResetPassword BIT NOT NULL CONSTRAINT DF_Usuarios_Reset DEFAULT (0),
        LastLogin DATETIME NULL
    );
END;
GO

IF OBJECT_ID(N'dbo.MenuGrupos', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.MenuGrupos (
        IdModulo VARCHAR(10) NOT NULL,
        IdMenu VARCHAR(20) NOT NULL,
        Nombre NVARCHAR(100) NOT NULL,
        Orden INT NOT NULL CONSTRAINT DF_MenuGrupos_Orden DEFAULT (0),
        CONSTRAINT PK_MenuGrupos PRIMARY KEY (IdModulo, IdMenu)
    );
END;
GO

IF OBJECT_ID(N'dbo.MenuOpciones', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.MenuOpciones (
        IdTabla INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_MenuOpciones PRIMARY KEY,
        IdModulo VARCHAR(10) NOT NULL,
        IdPadre VARCHAR(20) NOT NULL,
        IdMenu VARCHAR(20) NOT NULL,
        Nombre NVARCHAR(100) NOT NULL,
        Orden INT NOT NULL CONSTRAINT DF_MenuOpciones_Orden DEFAULT (0)
    );
    CREATE INDEX IX_MenuOpciones_Padre ON dbo.MenuOpciones (IdModulo, IdPadre, Orden);
END;
GO

IF OBJECT_ID(N'dbo.Permisos', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Permisos (
        IdUsuario NVARCHAR(20) NOT NULL,
        IdMenu VARCHAR(20) NOT NULL,
        CONSTRAINT PK_Permisos PRIMARY KEY (IdUsuario, IdMenu)
    );
END;
GO

IF OBJECT_ID(N'dbo.Favoritos', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Favoritos (
        IdTabla INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_Favoritos PRIMARY KEY,
        IdUsuario NVARCHAR(20) NOT NULL,
        IdOpcion INT NOT NULL CONSTRAINT FK_Favoritos_Opcion REFERENCES dbo.MenuOpciones (IdTabla),
        CONSTRAINT UQ_Favoritos UNIQUE (IdUsuario, IdOpcion)
    );
END;
GO

IF OBJECT_ID(N'dbo.OpcionesRestringidas', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.OpcionesRestringidas (
        IdMenu VARCHAR(20) NOT NULL CONSTRAINT PK_OpcionesRestringidas PRIMARY KEY
    );
END;
GO

IF OBJECT_ID(N'dbo.Modulos', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Modulos (
        IdModulo VARCHAR(10) NOT NULL CONSTRAINT PK_Modulos PRIMARY KEY,
        VersionMinima VARCHAR(20) NOT NULL CONSTRAINT DF_Modulos_Version DEFAULT (''),
        Intervalo INT NOT NULL CONSTRAINT DF_Modulos_Intervalo DEFAULT (60000),
        MensajeBloqueo NVARCHAR(400) NOT NULL CONSTRAINT DF_Modulos_Bloqueo DEFAULT (''),
        CONSTRAINT CK_Modulos_Intervalo CHECK (Intervalo BETWEEN 0 AND 65535)
    );
END;
GO

IF OBJECT_ID(N'dbo.Parametros', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Parametros (
        Clave VARCHAR(50) NOT NULL CONSTRAINT PK_Parametros PRIMARY KEY,
        Valor NVARCHAR(400) NULL
    );
END;
GO

-- Warehouse catalogue and movements.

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
END;
GO

IF OBJECT_ID(N'dbo.Bodegas', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Bodegas (
        IdBodega NVARCHAR(20) NOT NULL CONSTRAINT PK_Bodegas PRIMARY KEY,
        Nombre NVARCHAR(100) NOT NULL
    );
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
END;
GO

IF OBJECT_ID(N'dbo.TiposRack', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.TiposRack (
        Tipo VARCHAR(10) NOT NULL CONSTRAINT PK_TiposRack PRIMARY KEY,
        Descripcion NVARCHAR(100) NOT NULL
    );
END;
GO

IF OBJECT_ID(N'dbo.TiposUbicacion', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.TiposUbicacion (
        Tipo INT NOT NULL CONSTRAINT PK_TiposUbicacion PRIMARY KEY,
        Descripcion NVARCHAR(100) NOT NULL
    );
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
END;
GO

IF OBJECT_ID(N'dbo.Ubicaciones', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Ubicaciones (
        IdUbicacion INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_Ubicaciones PRIMARY KEY,
        IdRack INT NOT NULL CONSTRAINT FK_Ubicaciones_Rack REFERENCES dbo.Racks (IdRack),
        Nivel INT NOT NULL,
        Columna INT NOT NULL,
        Particion INT NOT NULL,
        Tipo INT NOT NULL CONSTRAINT FK_Ubicaciones_Tipo REFERENCES dbo.TiposUbicacion (Tipo),
        Estado CHAR(1) NOT NULL CONSTRAINT DF_Ubicaciones_Estado DEFAULT ('A'),
        CONSTRAINT UQ_Ubicaciones UNIQUE (IdRack, Nivel, Columna, Particion)
    );
END;
GO

IF OBJECT_ID(N'dbo.Existencias', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Existencias (
        IdExistencia INT IDENTITY (1, 1) NOT NULL CONSTRAINT PK_Existencias PRIMARY KEY,
        IdBodega NVARCHAR(20) NOT NULL CONSTRAINT FK_Existencias_Bodega REFERENCES dbo.Bodegas (IdBodega),
        IdPresentacion INT NOT NULL,
        Descripcion NVARCHAR(200) NOT NULL,
        IdUbicacion INT NULL,
        Numero_Lote NVARCHAR(50) NOT NULL CONSTRAINT DF_Existencias_Lote DEFAULT (''),
        Cantidad DECIMAL(18, 4) NOT NULL CONSTRAINT DF_Existencias_Cantidad DEFAULT (0)
    );
    CREATE INDEX IX_Existencias_Bodega ON dbo.Existencias (IdBodega);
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
END;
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
END;
GO
