-- TarvixWMS: demo data of a new database (a test or demo server), the same
-- as the embedded database's. Generated from
-- database/embedded/esquema/DatosDemo.sql: do not edit; regenerate with
--   cmake --build build --target datos_demo_mssql
-- Kept apart from the install scripts and run after them, only for a new
-- database: a business database's shared tables (Usuarios, Modulos, the
-- menu) have other columns, and SQL Server compiles a batch against the
-- tables that exist even under SET NOEXEC ON.
-- Inserted only into an empty installation (no users yet), so running it
-- again changes nothing. Passwords are hashed here with a random salt;
-- dates are written in ISO 8601 so no DATEFORMAT setting changes them.

SET NOCOUNT ON;
SET QUOTED_IDENTIFIER ON;
SET ANSI_NULLS ON;
SET ANSI_PADDING ON;
SET ANSI_WARNINGS ON;
SET ARITHABORT ON;
SET CONCAT_NULL_YIELDS_NULL ON;
SET NUMERIC_ROUNDABORT OFF;
GO

-- Only a new database installed by these scripts (dbo.Usuarios and
-- dbo.Almacenes carrying the module's mark) takes the demo data. Anywhere
-- else the error ends the run (sqlcmd -b) before the next batch is sent.
IF
    CAST(SESSION_CONTEXT(N'TarvixWMS.alto') AS INT) = 1
    OR NOT EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE
            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Usuarios') AND p.minor_id = 0
            AND p.name = N'TarvixWMS'
    )
    OR NOT EXISTS (
        SELECT 1 FROM sys.extended_properties AS p
        WHERE
            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Almacenes') AND p.minor_id = 0
            AND p.name = N'TarvixWMS'
    )
BEGIN
    RAISERROR (
        N'TarvixWMS: los datos de demostracion son solo para una base nueva instalada por estos scripts; no se escribe nada.',
        16, 1
    );
    SET NOEXEC ON;
END;
GO

