// Locations at the size of a distribution centre, in one run, each figure a
// ratio against the plain SQLite C API doing the same work at its best
// (statement prepared once, handle open), baseline and subject interleaved
// round by round (the baseline goes first in even rounds, second in odd
// ones); the median and the spread of the paired ratios are printed.
//
//  1. Generating the locations of a 100 x 100 x 100 rack (1,000,000 rows):
//     the whole path (statement text -> embedded engine -> commit) against
//     the same rows inserted by one set-based SQLite statement in its own
//     transaction. Also, for the record, the same rows inserted by a
//     prepared one-row INSERT stepped once per row (the "prepared batch"
//     way the generation could have been written).
//  2. Opening the location list of the warehouse holding those 1,000,000
//     locations (statement, fetch, grid fill, column sizing) against the raw
//     fetch of the same answer (each column read in its own type), each
//     side starting from an empty answer; and the bytes the filled grid
//     holds against the rows' text as UTF-16.
//  Both pairs check the same answer: a hash of every cell's text.
//  Between the two: the generation taken back by the program (the run's
//  locations removed in one statement) against its own generation, and
//  against the plain set-based DELETE of the run's locations.
//
// Usage: bench_ubicaciones [rounds] [levels] (defaults 5 and 100: levels x
// 100 x 100 locations). Figures go to stdout.

#include "../support/BancoPantallas.h"
#include "../support/Rondas.h"
#include "../support/SqliteCrudo.h"
#include "tests/support/TiempoCpu.h"

#include "controls/Grilla.h"
#include "controls/GrillaModelo.h"
#include "data/Conexion.h"
#include "data/Funciones.h"
#include "data/Resultado.h"
#include "database/embedded/BaseEmbebida.h"
#include "warehouse/frmCat_AlmacenesUbicacionesCon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int Rack = 900;
constexpr int Almacen = 3;

const char *const Generacion =
    "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i + 1 < ?1)"
    " INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado, IdGeneracion)"
    " SELECT ?2, i / ?3 + 1, (i / ?4) % ?5 + 1, i % ?4 + 1, ?6, 'A', ?7 FROM k WHERE true"
    " ON CONFLICT (IdRack, Nivel, Columna, Particion) DO NOTHING";

// A run's locations taken back.
const char *const Deshacer = "DELETE FROM Ubicaciones WHERE IdGeneracion = ?1";

const char *const FilaPorFila =
    "INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado) VALUES (?1, ?2, ?3, ?4, ?5, 'A')"
    " ON CONFLICT (IdRack, Nivel, Columna, Particion) DO NOTHING";


// Wall time and this thread's CPU time: on a machine shared with other
// work the CPU time shows the cost without the waits for the processor.
struct Tiempo
{
    double pared = 0, cpu = 0;
};

double cpuMs()
{
    return tiempoCpuHiloMs();
}

class Cronometro
{
public:
    Cronometro() : m_cpu(cpuMs()) { m_pared.start(); }
    Tiempo medir() const { return {double(m_pared.nsecsElapsed()) / 1e6, cpuMs() - m_cpu}; }

private:
    QElapsedTimer m_pared;
    double m_cpu;
};

void fallar(const char *que, sqlite3 *db = nullptr)
{
    std::fprintf(stderr, "%s%s%s\n", que, db ? ": " : "", db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fallar(sql, db);
}

struct Serie
{
    std::vector<Tiempo> base, sujeto;
    void una(const char *que, double Tiempo::*campo, const char *meta) const
    {
        std::vector<double> r, b, s;
        for (size_t i = 0; i < base.size(); ++i) {
            r.push_back(sujeto[i].*campo / base[i].*campo);
            b.push_back(base[i].*campo);
            s.push_back(sujeto[i].*campo);
        }
        std::printf("  %-5s baseline %8.1f ms  subject %8.1f ms  ratio median %.2f (min %.2f, max %.2f) %s\n", que,
                    Rondas::cuantil(b, 0.5), Rondas::cuantil(s, 0.5), Rondas::cuantil(r, 0.5), Rondas::cuantil(r, 0),
                    Rondas::cuantil(r, 1), meta);
    }
    void imprimir(const char *nombre, const char *meta) const
    {
        std::printf("%s\n", nombre);
        una("wall", &Tiempo::pared, meta);
        una("cpu", &Tiempo::cpu, "");
    }
};

} // namespace

