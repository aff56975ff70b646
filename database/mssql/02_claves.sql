-- TarvixWMS: stored passwords. A password is kept as
-- "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>": PBKDF2 with
-- HMAC-SHA256 over the password's UTF-8 bytes, a random 16-byte salt and a
-- 32-byte key, the same text the embedded database writes.
-- Safe to run again: CREATE OR ALTER replaces each function.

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
    PRINT N'TarvixWMS: base de datos existente; 02_claves.sql se deja como esta.';
    SET NOEXEC ON;
END;
GO

-- The work factor of new hashes, the same as the embedded database's
-- default. A login re-hashes a password stored with a lower one.
CREATE OR ALTER FUNCTION dbo.orvIteracionesClave ()
RETURNS INT
AS
BEGIN
    RETURN 64000;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvIteracionesClave';
GO

-- The work factor a stored text carries; 0 when it is malformed.
CREATE OR ALTER FUNCTION dbo.orvIteracionesDe (@guardado VARCHAR(200))
RETURNS INT
AS
BEGIN
    DECLARE @fin INT;
    IF @guardado IS NULL OR LEFT(@guardado, 14) <> 'pbkdf2-sha256$'
        RETURN 0;
    SET @fin = CHARINDEX('$', @guardado, 15);
    IF @fin = 0
        RETURN 0;
    RETURN ISNULL(TRY_CAST(SUBSTRING(@guardado, 15, @fin - 15) AS INT), 0);
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvIteracionesDe';
GO

-- The UTF-8 bytes of a text (surrogate pairs joined into one code point).
CREATE OR ALTER FUNCTION dbo.orvUtf8 (@texto NVARCHAR(400))
RETURNS VARBINARY(1600)
AS
BEGIN
    DECLARE @r VARBINARY(1600);
    DECLARE @i INT;
    DECLARE @n INT;
    DECLARE @c INT;
    DECLARE @d INT;
    SET @r = CAST('' AS VARBINARY(1600));
    SET @i = 1;
    SET @n = DATALENGTH(@texto) / 2;
    WHILE @i <= @n
    BEGIN
        SET @c = UNICODE(SUBSTRING(@texto, @i, 1));
        IF @c >= 55296 AND @c <= 56319 AND @i < @n
        BEGIN
            SET @d = UNICODE(SUBSTRING(@texto, @i + 1, 1));
            IF @d >= 56320 AND @d <= 57343
            BEGIN
                SET @c = 65536 + (@c - 55296) * 1024 + (@d - 56320);
                SET @i = @i + 1;
            END;
        END;
        IF @c < 128
            SET @r = @r + CAST(@c AS BINARY(1));
        ELSE IF @c < 2048
            SET @r = @r + CAST(192 + @c / 64 AS BINARY(1)) + CAST(128 + @c % 64 AS BINARY(1));
        ELSE IF @c < 65536
            SET @r = @r + CAST(224 + @c / 4096 AS BINARY(1))
                + CAST(128 + (@c / 64) % 64 AS BINARY(1)) + CAST(128 + @c % 64 AS BINARY(1));
        ELSE
            SET @r = @r + CAST(240 + @c / 262144 AS BINARY(1)) + CAST(128 + (@c / 4096) % 64 AS BINARY(1))
                + CAST(128 + (@c / 64) % 64 AS BINARY(1)) + CAST(128 + @c % 64 AS BINARY(1));
        SET @i = @i + 1;
    END;
    RETURN @r;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvUtf8';
GO

