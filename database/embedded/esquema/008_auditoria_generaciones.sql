-- The audit on screen and the runs of a rack's generation.
--
-- * An audit row names the warehouse of its change (IdAlmacen): the one the
--   call names, else its rack's, else its task's. Rows written before this
--   step name none. The list reads rows by date through Auditoria_Fecha.
-- * Every generation of a rack's locations is recorded (who, when, how many
--   locations it created) and the locations it created carry it, so the
--   rack's last run can be taken back while none of its locations is used.
--   Locations created before this step belong to no run.
-- * The audit list is a menu option of the catalogues: a file that already
--   has the catalogues gets it, for those who may open the warehouses.

ALTER TABLE Auditoria ADD COLUMN IdAlmacen INTEGER NULL;

CREATE TABLE Generaciones (
    IdGeneracion     INTEGER PRIMARY KEY,
    IdRack           INTEGER NOT NULL REFERENCES Racks (IdRack),
    IdUsuario        TEXT    NULL,
    Fecha            DATETIME NOT NULL,
    Ubicaciones      INTEGER NOT NULL DEFAULT 0,
    IdUsuarioDeshace TEXT    NULL,
    FechaDeshace     DATETIME NULL
);
CREATE INDEX Generaciones_Rack ON Generaciones (IdRack, IdGeneracion);

ALTER TABLE Ubicaciones ADD COLUMN IdGeneracion INTEGER NULL REFERENCES Generaciones (IdGeneracion);
CREATE INDEX Ubicaciones_Generacion ON Ubicaciones (IdGeneracion) WHERE IdGeneracion IS NOT NULL;

INSERT INTO MenuOpciones (IdModulo, IdPadre, IdMenu, Nombre, Orden)
SELECT o.IdModulo, o.IdPadre, 'WC02', 'Auditoria', o.Orden + 1 FROM MenuOpciones o
WHERE o.IdMenu = 'WC01' AND NOT EXISTS (SELECT 1 FROM MenuOpciones WHERE IdMenu = 'WC02');

INSERT OR IGNORE INTO Permisos (IdUsuario, IdMenu)
SELECT IdUsuario, 'WC02' FROM Permisos WHERE IdMenu = 'WC01';
