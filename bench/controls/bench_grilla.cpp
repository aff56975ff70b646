// Fills the list grid with a large answer of the embedded database and
// compares, in one run:
//   - the raw fetch of the rows through the data layer (baseline);
//   - fetch + fill of the grid (texts, announcement to the view, column sizing);
// and reports the model's bytes per row against the row's text as UTF-16,
// plus the cost of drawing the grid at the top, middle and bottom.
//
// Usage: bench_grilla [rows] (default 1,000,000). Figures go to stdout.

#include "controls/Grilla.h"
#include "controls/GrillaModelo.h"
#include "data/Resultado.h"
#include "database/embedded/BaseEmbebida.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

const char *const Consulta =
    "SELECT IdUbicacion, Descripcion, Nivel, Columna, Particion, Tipo, Estado, Fecha FROM Bench";

bool crearTabla(const QString &ruta, int filas)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db,
                 "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                 "CREATE TABLE Bench(IdUbicacion INTEGER, Descripcion TEXT, Nivel INTEGER,"
                 " Columna INTEGER, Particion INTEGER, Tipo TEXT, Estado INTEGER, Fecha TEXT);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Bench VALUES(?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < filas; ++i) {
        const QByteArray desc = "RACK SELECTIVO " + QByteArray::number(i % 500);
        const QByteArray tipo = (i % 3) ? QByteArray("PICKING") : QByteArray("RESERVA");
        const QByteArray fecha = "2024-03-" + QByteArray::number(10 + i % 18) + " 14:07:09";
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, desc.constData(), int(desc.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, 1 + i % 7);
        sqlite3_bind_int(st, 4, 1 + i % 40);
        sqlite3_bind_int(st, 5, 1 + i % 4);
        sqlite3_bind_text(st, 6, tipo.constData(), int(tipo.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 7, i % 2);
        sqlite3_bind_text(st, 8, fecha.constData(), int(fecha.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

void prepararGrilla(Grilla &g)
{
    g.setEncabezados({QString(), QStringLiteral("Numero"), QStringLiteral("Infraestructura"),
                      QStringLiteral("Nivel"), QStringLiteral("Tramo"), QStringLiteral("Particion"),
                      QStringLiteral("Tipo"), QStringLiteral("Estado"), QStringLiteral("Fecha")});
    g.setColFormat(3, QStringLiteral("#,###"));
    g.setColFormat(4, QStringLiteral("#,###"));
    g.setColFormat(7, QStringLiteral("#,###"));
    g.setColFormat(8, QStringLiteral("dd-MMM-yyyy HH:MM:SS"));
}

const QStringList &campos()
{
    static const QStringList c{QStringLiteral("IdUbicacion"), QStringLiteral("Descripcion"),
                               QStringLiteral("Nivel"), QStringLiteral("Columna"),
                               QStringLiteral("Particion"), QStringLiteral("Tipo"),
                               QStringLiteral("Estado"), QStringLiteral("Fecha")};
    return c;
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int filas = argc > 1 ? std::max(1, atoi(argv[1])) : 1000000;

    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("bench.db"));
    QElapsedTimer reloj;
    reloj.start();
    if (!crearTabla(ruta, filas)) {
        std::fprintf(stderr, "could not create the table\n");
        return 1;
    }
    std::printf("rows: %d x 8 columns (table written in %.0f ms)\n", filas, ms(reloj));
    const QString sql = QString::fromLatin1(Consulta);

    // Warm-up: page cache and allocator.
    BaseEmbebida::consultaDirecta(ruta, sql);

    double mejorBase = 1e300, mejorLlenado = 1e300, mejorSoloGrilla = 1e300;
    qsizetype bytes = 0;
    double textoUtf16 = 0;
    auto base = [&] {
        reloj.start();
        const Resultado r = BaseEmbebida::consultaDirecta(ruta, sql);
        mejorBase = std::min(mejorBase, ms(reloj));
        return r.filas() == filas;
    };
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        // the baseline runs before the fill in even rounds and after it in
        // odd ones, so that neither profits from the order
        if (vuelta % 2 == 0 && !base()) {
            std::fprintf(stderr, "the fetch did not return every row\n");
            return 1;
        }
        Grilla g;
        prepararGrilla(g);
        reloj.start();
        const Resultado r = BaseEmbebida::consultaDirecta(ruta, sql);
        QElapsedTimer grilla;
        grilla.start();
        g.llenar(r, campos()); // reduce, append every row, announce, size columns
        mejorSoloGrilla = std::min(mejorSoloGrilla, ms(grilla));
        mejorLlenado = std::min(mejorLlenado, ms(reloj));
        if (g.rows() != filas + 1) {
            std::fprintf(stderr, "the grid did not receive every row\n");
            return 1;
        }

        if (vuelta == 0) {
            bytes = g.modelo()->bytesAlmacenados();
            qint64 caracteres = 0;
            for (int f = 0; f < g.modelo()->filas(); ++f)
                for (int c = 0; c < g.cols(); ++c)
                    caracteres += g.modelo()->largo(f, c);
            textoUtf16 = 2.0 * double(caracteres) / filas;

            // Drawing: the visible page at the top, the middle and the bottom.
            g.resize(1000, 700);
            g.show();
            QScrollBar *barra = g.verticalScrollBar();
            for (int donde : {0, barra->maximum() / 2, barra->maximum()}) {
                barra->setValue(donde);
                QElapsedTimer pinta;
                pinta.start();
                const QPixmap p = g.viewport()->grab();
                std::printf("draw at scroll %d: %.2f ms\n", donde, ms(pinta));
            }
            g.hide();
        }
        if (vuelta % 2 == 1 && !base())
            return 1;
    }

    const double porFila = double(bytes) / filas;
    std::printf("raw fetch (baseline):        %10.1f ms\n", mejorBase);
    std::printf("fetch + fill grid:           %10.1f ms   ratio %.2f (goal <= 1.5)\n", mejorLlenado,
                mejorLlenado / mejorBase);
    std::printf("  of which the grid itself:  %10.1f ms   (fetch + grid = %.2f x the fetch)\n",
                mejorSoloGrilla, (mejorBase + mejorSoloGrilla) / mejorBase);
    std::printf("model storage:               %10.1f bytes per row\n", porFila);
    std::printf("row text as UTF-16:          %10.1f bytes per row   ratio %.2f (goal <= 2)\n",
                textoUtf16, porFila / textoUtf16);
    return 0;
}
