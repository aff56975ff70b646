-- TarvixWMS: questions a support engineer asks a SQL Server before the
-- module is installed into it. Read-only: it creates, changes and grants
-- nothing. Run it in the business database, with the login that will
-- install (or the program's login, to see that login's rights):
--
--   sqlcmd -S SERVIDOR -d BASE -E -f 65001 -i database/primer_servidor.sql -o primer_servidor.txt
--
-- Each answer is a result set with a first column "Pregunta"; read them all
-- before installing (README: "Primer día con SQL Server").

SET NOCOUNT ON;

-- 1. The server: version (2017 or later is needed), edition, the
-- database's compatibility level (110 or more), its collation (case
-- insensitive), read-committed snapshot (readers do not wait for writers)
-- and recovery model (how the log grows during a large generation).
SELECT
    N'Servidor y base' AS Pregunta,
    CAST(SERVERPROPERTY('ProductVersion') AS NVARCHAR(128)) AS Version,
    CAST(SERVERPROPERTY('Edition') AS NVARCHAR(128)) AS Edicion,
    d.compatibility_level AS NivelCompatibilidad,
    d.collation_name AS Intercalacion,
    CASE WHEN d.collation_name LIKE N'%[_]CS[_]%' THEN N'NO: distingue mayúsculas' ELSE N'sí' END
        AS IntercalacionSinMayusculas,
    d.is_read_committed_snapshot_on AS LecturaConfirmadaInstantanea,
    d.snapshot_isolation_state_desc AS AislamientoInstantanea,
    d.recovery_model_desc AS ModeloRecuperacion
FROM sys.databases AS d
WHERE d.database_id = DB_ID();

-- 2. The clock: the program shows the server's dates (GETDATE()) and takes
-- "today" from the server; a server clock far from the clients' or in
-- another time zone shows as dates that look wrong.
SELECT
    N'Reloj y zona horaria' AS Pregunta,
    GETDATE() AS FechaServidor,
    GETUTCDATE() AS FechaUtc,
    SYSDATETIMEOFFSET() AS FechaConZona,
    DATEDIFF(MINUTE, GETUTCDATE(), GETDATE()) AS MinutosSobreUtc;

-- 3. The connection of this session: encryption and protocol (the program's
-- link carries passwords: it should be encrypted) and the login's language
-- (dates in messages).
SELECT
    N'Esta conexión' AS Pregunta,
    c.encrypt_option AS Cifrada,
    c.net_transport AS Transporte,
    c.protocol_type AS Protocolo,
    s.language AS Idioma,
    s.date_format AS FormatoFecha,
    s.program_name AS Programa,
    SUSER_SNAME() AS Login,
    USER_NAME() AS UsuarioBase
FROM sys.dm_exec_connections AS c
INNER JOIN sys.dm_exec_sessions AS s ON c.session_id = s.session_id
WHERE c.session_id = @@SPID;

-- 4. The shared tables of the business database that the module reads or
-- writes, and their columns: a row per column the module needs that the
-- table lacks (an empty answer is the good one).
WITH necesarias (Tabla, Columna) AS (
    SELECT t.Tabla, t.Columna
    FROM (VALUES
        (N'SYSDATA', N'NOMCORP'), (N'SYSDATA', N'LOGO_INDEX'), (N'SYSDATA', N'VJVER'),
        (N'Usuarios', N'IdUsuario'), (N'Usuarios', N'Nombre'), (N'Usuarios', N'Activo'),
        (N'Usuarios', N'LastLogin'),
        (N'Bodegas', N'IdBodega'), (N'Bodegas', N'Nombre'),
        (N'Existencias', N'IdExistencia'), (N'Existencias', N'IdBodega'), (N'Existencias', N'IdPresentacion'),
        (N'Existencias', N'Descripcion'), (N'Existencias', N'IdUbicacion'), (N'Existencias', N'Numero_Lote'),
        (N'Existencias', N'Cantidad')
    ) AS t (Tabla, Columna)
)

SELECT
    N'Columnas compartidas que faltan' AS Pregunta,
    n.Tabla,
    n.Columna,
    CASE WHEN OBJECT_ID(N'dbo.' + n.Tabla, N'U') IS NULL THEN N'falta la tabla' ELSE N'falta la columna' END
        AS Falta
FROM necesarias AS n
WHERE COL_LENGTH(N'dbo.' + n.Tabla, n.Columna) IS NULL;