int main(int argc, char **argv)
{
    Banco::sinPantalla();
    QApplication app(argc, argv);
    const int vueltas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int niveles = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const qint64 total = qint64(niveles) * 100 * 100;

    QTemporaryDir dir;
    const QString ruta = Banco::baseDemo(dir, QStringLiteral("admin"));

    sqlite3 *db = nullptr;
    if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK)
        fallar("open", db);
    sqlite3_busy_timeout(db, 30000);
    exec(db, "PRAGMA synchronous = NORMAL");
    const std::string alta = "INSERT INTO Racks (IdRack, IdAlmacen, Tipo, Descripcion, IdBodega, Niveles, Columnas,"
                             " Particiones) VALUES (" + std::to_string(Rack) + ", " + std::to_string(Almacen)
                             + ", 'SEL', 'Rack Centro de Distribucion', 'B04', " + std::to_string(niveles)
                             + ", 100, 100)";
    exec(db, alta.c_str());
    const std::string borrar = "DELETE FROM Ubicaciones WHERE IdRack = " + std::to_string(Rack);

    sqlite3_stmt *generar = nullptr, *fila = nullptr, *lista = nullptr;
    if (sqlite3_prepare_v3(db, Generacion, -1, SQLITE_PREPARE_PERSISTENT, &generar, nullptr) != SQLITE_OK
        || sqlite3_prepare_v3(db, FilaPorFila, -1, SQLITE_PREPARE_PERSISTENT, &fila, nullptr) != SQLITE_OK
        || sqlite3_prepare_v3(db, Banco::ListaUbicaciones, -1, SQLITE_PREPARE_PERSISTENT, &lista, nullptr) != SQLITE_OK)
        fallar("prepare", db);

    std::printf("locations: %lld (%d x 100 x 100), %d rounds\n", static_cast<long long>(total), niveles, vueltas);
    std::fflush(stdout);

    // ------------------------------------------------ 1. generation
    auto baseGenerar = [&] {
        const Cronometro t;
        exec(db, "BEGIN IMMEDIATE");
        sqlite3_reset(generar);
        sqlite3_bind_int64(generar, 1, total);
        sqlite3_bind_int(generar, 2, Rack);
        sqlite3_bind_int(generar, 3, 100 * 100);
        sqlite3_bind_int(generar, 4, 100);
        sqlite3_bind_int(generar, 5, 100);
        sqlite3_bind_int(generar, 6, 1);
        sqlite3_bind_null(generar, 7);
        if (sqlite3_step(generar) != SQLITE_DONE)
            fallar("generation", db);
        exec(db, "COMMIT");
        return t.medir();
    };
    auto porFilas = [&] {
        const Cronometro t;
        exec(db, "BEGIN IMMEDIATE");
        for (int n = 1; n <= niveles; ++n)
            for (int c = 1; c <= 100; ++c)
                for (int p = 1; p <= 100; ++p) {
                    sqlite3_reset(fila);
                    sqlite3_bind_int(fila, 1, Rack);
                    sqlite3_bind_int(fila, 2, n);
                    sqlite3_bind_int(fila, 3, c);
                    sqlite3_bind_int(fila, 4, p);
                    sqlite3_bind_int(fila, 5, 1);
                    if (sqlite3_step(fila) != SQLITE_DONE)
                        fallar("row", db);
                }
        exec(db, "COMMIT");
        return t.medir();
    };
    const QString sentencia =
        QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=%1,@IdUsuario='admin'").arg(Rack);
    auto sujetoGenerar = [&] {
        const Cronometro t;
        const Resultado r = Consultar(sentencia);
        const Tiempo d = t.medir();
        if (r.texto(0, QStringLiteral("Error")) != QString())
            fallar(qPrintable(r.texto(0, QStringLiteral("Error"))));
        return d;
    };
    auto contar = [&] {
        sqlite3_stmt *st = nullptr;
        const std::string q = "SELECT count(*) FROM Ubicaciones WHERE IdRack = " + std::to_string(Rack);
        sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr);
        sqlite3_step(st);
        const qint64 n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    };
    auto vaciar = [&] {
        exec(db, borrar.c_str());
    };
    // Every cell of the generated rows (the identifiers aside: they go on
    // counting), hashed.
    auto hashGenerados = [&] {
        sqlite3_stmt *st = nullptr;
        const std::string q = "SELECT IdRack, Nivel, Columna, Particion, Tipo, Estado FROM Ubicaciones"
                              " WHERE IdRack = " + std::to_string(Rack) + " ORDER BY Nivel, Columna, Particion";
        sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr);
        RespuestaCruda r;
        r.leer(st);
        sqlite3_finalize(st);
        return r.hash();
    };

    // warm-up: page cache, the engine's prepared statements; the two sides
    // write the same rows
    baseGenerar();
    const HashCeldas generadosBase = hashGenerados();
    vaciar();
    sujetoGenerar();
    const HashCeldas generadosSujeto = hashGenerados();
    vaciar();
    if (!(generadosBase == generadosSujeto) || generadosBase.filas() != total)
        fallar("the two sides did not generate the same rows");
    std::printf("generated rows: %lld on both sides, the same cells\n", static_cast<long long>(generadosBase.filas()));

    Serie gen, filas;
    for (int v = 0; v < vueltas; ++v) {
        if (v % 2 == 0) {
            gen.base.push_back(baseGenerar());
            vaciar();
            gen.sujeto.push_back(sujetoGenerar());
        } else {
            gen.sujeto.push_back(sujetoGenerar());
            vaciar();
            gen.base.push_back(baseGenerar());
        }
        if (contar() != total)
            fallar("not every location was generated");
        vaciar();
        // the prepared one-row insert, paired with its own baseline run
        if (v % 2 == 0) {
            filas.base.push_back(baseGenerar());
            vaciar();
            filas.sujeto.push_back(porFilas());
        } else {
            filas.sujeto.push_back(porFilas());
            vaciar();
            filas.base.push_back(baseGenerar());
        }
        vaciar();
        std::printf("  round %d done\n", v + 1);
        std::fflush(stdout);
    }
    gen.imprimir("generation, whole path / set-based SQLite", "(goal <= 1.30)");
    filas.imprimir("generation, prepared row by row / set-based", "(for the record)");
    std::fflush(stdout);

    // ------------------------------------------------ 1b. taking a generation back
    // The program generates the million locations and takes the run back
    // (its locations go in one statement): undo / generation, each round.
    // And the program's undo against the plain set-based DELETE of the
    // run's locations (its identifier looked up before the timing).
    const QString deshacer =
        QStringLiteral("Exec orvSetWmsAlmacenes @Opcion='12', @IdRack=%1, @IdUsuario='admin'").arg(Rack);
    auto sujetoDeshacer = [&] {
        const Cronometro t;
        const Resultado r = Consultar(deshacer);
        const Tiempo d = t.medir();
        if (r.texto(0, QStringLiteral("Error")) != QString())
            fallar(qPrintable(r.texto(0, QStringLiteral("Error"))));
        return d;
    };
    sqlite3_stmt *borrarCorrida = nullptr;
    if (sqlite3_prepare_v3(db, Deshacer, -1, SQLITE_PREPARE_PERSISTENT, &borrarCorrida, nullptr) != SQLITE_OK)
        fallar("prepare", db);
    auto baseDeshacer = [&] {
        sqlite3_stmt *st = nullptr;
        const std::string q = "SELECT max(IdGeneracion) FROM Generaciones WHERE IdRack = " + std::to_string(Rack);
        sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr);
        sqlite3_step(st);
        const qint64 corrida = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        const Cronometro t;
        exec(db, "BEGIN IMMEDIATE");
        sqlite3_reset(borrarCorrida);
        sqlite3_bind_int64(borrarCorrida, 1, corrida);
        if (sqlite3_step(borrarCorrida) != SQLITE_DONE)
            fallar("undo", db);
        exec(db, "COMMIT");
        return t.medir();
    };
    Serie contraGenerar, contraBorrar;
    for (int v = 0; v < vueltas; ++v) {
        contraGenerar.base.push_back(sujetoGenerar());
        contraGenerar.sujeto.push_back(sujetoDeshacer());
        if (contar() != 0)
            fallar("the undo left locations");
        sujetoGenerar();
        if (v % 2 == 0) {
            contraBorrar.base.push_back(baseDeshacer());
            sujetoGenerar();
            contraBorrar.sujeto.push_back(sujetoDeshacer());
        } else {
            contraBorrar.sujeto.push_back(sujetoDeshacer());
            sujetoGenerar();
            contraBorrar.base.push_back(baseDeshacer());
        }
        if (contar() != 0)
            fallar("the undo left locations");
        std::printf("  undo round %d done\n", v + 1);
        std::fflush(stdout);
    }
    contraGenerar.imprimir("undo of the generation, whole path / its generation, whole path", "(goal about 1)");
    contraBorrar.imprimir("undo of the generation, whole path / set-based SQLite DELETE of the run", "(for the record)");
    std::fflush(stdout);

    // ------------------------------------------------ 2. location list
    sujetoGenerar(); // the warehouse now holds total + its demo locations
    RespuestaCruda respuesta;
    // Each side starts from nothing: the previous answer (the raw one, the
    // grid's rows) is let go before the timing starts.
    auto baseLista = [&] {
        respuesta.vaciar();
        const Cronometro t;
        sqlite3_reset(lista);
        sqlite3_bind_int(lista, 1, Almacen);
        respuesta.leer(lista);
        return t.medir();
    };
    auto *pantalla = new frmCat_AlmacenesUbicacionesCon();
    pantalla->Tag = QString::number(Almacen);
    auto sujetoLista = [&] {
        pantalla->vsData->setRows(1);
        const Cronometro t;
        pantalla->CargarUbicaciones();
        return t.medir();
    };
    baseLista();
    sujetoLista();
    const qint64 filasBase = respuesta.filas();
    // The same answer: every cell's text hashed on both sides.
    HashCeldas enGrilla;
    {
        const GrillaModelo *m = pantalla->vsData->modelo();
        for (int f = 0; f < m->filas(); ++f) {
            for (int c = 1; c <= 7; ++c)
                enGrilla.celda(m->celda(f, c));
            enGrilla.finFila();
        }
    }
    if (!(enGrilla == respuesta.hash()))
        fallar("the grid does not hold the raw answer");

    Serie lis;
    for (int v = 0; v < vueltas; ++v) {
        if (v % 2 == 0) {
            lis.base.push_back(baseLista());
            lis.sujeto.push_back(sujetoLista());
        } else {
            lis.sujeto.push_back(sujetoLista());
            lis.base.push_back(baseLista());
        }
    }
    // Where the subject's time goes: the answer read whole, then the grid
    // filled from it.
    Tiempo fetch, relleno;
    {
        const QStringList campos{QStringLiteral("IdUbicacion"), QStringLiteral("Descripcion"), QStringLiteral("Nivel"),
                                 QStringLiteral("Columna"), QStringLiteral("Particion"), QStringLiteral("Tipo"),
                                 QStringLiteral("Estado")};
        const Cronometro t1;
        const Resultado r = Consultar(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=%1").arg(Almacen));
        fetch = t1.medir();
        const Cronometro t2;
        pantalla->vsData->llenar(r, campos);
        relleno = t2.medir();
    }
    std::printf("location list rows: %lld\n", static_cast<long long>(filasBase));
    std::printf("  of the subject: statement + answer read whole %.1f ms wall / %.1f ms cpu;"
                " grid fill from the answer %.1f ms wall / %.1f ms cpu\n",
                fetch.pared, fetch.cpu, relleno.pared, relleno.cpu);
    lis.imprimir("location list, statement+fetch+fill / raw fetch", "(goal <= 1.50)");

    const GrillaModelo *m = pantalla->vsData->modelo();
    qint64 caracteres = 0;
    for (int f = 0; f < m->filas(); ++f)
        for (int c = 0; c < m->columnas(); ++c)
            caracteres += m->largo(f, c);
    const double texto = 2.0 * double(caracteres);
    const double bytes = double(m->bytesAlmacenados());
    std::printf("grid memory: %.1f MB held for %.1f MB of row text as UTF-16: ratio %.2f (goal <= 2)\n",
                bytes / 1e6, texto / 1e6, bytes / texto);

    delete pantalla;
    sqlite3_finalize(generar);
    sqlite3_finalize(fila);
    sqlite3_finalize(lista);
    sqlite3_finalize(borrarCorrida);
    sqlite3_close(db);
    CerrarConexion();
    BaseEmbebida::cerrarConexionesLibres();
    return 0;
}