IF NOT EXISTS (SELECT 1 FROM dbo.Usuarios)
BEGIN
    BEGIN TRANSACTION;
    INSERT INTO dbo.SYSDATA (NOMCORP, LOGO_INDEX, IdCliente, LOGO, VJVER) VALUES
        ('Distribuidora Tarvix, S.A.', 5, 1, NULL, '1.0.0.001');
    INSERT INTO dbo.Modulos (IdModulo, VersionMinima, Intervalo, MensajeBloqueo) VALUES
        ('VJ', '1.0.0.001', 60000, '');
    INSERT INTO dbo.Usuarios (IdUsuario, Nombre, ClaveHash, Activo, ResetPassword) VALUES
        ('admin', 'Administrador General', dbo.orvHashClave(N'admin123', CRYPT_GEN_RANDOM(16), 64000), 1, 0),
        ('supervisor', 'Supervisor de Bodega', dbo.orvHashClave(N'bodega2024', CRYPT_GEN_RANDOM(16), 64000), 1, 0),
        ('operario1', 'Operario Uno', dbo.orvHashClave(N'op1234', CRYPT_GEN_RANDOM(16), 64000), 1, 0),
        ('operario2', 'Operario Dos', dbo.orvHashClave(N'op5678', CRYPT_GEN_RANDOM(16), 64000), 1, 0),
        ('cambio', 'Usuario Cambio Clave', dbo.orvHashClave(N'cambio123', CRYPT_GEN_RANDOM(16), 64000), 1, 1),
        ('inactivo', 'Usuario Inactivo', dbo.orvHashClave(N'inactivo1', CRYPT_GEN_RANDOM(16), 64000), 0, 0);
    INSERT INTO dbo.MenuGrupos (IdModulo, IdMenu, Nombre, Orden) VALUES
        ('VJ', 'WC', 'Catalogos', 1),
        ('VJ', 'WM', 'Movimientos', 2),
        ('VJ', 'VA', 'Varios', 3);
    SET IDENTITY_INSERT dbo.MenuOpciones ON;
    INSERT INTO dbo.MenuOpciones (IdTabla, IdModulo, IdPadre, IdMenu, Nombre, Orden) VALUES
        (1, 'VJ', 'WC', 'WC01', 'Almacenes', 1),
        (7, 'VJ', 'WC', 'WC02', 'Auditoria', 2),
        (2, 'VJ', 'WM', 'WM01', 'Inicializar Almacenes', 1),
        (3, 'VJ', 'WM', 'WM02', 'Pendientes de Ubicar', 2),
        (4, 'VJ', 'WM', 'WM03', 'Pendientes de Despachar', 3),
        (5, 'VJ', 'WM', 'WM04', 'Reporte de Movimientos', 4),
        (6, 'VJ', 'VA', 'VA01', 'Consulta de Existencias', 1);
    SET IDENTITY_INSERT dbo.MenuOpciones OFF;
    INSERT INTO dbo.Permisos (IdUsuario, IdMenu) VALUES
        ('admin', 'WC01'),
        ('admin', 'WC02'),
        ('admin', 'WM01'),
        ('admin', 'WM02'),
        ('admin', 'WM03'),
        ('admin', 'WM04'),
        ('admin', 'VA01'),
        ('admin', 'ZZZ'),
        ('supervisor', 'WC01'),
        ('supervisor', 'WC02'),
        ('supervisor', 'WM01'),
        ('supervisor', 'WM02'),
        ('supervisor', 'WM03'),
        ('supervisor', 'VA01'),
        ('supervisor', 'ZZZ'),
        ('operario1', 'WM02'),
        ('operario1', 'WM03'),
        ('cambio', 'WC01'),
        ('cambio', 'ZZZ');
    SET IDENTITY_INSERT dbo.Favoritos ON;
    INSERT INTO dbo.Favoritos (IdTabla, IdUsuario, IdOpcion) VALUES
        (1, 'admin', 1);
    SET IDENTITY_INSERT dbo.Favoritos OFF;
    INSERT INTO dbo.OpcionesRestringidas (IdMenu) VALUES
        ('WM04');
    -- Warehouses and storage areas.
    SET IDENTITY_INSERT dbo.Almacenes ON;
    INSERT INTO dbo.Almacenes (IdAlmacen, CodigoAlmacen, Almacen, Tipo, Estado, IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
        (1, 'AL001', 'CENTRAL', 'G', 'A', 'admin', '2024-01-15T08:30:00', 'admin', '2024-03-02T16:45:10'),
        (2, 'AL002', 'NORTE', 'T', 'A', 'admin', '2024-02-01T09:00:00', NULL, NULL),
        (3, 'AL003', 'SUR', 'W', 'I', 'supervisor', '2024-02-20T14:10:00', 'supervisor', '2024-04-11T10:05:00');
    SET IDENTITY_INSERT dbo.Almacenes OFF;
    INSERT INTO dbo.Bodegas (IdBodega, Nombre) VALUES
        ('B01', 'Bodega Principal'),
        ('B02', 'Bodega de Materia Prima'),
        ('B03', 'Bodega de Producto Terminado'),
        ('B04', 'Bodega de Devoluciones'),
        ('B05', 'Bodega Norte'),
        ('B06', 'Bodega Sur');
    -- B03 in NORTE is not yet initialised; B06 is attached to no warehouse.
    SET IDENTITY_INSERT dbo.AlmacenBodegas ON;
    INSERT INTO dbo.AlmacenBodegas (IdTabla, IdAlmacen, IdBodega, Inicializada) VALUES
        (1, 1, 'B01', 1),
        (2, 1, 'B02', 1),
        (3, 2, 'B05', 1),
        (4, 2, 'B03', 0),
        (5, 3, 'B04', 1);
    SET IDENTITY_INSERT dbo.AlmacenBodegas OFF;
    INSERT INTO dbo.TiposRack (Tipo, Descripcion) VALUES
        ('SEL', 'Selectivo'),
        ('CAN', 'Cantilever');
    INSERT INTO dbo.TiposUbicacion (Tipo, Descripcion) VALUES
        (1, 'Picking'),
        (2, 'Reserva');
    -- Racks; rack 4 has no locations yet.
    SET IDENTITY_INSERT dbo.Racks ON;
    INSERT INTO dbo.Racks (IdRack, IdAlmacen, Tipo, Descripcion, IdBodega, Alto, Ancho, Profundidad, Niveles, Columnas, Particiones, IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
        (1, 1, 'SEL', 'Rack A - Pasillo 1', 'B01', 6, 12, 1.2, 3, 4, 1, 'admin', '2024-01-16T10:00:00', NULL, NULL),
        (2, 1, 'CAN', 'Rack B - Perfiles', 'B02', 4, 8, 1.5, 2, 3, 2, 'admin', '2024-01-16T10:30:00', 'supervisor', '2024-02-05T11:20:00'),
        (3, 2, 'SEL', 'Rack Norte 1', 'B05', 5, 6, 1, 2, 2, 1, 'supervisor', '2024-02-02T09:15:00', NULL, NULL),
        (4, 1, 'SEL', 'Rack C - Pasillo 2', 'B01', 6, 10, 1.2, 4, 5, 1, 'supervisor', '2024-03-10T08:00:00', NULL, NULL);
    SET IDENTITY_INSERT dbo.Racks OFF;
    -- Locations of racks 1-3: level 1 picking, the others reserve.
    SET IDENTITY_INSERT dbo.Ubicaciones ON;
    INSERT INTO dbo.Ubicaciones (IdUbicacion, IdRack, Nivel, Columna, Particion, Tipo, Estado) VALUES
        (1, 1, 1, 1, 1, 1, 1),
        (2, 1, 1, 2, 1, 1, 1),
        (3, 1, 1, 3, 1, 1, 1),
        (4, 1, 1, 4, 1, 1, 1),
        (5, 1, 2, 1, 1, 2, 1),
        (6, 1, 2, 2, 1, 2, 1),
        (7, 1, 2, 3, 1, 2, 1),
        (8, 1, 2, 4, 1, 2, 1),
        (9, 1, 3, 1, 1, 2, 1),
        (10, 1, 3, 2, 1, 2, 1),
        (11, 1, 3, 3, 1, 2, 1),
        (12, 1, 3, 4, 1, 2, 1),
        (13, 2, 1, 1, 1, 1, 1),
        (14, 2, 1, 1, 2, 1, 1),
        (15, 2, 1, 2, 1, 1, 1),
        (16, 2, 1, 2, 2, 1, 1),
        (17, 2, 1, 3, 1, 1, 1),
        (18, 2, 1, 3, 2, 1, 1),
        (19, 2, 2, 1, 1, 2, 1),
        (20, 2, 2, 1, 2, 2, 1),
        (21, 2, 2, 2, 1, 2, 1),
        (22, 2, 2, 2, 2, 2, 1),
        (23, 2, 2, 3, 1, 2, 1),
        (24, 2, 2, 3, 2, 2, 1),
        (25, 3, 1, 1, 1, 1, 1),
        (26, 3, 1, 2, 1, 1, 1),
        (27, 3, 2, 1, 1, 2, 1),
        (28, 3, 2, 2, 1, 2, 1);
    SET IDENTITY_INSERT dbo.Ubicaciones OFF;
    -- Stock: located in racks, and not yet located (IdUbicacion NULL).
    INSERT INTO dbo.Existencias (IdBodega, IdPresentacion, Descripcion, IdUbicacion, Numero_Lote, Cantidad) VALUES
        ('B01', 1001, 'Aceite de Oliva 500 ml', 1, 'L2401', 120),
        ('B01', 1002, 'Arroz Blanco 1 kg', 2, 'L2402', 300),
        ('B01', 1003, 'Frijol Rojo 1 kg', NULL, 'L2403', 80),
        ('B01', 1004, 'Azucar Morena 2 kg', 5, 'L2404', 45.5),
        ('B02', 2001, 'Harina de Trigo 25 kg', 13, 'MP-118', 60),
        ('B02', 2002, 'Levadura Seca 500 g', NULL, 'MP-120', 24),
        ('B05', 1001, 'Aceite de Oliva 500 ml', 25, 'L2405', 48),
        ('B05', 1005, 'Sal Yodada 1 kg', NULL, 'L2406', 150),
        ('B03', 3001, 'Galletas Surtidas 12 u', NULL, 'PT-0031', 200),
        ('B03', 3002, 'Cereal de Maiz 500 g', NULL, 'PT-0032', 90),
        ('B03', 3003, 'Jugo de Naranja 1 l', NULL, 'PT-0033', 144),
        ('B04', 1002, 'Arroz Blanco 1 kg', NULL, 'DV-0007', 12);
    SET IDENTITY_INSERT dbo.AlmacenOperarios ON;
    INSERT INTO dbo.AlmacenOperarios (IdTabla, IdAlmacen, IdUsuario) VALUES
        (1, 1, 'operario1'),
        (2, 1, 'operario2'),
        (3, 2, 'operario1');
    SET IDENTITY_INSERT dbo.AlmacenOperarios OFF;
    SET IDENTITY_INSERT dbo.AlmacenAdministradores ON;
    INSERT INTO dbo.AlmacenAdministradores (IdTabla, IdAlmacen, IdUsuario) VALUES
        (1, 1, 'supervisor'),
        (2, 2, 'admin');
    SET IDENTITY_INSERT dbo.AlmacenAdministradores OFF;
    -- Pending put-away (E) and dispatch (S) tasks.
    SET IDENTITY_INSERT dbo.Tasks ON;
    INSERT INTO dbo.Tasks (IdTask, IdAlmacen, IdBodega, Tipo, TipoDocumento, Serie, Numero, Fecha, Notas, IdOperario) VALUES
        (1, 1, 'B01', 'E', 'COMPRA', 'A', 1501, '2024-05-02T09:12:00', 'Recepcion de proveedor', NULL),
        (2, 1, 'B02', 'E', 'COMPRA', 'A', 1502, '2024-05-03T10:40:00', 'Materia prima semanal', NULL),
        (3, 2, 'B05', 'E', 'TRASLADO', 'T', 88, '2024-05-03T15:05:00', 'Traslado desde CENTRAL', NULL),
        (4, 1, 'B01', 'S', 'FACTURA', 'F', 7001, '2024-05-04T08:20:00', 'Pedido cliente mayorista', NULL),
        (5, 2, 'B05', 'S', 'FACTURA', 'F', 7002, '2024-05-04T11:45:00', 'Pedido ruta norte', NULL);
    SET IDENTITY_INSERT dbo.Tasks OFF;
    INSERT INTO dbo.TaskLineas (IdTask, IdPresentacion, Descripcion, Presentacion, Proveedor, Numero_Lote, Cantidad, IdOperario) VALUES
        (1, 1001, 'Aceite de Oliva 500 ml', 'Caja 12 u', 'Aceites del Valle', 'L2410', 24, NULL),
        (1, 1002, 'Arroz Blanco 1 kg', 'Saco 25 u', 'Molinos del Sur', 'L2411', 50, NULL),
        (1, 1003, 'Frijol Rojo 1 kg', 'Saco 25 u', 'Molinos del Sur', 'L2412', 40, NULL),
        (2, 2001, 'Harina de Trigo 25 kg', 'Saco', 'Harinera Central', 'MP-130', 30, NULL),
        (2, 2002, 'Levadura Seca 500 g', 'Caja 20 u', 'Fermentos S.A.', 'MP-131', 10, NULL),
        (2, 2003, 'Manteca Vegetal 10 kg', 'Cubeta', 'Grasas Finas', 'MP-132', 8, NULL),
        (2, 2004, 'Sal Refinada 25 kg', 'Saco', 'Salinera del Pacifico', 'MP-133', 5, NULL),
        (3, 1001, 'Aceite de Oliva 500 ml', 'Caja 12 u', 'Aceites del Valle', 'L2405', 12, NULL),
        (3, 1005, 'Sal Yodada 1 kg', 'Fardo 24 u', 'Salinera del Pacifico', 'L2406', 36, NULL),
        (3, 1004, 'Azucar Morena 2 kg', 'Fardo 10 u', 'Ingenio La Union', 'L2407', 20, NULL),
        (4, 1001, 'Aceite de Oliva 500 ml', 'Caja 12 u', 'Aceites del Valle', 'L2401', 6, NULL),
        (4, 1002, 'Arroz Blanco 1 kg', 'Saco 25 u', 'Molinos del Sur', 'L2402', 20, NULL),
        (4, 1004, 'Azucar Morena 2 kg', 'Fardo 10 u', 'Ingenio La Union', 'L2404', 4, NULL),
        (4, 1003, 'Frijol Rojo 1 kg', 'Saco 25 u', 'Molinos del Sur', 'L2403', 10, NULL),
        (4, 1005, 'Sal Yodada 1 kg', 'Fardo 24 u', 'Salinera del Pacifico', 'L2406', 3, NULL),
        (5, 1001, 'Aceite de Oliva 500 ml', 'Caja 12 u', 'Aceites del Valle', 'L2405', 4, NULL),
        (5, 1005, 'Sal Yodada 1 kg', 'Fardo 24 u', 'Salinera del Pacifico', 'L2406', 12, NULL),
        (5, 1002, 'Arroz Blanco 1 kg', 'Saco 25 u', 'Molinos del Sur', 'L2402', 15, NULL);
    -- Warehouse catalogue: a warehouse of every type in each state, storage
    -- areas attached and free, operators and administrators. CD001 is the
    -- active WMS warehouse: B21 has a rack but is not initialised, B22 is
    -- initialised without racks; B23 in cd002 can be detached; B24 (and B06)
    -- belong to no warehouse.
    SET IDENTITY_INSERT dbo.Almacenes ON;
    INSERT INTO dbo.Almacenes (IdAlmacen, CodigoAlmacen, Almacen, Tipo, Estado, IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
        (21, 'CD001', 'CENTRO DE DISTRIBUCION', 'W', 'A', 'admin', '2024-06-03T08:00:00', 'supervisor', '2024-07-15T17:20:30'),
        (22, 'TD001', 'TIENDA ZONA 10', 'T', 'I', 'admin', '2024-06-10T10:00:00', 'admin', '2024-09-01T07:05:00'),
        (23, 'GN001', 'BODEGA GENERAL ANTIGUA', 'G', 'I', 'supervisor', '2024-06-12T11:30:00', NULL, NULL),
        (24, 'cd002', 'DEPOSITO D''ARCY', 'W', 'A', 'supervisor', '2024-08-20T15:45:00', NULL, NULL);
    SET IDENTITY_INSERT dbo.Almacenes OFF;
    INSERT INTO dbo.Bodegas (IdBodega, Nombre) VALUES
        ('B21', 'Bodega de Recepcion CD'),
        ('B22', 'Bodega de Despacho CD'),
        ('B23', 'Bodega Cuarto Frio'),
        ('B24', 'Bodega O''Higgins');
    SET IDENTITY_INSERT dbo.AlmacenBodegas ON;
    INSERT INTO dbo.AlmacenBodegas (IdTabla, IdAlmacen, IdBodega, Inicializada) VALUES
        (21, 21, 'B21', 0),
        (22, 21, 'B22', 1),
        (23, 24, 'B23', 0);
    SET IDENTITY_INSERT dbo.AlmacenBodegas OFF;
    SET IDENTITY_INSERT dbo.Racks ON;
    INSERT INTO dbo.Racks (IdRack, IdAlmacen, Tipo, Descripcion, IdBodega, Alto, Ancho, Profundidad, Niveles, Columnas, Particiones, IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
        (21, 21, 'SEL', 'Rack Recepcion 1', 'B21', 5, 8, 1.2, 3, 4, 1, 'supervisor', '2024-06-04T09:00:00', NULL, NULL);
    SET IDENTITY_INSERT dbo.Racks OFF;
    SET IDENTITY_INSERT dbo.AlmacenOperarios ON;
    INSERT INTO dbo.AlmacenOperarios (IdTabla, IdAlmacen, IdUsuario) VALUES
        (21, 21, 'operario1'),
        (22, 21, 'operario2'),
        (23, 24, 'operario2');
    SET IDENTITY_INSERT dbo.AlmacenOperarios OFF;
    SET IDENTITY_INSERT dbo.AlmacenAdministradores ON;
    INSERT INTO dbo.AlmacenAdministradores (IdTabla, IdAlmacen, IdUsuario) VALUES
        (21, 21, 'supervisor'),
        (22, 24, 'admin');
    SET IDENTITY_INSERT dbo.AlmacenAdministradores OFF;
    -- Racks and locations: more rack and location types, and two racks of NORTE
    -- with their locations generated (level 1 for picking, the rest reserve).
    -- A location's state is a number: 1 available, 0 blocked.
    INSERT INTO dbo.TiposRack (Tipo, Descripcion) VALUES
        ('DIN', 'Dinamico'),
        ('PAL', 'Paletizado');
    INSERT INTO dbo.TiposUbicacion (Tipo, Descripcion) VALUES
        (3, 'Piso'),
        (4, 'Cuarentena');
    SET IDENTITY_INSERT dbo.Racks ON;
    INSERT INTO dbo.Racks (IdRack, IdAlmacen, Tipo, Descripcion, IdBodega, Alto, Ancho, Profundidad, Niveles, Columnas, Particiones, IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
        (5, 2, 'PAL', 'Rack Norte 2 - Tarimas', 'B05', 7.5, 18, 1.1, 5, 6, 2, 'supervisor', '2024-03-12T09:40:00', NULL, NULL),
        (6, 2, 'DIN', 'Rack Norte 3 - Flujo', 'B03', 3.2, 4.8, 2.4, 4, 8, 3, 'admin', '2024-03-14T15:20:00', 'supervisor', '2024-04-02T08:05:00');
    SET IDENTITY_INSERT dbo.Racks OFF;
    SET IDENTITY_INSERT dbo.Ubicaciones ON;
    INSERT INTO dbo.Ubicaciones (IdUbicacion, IdRack, Nivel, Columna, Particion, Tipo, Estado) VALUES
        (29, 5, 1, 1, 1, 1, 1),
        (30, 5, 1, 1, 2, 1, 1),
        (31, 5, 1, 2, 1, 1, 1),
        (32, 5, 1, 2, 2, 1, 1),
        (33, 5, 1, 3, 1, 1, 1),
        (34, 5, 1, 3, 2, 1, 1),
        (35, 5, 1, 4, 1, 1, 1),
        (36, 5, 1, 4, 2, 1, 1),
        (37, 5, 1, 5, 1, 1, 1),
        (38, 5, 1, 5, 2, 1, 1),
        (39, 5, 1, 6, 1, 1, 1),
        (40, 5, 1, 6, 2, 1, 1),
        (41, 5, 2, 1, 1, 2, 1),
        (42, 5, 2, 1, 2, 2, 1),
        (43, 5, 2, 2, 1, 2, 1),
        (44, 5, 2, 2, 2, 2, 1),
        (45, 5, 2, 3, 1, 2, 1),
        (46, 5, 2, 3, 2, 2, 1),
        (47, 5, 2, 4, 1, 2, 1),
        (48, 5, 2, 4, 2, 2, 1),
        (49, 5, 2, 5, 1, 2, 1),
        (50, 5, 2, 5, 2, 2, 1),
        (51, 5, 2, 6, 1, 2, 1),
        (52, 5, 2, 6, 2, 2, 1),
        (53, 5, 3, 1, 1, 2, 1),
        (54, 5, 3, 1, 2, 2, 1),
        (55, 5, 3, 2, 1, 2, 1),
        (56, 5, 3, 2, 2, 2, 1),
        (57, 5, 3, 3, 1, 2, 1),
        (58, 5, 3, 3, 2, 2, 1),
        (59, 5, 3, 4, 1, 2, 1),
        (60, 5, 3, 4, 2, 2, 1),
        (61, 5, 3, 5, 1, 2, 1),
        (62, 5, 3, 5, 2, 2, 1),
        (63, 5, 3, 6, 1, 2, 1),
        (64, 5, 3, 6, 2, 2, 1),
        (65, 5, 4, 1, 1, 2, 1),
        (66, 5, 4, 1, 2, 2, 1),
        (67, 5, 4, 2, 1, 2, 1),
        (68, 5, 4, 2, 2, 2, 1),
        (69, 5, 4, 3, 1, 2, 1),
        (70, 5, 4, 3, 2, 2, 1),
        (71, 5, 4, 4, 1, 2, 1),
        (72, 5, 4, 4, 2, 2, 1),
        (73, 5, 4, 5, 1, 2, 1),
        (74, 5, 4, 5, 2, 2, 1),
        (75, 5, 4, 6, 1, 2, 1),
        (76, 5, 4, 6, 2, 2, 1),
        (77, 5, 5, 1, 1, 2, 1),
        (78, 5, 5, 1, 2, 2, 1),
        (79, 5, 5, 2, 1, 2, 1),
        (80, 5, 5, 2, 2, 2, 1),
        (81, 5, 5, 3, 1, 2, 1),
        (82, 5, 5, 3, 2, 2, 1),
        (83, 5, 5, 4, 1, 2, 1),
        (84, 5, 5, 4, 2, 2, 1),
        (85, 5, 5, 5, 1, 2, 1),
        (86, 5, 5, 5, 2, 2, 1),
        (87, 5, 5, 6, 1, 2, 1),
        (88, 5, 5, 6, 2, 2, 1),
        (89, 6, 1, 1, 1, 1, 1),
        (90, 6, 1, 1, 2, 1, 1),
        (91, 6, 1, 1, 3, 1, 1),
        (92, 6, 1, 2, 1, 1, 1),
        (93, 6, 1, 2, 2, 1, 1),
        (94, 6, 1, 2, 3, 1, 1),
        (95, 6, 1, 3, 1, 1, 1),
        (96, 6, 1, 3, 2, 1, 1),
        (97, 6, 1, 3, 3, 1, 1),
        (98, 6, 1, 4, 1, 1, 1),
        (99, 6, 1, 4, 2, 1, 1),
        (100, 6, 1, 4, 3, 1, 1),
        (101, 6, 1, 5, 1, 1, 1),
        (102, 6, 1, 5, 2, 1, 1),
        (103, 6, 1, 5, 3, 1, 1),
        (104, 6, 1, 6, 1, 1, 1),
        (105, 6, 1, 6, 2, 1, 1),
        (106, 6, 1, 6, 3, 1, 1),
        (107, 6, 1, 7, 1, 1, 1),
        (108, 6, 1, 7, 2, 1, 1),
        (109, 6, 1, 7, 3, 1, 1),
        (110, 6, 1, 8, 1, 1, 1),
        (111, 6, 1, 8, 2, 1, 1),
        (112, 6, 1, 8, 3, 1, 1),
        (113, 6, 2, 1, 1, 2, 1),
        (114, 6, 2, 1, 2, 2, 1),
        (115, 6, 2, 1, 3, 2, 1),
        (116, 6, 2, 2, 1, 2, 1),
        (117, 6, 2, 2, 2, 2, 1),
        (118, 6, 2, 2, 3, 2, 1),
        (119, 6, 2, 3, 1, 2, 1),
        (120, 6, 2, 3, 2, 2, 1),
        (121, 6, 2, 3, 3, 2, 1),
        (122, 6, 2, 4, 1, 2, 1),
        (123, 6, 2, 4, 2, 2, 1),
        (124, 6, 2, 4, 3, 2, 1),
        (125, 6, 2, 5, 1, 2, 1),
        (126, 6, 2, 5, 2, 2, 1),
        (127, 6, 2, 5, 3, 2, 1),
        (128, 6, 2, 6, 1, 2, 1),
        (129, 6, 2, 6, 2, 2, 1),
        (130, 6, 2, 6, 3, 2, 1),
        (131, 6, 2, 7, 1, 2, 1),
        (132, 6, 2, 7, 2, 2, 1),
        (133, 6, 2, 7, 3, 2, 1),
        (134, 6, 2, 8, 1, 2, 1),
        (135, 6, 2, 8, 2, 2, 1),
        (136, 6, 2, 8, 3, 2, 1),
        (137, 6, 3, 1, 1, 2, 1),
        (138, 6, 3, 1, 2, 2, 1),
        (139, 6, 3, 1, 3, 2, 1),
        (140, 6, 3, 2, 1, 2, 1),
        (141, 6, 3, 2, 2, 2, 1),
        (142, 6, 3, 2, 3, 2, 1),
        (143, 6, 3, 3, 1, 2, 1),
        (144, 6, 3, 3, 2, 2, 1),
        (145, 6, 3, 3, 3, 2, 1),
        (146, 6, 3, 4, 1, 2, 1),
        (147, 6, 3, 4, 2, 2, 1),
        (148, 6, 3, 4, 3, 2, 1),
        (149, 6, 3, 5, 1, 2, 1),
        (150, 6, 3, 5, 2, 2, 1),
        (151, 6, 3, 5, 3, 2, 1),
        (152, 6, 3, 6, 1, 2, 1),
        (153, 6, 3, 6, 2, 2, 1),
        (154, 6, 3, 6, 3, 2, 1),
        (155, 6, 3, 7, 1, 2, 1),
        (156, 6, 3, 7, 2, 2, 1),
        (157, 6, 3, 7, 3, 2, 1),
        (158, 6, 3, 8, 1, 2, 1),
        (159, 6, 3, 8, 2, 2, 1),
        (160, 6, 3, 8, 3, 2, 1),
        (161, 6, 4, 1, 1, 2, 1),
        (162, 6, 4, 1, 2, 2, 1),
        (163, 6, 4, 1, 3, 2, 1),
        (164, 6, 4, 2, 1, 2, 1),
        (165, 6, 4, 2, 2, 2, 1),
        (166, 6, 4, 2, 3, 2, 1),
        (167, 6, 4, 3, 1, 2, 1),
        (168, 6, 4, 3, 2, 2, 1),
        (169, 6, 4, 3, 3, 2, 1),
        (170, 6, 4, 4, 1, 2, 1),
        (171, 6, 4, 4, 2, 2, 1),
        (172, 6, 4, 4, 3, 2, 1),
        (173, 6, 4, 5, 1, 2, 1),
        (174, 6, 4, 5, 2, 2, 1),
        (175, 6, 4, 5, 3, 2, 1),
        (176, 6, 4, 6, 1, 2, 1),
        (177, 6, 4, 6, 2, 2, 1),
        (178, 6, 4, 6, 3, 2, 1),
        (179, 6, 4, 7, 1, 2, 1),
        (180, 6, 4, 7, 2, 2, 1),
        (181, 6, 4, 7, 3, 2, 1),
        (182, 6, 4, 8, 1, 2, 1),
        (183, 6, 4, 8, 2, 2, 1),
        (184, 6, 4, 8, 3, 2, 1);
    SET IDENTITY_INSERT dbo.Ubicaciones OFF;
    -- Movements: the warehouse OCCIDENTE (W, active) with two storage areas
    -- waiting for their initialisation, both holding stock; its operators and
    -- administrator; pending put-away and dispatch tasks there. The supervisor
    -- administers every warehouse with pending tasks.
    SET IDENTITY_INSERT dbo.Almacenes ON;
    INSERT INTO dbo.Almacenes (IdAlmacen, CodigoAlmacen, Almacen, Tipo, Estado, IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
        (40, 'AL040', 'OCCIDENTE', 'W', 'A', 'admin', '2024-04-20T08:00:00', NULL, NULL);
    SET IDENTITY_INSERT dbo.Almacenes OFF;
    INSERT INTO dbo.Bodegas (IdBodega, Nombre) VALUES
        ('B40', 'Bodega Occidente'),
        ('B41', 'Bodega Occidente Refrigerada');
    SET IDENTITY_INSERT dbo.AlmacenBodegas ON;
    INSERT INTO dbo.AlmacenBodegas (IdTabla, IdAlmacen, IdBodega, Inicializada) VALUES
        (40, 40, 'B40', 0),
        (41, 40, 'B41', 0);
    SET IDENTITY_INSERT dbo.AlmacenBodegas OFF;
    INSERT INTO dbo.Existencias (IdBodega, IdPresentacion, Descripcion, IdUbicacion, Numero_Lote, Cantidad) VALUES
        ('B40', 1001, 'Aceite de Oliva 500 ml', NULL, 'L2420', 72),
        ('B40', 1002, 'Arroz Blanco 1 kg', NULL, 'L2421', 250),
        ('B40', 1005, 'Sal Yodada 1 kg', NULL, 'L2422', 96.5),
        ('B41', 4001, 'Yogur Natural 1 l', NULL, 'RF-0101', 40),
        ('B41', 4002, 'Queso Fresco 500 g', NULL, 'RF-0102', 25);
    SET IDENTITY_INSERT dbo.AlmacenOperarios ON;
    INSERT INTO dbo.AlmacenOperarios (IdTabla, IdAlmacen, IdUsuario) VALUES
        (40, 40, 'operario1'),
        (41, 40, 'operario2');
    SET IDENTITY_INSERT dbo.AlmacenOperarios OFF;
    SET IDENTITY_INSERT dbo.AlmacenAdministradores ON;
    INSERT INTO dbo.AlmacenAdministradores (IdTabla, IdAlmacen, IdUsuario) VALUES
        (40, 2, 'supervisor'),
        (41, 40, 'supervisor');
    SET IDENTITY_INSERT dbo.AlmacenAdministradores OFF;
    SET IDENTITY_INSERT dbo.Tasks ON;
    INSERT INTO dbo.Tasks (IdTask, IdAlmacen, IdBodega, Tipo, TipoDocumento, Serie, Numero, Fecha, Notas, IdOperario) VALUES
        (40, 40, 'B40', 'E', 'COMPRA', 'A', 1620, '2024-05-06T07:45:30', 'Recepcion semanal Occidente', NULL),
        (41, 40, 'B40', 'S', 'FACTURA', 'F', 7120, '2024-05-06T13:05:00', 'Pedido supermercados Occidente', NULL);
    SET IDENTITY_INSERT dbo.Tasks OFF;
    SET IDENTITY_INSERT dbo.TaskLineas ON;
    INSERT INTO dbo.TaskLineas (IdTabla, IdTask, IdPresentacion, Descripcion, Presentacion, Proveedor, Numero_Lote, Cantidad, IdOperario) VALUES
        (400, 40, 1001, 'Aceite de Oliva 500 ml', 'Caja 12 u', 'Aceites del Valle', 'L2430', 36, NULL),
        (401, 40, 1002, 'Arroz Blanco 1 kg', 'Saco 25 u', 'Molinos del Sur', 'L2431', 80, NULL),
        (402, 40, 1003, 'Frijol Rojo 1 kg', 'Saco 25 u', 'Molinos del Sur', 'L2432', 60, NULL),
        (403, 40, 1005, 'Sal Yodada 1 kg', 'Fardo 24 u', 'Salinera del Pacifico', 'L2433', 1250.75, NULL),
        (410, 41, 1001, 'Aceite de Oliva 500 ml', 'Caja 12 u', 'Aceites del Valle', 'L2420', 12, NULL),
        (411, 41, 1002, 'Arroz Blanco 1 kg', 'Saco 25 u', 'Molinos del Sur', 'L2421', 40, NULL),
        (412, 41, 1005, 'Sal Yodada 1 kg', 'Fardo 24 u', 'Salinera del Pacifico', 'L2422', 24, 'operario1');
    SET IDENTITY_INSERT dbo.TaskLineas OFF;
    COMMIT TRANSACTION;
END;
GO

-- Back to running, unless 00_comprobar.sql stopped the run.
SET NOEXEC OFF;
GO
IF CAST(SESSION_CONTEXT(N'TarvixWMS.alto') AS INT) = 1
    SET NOEXEC ON;
GO
