-- Warehouse catalogue: a storage area belongs to at most one warehouse.

CREATE UNIQUE INDEX AlmacenBodegas_Bodega ON AlmacenBodegas (IdBodega);
