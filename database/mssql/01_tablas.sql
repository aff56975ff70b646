-- TarvixWMS: the tables of the start-up, login, menu and inventory (storage
-- areas and stock) that the warehouse module shares with the business
-- database's other modules; installed only in a new database.
-- Safe to run again: every table is created only when it is missing.

SET NOCOUNT ON;
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
SET ANSI_PADDING ON;
SET ANSI_WARNINGS ON;
SET ARITHABORT ON;
SET CONCAT_NULL_YIELDS_NULL ON;
SET NUMERIC_ROUNDABORT OFF;
GO

-- In an existing business database (dbo.Usuarios without the mark of this
-- module) what this script creates is the database's own: nothing runs.
IF
    OBJECT_ID(N'dbo.Usuarios', N'U') IS NOT NULL
    AND NOT EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE
            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Usuarios') AND p.minor_id = 0
            AND p.name = N'TarvixWMS'
    )
BEGIN
    PRINT N'TarvixWMS: base de datos existente; 01_tablas.sql se deja como esta.';
    SET NOEXEC ON;
END;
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
    EXEC dbo.wmsMarcar @Objetos = N'SYSDATA';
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
    -- Marked at once: an unmarked Usuarios is what tells an existing
    -- business database apart.
    EXEC dbo.wmsMarcar @Objetos = N'Usuarios';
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
    EXEC dbo.wmsMarcar @Objetos = N'MenuGrupos';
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
    EXEC dbo.wmsMarcar @Objetos = N'MenuOpciones';
END;
GO

IF OBJECT_ID(N'dbo.Permisos', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Permisos (
        IdUsuario NVARCHAR(20) NOT NULL,
        IdMenu VARCHAR(20) NOT NULL,
        CONSTRAINT PK_Permisos PRIMARY KEY (IdUsuario, IdMenu)
    );
    EXEC dbo.wmsMarcar @Objetos = N'Permisos';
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
    EXEC dbo.wmsMarcar @Objetos = N'Favoritos';
END;
GO

IF OBJECT_ID(N'dbo.OpcionesRestringidas', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.OpcionesRestringidas (
        IdMenu VARCHAR(20) NOT NULL CONSTRAINT PK_OpcionesRestringidas PRIMARY KEY
    );
    EXEC dbo.wmsMarcar @Objetos = N'OpcionesRestringidas';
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
    EXEC dbo.wmsMarcar @Objetos = N'Modulos';
END;
GO

IF OBJECT_ID(N'dbo.Parametros', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Parametros (
        Clave VARCHAR(50) NOT NULL CONSTRAINT PK_Parametros PRIMARY KEY,
        Valor NVARCHAR(400) NULL
    );
    EXEC dbo.wmsMarcar @Objetos = N'Parametros';
END;
GO

-- Storage areas and their stock: the inventory's, read and moved by the
-- warehouse module.

IF OBJECT_ID(N'dbo.Bodegas', N'U') IS NULL
BEGIN
    CREATE TABLE dbo.Bodegas (
        IdBodega NVARCHAR(20) NOT NULL CONSTRAINT PK_Bodegas PRIMARY KEY,
        Nombre NVARCHAR(100) NOT NULL
    );
    EXEC dbo.wmsMarcar @Objetos = N'Bodegas';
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
    EXEC dbo.wmsMarcar @Objetos = N'Existencias';
END;
GO

-- Back to running, unless 00_comprobar.sql stopped the run.
SET NOEXEC OFF;
GO
IF CAST(SESSION_CONTEXT(N'TarvixWMS.alto') AS INT) = 1
    SET NOEXEC ON;
GO
