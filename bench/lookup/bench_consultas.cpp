// The lookup dialog's search over a large answer: 100,000 free storage
// areas found by an empty search text (kind 35), the whole operation
// (statement through the embedded database, answer, list filled) against
// the raw fetch of the same answer with the plain SQLite C API (each column
// in its own type). Both answers are compared by a hash of every cell's text.
//
// Usage: bench_consultas [rows] [rounds] (default 100,000 and 11).

#include "../support/BancoPantallas.h"
#include "../support/Rondas.h"
#include "../support/SqliteCrudo.h"

#include "controls/Pantalla.h"
#include "data/Conexion.h"
#include "data/Funciones.h"
#include "lookup/zConsultas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// The answer of the free storage areas' lookup ('04') for an empty text:
// the storage areas of no warehouse, by code.
const char *const ConsultaBodegasLibres =
    "SELECT b.IdBodega AS IdBodega, b.Nombre AS Nombre FROM Bodegas b"
    " WHERE EXISTS (SELECT 1 FROM Almacenes a WHERE a.IdAlmacen = ?1)"
    " AND NOT EXISTS (SELECT 1 FROM AlmacenBodegas ab WHERE ab.IdBodega = b.IdBodega)"
    " ORDER BY b.IdBodega COLLATE NOCASE";

} // namespace

int main(int argc, char **argv)
{
    Banco::sinPantalla();
    QApplication app(argc, argv);
    const int filas = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int rondas = argc > 2 ? std::max(1, atoi(argv[2])) : 11;

    QTemporaryDir dir;
    const QString ruta = Banco::baseDemo(dir, QStringLiteral("admin"));
    if (!Banco::agregarCatalogo(ruta, filas, false, true)) {
        std::fprintf(stderr, "could not add the storage areas\n");
        return 1;
    }
    bool fallo = false;
    Banco::cajasComoFallo(fallo);

    // The calling screen: warehouse 1 in its Tag.
    Pantalla llamador;
    llamador.Tag = QStringLiteral("1");
    zConsultas::Abrir(&llamador, 35, QStringLiteral("35"));
    zConsultas *z = SiExiste<zConsultas>();
    z->Consulta->clear();

    SqliteCrudo crudo(ruta, ConsultaBodegasLibres);
    RespuestaCruda respuesta;
    // Each side starts from nothing: the previous answer (the raw one, the
    // list's rows) is let go before the timing starts.
    auto base = [&] {
        respuesta.vaciar();
        QElapsedTimer t;
        t.start();
        sqlite3_bind_int64(crudo.sentencia(), 1, 1);
        crudo.leer(respuesta);
        return Rondas::msDesde(t);
    };
    auto sujeto = [&] {
        z->modelo->limpiar();
        QElapsedTimer t;
        t.start();
        z->Buscar();
        return Rondas::msDesde(t);
    };
    base();
    sujeto();
    Rondas::Resultado x;
    if (!Rondas::pareadasMedidas(rondas, base, sujeto, x))
        return 1;
    // The list holds the same answer as the raw fetch (the demo's own free
    // storage areas too): every cell's text hashed on both sides.
    const int esperadas = static_cast<int>(respuesta.filas());
    HashCeldas enLista;
    for (int f = 0; f < z->modelo->rowCount(); ++f) {
        enLista.celda(z->modelo->codigo(f));
        enLista.celda(z->modelo->nombre(f));
        enLista.finFila();
    }
    if (fallo || esperadas < filas || !(enLista == respuesta.hash())) {
        std::fprintf(stderr, "the list does not hold the raw answer (%d rows, raw %d)\n", z->modelo->rowCount(),
                     esperadas);
        return 1;
    }
    std::printf("rows: %d\n", esperadas);
    Rondas::imprimir("lookup search (Buscar, kind 35)", rondas, x, 1.5);
    // Where the time goes: the statement and its answer alone.
    const QString sentencia = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='04', @Consulta='', @IdAlmacen=1");
    Resultado r;
    Rondas::Resultado solo;
    Rondas::pareadasMedidas(rondas, base, [&] {
        r = Resultado();
        QElapsedTimer t;
        t.start();
        r = Consultar(sentencia);
        return Rondas::msDesde(t);
    }, solo);
    Rondas::imprimir("  of which the statement and its answer (Consultar)", rondas, solo, 1.5);
    z->close();
    return 0;
}
