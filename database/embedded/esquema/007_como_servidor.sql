-- The file keeps what SQL Server keeps, the way it keeps it:
--
-- * A location's state is a letter, as SQL Server's CHAR(1): "A" for the
--   locations a rack's generation creates; a number stored before becomes
--   its text ("1").
-- * Locations without rack are unique by level, section and partition, as
--   SQL Server's unique index on rack, level, section and partition is for
--   them (its NULL rack counts as one value): one per warehouse whatever its
--   name, since the warehouse is the partition. One per name stays unique
--   too.
-- * Storage-area and rack-type codes compare without regard to case, as in
--   the installation's case-insensitive collation: a rack written with "sel"
--   or "b01" is of type SEL and storage area B01, and lists of codes sort
--   that way.

CREATE TABLE Ubicaciones_007 (
    IdUbicacion INTEGER PRIMARY KEY,
    IdRack      INTEGER NULL REFERENCES Racks (IdRack),
    Nivel       INTEGER NOT NULL,
    Columna     INTEGER NOT NULL,
    Particion   INTEGER NOT NULL,
    Tipo        INTEGER NULL REFERENCES TiposUbicacion (Tipo),
    Estado      TEXT    NOT NULL DEFAULT 'A' CHECK (length(Estado) = 1),
    IdAlmacen   INTEGER NULL REFERENCES Almacenes (IdAlmacen),
    Descripcion TEXT    NULL,
    CHECK ((IdRack IS NULL) = (IdAlmacen IS NOT NULL AND Descripcion IS NOT NULL))
);

INSERT INTO Ubicaciones_007 (IdUbicacion, IdRack, Nivel, Columna, Particion, Tipo, Estado, IdAlmacen, Descripcion)
SELECT IdUbicacion, IdRack, Nivel, Columna, Particion, Tipo, substr(CAST(Estado AS TEXT), 1, 1), IdAlmacen, Descripcion
FROM Ubicaciones;

DROP TABLE Ubicaciones;

ALTER TABLE Ubicaciones_007 RENAME TO Ubicaciones;

CREATE UNIQUE INDEX Ubicaciones_Rack ON Ubicaciones (IdRack, Nivel, Columna, Particion);
CREATE UNIQUE INDEX Ubicaciones_SinRack ON Ubicaciones (IdAlmacen, Descripcion) WHERE IdRack IS NULL;
CREATE UNIQUE INDEX Ubicaciones_SinRackPosicion ON Ubicaciones (Nivel, Columna, Particion) WHERE IdRack IS NULL;

CREATE TABLE Bodegas_007 (
    IdBodega TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    Nombre   TEXT NOT NULL
);
INSERT INTO Bodegas_007 (IdBodega, Nombre) SELECT IdBodega, Nombre FROM Bodegas;
DROP TABLE Bodegas;
ALTER TABLE Bodegas_007 RENAME TO Bodegas;

CREATE TABLE TiposRack_007 (
    Tipo        TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    Descripcion TEXT NOT NULL
);
INSERT INTO TiposRack_007 (Tipo, Descripcion) SELECT Tipo, Descripcion FROM TiposRack;
DROP TABLE TiposRack;
ALTER TABLE TiposRack_007 RENAME TO TiposRack;
