// The warehouse list's grid filled from a large answer: 100,000 warehouses
// found by an empty search text, the whole operation (getAlmacenes: the
// statement through the embedded database, the answer, the grid filled and
// its columns sized) against the raw fetch of the same answer with the
// plain SQLite C API.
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
    std::vector<QString> respuesta;
    auto base = [&] { respuesta = crudo.leer(); };
    auto sujeto = [&] { lista->getAlmacenes(); };

    const Rondas::Resultado x = Rondas::pareadas(rondas, base, sujeto);
    // The grid holds the same answer as the raw fetch (the demo's own
    // warehouses too).
    const int esperadas = static_cast<int>(respuesta.size() / 5);
    bool igual = !fallo && esperadas >= filas && lista->vsData->rows() - 1 == esperadas;
    for (int f = 1; igual && f <= esperadas; f += 997)
        for (int c = 1; c <= 5; ++c)
            igual = igual && lista->vsData->textMatrix(f, c) == respuesta[size_t(f - 1) * 5 + size_t(c - 1)];
    if (!igual) {
        std::fprintf(stderr, "the grid does not hold the raw answer (%d rows, raw %d)\n", lista->vsData->rows() - 1,
                     esperadas);
        return 1;
    }
    std::printf("rows: %d\n", esperadas);
    Rondas::imprimir("warehouse list grid (getAlmacenes)", rondas, x, 1.5);
    // Where the time goes: the statement and its answer alone.
    const QString sentencia = QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta=''");
    const Rondas::Resultado solo = Rondas::pareadas(rondas, base, [&] { Consultar(sentencia); });
    Rondas::imprimir("  of which the statement and its answer (Consultar)", rondas, solo, 1.5);
    lista->close();
    return 0;
}