-- PBKDF2-HMAC-SHA256, one 32-byte block.
CREATE OR ALTER FUNCTION dbo.orvPbkdf2 (@clave VARBINARY(1600), @sal VARBINARY(64), @iteraciones INT)
RETURNS VARBINARY(32)
AS
BEGIN
    DECLARE @k VARBINARY(64);
    DECLARE @ipad VARBINARY(64);
    DECLARE @opad VARBINARY(64);
    DECLARE @u VARBINARY(32);
    DECLARE @t VARBINARY(32);
    DECLARE @i INT;
    DECLARE @b INT;
    IF DATALENGTH(@clave) > 64
        SET @k = HASHBYTES('SHA2_256', @clave);
    ELSE
        SET @k = @clave;
    SET @k = @k + CAST(REPLICATE(CHAR(0), 64 - DATALENGTH(@k)) AS VARBINARY(64));
    SET @ipad = CAST('' AS VARBINARY(64));
    SET @opad = CAST('' AS VARBINARY(64));
    SET @i = 1;
    WHILE @i <= 64
    BEGIN
        SET @b = CAST(SUBSTRING(@k, @i, 1) AS INT);
        SET @ipad = @ipad + CAST(@b ^ 54 AS BINARY(1));
        SET @opad = @opad + CAST(@b ^ 92 AS BINARY(1));
        SET @i = @i + 1;
    END;
    SET @u = HASHBYTES('SHA2_256', @opad + HASHBYTES('SHA2_256', @ipad + @sal + CAST(1 AS BINARY(4))));
    SET @t = @u;
    SET @i = 1;
    WHILE @i < @iteraciones
    BEGIN
        SET @u = HASHBYTES('SHA2_256', @opad + HASHBYTES('SHA2_256', @ipad + @u));
        SET @t = CAST(CAST(SUBSTRING(@t, 1, 8) AS BIGINT) ^ CAST(SUBSTRING(@u, 1, 8) AS BIGINT) AS BINARY(8))
            + CAST(CAST(SUBSTRING(@t, 9, 8) AS BIGINT) ^ CAST(SUBSTRING(@u, 9, 8) AS BIGINT) AS BINARY(8))
            + CAST(CAST(SUBSTRING(@t, 17, 8) AS BIGINT) ^ CAST(SUBSTRING(@u, 17, 8) AS BIGINT) AS BINARY(8))
            + CAST(CAST(SUBSTRING(@t, 25, 8) AS BIGINT) ^ CAST(SUBSTRING(@u, 25, 8) AS BIGINT) AS BINARY(8));
        SET @i = @i + 1;
    END;
    RETURN @t;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvPbkdf2';
GO

-- The stored text for a password and a salt (the caller draws the salt with
-- CRYPT_GEN_RANDOM, which a function may not call).
CREATE OR ALTER FUNCTION dbo.orvHashClave (@clave NVARCHAR(400), @sal VARBINARY(16), @iteraciones INT)
RETURNS VARCHAR(200)
AS
BEGIN
    DECLARE @x XML;
    DECLARE @llave VARBINARY(32);
    SET @x = N'';
    SET @llave = dbo.orvPbkdf2(dbo.orvUtf8(@clave), @sal, @iteraciones);
    RETURN 'pbkdf2-sha256$' + CAST(@iteraciones AS VARCHAR(10)) + '$'
        + @x.value('xs:base64Binary(sql:variable("@sal"))', 'VARCHAR(100)') + '$'
        + @x.value('xs:base64Binary(sql:variable("@llave"))', 'VARCHAR(100)');
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvHashClave';
GO

-- 1 when the password matches the stored text; a malformed text never matches.
CREATE OR ALTER FUNCTION dbo.orvVerificarClave (@clave NVARCHAR(400), @guardado VARCHAR(200))
RETURNS BIT
AS
BEGIN
    DECLARE @x XML;
    DECLARE @p1 INT;
    DECLARE @p2 INT;
    DECLARE @p3 INT;
    DECLARE @iteraciones INT;
    DECLARE @sal64 VARCHAR(100);
    DECLARE @llave64 VARCHAR(100);
    DECLARE @sal VARBINARY(64);
    DECLARE @llave VARBINARY(64);
    SET @x = N'';
    IF @guardado IS NULL OR LEFT(@guardado, 14) <> 'pbkdf2-sha256$'
        RETURN 0;
    SET @p1 = 14;
    SET @p2 = CHARINDEX('$', @guardado, @p1 + 1);
    IF @p2 = 0
        RETURN 0;
    SET @p3 = CHARINDEX('$', @guardado, @p2 + 1);
    IF @p3 = 0
        RETURN 0;
    SET @iteraciones = TRY_CAST(SUBSTRING(@guardado, @p1 + 1, @p2 - @p1 - 1) AS INT);
    IF @iteraciones IS NULL OR @iteraciones < 1 OR @iteraciones > 10000000
        RETURN 0;
    SET @sal64 = SUBSTRING(@guardado, @p2 + 1, @p3 - @p2 - 1);
    SET @llave64 = SUBSTRING(@guardado, @p3 + 1, 200);
    SET @sal = @x.value('xs:base64Binary(sql:variable("@sal64"))', 'VARBINARY(64)');
    SET @llave = @x.value('xs:base64Binary(sql:variable("@llave64"))', 'VARBINARY(64)');
    IF @sal IS NULL OR DATALENGTH(@llave) <> 32
        RETURN 0;
    IF dbo.orvPbkdf2(dbo.orvUtf8(@clave), @sal, @iteraciones) = @llave
        RETURN 1;
    RETURN 0;
END;
GO

EXEC dbo.wmsMarcar @Objetos = N'orvVerificarClave';
GO

-- Back to running, unless 00_comprobar.sql stopped the run.
SET NOEXEC OFF;
GO
IF CAST(SESSION_CONTEXT(N'TarvixWMS.alto') AS INT) = 1
    SET NOEXEC ON;
GO
