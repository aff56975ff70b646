// The map of a rack at a million locations, in one run.
//
//  1. Opening the map of a 100 x 100 x 100 rack (1,000,000 locations, 10,000
//     cells) with some stock and blocked locations: the whole path
//     (statement text -> embedded engine on a connection of its own ->
//     streamed answer -> the map's flat arrays -> first paint of the view)
//     against the plain SQLite C API running the same aggregate statement,
//     prepared once, reading its columns natively into flat arrays.
//     Baseline and subject interleaved round by round (the baseline first in
//     even rounds); median and spread of the paired ratios printed; the two
//     answers checked equal cell by cell.
//  2. The same for a 1,000 x 1,000 x 1 rack (1,000,000 cells), then the time
//     of painting a full view (1000 x 700 pixels) at several scales, in the
//     middle of the rack.
//
// Usage: bench_mapa [rounds] (default 5). Figures go to stdout.

#include "../support/Banco.h"
#include "../support/BancoPantallas.h"
#include "../support/Rondas.h"

#include "controls/Mensajes.h"
#include "controls/TareaLarga.h"
#include "warehouse/frmCat_AlmacenesMapa.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The statement of orvGetWMSAlmacenes '18' in the embedded engine (rack in ?1).
const char *const Celdas =
    "SELECT Nivel, Columna, Ubicaciones, Ubicaciones - Bloqueadas - ConExistencias AS Libres, ConExistencias,"
    " Bloqueadas, Cantidad, Desde, Hasta"
    " FROM (SELECT u.Nivel AS Nivel, u.Columna AS Columna, count(*) AS Ubicaciones,"
    " sum(CASE WHEN u.Estado IN ('I', '0') THEN 0 WHEN EXISTS (SELECT 1 FROM Existencias e"
    " WHERE e.IdUbicacion = u.IdUbicacion AND e.Cantidad <> 0) THEN 1 ELSE 0 END) AS ConExistencias,"
    " sum(u.Estado IN ('I', '0')) AS Bloqueadas,"
    " total((SELECT total(e.Cantidad) FROM Existencias e WHERE e.IdUbicacion = u.IdUbicacion)) AS Cantidad,"
    " min(u.IdUbicacion) AS Desde, max(u.IdUbicacion) AS Hasta"
    " FROM Ubicaciones u WHERE u.IdRack = ?1"
    " GROUP BY u.Nivel, u.Columna ORDER BY u.Nivel, u.Columna)";

