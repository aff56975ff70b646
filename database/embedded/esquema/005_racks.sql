-- Racks and locations need no change of their tables: a rack's locations
-- are found, kept unique and listed in level, section and partition order
-- through the unique index on (IdRack, Nivel, Columna, Particion), and a
-- location's state travels in the answers as a number (1 available,
-- 0 blocked) made from its stored letter. This step only marks the
-- version.
SELECT 1;
