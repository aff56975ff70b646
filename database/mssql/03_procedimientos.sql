-- TarvixWMS: procedures of the start-up, the menu, access and versions.
-- Safe to run again: CREATE OR ALTER replaces each procedure.
-- Parameters are named as the program sends them; an option code a
-- procedure does not have is refused with error 50000.

SET NOCOUNT ON;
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
    IF @Opcion <> '03'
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
    DECLARE @hash VARCHAR(200);
    IF @OPCION <> '02'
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

-- May this version of a module run, and how often to ask again (ms).
CREATE OR ALTER PROCEDURE dbo.orvGetVersion
    @IdModulo VARCHAR(10),
    @Version VARCHAR(20)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @minima VARCHAR(20);
    DECLARE @intervalo INT;
    DECLARE @bloqueo NVARCHAR(400);
    SELECT
        @minima = m.VersionMinima,
        @intervalo = m.Intervalo,
        @bloqueo = m.MensajeBloqueo
    FROM dbo.Modulos AS m
    WHERE m.IdModulo = @IdModulo;
    IF @intervalo IS NULL
    BEGIN
        SELECT N'El modulo ' + @IdModulo + N' no esta registrado' AS Error, 0 AS Timer;
        RETURN;
    END;
    IF @bloqueo <> N''
    BEGIN
        SELECT @bloqueo AS Error, @intervalo AS Timer;
        RETURN;
    END;
    IF @Version COLLATE Latin1_General_BIN < @minima COLLATE Latin1_General_BIN
    BEGIN
        SELECT
            N'La version ' + @Version + N' ya no esta autorizada, debe actualizar el programa' AS Error,
            @intervalo AS Timer;
        RETURN;
    END;
    SELECT N'' AS Error, @intervalo AS Timer;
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

-- Favourites: add option @IdTabla for a user (A), remove favourite @IdTabla (B).
CREATE OR ALTER PROCEDURE dbo.orvSetMenu
    @Opcion VARCHAR(10),
    @IdUsuario NVARCHAR(100) = NULL,
    @IdTabla INT = NULL
AS
BEGIN
    SET NOCOUNT ON;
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

-- May the user use an option: ERROR 1 yes, 0 no.
CREATE OR ALTER PROCEDURE dbo.orvPermisos
    @USUARIO NVARCHAR(100),
    @IDMENU VARCHAR(20),
    @Especial NVARCHAR(50) = N''
AS
BEGIN
    SET NOCOUNT ON;
    IF EXISTS (
        SELECT 1
        FROM dbo.Permisos AS p
        INNER JOIN dbo.Usuarios AS u ON p.IdUsuario = u.IdUsuario
        WHERE p.IdUsuario = @USUARIO AND p.IdMenu = @IDMENU AND u.Activo = 1
    )
        SELECT 1 AS ERROR;
    ELSE
        SELECT 0 AS ERROR;
END;
GO

-- Is the option closed now: Monday to Friday 07:00-17:59, Saturday
-- 07:00-12:59, on the server clock (or Parametros.RelojServidor).
CREATE OR ALTER PROCEDURE dbo.orvRepRestringido
    @IdMenu VARCHAR(20)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @ahora DATETIME;
    DECLARE @dia INT;
    DECLARE @hora INT;
    SET @ahora = GETDATE();
    SELECT @ahora = ISNULL(TRY_CONVERT(DATETIME, p.Valor, 126), @ahora)
    FROM dbo.Parametros AS p
    WHERE p.Clave = 'RelojServidor';
    SET @dia = (DATEPART(WEEKDAY, @ahora) + @@DATEFIRST - 2) % 7 + 1;
    SET @hora = DATEPART(HOUR, @ahora);
    IF EXISTS (SELECT 1 FROM dbo.OpcionesRestringidas AS r WHERE r.IdMenu = @IdMenu)
        AND (
            (@dia BETWEEN 1 AND 5 AND @hora BETWEEN 7 AND 17)
            OR (@dia = 6 AND @hora BETWEEN 7 AND 12)
        )
        SELECT N'Opcion restringida en este horario' AS Error;
    ELSE
        SELECT N'' AS Error;
END;
GO