-- 5. The key columns the module compares with its own: a collation other
-- than the database's makes those comparisons fail (468) or use no index.
SELECT
    N'Intercalación de las claves compartidas' AS Pregunta,
    OBJECT_NAME(c.object_id) AS Tabla,
    c.name AS Columna,
    c.collation_name AS Intercalacion,
    CASE WHEN c.collation_name = d.collation_name THEN N'igual a la base' ELSE N'DISTINTA de la base' END
        AS Comparada
FROM sys.columns AS c
CROSS JOIN sys.databases AS d
WHERE
    d.database_id = DB_ID()
    AND c.object_id IN (OBJECT_ID(N'dbo.Usuarios'), OBJECT_ID(N'dbo.Bodegas'), OBJECT_ID(N'dbo.Existencias'))
    AND c.name IN (N'IdUsuario', N'IdBodega')
    AND c.collation_name IS NOT NULL;

-- 6. The stock table: its size, and whether an index leads with
-- IdUbicacion. Without one, every read of a rack's stock (the map, undoing
-- a generation, changing a rack) scans the whole table.
SELECT
    N'Existencias e índice por ubicación' AS Pregunta,
    (
        SELECT SUM(p.rows) FROM sys.partitions AS p
        WHERE p.object_id = OBJECT_ID(N'dbo.Existencias') AND p.index_id IN (0, 1)
    ) AS Filas,
    CASE
        WHEN
            EXISTS (
                SELECT 1
                FROM sys.index_columns AS ic
                INNER JOIN sys.columns AS c ON ic.object_id = c.object_id AND ic.column_id = c.column_id
                WHERE
                    ic.object_id = OBJECT_ID(N'dbo.Existencias')
                    AND ic.key_ordinal = 1
                    AND c.name = N'IdUbicacion'
            )
            THEN N'sí'
        ELSE N'NO: créelo antes de instalar (ver README)'
    END AS IndicePorUbicacion;

-- 7. This login's rights in the database: the program needs EXECUTE on the
-- module's procedures (without it they look missing: OBJECT_ID is NULL
-- for objects the login cannot see).
SELECT
    N'Permisos de este login' AS Pregunta,
    p.permission_name AS Permiso,
    p.state_desc AS Estado,
    p.class_desc AS Sobre,
    COALESCE(OBJECT_NAME(p.major_id), SCHEMA_NAME(p.major_id), N'(base)') AS Objeto
FROM sys.database_permissions AS p
WHERE p.grantee_principal_id = DATABASE_PRINCIPAL_ID()
UNION ALL
SELECT
    N'Permisos de este login' AS Pregunta,
    N'miembro de ' + r.name AS Permiso,
    N'GRANT' AS Estado,
    N'ROLE' AS Sobre,
    r.name AS Objeto
FROM sys.database_role_members AS m
INNER JOIN sys.database_principals AS r ON m.role_principal_id = r.principal_id
WHERE m.member_principal_id = DATABASE_PRINCIPAL_ID();

-- 8. The transaction log: its size and how much is in use. Undoing a
-- generation of a million locations deletes them in one transaction: the
-- log must hold all of it until the transaction ends.
SELECT
    N'Registro de transacciones' AS Pregunta,
    CAST(u.total_log_size_in_bytes / 1048576.0 AS DECIMAL(18, 1)) AS TamanoMb,
    CAST(u.used_log_space_in_bytes / 1048576.0 AS DECIMAL(18, 1)) AS UsadoMb,
    CAST(u.used_log_space_in_percent AS DECIMAL(5, 1)) AS UsadoPorcentaje,
    d.log_reuse_wait_desc AS EsperaReuso
FROM sys.dm_db_log_space_usage AS u
CROSS JOIN sys.databases AS d
WHERE d.database_id = DB_ID();

-- 9. Whether the module is installed already, and its objects' marks.
SELECT
    N'Objetos de TarvixWMS ya instalados' AS Pregunta,
    o.name AS Objeto,
    o.type_desc AS Tipo,
    CAST(ep.value AS NVARCHAR(128)) AS Marca
FROM sys.objects AS o
INNER JOIN sys.extended_properties AS ep
    ON o.object_id = ep.major_id AND ep.minor_id = 0 AND ep.class = 1 AND ep.name = N'TarvixWMS';
