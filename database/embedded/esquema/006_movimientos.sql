-- Movements: a location may belong to no rack. Each warehouse has one such
-- location, "Pendiente de Ubicar", where the stock of a storage area waits
-- after its initialisation until it is put away rack by rack. Such a
-- location names its warehouse (IdAlmacen) and itself (Descripcion); a rack
-- location leaves both empty (its warehouse is its rack's).

CREATE TABLE Ubicaciones_nueva (
    IdUbicacion INTEGER PRIMARY KEY,
    IdRack      INTEGER NULL REFERENCES Racks (IdRack),
    Nivel       INTEGER NOT NULL DEFAULT 0,
    Columna     INTEGER NOT NULL DEFAULT 0,
    Particion   INTEGER NOT NULL DEFAULT 0,
    Tipo        INTEGER NULL REFERENCES TiposUbicacion (Tipo),
    Estado      TEXT    NOT NULL DEFAULT 'A',
    IdAlmacen   INTEGER NULL REFERENCES Almacenes (IdAlmacen),
    Descripcion TEXT    NULL,
    UNIQUE (IdRack, Nivel, Columna, Particion),
    CHECK ((IdRack IS NULL) = (IdAlmacen IS NOT NULL AND Descripcion IS NOT NULL))
);
INSERT INTO Ubicaciones_nueva (IdUbicacion, IdRack, Nivel, Columna, Particion, Tipo, Estado)
SELECT IdUbicacion, IdRack, Nivel, Columna, Particion, Tipo, Estado FROM Ubicaciones;
DROP TABLE Ubicaciones;
ALTER TABLE Ubicaciones_nueva RENAME TO Ubicaciones;
CREATE UNIQUE INDEX Ubicaciones_SinRack ON Ubicaciones (IdAlmacen, Descripcion) WHERE IdRack IS NULL;

CREATE INDEX Existencias_Ubicacion ON Existencias (IdUbicacion);
CREATE INDEX TaskLineas_Pendientes ON TaskLineas (IdTask) WHERE IdOperario IS NULL;
