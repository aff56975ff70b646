-- Demo data of a new embedded database. Passwords are hashed by the
-- program when the file is created (Usuarios.ClaveHash starts empty).

INSERT INTO SYSDATA (NOMCORP, LOGO_INDEX, IdCliente, LOGO, VJVER)
VALUES ('Distribuidora Tarvix, S.A.', 5, 1, NULL, '1.0.0.001');

INSERT INTO Modulos (IdModulo, VersionMinima, Intervalo, MensajeBloqueo)
VALUES ('VJ', '1.0.0.001', 60000, '');

INSERT INTO Usuarios (IdUsuario, Nombre, Activo, ResetPassword) VALUES
    ('admin', 'Administrador General', 1, 0),
    ('supervisor', 'Supervisor de Bodega', 1, 0),
    ('operario1', 'Operario Uno', 1, 0),
    ('operario2', 'Operario Dos', 1, 0),
    ('cambio', 'Usuario Cambio Clave', 1, 1),
    ('inactivo', 'Usuario Inactivo', 0, 0);

INSERT INTO MenuGrupos (IdModulo, IdMenu, Nombre, Orden) VALUES
    ('VJ', 'WC', 'Catalogos', 1),
    ('VJ', 'WM', 'Movimientos', 2),
    ('VJ', 'VA', 'Varios', 3);

INSERT INTO MenuOpciones (IdTabla, IdModulo, IdPadre, IdMenu, Nombre, Orden) VALUES
    (1, 'VJ', 'WC', 'WC01', 'Almacenes', 1),
    (2, 'VJ', 'WM', 'WM01', 'Inicializar Almacenes', 1),
    (3, 'VJ', 'WM', 'WM02', 'Pendientes de Ubicar', 2),
    (4, 'VJ', 'WM', 'WM03', 'Pendientes de Despachar', 3),
    (5, 'VJ', 'WM', 'WM04', 'Reporte de Movimientos', 4),
    (6, 'VJ', 'VA', 'VA01', 'Consulta de Existencias', 1);

INSERT INTO Permisos (IdUsuario, IdMenu) VALUES
    ('admin', 'WC01'), ('admin', 'WM01'), ('admin', 'WM02'), ('admin', 'WM03'),
    ('admin', 'WM04'), ('admin', 'VA01'), ('admin', 'ZZZ'),
    ('supervisor', 'WC01'), ('supervisor', 'WM01'), ('supervisor', 'WM02'),
    ('supervisor', 'WM03'), ('supervisor', 'VA01'), ('supervisor', 'ZZZ'),
    ('operario1', 'WM02'), ('operario1', 'WM03'),
    ('cambio', 'WC01'), ('cambio', 'ZZZ');

INSERT INTO Favoritos (IdTabla, IdUsuario, IdOpcion) VALUES (1, 'admin', 1);

INSERT INTO OpcionesRestringidas (IdMenu) VALUES ('WM04');

-- Warehouses and storage areas.

