// The warehouse list's grid filled from a large answer: 100,000 warehouses
// found by an empty search text, the whole operation (getAlmacenes: the
// statement through the embedded database, the answer, the grid filled and
// its columns sized) against the raw fetch of the same answer with the
// plain SQLite C API (each column in its own type). Both answers are
// compared by a hash of every cell's text.
//
// Usage: bench_lista_almacenes [rows] [rounds] (default 100,000 and 11).

#include "../support/BancoPantallas.h"
#include "../support/Rondas.h"
#include "../support/SqliteCrudo.h"

#include "controls/Grilla.h"
#include "data/Conexion.h"
#include "data/Funciones.h"
#include "warehouse/frmCat_AlmacenesCon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// The answer of the warehouse search (option '01') for an empty text: every
// warehouse, by code, with the shown text of its type.
const char *const ConsultaAlmacenes =
    "SELECT IdAlmacen, CodigoAlmacen, Almacen, CASE Tipo WHEN 'G' THEN '(G) - ALMACEN GENERAL'"
    " WHEN 'T' THEN '(T) - TIENDAS' WHEN 'W' THEN '(W) - WMS' ELSE Tipo END AS TipoD, Estado FROM Almacenes"
    " ORDER BY CodigoAlmacen COLLATE NOCASE, IdAlmacen";

} // namespace

int main(int argc, char **argv)
{
    Banco::sinPantalla();
    QApplication app(argc, argv);
    const int filas = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int rondas = argc > 2 ? std::max(1, atoi(argv[2])) : 11;

    QTemporaryDir dir;
    const QString ruta = Banco::baseDemo(dir, QStringLiteral("admin"));
    if (!Banco::agregarCatalogo(ruta, filas, true, false)) {
        std::fprintf(stderr, "could not add the warehouses\n");
        return 1;
    }
    bool fallo = false;
    Banco::cajasComoFallo(fallo);

    frmCat_AlmacenesCon *lista = Unica<frmCat_AlmacenesCon>();
    lista->mostrar();
    lista->tConsulta->clear();

    SqliteCrudo crudo(ruta, ConsultaAlmacenes);
    RespuestaCruda respuesta;
    // Each side starts from nothing: the previous answer (the raw one, the
    // grid's rows) is let go before the timing starts.
    auto base = [&] {
        respuesta.vaciar();
        QElapsedTimer t;
        t.start();
        crudo.leer(respuesta);
        return Rondas::msDesde(t);
    };
    auto sujeto = [&] {
        lista->vsData->setRows(1);
        QElapsedTimer t;
        t.start();
        lista->getAlmacenes();
        return Rondas::msDesde(t);
    };
    base();
    sujeto();
    Rondas::Resultado x;
    if (!Rondas::pareadasMedidas(rondas, base, sujeto, x))
        return 1;
    // The grid holds the same answer as the raw fetch (the demo's own
    // warehouses too): every cell's text hashed on both sides.
    const int esperadas = static_cast<int>(respuesta.filas());
    HashCeldas enGrilla;
    for (int f = 1; f < lista->vsData->rows(); ++f) {
        for (int c = 1; c <= 5; ++c)
            enGrilla.celda(lista->vsData->textMatrix(f, c));
        enGrilla.finFila();
    }
    if (fallo || esperadas < filas || !(enGrilla == respuesta.hash())) {
        std::fprintf(stderr, "the grid does not hold the raw answer (%d rows, raw %d)\n", lista->vsData->rows() - 1,
                     esperadas);
        return 1;
    }
    std::printf("rows: %d\n", esperadas);
    Rondas::imprimir("warehouse list grid (getAlmacenes)", rondas, x, 1.5);
    // Where the time goes: the statement and its answer alone.
    const QString sentencia = QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta=''");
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
    lista->close();
    return 0;
}
