// Fills the list grid with a large answer of the embedded database:
//   - baseline: the plain SQLite C API at its best: the statement prepared
//     once, sqlite3_step reading every cell's text into a reserved vector;
//   - subject: fetch + fill of the grid as a list screen does it (streamed
//     from SQLite into the grid's storage, announced to the view, columns
//     sized), through Grilla::llenar.
// Rounds are paired and interleaved; the median and spread of the paired
// ratios are printed. Also: the peak memory of one fill against the rows'
// text as UTF-16, what stays after it, and the cost of drawing the grid.
//
// Usage: bench_grilla [rows] [rounds] (default 1,000,000 and 5).

#include "../support/BancoPantallas.h"
#include "../support/Rondas.h"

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

#include <malloc.h>
#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <psapi.h>
#endif

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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
    using A = Grilla::Alineacion;
    g.definirColumnas({{QStringLiteral("Numero"), QStringLiteral("IdUbicacion")},
                       {QStringLiteral("Infraestructura"), QStringLiteral("Descripcion")},
                       {QStringLiteral("Nivel"), QStringLiteral("Nivel"), QStringLiteral("#,###")},
                       {QStringLiteral("Tramo"), QStringLiteral("Columna"), QStringLiteral("#,###")},
                       {QStringLiteral("Particion"), QStringLiteral("Particion")},
                       {QStringLiteral("Tipo"), QStringLiteral("Tipo"), QString(), A::Izquierda},
                       {QStringLiteral("Estado"), QStringLiteral("Estado"), QStringLiteral("#,###")},
                       {QStringLiteral("Fecha"), QStringLiteral("Fecha"), QStringLiteral("dd-MMM-yyyy HH:MM:SS")}});
}

#ifdef Q_OS_WIN

// Bytes of the C heap in use (every block it hands out, large ones too).
qint64 enUso()
{
    _HEAPINFO h{};
    qint64 total = 0;
    while (_heapwalk(&h) == _HEAPOK)
        if (h._useflag == _USEDENTRY)
            total += qint64(h._size);
    return total;
}

// The working set of the process ("VmRSS"), or its peak ("VmHWM"), in
// bytes. Windows keeps the peak since the process started: it cannot be
// set back, so the peak printed is that of the whole run so far.
qint64 kbDe(const char *campo)
{
    PROCESS_MEMORY_COUNTERS c{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c))
        return -1;
    return qint64(qstrcmp(campo, "VmHWM") == 0 ? c.PeakWorkingSetSize : c.WorkingSetSize);
}
void reiniciarPico() {}

// Gives the heap's free pages back to the system, as malloc_trim does.
void devolverLibres()
{
    _heapmin();
}

#else

// Bytes of heap in use (small blocks and mapped large ones).
qint64 enUso()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks) + qint64(m.hblkhd);
}

// Resident set of the process, and its peak since the last reset, in bytes.
qint64 kbDe(const char *campo)
{
    std::ifstream f("/proc/self/status");
    std::string linea;
    const std::string clave = std::string(campo) + ":";
    while (std::getline(f, linea))
        if (linea.rfind(clave, 0) == 0)
            return std::stoll(linea.substr(clave.size())) * 1024;
    return -1;
}
void reiniciarPico()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

void devolverLibres()
{
    malloc_trim(0);
}

#endif

} // namespace

