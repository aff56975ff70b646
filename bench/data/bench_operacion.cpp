// One whole operation of the program on the embedded database (open a
// connection, send one statement, read the answer, close) against the plain
// SQLite C API doing the same work at its best: the handle open, the
// statement prepared once, sqlite3_step reading the texts into a reserved
// vector. Rounds are paired and interleaved; the median and spread of the
// paired ratios are printed (goal: at most 3).
//
// Usage: bench_operacion [operations per round] [rounds] (default 2000 and 15).

#include "../support/Banco.h"
#include "../support/Rondas.h"

#include "data/Conexion.h"
#include "data/Funciones.h"
#include "database/embedded/BaseEmbebida.h"
#include "database/embedded/Clave.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const int operaciones = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    const int rondas = argc > 2 ? std::max(1, atoi(argv[2])) : 15;
    QTemporaryDir dir;
    const QString ruta = Banco::baseDemo(dir, QString());
    const QString sentencia = QStringLiteral("Exec orvGetMenu @Opcion = 'A', @IdModulo = 'VJ'");

    sqlite3 *db = nullptr;
    sqlite3_open(ruta.toUtf8().constData(), &db);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT IdMenu, Nombre FROM MenuGrupos WHERE IdModulo = ?1 ORDER BY Orden, IdMenu", -1,
                       &st, nullptr);
    std::vector<std::string> textos;
    textos.reserve(64);
    auto base = [&]() -> double {
        QElapsedTimer t;
        t.start();
        size_t leidos = 0;
        for (int i = 0; i < operaciones; ++i) {
            textos.clear();
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, "VJ", 2, SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < 2; ++c)
                    textos.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                        size_t(sqlite3_column_bytes(st, c)));
            leidos += textos.size();
        }
        const double ms = Rondas::msDesde(t);
        return leidos > 0 ? ms : -1;
    };
    std::vector<QString> leidos;
    leidos.reserve(64);
    auto operacion = [&]() -> double {
        QElapsedTimer t;
        t.start();
        size_t n = 0;
        for (int i = 0; i < operaciones; ++i) {
            leidos.clear();
            const Resultado r = Consultar(sentencia);
            for (qsizetype f = 0; f < r.filas(); ++f) {
                leidos.push_back(r.texto(f, QStringLiteral("IdMenu")));
                leidos.push_back(r.texto(f, QStringLiteral("Nombre")));
            }
            n += leidos.size();
        }
        const double ms = Rondas::msDesde(t);
        return n > 0 ? ms : -1;
    };
    base();
    operacion(); // warm-up: the kept handle, page cache, prepared statements

    Rondas::Resultado x;
    const bool ok = Rondas::pareadasMedidas(rondas, base, operacion, x);
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (!ok) {
        std::fprintf(stderr, "a round read no rows\n");
        return 1;
    }
    std::printf("%d operations per round\n", operaciones);
    Rondas::imprimir("whole embedded operation against the prepared-once handle", rondas, x, 3.0,
                     "plain SQLite C API (baseline)");

    // The work factor of stored passwords (not a ratio: one verification).
    const QString guardado = Clave::hash(QStringLiteral("admin123"));
    std::vector<double> claves;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        Clave::verificar(QStringLiteral("admin123"), guardado);
        claves.push_back(Rondas::msDesde(t));
    }
    std::printf("one password verification: median %.1f ms\n", Rondas::cuantil(claves, 0.5));

    CerrarConexion();
    BaseEmbebida::cerrarConexionesLibres();
    return 0;
}
