#pragma once

// What the benches set up around their measurements: a demo database in a
// temporary folder with the session pointing at it, and a large catalogue of
// warehouses and free storage areas written with the plain C API.

#include "data/Conexion.h"
#include "database/embedded/BaseEmbebida.h"
#include "startup/Sesion.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace Banco {

// The location list procedure's own query (warehouse in ?1): what the
// baselines run for the same answer.
inline const char *const ListaUbicaciones =
    "SELECT u.IdUbicacion AS IdUbicacion, r.Descripcion AS Descripcion, u.Nivel AS Nivel,"
    " u.Columna AS Columna, u.Particion AS Particion, COALESCE(t.Descripcion, u.Tipo) AS Tipo,"
    " CASE WHEN u.Estado IN ('I', '0') THEN 0 ELSE 1 END AS Estado"
    " FROM Racks r JOIN Ubicaciones u ON u.IdRack = r.IdRack"
    " LEFT JOIN TiposUbicacion t ON t.Tipo = u.Tipo"
    " WHERE r.IdAlmacen = ?1 ORDER BY r.IdRack, u.Nivel, u.Columna, u.Particion";

// A fresh demo database in dir, the session connected to it as usuario;
// answers its path.
inline QString baseDemo(const QTemporaryDir &dir, const QString &usuario)
{
    const QString ruta = dir.filePath(QStringLiteral("bench.db"));
    BaseEmbebida::preparar(ruta);
    Sesion.CadenaConexion = CadenaConexionPara(QStringLiteral("sqlite:") + ruta);
    Sesion.IdUsuario = usuario;
    return ruta;
}

// Five-character codes "Q" + four base-36 digits.
inline QByteArray codigo(int i)
{
    static const char digitos[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QByteArray c("Q0000");
    for (int p = 4; p >= 1; --p, i /= 36)
        c[p] = digitos[i % 36];
    return c;
}

// Adds `filas` warehouses (of the three kinds, one in five inactive) and/or
// as many storage areas of no warehouse, in one transaction. Their names
// carry "ZONA n" with n = i % 997, so a search for one zone finds about one
// row in a thousand.
inline bool agregarCatalogo(const QString &ruta, int filas, bool almacenes, bool bodegas)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *a = nullptr;
    sqlite3_stmt *b = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Almacenes (CodigoAlmacen, Almacen, Tipo, Estado, IdUsuarioCrea, FechaCrea)"
                       " VALUES (?1, ?2, ?3, ?4, 'admin', '2024-05-06 07:08:09')",
                       -1, &a, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO Bodegas (IdBodega, Nombre) VALUES (?1, ?2)", -1, &b, nullptr);
    static const char *const tipos[] = {"G", "T", "W"};
    bool ok = a && b;
    for (int i = 0; ok && i < filas; ++i) {
        const QByteArray c = codigo(i);
        if (almacenes) {
            const QByteArray nombre = "ALMACEN ZONA " + QByteArray::number(i % 997) + " SECTOR " + QByteArray::number(i);
            sqlite3_bind_text(a, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(a, 2, nombre.constData(), int(nombre.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(a, 3, tipos[i % 3], 1, SQLITE_STATIC);
            sqlite3_bind_text(a, 4, (i % 5) ? "A" : "I", 1, SQLITE_STATIC);
            ok = sqlite3_step(a) == SQLITE_DONE;
            sqlite3_reset(a);
        }
        if (bodegas && ok) {
            const QByteArray nombre = "Bodega de Zona " + QByteArray::number(i % 997) + " Nave " + QByteArray::number(i);
            sqlite3_bind_text(b, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(b, 2, nombre.constData(), int(nombre.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(b) == SQLITE_DONE;
            sqlite3_reset(b);
        }
    }
    sqlite3_finalize(a);
    sqlite3_finalize(b);
    ok = sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    sqlite3_close(db);
    return ok;
}

} // namespace Banco
