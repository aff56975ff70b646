-- Audit of the warehouse module's changes: one row per change, written in
-- the same transaction as the change itself.

CREATE TABLE Auditoria (
    IdAuditoria   INTEGER PRIMARY KEY,
    IdUsuario     TEXT     NULL,
    Fecha         DATETIME NOT NULL,
    Procedimiento TEXT     NOT NULL,
    Opcion        TEXT     NULL,
    Valores       TEXT     NOT NULL DEFAULT ''
);
CREATE INDEX Auditoria_Fecha ON Auditoria (Fecha);
