// Fills the list grid with the location list of a warehouse holding
// levels x 100 x 100 generated locations (default 1,000,000):
//   - baseline: the plain SQLite C API at its best: the procedure's own
//     SELECT prepared once, every column read in its own type (whole numbers
//     as integers, texts into one UTF-16 buffer), starting from an empty
//     answer;
//   - subject: the real statement path, as the location list runs it:
//     "Exec orvGetWMSAlmacenes @Opcion='11', ..." through Grilla::llenar
//     (statement parser, procedure dispatch, the procedure's query streamed
//     into the grid's storage, announced to the view, columns sized),
//     starting from an empty grid.
// Rounds are paired and interleaved; the median and spread of the paired
// ratios are printed, and both answers are compared by a hash of every
// cell's text. Also: the peak memory of one fill against the rows' text as
// UTF-16, what the grid's storage holds, what stays after it, and the cost
// of drawing the grid.
//
// Usage: bench_grilla [levels] [rounds] (default 100 and 7).

#include "../support/BancoPantallas.h"
#include "../support/Rondas.h"
#include "../support/SqliteCrudo.h"

#include "controls/Grilla.h"
#include "controls/GrillaModelo.h"
#include "data/Funciones.h"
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

constexpr int Rack = 900;
constexpr int Almacen = 3;


// A rack of niveles x 100 x 100 in the warehouse, its locations generated
// by the program.
bool generar(const QString &ruta, int niveles)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    const std::string alta = "INSERT INTO Racks (IdRack, IdAlmacen, Tipo, Descripcion, IdBodega, Niveles, Columnas,"
                             " Particiones) VALUES (" + std::to_string(Rack) + ", " + std::to_string(Almacen)
                             + ", 'SEL', 'Rack Centro de Distribucion', 'B04', " + std::to_string(niveles)
                             + ", 100, 100)";
    const bool ok = sqlite3_exec(db, alta.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!ok)
        return false;
    const Resultado r = Consultar(
        QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=%1,@IdUsuario='admin'").arg(Rack));
    return r.texto(0, QStringLiteral("Error")).isEmpty();
}

// The columns of the location list.
void prepararGrilla(Grilla &g)
{
    using A = Grilla::Alineacion;
    g.definirColumnas({
        {QStringLiteral("Numero"), QStringLiteral("IdUbicacion")},
        {QStringLiteral("Infraestructura"), QStringLiteral("Descripcion")},
        {QStringLiteral("Nivel"), QStringLiteral("Nivel"), QStringLiteral("#,###"), A::Centro},
        {QStringLiteral("Tramo"), QStringLiteral("Columna"), QStringLiteral("#,###"), A::Centro},
        {QStringLiteral("Particion"), QStringLiteral("Particion"), QString(), A::Centro},
        {QStringLiteral("Tipo"), QStringLiteral("Tipo")},
        {QStringLiteral("Estado"), QStringLiteral("Estado"), QStringLiteral("#,###")},
    });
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
    const int niveles = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const int rondas = argc > 2 ? std::max(1, atoi(argv[2])) : 7;

    QTemporaryDir dir;
    const QString ruta = Banco::baseDemo(dir, QStringLiteral("admin"));
    QElapsedTimer reloj;
    reloj.start();
    if (!generar(ruta, niveles)) {
        std::fprintf(stderr, "could not generate the locations\n");
        return 1;
    }
    const QString sentencia = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=%1").arg(Almacen);

    // Baseline: one handle, the statement prepared once.
    SqliteCrudo crudo(ruta, Banco::ListaUbicaciones);
    RespuestaCruda respuesta;
    auto base = [&]() -> double {
        respuesta.vaciar();
        QElapsedTimer t;
        t.start();
        sqlite3_bind_int(crudo.sentencia(), 1, Almacen);
        crudo.leer(respuesta);
        return Rondas::msDesde(t);
    };
    base(); // warm-up: page cache and allocator
    const qint64 filas = respuesta.filas();
    const HashCeldas hashBase = respuesta.hash();
    std::printf("location list: %lld rows x 7 columns (generated in %.0f ms)\n", static_cast<long long>(filas),
                Rondas::msDesde(reloj));

    // One fill watched for memory: the peak while filling, what the grid
    // holds, what stays once the grid is gone.
    respuesta.vaciar();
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
            g.llenar(sentencia);
            const qint64 pico = kbDe("VmHWM") - rssAntes;
            modelo = g.modelo()->bytesAlmacenados();
            qint64 caracteres = 0;
            for (int f = 0; f < g.modelo()->filas(); ++f)
                for (int c = 0; c < g.cols(); ++c)
                    caracteres += g.modelo()->largo(f, c);
            textoUtf16 = 2.0 * double(caracteres);
            HashCeldas enGrilla;
            for (int f = 0; f < g.modelo()->filas(); ++f) {
                for (int c = 1; c <= 7; ++c)
                    enGrilla.celda(g.modelo()->celda(f, c));
                enGrilla.finFila();
            }
            if (!(enGrilla == hashBase)) {
                std::fprintf(stderr, "the grid does not hold the raw answer\n");
                return 1;
            }
            std::printf("rows' text as UTF-16:        %10.1f MB (%.1f bytes per row)\n", textoUtf16 / 1e6,
                        textoUtf16 / filas);
            std::printf("peak memory during the fill: %10.1f MB   ratio %.2f to the text\n", double(pico) / 1e6,
                        double(pico) / textoUtf16);
            std::printf("grid storage after the fill: %10.1f MB   ratio %.2f to the text (goal <= 1.5)  %s\n",
                        double(modelo) / 1e6, double(modelo) / textoUtf16,
                        double(modelo) / textoUtf16 <= 1.5 ? "met" : "NOT MET");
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
    }

    base(); // warm-up again: the memory section above gave the baseline's cells back
    Grilla g;
    prepararGrilla(g);
    Rondas::Resultado x;
    const bool ok = Rondas::pareadasMedidas(rondas, base, [&]() -> double {
        g.setRows(1);
        QElapsedTimer t;
        t.start();
        g.llenar(sentencia); // statement, parser, procedure, rows streamed into the storage, columns sized
        const double tiempo = Rondas::msDesde(t);
        return g.rows() == filas + 1 ? tiempo : -1;
    }, x);
    if (!ok) {
        std::fprintf(stderr, "a round did not read every row\n");
        return 1;
    }
    Rondas::imprimir("location list: statement + grid fill against the plain fetch", rondas, x, 1.5);
    CerrarConexion();
    BaseEmbebida::cerrarConexionesLibres();
    return 0;
}
