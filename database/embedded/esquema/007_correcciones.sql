-- The stock is looked up by its location (put-away, initialisation).
CREATE INDEX IF NOT EXISTS Existencias_Ubicacion ON Existencias (IdUbicacion);
