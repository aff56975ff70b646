-- TarvixWMS: procedures of the menu groups, options and favourites.
-- Safe to run again: CREATE OR ALTER replaces each procedure.
-- Parameters are named as the program sends them; an option code a
-- procedure does not have is refused with error 50000.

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
    PRINT N'TarvixWMS: base de datos existente; 03_menu.sql se deja como esta.';
    SET NOEXEC ON;
END;
GO

-- Menu groups (A), options of a group or the user's favourites (B), search (C).
CREATE OR ALTER PROCEDURE dbo.orvGetMenu
    @Opcion VARCHAR(10),
    @IdModulo VARCHAR(10) = NULL,
    @IdPadre VARCHAR(20) = NULL,
    @IdUsuario NVARCHAR(100) = NULL,
    @Consulta NVARCHAR(200) = NULL
AS
BEGIN
    SET NOCOUNT ON;
    IF @Opcion = 'A'
    BEGIN
        SELECT
            g.IdMenu,
            g.Nombre
        FROM dbo.MenuGrupos AS g
        WHERE g.IdModulo = @IdModulo
        ORDER BY g.Orden, g.IdMenu;
        RETURN;
    END;
    IF @Opcion = 'B' AND @IdPadre = 'FV'
    BEGIN
        SELECT
            f.IdTabla,
            o.IdMenu,
            o.Nombre
        FROM dbo.Favoritos AS f
        INNER JOIN dbo.MenuOpciones AS o ON f.IdOpcion = o.IdTabla
        WHERE f.IdUsuario = @IdUsuario AND o.IdModulo = @IdModulo
        ORDER BY f.IdTabla;
        RETURN;
    END;
    IF @Opcion = 'B'
    BEGIN
        SELECT
            o.IdTabla,
            o.IdMenu,
            o.Nombre
        FROM dbo.MenuOpciones AS o
        WHERE o.IdModulo = @IdModulo AND o.IdPadre = @IdPadre
        ORDER BY o.Orden, o.IdTabla;
        RETURN;
    END;
    IF @Opcion = 'C'
    BEGIN
        SELECT
            o.IdTabla,
            o.IdMenu,
            o.Nombre
        FROM dbo.MenuOpciones AS o
        WHERE
            o.IdModulo = @IdModulo
            AND (
                CHARINDEX(ISNULL(@Consulta, N''), o.Nombre) > 0
                OR CHARINDEX(ISNULL(@Consulta, N''), o.IdMenu) > 0
                OR ISNULL(@Consulta, N'') = N''
            )
        ORDER BY o.Nombre, o.IdTabla;
        RETURN;
    END;
    RAISERROR (N'La opcion ''%s'' no es valida para orvGetMenu.', 16, 1, @Opcion);
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvGetMenu';
GO

-- Favourites: add option @IdTabla for a user (A), remove favourite @IdTabla (B).
CREATE OR ALTER PROCEDURE dbo.orvSetMenu
    @Opcion VARCHAR(10),
    @IdUsuario NVARCHAR(100) = NULL,
    @IdTabla INT = NULL
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    IF @Opcion = 'A'
    BEGIN
        IF NOT EXISTS (SELECT 1 FROM dbo.MenuOpciones AS o WHERE o.IdTabla = @IdTabla)
        BEGIN
            SELECT N'La opcion seleccionada no existe' AS Error;
            RETURN;
        END;
        BEGIN TRANSACTION;
        IF NOT EXISTS (
            SELECT 1 FROM dbo.Favoritos AS f
            WHERE f.IdUsuario = @IdUsuario AND f.IdOpcion = @IdTabla
        )
            INSERT INTO dbo.Favoritos (IdUsuario, IdOpcion) VALUES (@IdUsuario, @IdTabla);
        COMMIT TRANSACTION;
        SELECT N'' AS Error;
        RETURN;
    END;
    IF @Opcion = 'B'
    BEGIN
        DELETE FROM dbo.Favoritos WHERE IdTabla = @IdTabla;
        SELECT N'' AS Error;
        RETURN;
    END;
    RAISERROR (N'La opcion ''%s'' no es valida para orvSetMenu.', 16, 1, @Opcion);
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvSetMenu';
GO

-- Back to running, unless 00_comprobar.sql stopped the run.
SET NOEXEC OFF;
GO
IF CAST(SESSION_CONTEXT(N'TarvixWMS.alto') AS INT) = 1
    SET NOEXEC ON;
GO
