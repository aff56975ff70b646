-- Racks and locations: a location's state is a number (1 = available,
-- 0 = blocked), and the location list of a warehouse reads the locations of
-- each rack in level, section, partition order straight from one index.

CREATE TABLE Ubicaciones_005 (
    IdUbicacion INTEGER PRIMARY KEY,
    IdRack      INTEGER NOT NULL REFERENCES Racks (IdRack),
    Nivel       INTEGER NOT NULL,
    Columna     INTEGER NOT NULL,
    Particion   INTEGER NOT NULL,
    Tipo        INTEGER NOT NULL REFERENCES TiposUbicacion (Tipo),
    Estado      INTEGER NOT NULL DEFAULT 1
);

INSERT INTO Ubicaciones_005 (IdUbicacion, IdRack, Nivel, Columna, Particion, Tipo, Estado)
SELECT
    IdUbicacion,
    IdRack,
    Nivel,
    Columna,
    Particion,
    Tipo,
    CASE WHEN Estado IN ('I', '0', 0) THEN 0 ELSE 1 END
FROM Ubicaciones;

DROP TABLE Ubicaciones;

ALTER TABLE Ubicaciones_005 RENAME TO Ubicaciones;

-- One location per rack, level, section and partition; the same index gives
-- the list its order.
CREATE UNIQUE INDEX Ubicaciones_Rack ON Ubicaciones (IdRack, Nivel, Columna, Particion);

-- Stock held in a location.
CREATE INDEX Existencias_Ubicacion ON Existencias (IdUbicacion);