void fallar(const char *que, sqlite3 *db = nullptr)
{
    std::fprintf(stderr, "%s%s%s\n", que, db ? ": " : "", db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

void exec(sqlite3 *db, const std::string &sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fallar(sql.c_str(), db);
}

// The baseline's answer: every column in a flat array of its own type.
struct Crudo
{
    std::vector<int> nivel, columna, ubicaciones, libres, conExistencias, bloqueadas;
    std::vector<double> cantidad;
    std::vector<qint64> desde, hasta;
    void vaciar() { *this = Crudo(); }
    void leer(sqlite3_stmt *st)
    {
        while (sqlite3_step(st) == SQLITE_ROW) {
            nivel.push_back(sqlite3_column_int(st, 0));
            columna.push_back(sqlite3_column_int(st, 1));
            ubicaciones.push_back(sqlite3_column_int(st, 2));
            libres.push_back(sqlite3_column_int(st, 3));
            conExistencias.push_back(sqlite3_column_int(st, 4));
            bloqueadas.push_back(sqlite3_column_int(st, 5));
            cantidad.push_back(sqlite3_column_double(st, 6));
            desde.push_back(sqlite3_column_int64(st, 7));
            hasta.push_back(sqlite3_column_int64(st, 8));
        }
    }
};

// A rack of niveles x tramos x particiones in warehouse 3 (storage area B04):
// one location in 50 blocked, one in 20 with a stock row (quantity i % 9, so
// some of them 0), one in 35 with a second row.
void crearRack(sqlite3 *db, int rack, int niveles, int tramos, int particiones)
{
    exec(db, "INSERT INTO Racks (IdRack, IdAlmacen, Tipo, Descripcion, IdBodega, Niveles, Columnas, Particiones) VALUES ("
                 + std::to_string(rack) + ", 3, 'SEL', 'Rack " + std::to_string(rack) + "', 'B04', "
                 + std::to_string(niveles) + ", " + std::to_string(tramos) + ", " + std::to_string(particiones) + ")");
    const qint64 total = qint64(niveles) * tramos * particiones;
    exec(db, "BEGIN");
    exec(db, "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i + 1 < " + std::to_string(total)
                 + ") INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado) SELECT "
                 + std::to_string(rack) + ", i / " + std::to_string(tramos * particiones) + " + 1, (i / "
                 + std::to_string(particiones) + ") % " + std::to_string(tramos) + " + 1, i % "
                 + std::to_string(particiones) + " + 1, 1, CASE WHEN i % 50 = 7 THEN 'I' ELSE 'A' END FROM k");
    exec(db, "INSERT INTO Existencias (IdBodega, IdPresentacion, Descripcion, IdUbicacion, Numero_Lote, Cantidad)"
             " SELECT 'B04', 1, 'Producto', IdUbicacion, 'L', IdUbicacion % 9 FROM Ubicaciones"
             " WHERE IdRack = " + std::to_string(rack) + " AND IdUbicacion % 20 = 3"
             " UNION ALL SELECT 'B04', 2, 'Otro', IdUbicacion, 'M', 2.5 FROM Ubicaciones"
             " WHERE IdRack = " + std::to_string(rack) + " AND IdUbicacion % 35 = 4");
    exec(db, "COMMIT");
}

bool iguales(const Crudo &c, const MapaRack &m)
{
    if (qint64(c.nivel.size()) > m.celdas())
        return false;
    qint64 presentes = 0;
    for (size_t i = 0; i < c.nivel.size(); ++i) {
        const auto f = m.celda(c.nivel[i], c.columna[i]);
        if (!f || f->ubicaciones != c.ubicaciones[i] || f->libres != c.libres[i]
            || f->conExistencias != c.conExistencias[i] || f->bloqueadas != c.bloqueadas[i]
            || f->cantidad != c.cantidad[i] || f->desde != c.desde[i] || f->hasta != c.hasta[i])
            return false;
        ++presentes;
    }
    // and no cell of the map that the baseline lacks
    qint64 enMapa = 0;
    for (int n = 1; n <= m.niveles(); ++n)
        for (int t = 1; t <= m.tramos(); ++t)
            enMapa += m.celda(n, t) ? 1 : 0;
    return enMapa == presentes;
}

} // namespace

int main(int argc, char **argv)
{
    Banco::sinPantalla();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const int vueltas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bool fallo = false;
    Banco::cajasComoFallo(fallo);

    QTemporaryDir dir;
    const QString ruta = Banco::baseDemo(dir, QStringLiteral("admin"));
    sqlite3 *db = nullptr;
    if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK)
        fallar("open", db);
    sqlite3_busy_timeout(db, 30000);
    std::printf("building the racks...\n");
    std::fflush(stdout);
    crearRack(db, 900, 100, 100, 100);
    crearRack(db, 901, 1000, 1000, 1);
    exec(db, "ANALYZE");
    sqlite3_stmt *celdas = nullptr;
    if (sqlite3_prepare_v3(db, Celdas, -1, SQLITE_PREPARE_PERSISTENT, &celdas, nullptr) != SQLITE_OK)
        fallar("prepare", db);

    auto *pantalla = new frmCat_AlmacenesMapa();
    pantalla->resize(1200, 800);
    pantalla->show();
    QApplication::processEvents();

    for (const int rack : {900, 901}) {
        Crudo crudo;
        auto base = [&] {
            crudo.vaciar();
            QElapsedTimer t;
            t.start();
            sqlite3_reset(celdas);
            sqlite3_bind_int(celdas, 1, rack);
            crudo.leer(celdas);
            return Rondas::msDesde(t);
        };
        pantalla->Tag = QString::number(rack);
        pantalla->DescripcionRack = QStringLiteral("Rack %1").arg(rack);
        auto sujeto = [&] {
            QElapsedTimer t;
            t.start();
            pantalla->Cargar();
            pantalla->vista->viewport()->repaint(); // the first paint
            return Rondas::msDesde(t);
        };
        base();
        sujeto();
        if (!iguales(crudo, pantalla->mapa()) || fallo)
            fallar("the map does not hold the raw answer");
        std::printf("rack %d: %lld locations, %lld cells read on both sides, the same cells\n", rack,
                    static_cast<long long>(pantalla->mapa().totalUbicaciones()),
                    static_cast<long long>(crudo.nivel.size()));
        Rondas::Resultado x;
        if (!Rondas::pareadasMedidas(vueltas, base, sujeto, x))
            fallar("a round failed");
        Rondas::imprimir(rack == 900 ? "opening the map, 100 x 100 x 100 (whole path + first paint)"
                                     : "opening the map, 1000 x 1000 x 1 (whole path + first paint)",
                         vueltas, x, 1.5, "raw SQLite aggregate (baseline)");
        std::fflush(stdout);
    }

    // Painting a full view of the 1000 x 1000 rack at several scales.
    std::printf("painting a full view (1000 x 700) of the 1000 x 1000 rack, middle of the rack\n");
    const MapaRack &mapa = pantalla->mapa();
    QImage vista(1000, 700, QImage::Format_RGB32);
    for (const double escala : {0.7, 1.0, 2.0, 3.0, 6.0, 12.0, 24.0}) {
        const QSizeF t = mapa.tamano(escala);
        const QRect area(int(std::max(0.0, t.width() / 2 - 500)), int(std::max(0.0, t.height() / 2 - 350)), 1000, 700);
        std::vector<double> ms;
        for (int i = 0; i < 7; ++i) {
            QPainter p(&vista);
            ms.push_back(Rondas::medir([&] { MapaVista::dibujar(p, mapa, escala, area); }));
        }
        std::printf("  %5.1f px per cell: %7.2f ms per paint (median of 7, min %.2f, max %.2f)\n", escala,
                    Rondas::cuantil(ms, 0.5), Rondas::cuantil(ms, 0), Rondas::cuantil(ms, 1));
    }
    std::fflush(stdout);
    sqlite3_finalize(celdas);
    sqlite3_close(db);
    delete pantalla;
    return fallo ? 1 : 0;
}
