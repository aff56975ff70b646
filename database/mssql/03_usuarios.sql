-- TarvixWMS: procedures of the login and password change.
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
    PRINT N'TarvixWMS: base de datos existente; 03_usuarios.sql se deja como esta.';
    SET NOEXEC ON;
END;
GO

-- Login. The same answer for an unknown user and a wrong password, after
-- the same work; an inactive user is told so only with the right password.
CREATE OR ALTER PROCEDURE dbo.orvGetUsuarios
    @Opcion VARCHAR(10),
    @IdUsuario NVARCHAR(100) = NULL,
    @Contrasena NVARCHAR(400) = NULL,
    @Modulo NVARCHAR(50) = NULL
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @fallo NVARCHAR(100);
    DECLARE @nombre NVARCHAR(100);
    DECLARE @hash VARCHAR(200);
    DECLARE @activo BIT;
    DECLARE @reset BIT;
    DECLARE @ok BIT;
    SET @fallo = N'Usuario o contraseña incorrectos';
    IF @Opcion IS NULL OR @Opcion <> '03'
    BEGIN
        RAISERROR (N'La opcion ''%s'' no es valida para orvGetUsuarios.', 16, 1, @Opcion);
        RETURN;
    END;
    SELECT
        @nombre = u.Nombre,
        @hash = u.ClaveHash,
        @activo = u.Activo,
        @reset = u.ResetPassword
    FROM dbo.Usuarios AS u
    WHERE u.IdUsuario = @IdUsuario;
    IF @nombre IS NULL
    BEGIN
        SET @ok = dbo.orvVerificarClave(
            ISNULL(@Contrasena, N''),
            'pbkdf2-sha256$64000$dGFydml4LWZpY3RpY2lvIQ==$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA='
        );
        SELECT @fallo AS Error, N'' AS Usuario, 0 AS ResetPassword;
        RETURN;
    END;
    SET @ok = dbo.orvVerificarClave(ISNULL(@Contrasena, N''), @hash);
    IF @ok = 0
    BEGIN
        SELECT @fallo AS Error, N'' AS Usuario, 0 AS ResetPassword;
        RETURN;
    END;
    IF @activo = 0
    BEGIN
        SELECT
            N'El usuario esta inactivo, consulte con el administrador del sistema' AS Error,
            N'' AS Usuario,
            0 AS ResetPassword;
        RETURN;
    END;
    -- A password stored with a lower work factor than the one in force is
    -- hashed again now that it is at hand.
    IF dbo.orvIteracionesDe(@hash) < dbo.orvIteracionesClave()
    BEGIN
        UPDATE dbo.Usuarios
        SET ClaveHash = dbo.orvHashClave(@Contrasena, CRYPT_GEN_RANDOM(16), dbo.orvIteracionesClave())
        WHERE IdUsuario = @IdUsuario AND ClaveHash = @hash;
    END;
    SELECT N'' AS Error, @nombre AS Usuario, CAST(@reset AS INT) AS ResetPassword;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvGetUsuarios';
GO

-- Password change: ERROR 0 when the current password is wrong or the new
-- one is empty; 1 after storing the new one and clearing ResetPassword.
CREATE OR ALTER PROCEDURE dbo.orvSetUsuarios
    @IDUSUARIO NVARCHAR(100),
    @CLAVE NVARCHAR(400) = NULL,
    @NUEVA NVARCHAR(400) = NULL,
    @OPCION VARCHAR(10)
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @hash VARCHAR(200);
    IF @OPCION IS NULL OR @OPCION <> '02'
    BEGIN
        RAISERROR (N'La opcion ''%s'' no es valida para orvSetUsuarios.', 16, 1, @OPCION);
        RETURN;
    END;
    SELECT @hash = u.ClaveHash FROM dbo.Usuarios AS u WHERE u.IdUsuario = @IDUSUARIO;
    IF dbo.orvVerificarClave(ISNULL(@CLAVE, N''), ISNULL(@hash, '')) = 0 OR LTRIM(RTRIM(ISNULL(@NUEVA, N''))) = N''
    BEGIN
        SELECT 0 AS ERROR;
        RETURN;
    END;
    BEGIN TRANSACTION;
    UPDATE dbo.Usuarios
    SET
        ClaveHash = dbo.orvHashClave(@NUEVA, CRYPT_GEN_RANDOM(16), dbo.orvIteracionesClave()),
        ResetPassword = 0
    WHERE IdUsuario = @IDUSUARIO;
    COMMIT TRANSACTION;
    SELECT 1 AS ERROR;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvSetUsuarios';
GO

-- Back to running, unless 00_comprobar.sql stopped the run.
SET NOEXEC OFF;
GO
IF CAST(SESSION_CONTEXT(N'TarvixWMS.alto') AS INT) = 1
    SET NOEXEC ON;
GO
