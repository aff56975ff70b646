// One whole operation of the program on the embedded database (open a
// connection, send one statement, read the answer, close) against the plain
// SQLite C API doing the same work at its best: the handle open, the
// statement prepared once, each column read in its own type. Both answers
// are compared by a hash of every cell's text. Rounds are paired and interleaved; the median and spread of the
// paired ratios are printed (goal: at most 3).
//
// Usage: bench_operacion [operations per round] [rounds] (default 2000 and 15).

#include "../support/Banco.h"
#include "../support/Rondas.h"
#include "../support/SqliteCrudo.h"

#include "data/Conexion.h"
#include "data/Funciones.h"
#include "database/embedded/BaseEmbebida.h"
#include "database/embedded/Clave.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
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
    // Each column read in its own type (whole numbers as integers, texts
    // as QString, as the program's answer holds them); the cells kept from
    // one operation to the next are cleared at its start on both sides.
    struct Celda
    {
        qint64 entero = 0;
        QString texto;
        bool esEntero = false;
    };
    std::vector<Celda> celdas;
    celdas.reserve(64);
    auto base = [&]() -> double {
        QElapsedTimer t;
        t.start();
        size_t leidos = 0;
        for (int i = 0; i < operaciones; ++i) {
            celdas.clear();
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, "VJ", 2, SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < 2; ++c) {
                    Celda x;
                    if (sqlite3_column_type(st, c) == SQLITE_INTEGER) {
                        x.entero = sqlite3_column_int64(st, c);
                        x.esEntero = true;
                    } else {
                        x.texto = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                    sqlite3_column_bytes(st, c));
                    }
                    celdas.push_back(std::move(x));
                }
            }
            leidos += celdas.size();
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

    // The same answer: every cell's text hashed on both sides.
    HashCeldas hb, hp;
    for (size_t i = 0; i < celdas.size(); ++i) {
        hb.celda(celdas[i].esEntero ? QString::number(celdas[i].entero) : celdas[i].texto);
        if (i % 2 == 1)
            hb.finFila();
    }
    for (size_t i = 0; i < leidos.size(); ++i) {
        hp.celda(leidos[i]);
        if (i % 2 == 1)
            hp.finFila();
    }
    if (!(hb == hp)) {
        std::fprintf(stderr, "the two answers differ\n");
        return 1;
    }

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