INSERT INTO Almacenes (IdAlmacen, CodigoAlmacen, Almacen, Tipo, Estado, IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
    (1, 'AL001', 'CENTRAL', 'G', 'A', 'admin', '2024-01-15 08:30:00', 'admin', '2024-03-02 16:45:10'),
    (2, 'AL002', 'NORTE', 'T', 'A', 'admin', '2024-02-01 09:00:00', NULL, NULL),
    (3, 'AL003', 'SUR', 'W', 'I', 'supervisor', '2024-02-20 14:10:00', 'supervisor', '2024-04-11 10:05:00');

INSERT INTO Bodegas (IdBodega, Nombre) VALUES
    ('B01', 'Bodega Principal'),
    ('B02', 'Bodega de Materia Prima'),
    ('B03', 'Bodega de Producto Terminado'),
    ('B04', 'Bodega de Devoluciones'),
    ('B05', 'Bodega Norte'),
    ('B06', 'Bodega Sur');

-- B03 in NORTE is not yet initialised; B06 is attached to no warehouse.
INSERT INTO AlmacenBodegas (IdTabla, IdAlmacen, IdBodega, Inicializada) VALUES
    (1, 1, 'B01', 1),
    (2, 1, 'B02', 1),
    (3, 2, 'B05', 1),
    (4, 2, 'B03', 0),
    (5, 3, 'B04', 1);

INSERT INTO TiposRack (Tipo, Descripcion) VALUES
    ('SEL', 'Selectivo'),
    ('CAN', 'Cantilever');

INSERT INTO TiposUbicacion (Tipo, Descripcion) VALUES
    (1, 'Picking'),
    (2, 'Reserva');

-- Racks; rack 4 has no locations yet.
INSERT INTO Racks (IdRack, IdAlmacen, Tipo, Descripcion, IdBodega, Alto, Ancho, Profundidad, Niveles, Columnas, Particiones, IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
    (1, 1, 'SEL', 'Rack A - Pasillo 1', 'B01', 6, 12, 1.2, 3, 4, 1, 'admin', '2024-01-16 10:00:00', NULL, NULL),
    (2, 1, 'CAN', 'Rack B - Perfiles', 'B02', 4, 8, 1.5, 2, 3, 2, 'admin', '2024-01-16 10:30:00', 'supervisor', '2024-02-05 11:20:00'),
    (3, 2, 'SEL', 'Rack Norte 1', 'B05', 5, 6, 1, 2, 2, 1, 'supervisor', '2024-02-02 09:15:00', NULL, NULL),
    (4, 1, 'SEL', 'Rack C - Pasillo 2', 'B01', 6, 10, 1.2, 4, 5, 1, 'supervisor', '2024-03-10 08:00:00', NULL, NULL);

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)
INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado)
SELECT r.IdRack, nv.i, c.i, p.i, CASE WHEN nv.i = 1 THEN 1 ELSE 2 END, 1
FROM Racks r
JOIN n nv ON nv.i <= r.Niveles
JOIN n c ON c.i <= r.Columnas
JOIN n p ON p.i <= r.Particiones
WHERE r.IdRack IN (1, 2, 3)
ORDER BY r.IdRack, nv.i, c.i, p.i;

-- Stock: located in racks, and not yet located (IdUbicacion NULL).
INSERT INTO Existencias (IdBodega, IdPresentacion, Descripcion, IdUbicacion, Numero_Lote, Cantidad) VALUES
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

INSERT INTO AlmacenOperarios (IdTabla, IdAlmacen, IdUsuario) VALUES
    (1, 1, 'operario1'),
    (2, 1, 'operario2'),
    (3, 2, 'operario1');

INSERT INTO AlmacenAdministradores (IdTabla, IdAlmacen, IdUsuario) VALUES
    (1, 1, 'supervisor'),
    (2, 2, 'admin');

-- Pending put-away (E) and dispatch (S) tasks.
INSERT INTO Tasks (IdTask, IdAlmacen, IdBodega, Tipo, TipoDocumento, Serie, Numero, Fecha, Notas, IdOperario) VALUES
    (1, 1, 'B01', 'E', 'COMPRA', 'A', 1501, '2024-05-02 09:12:00', 'Recepcion de proveedor', NULL),
    (2, 1, 'B02', 'E', 'COMPRA', 'A', 1502, '2024-05-03 10:40:00', 'Materia prima semanal', NULL),
    (3, 2, 'B05', 'E', 'TRASLADO', 'T', 88, '2024-05-03 15:05:00', 'Traslado desde CENTRAL', NULL),
    (4, 1, 'B01', 'S', 'FACTURA', 'F', 7001, '2024-05-04 08:20:00', 'Pedido cliente mayorista', NULL),
    (5, 2, 'B05', 'S', 'FACTURA', 'F', 7002, '2024-05-04 11:45:00', 'Pedido ruta norte', NULL);

INSERT INTO TaskLineas (IdTask, IdPresentacion, Descripcion, Presentacion, Proveedor, Numero_Lote, Cantidad, IdOperario) VALUES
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
-- areas attached and free, and users to attach. CD001 is the active WMS
-- warehouse: B21 has a rack but is not initialised, B22 is initialised
-- without racks; B23 in cd002 can be detached; B24 (and B06) are free.
-- Users without a password cannot log in; suplente is inactive.

