// The warehouse catalogue's searches on the embedded database with a large
// catalogue (default 100,000 warehouses and as many free storage areas):
// the whole operation of the program (open, send the statement, run the
// procedure, read the answer, close) against plain SQLite doing the same
// work at its best (one open handle, the statement prepared once, each
// column read in its own type). Each side starts from no answer. Baseline and
// subject run in turns, round by round (the order switching each round); the
// median and the spread of the paired ratios are printed, and the two
// answers are compared by a hash of every cell's text.
//
// Usage: bench_almacenes [rows] [rounds] (default 100000 15).

#include "../support/Banco.h"
#include "../support/Rondas.h"
#include "../support/SqliteCrudo.h"

#include "data/Conexion.h"
#include "data/Funciones.h"
#include "data/Resultado.h"
#include "database/embedded/BaseEmbebida.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Plain SQLite at its best: one statement prepared once, each column read
// in its own type into an answer kept for the caller.
class Directa
{
public:
    Directa(sqlite3 *db, const char *sql, const QByteArray &texto)
        : m_texto(texto)
    {
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_st, nullptr);
    }
    ~Directa() { sqlite3_finalize(m_st); }
    void operator()(RespuestaCruda &r)
    {
        sqlite3_reset(m_st);
        if (!m_texto.isNull())
            sqlite3_bind_text(m_st, 1, m_texto.constData(), int(m_texto.size()), SQLITE_STATIC);
        r.leer(m_st);
    }

private:
    sqlite3_stmt *m_st = nullptr;
    QByteArray m_texto;
};

HashCeldas hashDe(const Resultado &r)
{
    HashCeldas h;
    for (qsizetype i = 0; i < r.filas(); ++i) {
        for (int c = 0; c < r.columnas().size(); ++c)
            h.celda(Resultado::aTexto(r.valor(i, c)));
        h.finFila();
    }
    return h;
}

// One measure: the paired rounds of Rondas, each side starting from no
// answer (the previous one let go before the timing), the whole operation
// as the screens run it (open, statement, procedure, answer read, close)
// against the plain read. Afterwards both answers are compared by a hash of
// every cell's text. False when they differ.
bool medir(const char *nombre, int vueltas, Directa &base, const QString &sentencia)
{
    RespuestaCruda crudo;
    Resultado respuesta;
    Rondas::Resultado x;
    const bool completo = Rondas::pareadasMedidas(
        vueltas,
        [&] {
            crudo.vaciar();
            QElapsedTimer t;
            t.start();
            base(crudo);
            return Rondas::msDesde(t);
        },
        [&] {
            respuesta = Resultado();
            QElapsedTimer t;
            t.start();
            respuesta = Consultar(sentencia);
            return Rondas::msDesde(t);
        },
        x);
    if (!completo || !(crudo.hash() == hashDe(respuesta))) {
        std::printf("%s: the two answers differ (%lld and %lld rows)\n", nombre, qlonglong(crudo.filas()),
                    qlonglong(respuesta.filas()));
        return false;
    }
    std::printf("%-44s rows %7lld  plain %8.1f ms  procedure %8.1f ms  ratio median %.2f (q1 %.2f, q3 %.2f, min %.2f,"
                " max %.2f)\n",
                nombre, qlonglong(respuesta.filas()), x.base, x.sujeto, x.mediana, x.q1, x.q3, x.minimo, x.maximo);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const int filas = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int vueltas = argc > 2 ? std::max(1, atoi(argv[2])) : 15;
    QTemporaryDir dir;
    const QString ruta = Banco::baseDemo(dir, QStringLiteral("admin"));
    if (!Banco::agregarCatalogo(ruta, filas, true, true)) {
        std::fprintf(stderr, "could not fill the catalogue\n");
        return 1;
    }
    sqlite3 *db = nullptr;
    sqlite3_open(ruta.toUtf8().constData(), &db);
    std::printf("catalogue: %d warehouses and %d free storage areas more than the demo's; %d rounds\n", filas, filas,
                vueltas);

    const char *tipoD = "CASE Tipo WHEN 'G' THEN '(G) - ALMACEN GENERAL' WHEN 'T' THEN '(T) - TIENDAS'"
                        " WHEN 'W' THEN '(W) - WMS' ELSE Tipo END";
    const QByteArray todos = QByteArray("SELECT IdAlmacen, CodigoAlmacen, Almacen, ") + tipoD
                             + " AS TipoD, Estado FROM Almacenes ORDER BY CodigoAlmacen COLLATE NOCASE, IdAlmacen";
    const QByteArray filtrados = QByteArray("SELECT IdAlmacen, CodigoAlmacen, Almacen, ") + tipoD
                                 + " AS TipoD, Estado FROM Almacenes WHERE CodigoAlmacen LIKE ?1 OR Almacen LIKE ?1"
                                   " ORDER BY CodigoAlmacen COLLATE NOCASE, IdAlmacen";
    Directa almacenes(db, todos.constData(), QByteArray());
    Directa almacenesZona(db, filtrados.constData(), QByteArrayLiteral("%zona 12 %"));
    Directa libres(db,
                   "SELECT b.IdBodega, b.Nombre FROM Bodegas b"
                   " WHERE NOT EXISTS (SELECT 1 FROM AlmacenBodegas ab WHERE ab.IdBodega = b.IdBodega)"
                   " ORDER BY b.IdBodega COLLATE NOCASE",
                   QByteArray());
    Directa libresZona(db,
                       "SELECT b.IdBodega, b.Nombre FROM Bodegas b"
                       " WHERE NOT EXISTS (SELECT 1 FROM AlmacenBodegas ab WHERE ab.IdBodega = b.IdBodega)"
                       " AND (b.IdBodega LIKE ?1 OR b.Nombre LIKE ?1) ORDER BY b.IdBodega COLLATE NOCASE",
                       QByteArrayLiteral("%zona 12 %"));

    // Warm-up: page cache, prepared statements, allocator.
    {
        RespuestaCruda r;
        almacenes(r);
        Consultar(QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta=''"));
    }

    bool iguales = true;
    iguales &= medir("warehouse search '01', empty text", vueltas, almacenes,
                     QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta=''"));
    iguales &= medir("warehouse search '01', text 'zona 12 '", vueltas, almacenesZona,
                     QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta='zona 12 '"));
    iguales &= medir("storage area lookup '04', empty text", vueltas, libres,
                     QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='04', @Consulta='', @IdAlmacen=21"));
    iguales &= medir("storage area lookup '04', text 'ZONA 12 '", vueltas, libresZona,
                     QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='04', @Consulta='ZONA 12 ', @IdAlmacen=21"));

    sqlite3_close(db);
    CerrarConexion();
    BaseEmbebida::cerrarConexionesLibres();
    return iguales ? 0 : 1;
}