int main(int argc, char **argv)
{
    Banco::sinPantalla();
    QApplication app(argc, argv);
    const int filas = argc > 1 ? std::max(1, atoi(argv[1])) : 1000000;
    const int rondas = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("bench.db"));
    QElapsedTimer reloj;
    reloj.start();
    if (!crearTabla(ruta, filas)) {
        std::fprintf(stderr, "could not create the table\n");
        return 1;
    }
    std::printf("rows: %d x 8 columns (table written in %.0f ms)\n", filas, Rondas::msDesde(reloj));
    const QString sql = QString::fromLatin1(Consulta);
    auto lectura = [&](ReceptorFilas &r) { BaseEmbebida::leerDirecta(ruta, sql, r); };

    // Baseline: one handle, the statement prepared once.
    sqlite3 *db = nullptr;
    sqlite3_open(ruta.toUtf8().constData(), &db);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, Consulta, -1, &st, nullptr);
    std::vector<std::string> textos;
    textos.reserve(size_t(filas) * 8);
    auto base = [&]() -> double {
        textos.clear();
        QElapsedTimer t;
        t.start();
        sqlite3_reset(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 8; ++c)
                textos.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                    size_t(sqlite3_column_bytes(st, c)));
        const double tiempo = Rondas::msDesde(t);
        return textos.size() == size_t(filas) * 8 ? tiempo : -1;
    };
    base(); // warm-up: page cache and allocator

    // One fill watched for memory: the peak while filling, what the grid
    // holds, what stays once the grid is gone.
    textos.clear();
    textos.shrink_to_fit();
    devolverLibres();
    {
        const qint64 usoAntes = enUso();
        const qint64 rssAntes = kbDe("VmRSS");
        reiniciarPico();
        qint64 modelo = 0;
        double textoUtf16 = 0;
        {
            Grilla g;
            prepararGrilla(g);
            g.llenar(lectura);
            const qint64 pico = kbDe("VmHWM") - rssAntes;
            modelo = g.modelo()->bytesAlmacenados();
            qint64 caracteres = 0;
            for (int f = 0; f < g.modelo()->filas(); ++f)
                for (int c = 0; c < g.cols(); ++c)
                    caracteres += g.modelo()->largo(f, c);
            textoUtf16 = 2.0 * double(caracteres);
            if (g.rows() != filas + 1) {
                std::fprintf(stderr, "the grid did not receive every row\n");
                return 1;
            }
            std::printf("rows' text as UTF-16:        %10.1f MB (%.1f bytes per row)\n", textoUtf16 / 1e6,
                        textoUtf16 / filas);
            std::printf("peak memory during the fill: %10.1f MB   ratio %.2f to the text (goal <= 2)  %s\n",
                        double(pico) / 1e6, double(pico) / textoUtf16, double(pico) / textoUtf16 <= 2 ? "met" : "NOT MET");
            std::printf("grid storage after the fill: %10.1f MB   ratio %.2f to the text\n", double(modelo) / 1e6,
                        double(modelo) / textoUtf16);
            std::printf("resident beyond the grid's storage after the fill: %.1f MB\n",
                        double(kbDe("VmRSS") - rssAntes - modelo) / 1e6);

            // Drawing: the visible page at the top, the middle and the bottom.
            g.resize(1000, 700);
            g.show();
            QScrollBar *barra = g.verticalScrollBar();
            for (int donde : {0, barra->maximum() / 2, barra->maximum()}) {
                barra->setValue(donde);
                QElapsedTimer pinta;
                pinta.start();
                const QPixmap p = g.viewport()->grab();
                std::printf("draw at scroll %d: %.2f ms\n", donde, Rondas::msDesde(pinta));
            }
            g.hide();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        devolverLibres();
        std::printf("heap kept once the grid is gone: %.1f MB; resident kept: %.1f MB\n\n",
                    double(enUso() - usoAntes) / 1e6, double(kbDe("VmRSS") - rssAntes) / 1e6);
        textos.reserve(size_t(filas) * 8);
    }

    base(); // warm-up again: the memory section above gave the baseline's cells back
    Rondas::Resultado x;
    const bool ok = Rondas::pareadasMedidas(rondas, base, [&]() -> double {
        Grilla g;
        prepararGrilla(g);
        QElapsedTimer t;
        t.start();
        g.llenar(lectura); // reduce, stream every row into the storage, announce, size columns
        const double tiempo = Rondas::msDesde(t);
        return g.rows() == filas + 1 ? tiempo : -1;
    }, x);
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (!ok) {
        std::fprintf(stderr, "a round did not read every row\n");
        return 1;
    }
    Rondas::imprimir("fetch + grid fill against the plain fetch", rondas, x, 1.5);
    return 0;
}
