-- TarvixWMS: demo data (optional), the same as the embedded database's.
-- Generated from database/embedded/esquema/DatosDemo.sql: do not edit;
-- regenerate with  cmake --build build --target datos_demo_mssql
-- Inserted only into an empty installation (no users yet), so running it
-- again changes nothing. Passwords are hashed here with a random salt;
-- dates are written in ISO 8601 so no DATEFORMAT setting changes them.

SET NOCOUNT ON;
GO

IF NOT EXISTS (SELECT 1 FROM dbo.Usuarios)
BEGIN
    BEGIN TRANSACTION;
    INSERT INTO dbo.SYSDATA (NOMCORP, LOGO_INDEX, IdCliente, LOGO, VJVER) VALUES
        ('Distribuidora Tarvix, S.A.', 5, 1, NULL, '1.0.0.001');
    INSERT INTO dbo.Modulos (IdModulo, VersionMinima, Intervalo, MensajeBloqueo) VALUES
        ('VJ', '1.0.0.001', 60000, '');
    INSERT INTO dbo.Usuarios (IdUsuario, Nombre, ClaveHash, Activo, ResetPassword) VALUES
        ('admin', 'Administrador General', dbo.orvHashClave(N'admin123', CRYPT_GEN_RANDOM(16), 15000), 1, 0),
        ('supervisor', 'Supervisor de Bodega', dbo.orvHashClave(N'bodega2024', CRYPT_GEN_RANDOM(16), 15000), 1, 0),
        ('operario1', 'Operario Uno', dbo.orvHashClave(N'op1234', CRYPT_GEN_RANDOM(16), 15000), 1, 0),
        ('operario2', 'Operario Dos', dbo.orvHashClave(N'op5678', CRYPT_GEN_RANDOM(16), 15000), 1, 0),
        ('cambio', 'Usuario Cambio Clave', dbo.orvHashClave(N'cambio123', CRYPT_GEN_RANDOM(16), 15000), 1, 1),
        ('inactivo', 'Usuario Inactivo', dbo.orvHashClave(N'inactivo1', CRYPT_GEN_RANDOM(16), 15000), 0, 0);
    INSERT INTO dbo.MenuGrupos (IdModulo, IdMenu, Nombre, Orden) VALUES
        ('VJ', 'WC', 'Catalogos', 1),
        ('VJ', 'WM', 'Movimientos', 2),
        ('VJ', 'VA', 'Varios', 3);
    SET IDENTITY_INSERT dbo.MenuOpciones ON;
    INSERT INTO dbo.MenuOpciones (IdTabla, IdModulo, IdPadre, IdMenu, Nombre, Orden) VALUES
        (1, 'VJ', 'WC', 'WC01', 'Almacenes', 1),
        (2, 'VJ', 'WM', 'WM01', 'Inicializar Almacenes', 1),
        (3, 'VJ', 'WM', 'WM02', 'Pendientes de Ubicar', 2),
        (4, 'VJ', 'WM', 'WM03', 'Pendientes de Despachar', 3),
        (5, 'VJ', 'WM', 'WM04', 'Reporte de Movimientos', 4),
        (6, 'VJ', 'VA', 'VA01', 'Consulta de Existencias', 1);
    SET IDENTITY_INSERT dbo.MenuOpciones OFF;
    INSERT INTO dbo.Permisos (IdUsuario, IdMenu) VALUES
        ('admin', 'WC01'),
        ('admin', 'WM01'),
        ('admin', 'WM02'),
        ('admin', 'WM03'),
        ('admin', 'WM04'),
        ('admin', 'VA01'),
        ('admin', 'ZZZ'),
        ('supervisor', 'WC01'),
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
        (1, 1, 1, 1, 1, 1, 'A'),
        (2, 1, 1, 2, 1, 1, 'A'),
        (3, 1, 1, 3, 1, 1, 'A'),
        (4, 1, 1, 4, 1, 1, 'A'),
        (5, 1, 2, 1, 1, 2, 'A'),
        (6, 1, 2, 2, 1, 2, 'A'),
        (7, 1, 2, 3, 1, 2, 'A'),
        (8, 1, 2, 4, 1, 2, 'A'),
        (9, 1, 3, 1, 1, 2, 'A'),
        (10, 1, 3, 2, 1, 2, 'A'),
        (11, 1, 3, 3, 1, 2, 'A'),
        (12, 1, 3, 4, 1, 2, 'A'),
        (13, 2, 1, 1, 1, 1, 'A'),
        (14, 2, 1, 1, 2, 1, 'A'),
        (15, 2, 1, 2, 1, 1, 'A'),
        (16, 2, 1, 2, 2, 1, 'A'),
        (17, 2, 1, 3, 1, 1, 'A'),
        (18, 2, 1, 3, 2, 1, 'A'),
        (19, 2, 2, 1, 1, 2, 'A'),
        (20, 2, 2, 1, 2, 2, 'A'),
        (21, 2, 2, 2, 1, 2, 'A'),
        (22, 2, 2, 2, 2, 2, 'A'),
        (23, 2, 2, 3, 1, 2, 'A'),
        (24, 2, 2, 3, 2, 2, 'A'),
        (25, 3, 1, 1, 1, 1, 'A'),
        (26, 3, 1, 2, 1, 1, 'A'),
        (27, 3, 2, 1, 1, 2, 'A'),
        (28, 3, 2, 2, 1, 2, 'A');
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
    COMMIT TRANSACTION;
END;
GO
