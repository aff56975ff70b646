// One whole operation of the program on the embedded database (open a
// connection, send one statement, read the answer, close) against the same
// SQL on an already open SQLite handle. Prints the ratio of the two; the
// goal is at most 3.

#include "data/Conexion.h"
#include "data/Funciones.h"
#include "database/embedded/BaseEmbebida.h"
#include "database/embedded/Clave.h"
#include "startup/Sesion.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

QTemporaryDir *g_dir = nullptr;

QString ruta() { return g_dir->filePath(QStringLiteral("bench.db")); }

void BM_Operacion(benchmark::State &estado)
{
    Sesion.CadenaConexion = CadenaConexionPara(QStringLiteral("sqlite:") + ruta());
    const QString sentencia = QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'");
    for (auto _ : estado) {
        const Resultado r = Consultar(sentencia);
        for (qsizetype i = 0; i < r.filas(); ++i) {
            benchmark::DoNotOptimize(r.texto(i, QStringLiteral("IdMenu")));
            benchmark::DoNotOptimize(r.texto(i, QStringLiteral("Nombre")));
        }
    }
}

void BM_SqliteAbierta(benchmark::State &estado)
{
    sqlite3 *db = nullptr;
    sqlite3_open(ruta().toUtf8().constData(), &db);
    const char *sql = "SELECT IdMenu, Nombre FROM MenuGrupos WHERE IdModulo = ?1 ORDER BY Orden, IdMenu";
    for (auto _ : estado) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        sqlite3_bind_text(st, 1, "VJ", 2, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

// One password verification at the iterations new hashes use.
void BM_VerificarClave(benchmark::State &estado)
{
    const QString guardado = Clave::hash(QStringLiteral("admin123"));
    for (auto _ : estado)
        benchmark::DoNotOptimize(Clave::verificar(QStringLiteral("admin123"), guardado));
}

BENCHMARK(BM_Operacion);
BENCHMARK(BM_SqliteAbierta);
BENCHMARK(BM_VerificarClave)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of each benchmark to print the ratio.
class Informe : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.iterations > 0 && r.run_type == Run::RT_Iteration)
                tiempos[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> tiempos;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    g_dir = &dir;
    BaseEmbebida::preparar(ruta());
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    const double operacion = informe.tiempos["BM_Operacion"];
    const double directa = informe.tiempos["BM_SqliteAbierta"];
    if (operacion > 0 && directa > 0)
        std::printf("\nWhole operation / open SQLite handle: %.2fx (goal: at most 3x)\n", operacion / directa);
    CerrarConexion();
    BaseEmbebida::cerrarConexionesLibres();
    benchmark::Shutdown();
    return 0;
}