INSERT INTO Almacenes (IdAlmacen, CodigoAlmacen, Almacen, Tipo, Estado, IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
    (21, 'CD001', 'CENTRO DE DISTRIBUCION', 'W', 'A', 'admin', '2024-06-03 08:00:00', 'supervisor', '2024-07-15 17:20:30'),
    (22, 'TD001', 'TIENDA ZONA 10', 'T', 'I', 'admin', '2024-06-10 10:00:00', 'admin', '2024-09-01 07:05:00'),
    (23, 'GN001', 'BODEGA GENERAL ANTIGUA', 'G', 'I', 'supervisor', '2024-06-12 11:30:00', NULL, NULL),
    (24, 'cd002', 'DEPOSITO D''ARCY', 'W', 'A', 'supervisor', '2024-08-20 15:45:00', NULL, NULL);

INSERT INTO Bodegas (IdBodega, Nombre) VALUES
    ('B21', 'Bodega de Recepcion CD'),
    ('B22', 'Bodega de Despacho CD'),
    ('B23', 'Bodega Cuarto Frio'),
    ('B24', 'Bodega O''Higgins');

INSERT INTO AlmacenBodegas (IdTabla, IdAlmacen, IdBodega, Inicializada) VALUES
    (21, 21, 'B21', 0),
    (22, 21, 'B22', 1),
    (23, 24, 'B23', 0);

INSERT INTO Racks (IdRack, IdAlmacen, Tipo, Descripcion, IdBodega, Alto, Ancho, Profundidad, Niveles, Columnas, Particiones, IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
    (21, 21, 'SEL', 'Rack Recepcion 1', 'B21', 5, 8, 1.2, 3, 4, 1, 'supervisor', '2024-06-04 09:00:00', NULL, NULL);

INSERT INTO Usuarios (IdUsuario, Nombre, Activo, ResetPassword) VALUES
    ('bodeguero1', 'Bodeguero Uno', 1, 0),
    ('bodeguero2', 'Bodeguero Dos', 1, 0),
    ('o''neil', 'Patricia O''Neil', 1, 0),
    ('suplente', 'Supervisor Suplente', 0, 0);

INSERT INTO AlmacenOperarios (IdTabla, IdAlmacen, IdUsuario) VALUES
    (21, 21, 'bodeguero1'),
    (22, 21, 'operario1'),
    (23, 24, 'bodeguero2');

INSERT INTO AlmacenAdministradores (IdTabla, IdAlmacen, IdUsuario) VALUES
    (21, 21, 'supervisor'),
    (22, 24, 'bodeguero1');

-- Racks and locations: more rack and location types, and two racks of NORTE
-- with their locations generated (level 1 for picking, the rest reserve).
-- A location's state is a number: 1 available, 0 blocked.

INSERT INTO TiposRack (Tipo, Descripcion) VALUES
    ('DIN', 'Dinamico'),
    ('PAL', 'Paletizado');

INSERT INTO TiposUbicacion (Tipo, Descripcion) VALUES
    (3, 'Piso'),
    (4, 'Cuarentena');

INSERT INTO Racks (IdRack, IdAlmacen, Tipo, Descripcion, IdBodega, Alto, Ancho, Profundidad, Niveles, Columnas, Particiones, IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica) VALUES
    (5, 2, 'PAL', 'Rack Norte 2 - Tarimas', 'B05', 7.5, 18, 1.1, 5, 6, 2, 'supervisor', '2024-03-12 09:40:00', NULL, NULL),
    (6, 2, 'DIN', 'Rack Norte 3 - Flujo', 'B03', 3.2, 4.8, 2.4, 4, 8, 3, 'admin', '2024-03-14 15:20:00', 'supervisor', '2024-04-02 08:05:00');

WITH RECURSIVE k (i) AS (
    SELECT 0
    UNION ALL
    SELECT i + 1 FROM k WHERE i + 1 < 200
)

INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado)
SELECT
    r.IdRack,
    k.i / (r.Columnas * r.Particiones) + 1,
    (k.i / r.Particiones) % r.Columnas + 1,
    k.i % r.Particiones + 1,
    CASE WHEN k.i / (r.Columnas * r.Particiones) = 0 THEN 1 ELSE 2 END,
    1
FROM Racks AS r
INNER JOIN k ON k.i < r.Niveles * r.Columnas * r.Particiones
WHERE r.IdRack IN (5, 6)
ORDER BY r.IdRack, k.i;
