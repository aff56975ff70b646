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
//     fetch of the same answer (each cell's text copied out); and the bytes
//     the filled grid holds against the rows' text as UTF-16.
//
// Usage: bench_ubicaciones [rounds] [levels] (defaults 5 and 100: levels x
// 100 x 100 locations). Figures go to stdout.

#include "controls/Grilla.h"
#include "controls/GrillaModelo.h"
#include "data/Conexion.h"
#include "data/Funciones.h"
#include "database/embedded/BaseEmbebida.h"
#include "startup/Sesion.h"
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
    " INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado)"
    " SELECT ?2, i / ?3 + 1, (i / ?4) % ?5 + 1, i % ?4 + 1, ?6, 1 FROM k WHERE true"
    " ON CONFLICT (IdRack, Nivel, Columna, Particion) DO NOTHING";

const char *const FilaPorFila =
    "INSERT INTO Ubicaciones (IdRack, Nivel, Columna, Particion, Tipo, Estado) VALUES (?1, ?2, ?3, ?4, ?5, 1)"
    " ON CONFLICT (IdRack, Nivel, Columna, Particion) DO NOTHING";

const char *const Lista =
    "SELECT u.IdUbicacion AS IdUbicacion, r.Descripcion AS Descripcion, u.Nivel AS Nivel,"
    " u.Columna AS Columna, u.Particion AS Particion, COALESCE(t.Descripcion, u.Tipo) AS Tipo,"
    " u.Estado AS Estado"
    " FROM Racks r JOIN Ubicaciones u ON u.IdRack = r.IdRack"
    " LEFT JOIN TiposUbicacion t ON t.Tipo = u.Tipo"
    " WHERE r.IdAlmacen = ?1 ORDER BY r.IdRack, u.Nivel, u.Columna, u.Particion";

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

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
    std::vector<double> base, sujeto;
    void imprimir(const char *nombre, const char *meta) const
    {
        std::vector<double> r;
        for (size_t i = 0; i < base.size(); ++i)
            r.push_back(sujeto[i] / base[i]);
        std::vector<double> o = r;
        std::sort(o.begin(), o.end());
        std::vector<double> b = base, s = sujeto;
        std::sort(b.begin(), b.end());
        std::sort(s.begin(), s.end());
        std::printf("%-44s baseline %8.1f ms  subject %8.1f ms  ratio median %.2f (min %.2f, max %.2f) %s\n",
                    nombre, b[b.size() / 2], s[s.size() / 2], o[o.size() / 2], o.front(), o.back(), meta);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int vueltas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int niveles = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const qint64 total = qint64(niveles) * 100 * 100;

    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("bench.db"));
    BaseEmbebida::preparar(ruta);
    Sesion.CadenaConexion = CadenaConexionPara(QStringLiteral("sqlite:") + ruta);
    Sesion.IdUsuario = QStringLiteral("admin");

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
        || sqlite3_prepare_v3(db, Lista, -1, SQLITE_PREPARE_PERSISTENT, &lista, nullptr) != SQLITE_OK)
        fallar("prepare", db);

    std::printf("locations: %lld (%d x 100 x 100), %d rounds\n", static_cast<long long>(total), niveles, vueltas);
    std::fflush(stdout);

    // ------------------------------------------------ 1. generation
    auto baseGenerar = [&] {
        QElapsedTimer t;
        t.start();
        exec(db, "BEGIN IMMEDIATE");
        sqlite3_reset(generar);
        sqlite3_bind_int64(generar, 1, total);
        sqlite3_bind_int(generar, 2, Rack);
        sqlite3_bind_int(generar, 3, 100 * 100);
        sqlite3_bind_int(generar, 4, 100);
        sqlite3_bind_int(generar, 5, 100);
        sqlite3_bind_int(generar, 6, 1);
        if (sqlite3_step(generar) != SQLITE_DONE)
            fallar("generation", db);
        exec(db, "COMMIT");
        return ms(t);
    };
    auto porFilas = [&] {
        QElapsedTimer t;
        t.start();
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
        return ms(t);
    };
    const QString sentencia =
        QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=%1,@IdUsuario='admin'").arg(Rack);
    auto sujetoGenerar = [&] {
        QElapsedTimer t;
        t.start();
        const Resultado r = Consultar(sentencia);
        const double d = ms(t);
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

    // warm-up: page cache, the engine's prepared statements
    baseGenerar();
    vaciar();
    sujetoGenerar();
    vaciar();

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

    // ------------------------------------------------ 2. location list
    sujetoGenerar(); // the warehouse now holds total + its demo locations
    auto baseLista = [&](qint64 *celdas) {
        QElapsedTimer t;
        t.start();
        sqlite3_reset(lista);
        sqlite3_bind_int(lista, 1, Almacen);
        std::vector<char> texto;
        texto.reserve(size_t(total) * 48);
        qint64 n = 0;
        while (sqlite3_step(lista) == SQLITE_ROW) {
            for (int c = 0; c < 7; ++c) {
                const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(lista, c));
                const int l = sqlite3_column_bytes(lista, c);
                texto.insert(texto.end(), p, p + l);
            }
            ++n;
        }
        if (celdas)
            *celdas = n;
        return ms(t);
    };
    auto *pantalla = new frmCat_AlmacenesUbicacionesCon();
    pantalla->Tag = QString::number(Almacen);
    auto sujetoLista = [&] {
        QElapsedTimer t;
        t.start();
        pantalla->CargarUbicaciones();
        return ms(t);
    };
    qint64 filasBase = 0;
    baseLista(&filasBase);
    sujetoLista();
    if (pantalla->vsData->rows() - 1 != filasBase)
        fallar("the grid did not receive every row");

    Serie lis;
    for (int v = 0; v < vueltas; ++v) {
        if (v % 2 == 0) {
            lis.base.push_back(baseLista(nullptr));
            lis.sujeto.push_back(sujetoLista());
        } else {
            lis.sujeto.push_back(sujetoLista());
            lis.base.push_back(baseLista(nullptr));
        }
    }
    std::printf("location list rows: %lld\n", static_cast<long long>(filasBase));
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
    sqlite3_close(db);
    CerrarConexion();
    BaseEmbebida::cerrarConexionesLibres();
    return 0;
}
