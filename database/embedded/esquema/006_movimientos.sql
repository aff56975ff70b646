-- Movements: a location may belong to no rack. Each warehouse has one such
-- location, "Pendiente de Ubicar", where the stock of a storage area waits
-- after its initialisation until it is put away rack by rack. Such a
-- location names its warehouse (IdAlmacen) and itself (Descripcion), has no
-- type, level 0, section 0 and, as partition, its warehouse's number (so it
-- is unique per warehouse on both servers); a rack location leaves
-- IdAlmacen and Descripcion empty (its warehouse is its rack's).

CREATE TABLE Ubicaciones_006 (
    IdUbicacion INTEGER PRIMARY KEY,
    IdRack      INTEGER NULL REFERENCES Racks (IdRack),
    Nivel       INTEGER NOT NULL,
    Columna     INTEGER NOT NULL,
    Particion   INTEGER NOT NULL,
    Tipo        INTEGER NULL REFERENCES TiposUbicacion (Tipo),
    Estado      INTEGER NOT NULL DEFAULT 1,
    IdAlmacen   INTEGER NULL REFERENCES Almacenes (IdAlmacen),
    Descripcion TEXT    NULL,
    CHECK ((IdRack IS NULL) = (IdAlmacen IS NOT NULL AND Descripcion IS NOT NULL))
);

INSERT INTO Ubicaciones_006 (IdUbicacion, IdRack, Nivel, Columna, Particion, Tipo, Estado)
SELECT IdUbicacion, IdRack, Nivel, Columna, Particion, Tipo, Estado FROM Ubicaciones;

DROP TABLE Ubicaciones;

ALTER TABLE Ubicaciones_006 RENAME TO Ubicaciones;

-- One location per rack, level, section and partition (the list's order).
CREATE UNIQUE INDEX Ubicaciones_Rack ON Ubicaciones (IdRack, Nivel, Columna, Particion);
-- One location without rack of each name per warehouse.
CREATE UNIQUE INDEX Ubicaciones_SinRack ON Ubicaciones (IdAlmacen, Descripcion) WHERE IdRack IS NULL;

CREATE INDEX IF NOT EXISTS Existencias_Ubicacion ON Existencias (IdUbicacion);
-- The lines still to hand over of a task.
CREATE INDEX TaskLineas_Pendientes ON TaskLineas (IdTask) WHERE IdOperario IS NULL;
