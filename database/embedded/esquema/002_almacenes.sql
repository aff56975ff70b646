-- Warehouse catalogue and movements.

CREATE TABLE Almacenes (
    IdAlmacen         INTEGER PRIMARY KEY,
    CodigoAlmacen     TEXT    NOT NULL UNIQUE COLLATE NOCASE CHECK (length(CodigoAlmacen) <= 5),
    Almacen           TEXT    NOT NULL,
    Tipo              TEXT    NOT NULL CHECK (Tipo IN ('G', 'T', 'W')),
    Estado            TEXT    NOT NULL DEFAULT 'A' CHECK (Estado IN ('A', 'I')),
    IdUsuarioCrea     TEXT    NULL,
    FechaCrea         DATETIME NULL,
    IdUsuarioModifica TEXT    NULL,
    FechaModifica     DATETIME NULL
);

CREATE TABLE Bodegas (
    IdBodega TEXT NOT NULL PRIMARY KEY,
    Nombre   TEXT NOT NULL
);

CREATE TABLE AlmacenBodegas (
    IdTabla      INTEGER PRIMARY KEY,
    IdAlmacen    INTEGER NOT NULL REFERENCES Almacenes (IdAlmacen),
    IdBodega     TEXT    NOT NULL REFERENCES Bodegas (IdBodega),
    Inicializada INTEGER NOT NULL DEFAULT 0,
    UNIQUE (IdAlmacen, IdBodega)
);

CREATE TABLE Existencias (
    IdExistencia   INTEGER PRIMARY KEY,
    IdBodega       TEXT    NOT NULL REFERENCES Bodegas (IdBodega),
    IdPresentacion INTEGER NOT NULL,
    Descripcion    TEXT    NOT NULL,
    IdUbicacion    INTEGER NULL,
    Numero_Lote    TEXT    NOT NULL DEFAULT '',
    Cantidad       REAL    NOT NULL DEFAULT 0
);
CREATE INDEX Existencias_Bodega ON Existencias (IdBodega);

CREATE TABLE TiposRack (
    Tipo        TEXT NOT NULL PRIMARY KEY,
    Descripcion TEXT NOT NULL
);

CREATE TABLE TiposUbicacion (
    Tipo        INTEGER PRIMARY KEY,
    Descripcion TEXT NOT NULL
);

CREATE TABLE Racks (
    IdRack            INTEGER PRIMARY KEY,
    IdAlmacen         INTEGER NOT NULL REFERENCES Almacenes (IdAlmacen),
    Tipo              TEXT    NOT NULL REFERENCES TiposRack (Tipo),
    Descripcion       TEXT    NOT NULL,
    IdBodega          TEXT    NOT NULL REFERENCES Bodegas (IdBodega),
    Alto              REAL    NOT NULL DEFAULT 0,
    Ancho             REAL    NOT NULL DEFAULT 0,
    Profundidad       REAL    NOT NULL DEFAULT 0,
    Niveles           INTEGER NOT NULL DEFAULT 1,
    Columnas          INTEGER NOT NULL DEFAULT 1,
    Particiones       INTEGER NOT NULL DEFAULT 1,
    IdUsuarioCrea     TEXT    NULL,
    FechaCrea         DATETIME NULL,
    IdUsuarioModifica TEXT    NULL,
    FechaModifica     DATETIME NULL
);
CREATE INDEX Racks_Almacen ON Racks (IdAlmacen);

CREATE TABLE Ubicaciones (
    IdUbicacion INTEGER PRIMARY KEY,
    IdRack      INTEGER NOT NULL REFERENCES Racks (IdRack),
    Nivel       INTEGER NOT NULL,
    Columna     INTEGER NOT NULL,
    Particion   INTEGER NOT NULL,
    Tipo        INTEGER NOT NULL REFERENCES TiposUbicacion (Tipo),
    Estado      TEXT    NOT NULL DEFAULT 'A',
    UNIQUE (IdRack, Nivel, Columna, Particion)
);

CREATE TABLE AlmacenOperarios (
    IdTabla   INTEGER PRIMARY KEY,
    IdAlmacen INTEGER NOT NULL REFERENCES Almacenes (IdAlmacen),
    IdUsuario TEXT    NOT NULL COLLATE NOCASE,
    UNIQUE (IdAlmacen, IdUsuario)
);

CREATE TABLE AlmacenAdministradores (
    IdTabla   INTEGER PRIMARY KEY,
    IdAlmacen INTEGER NOT NULL REFERENCES Almacenes (IdAlmacen),
    IdUsuario TEXT    NOT NULL COLLATE NOCASE,
    UNIQUE (IdAlmacen, IdUsuario)
);

CREATE TABLE Tasks (
    IdTask        INTEGER PRIMARY KEY,
    IdAlmacen     INTEGER NOT NULL REFERENCES Almacenes (IdAlmacen),
    IdBodega      TEXT    NOT NULL REFERENCES Bodegas (IdBodega),
    Tipo          TEXT    NOT NULL CHECK (Tipo IN ('E', 'S')),
    TipoDocumento TEXT    NOT NULL DEFAULT '',
    Serie         TEXT    NOT NULL DEFAULT '',
    Numero        INTEGER NOT NULL DEFAULT 0,
    Fecha         DATETIME NULL,
    Notas         TEXT    NOT NULL DEFAULT '',
    IdOperario    TEXT    NULL
);

CREATE TABLE TaskLineas (
    IdTabla        INTEGER PRIMARY KEY,
    IdTask         INTEGER NOT NULL REFERENCES Tasks (IdTask),
    IdPresentacion INTEGER NOT NULL,
    Descripcion    TEXT    NOT NULL,
    Presentacion   TEXT    NOT NULL DEFAULT '',
    Proveedor      TEXT    NOT NULL DEFAULT '',
    Numero_Lote    TEXT    NOT NULL DEFAULT '',
    Cantidad       REAL    NOT NULL DEFAULT 0,
    IdOperario     TEXT    NULL
);
CREATE INDEX TaskLineas_Task ON TaskLineas (IdTask);
