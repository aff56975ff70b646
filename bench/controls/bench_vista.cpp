// What the user does with a large list grid, each against the plain way of
// doing the same work, in paired rounds (baseline and subject interleaved,
// the one that goes first alternating), printing the median and the spread
// of the per-round ratios:
//   - sorting by a text column vs std::sort of the same texts with the same
//     comparison (without regard to case and accents);
//   - the second click on the same header (the kept order read back) vs a
//     fresh sort of the grid in that direction (goal at most 5%);
//   - one filter keystroke vs a plain scan of the same texts for the same
//     substring;
//   - exporting rows x 8 columns to .xlsx vs libxlsxwriter writing the same
//     cells (already converted) directly, with the resident memory during
//     both;
//   - 10,000 location labels to a PDF: time and resident memory.
//
// Usage: bench_vista [rows] [rounds] (default 1,000,000 and 5).

#include "../support/BancoPantallas.h"
#include "../support/Rondas.h"

#include "controls/Dialogos.h"
#include "controls/Etiquetas.h"
#include "controls/Grilla.h"
#include "controls/GrillaModelo.h"
#include "data/RutaNativa.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Resident memory of the process now, in MiB.
double residenteMiB()
{
    // Field 1 of /proc/self/statm is the resident size in pages, turned into MiB assuming
    // 4096-byte pages; 0 comes back when the file cannot be opened or holds fewer than two fields.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

// Per-round times of one comparison under a name. The baseline goes in base and the grid's work in
// sujeto, so entry i of each belongs to the same round.
struct Pares
{
    const char *nombre;
    std::vector<double> base, sujeto;
    void informar(double meta) const
    {
        // Ratios are paired by index: sujeto must have at least as many entries as base. For
        // example, a round of base 200 ms and grid 300 ms gives 1.5.
        std::vector<double> r;
        for (size_t i = 0; i < base.size(); ++i)
            r.push_back(sujeto[i] / base[i]);
        std::printf("%-34s base %9.1f ms  grid %9.1f ms  ratio median %.2f (spread %.2f..%.2f, goal <= %.2f)\n",
                    nombre, Rondas::cuantil(base, 0.5), Rondas::cuantil(sujeto, 0.5), Rondas::cuantil(r, 0.5),
                    Rondas::cuantil(r, 0), Rondas::cuantil(r, 1), meta);
    }
};

// Fixed seed, so every run generates the same rows. The state wraps modulo 2^32 because quint32 is
// unsigned.
quint32 semilla = 12345;
quint32 azar()
{
    semilla = semilla * 1664525u + 1013904223u;
    // Only the top 24 bits are returned (0..16,777,215), which still covers the largest modulus
    // used below (9,000,000).
    return semilla >> 8;
}

// Words mixing case and accents, so the case- and accent-blind sort and filter have real work to
// do.
const char *const Palabras[] = {"Estantería", "norte", "SUR", "Pasillo", "ÁREA", "fría", "Picking",
                                "reserva", "Muelle", "andén", "Zona", "Óptica", "bodega", "RACK",
                                "selectivo", "Niño", "camión", "PALLET"};

// A grid of rows x 8 columns as the location list holds them.
void llenar(Grilla &g, int filas, std::vector<std::vector<QString>> &copia)
{
    // Column 0 has an empty header and is never written below; the eight named columns are 1..8.
    g.setEncabezados({QString(), QStringLiteral("Numero"), QStringLiteral("Infraestructura"),
                      QStringLiteral("Nivel"), QStringLiteral("Tramo"), QStringLiteral("Particion"),
                      QStringLiteral("Tipo"), QStringLiteral("Estado"), QStringLiteral("Fecha")});
    g.setColFormat(3, QStringLiteral("#,###"));
    g.setColFormat(4, QStringLiteral("#,###"));
    g.setColFormat(7, QStringLiteral("#,###"));
    g.setColFormat(8, QStringLiteral("dd-MMM-yyyy HH:MM:SS"));
    g.reservar(filas);
    // copia is indexed column first, then row (copia[c][row]), with all 9 columns kept. Column 0
    // holds only empty strings.
    copia.assign(9, {});
    for (auto &c : copia)
        c.reserve(static_cast<size_t>(filas));
    // celdas[0] is never assigned, so every row's column 0 is an empty text.
    QString celdas[9];
    QStringView vistas[9];
    for (int i = 0; i < filas; ++i) {
        const int n = static_cast<int>(sizeof(Palabras) / sizeof(Palabras[0]));
        // Numbers from 100000 to 9099999.
        celdas[1] = QString::number(100000 + (azar() % 9000000));
        // For example "norte Pasillo 412": two words and a number below 1000.
        celdas[2] = QString::fromUtf8(Palabras[azar() % n]) + u' ' + QString::fromUtf8(Palabras[azar() % n]) + u' '
                    + QString::number(azar() % 1000);
        celdas[3] = QString::number(1 + azar() % 7);
        celdas[4] = QString::number(1 + azar() % 40);
        celdas[5] = QString::number(1 + azar() % 4);
        // About two rows in three are PICKING, since only a remainder of 0 gives RESERVA.
        celdas[6] = (azar() % 3) ? QStringLiteral("PICKING") : QStringLiteral("RESERVA");
        celdas[7] = QString::number(azar() % 2);
        // Day 01..28 with month 01..12, so every generated date exists in every month.
        celdas[8] = QStringLiteral("2024-%1-%2 14:07:09")
                        .arg(1 + azar() % 12, 2, 10, QLatin1Char('0'))
                        .arg(1 + azar() % 28, 2, 10, QLatin1Char('0'));
        // The views refer to this row's strings in celdas; the same strings are also kept in copia
        // for the baselines.
        for (int c = 0; c < 9; ++c) {
            vistas[c] = celdas[c];
            copia[static_cast<size_t>(c)].push_back(celdas[c]);
        }
        g.modelo()->agregarCeldas(vistas, 9);
    }
    // Announced once after all rows, not row by row.
    g.modelo()->anunciar();
}

// The same cells as libxlsxwriter takes them, converted beforehand.
struct CeldasDirectas
{
    // numeros[k] holds the column given by nums[k] in convertir; for example, numeros[2] is column
    // 4.
    std::vector<double> numeros[5];   // columns 1, 3, 4, 5, 7
    std::vector<std::string> textos[2]; // columns 2, 6
    std::vector<lxw_datetime> fechas;   // column 8
};

// The conversion runs before any timing, so the libxlsxwriter baseline pays only for writing. The
// row count comes from column 1.
CeldasDirectas convertir(const std::vector<std::vector<QString>> &copia)
{
    CeldasDirectas d;
    const size_t n = copia[1].size();
    const int nums[5] = {1, 3, 4, 5, 7};
    for (int k = 0; k < 5; ++k) {
        d.numeros[k].reserve(n);
        for (const QString &s : copia[static_cast<size_t>(nums[k])])
            d.numeros[k].push_back(s.toDouble());
    }
    const int txt[2] = {2, 6};
    for (int k = 0; k < 2; ++k)
        for (const QString &s : copia[static_cast<size_t>(txt[k])])
            d.textos[k].push_back(s.toStdString());
    for (const QString &s : copia[8]) {
        FormatoGrilla::Fecha f;
        FormatoGrilla::leerFecha(s, f);
        // Each date text is parsed by the grid's own reader, so both exports start from the same
        // date values.
        d.fechas.push_back({f.anio, f.mes, f.dia, f.hora, f.minuto, f.segundo});
    }
    return d;
}

// Peak resident MiB, shared by the progress observer, escribirDirecto's sampling and the label
// section. Each section sets it to its starting resident size and afterwards reads pico minus that
// start as its growth.
double pico = 0;

bool escribirDirecto(CeldasDirectas &d, const QString &ruta)
{
    // the workbook's name and the library's work folder as the program's
    // export gives them
    const QByteArray nombre = QDir::toNativeSeparators(ruta).toUtf8();
    QByteArray carpeta = RutaNativa::crt(QFileInfo(ruta).absolutePath());
    lxw_workbook_options o{};
    // Constant-memory mode streams rows out instead of keeping the sheet in memory. zip64 allows
    // files over the plain zip limits.
    o.constant_memory = LXW_TRUE;
    o.use_zip64 = LXW_TRUE;
    // An empty folder leaves tmpdir null, so the library falls back to its own default.
    o.tmpdir = carpeta.isEmpty() ? nullptr : carpeta.data();
    lxw_workbook *wb = workbook_new_opt(nombre.constData(), &o);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Hoja1");
    lxw_format *negrita = workbook_add_format(wb);
    format_set_bold(negrita);
    lxw_format *entero = workbook_add_format(wb);
    format_set_num_format(entero, "#,###");
    lxw_format *fecha = workbook_add_format(wb);
    format_set_num_format(fecha, "dd-mmm-yyyy hh:mm:ss");
    worksheet_freeze_panes(ws, 1, 0);
    const char *enc[8] = {"Numero", "Infraestructura", "Nivel", "Tramo", "Particion", "Tipo", "Estado", "Fecha"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), enc[c], negrita);
    const size_t n = d.fechas.size();
    // Sheet row i + 1 holds data row i, because row 0 is the header. Sheet columns 0..7 are grid
    // columns 1..8.
    for (size_t i = 0; i < n; ++i) {
        const auto r = static_cast<lxw_row_t>(i + 1);
        worksheet_write_number(ws, r, 0, d.numeros[0][i], nullptr);
        worksheet_write_string(ws, r, 1, d.textos[0][i].c_str(), nullptr);
        worksheet_write_number(ws, r, 2, d.numeros[1][i], entero);
        worksheet_write_number(ws, r, 3, d.numeros[2][i], entero);
        worksheet_write_number(ws, r, 4, d.numeros[3][i], nullptr);
        worksheet_write_string(ws, r, 5, d.textos[1][i].c_str(), nullptr);
        worksheet_write_number(ws, r, 6, d.numeros[4][i], entero);
        worksheet_write_datetime(ws, r, 7, &d.fechas[i], fecha);
        // Sampled every 2048 rows to keep the cost of reading /proc out of the timing.
        if (i % 2048 == 0)
            pico = std::max(pico, residenteMiB());
    }
    // Success only when closing the workbook, which writes the file, reports no error.
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char **argv)
{
    Banco::sinPantalla();
    QApplication app(argc, argv);
    // Line-buffered so each figure appears as soon as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // figures as they come
    const int filas = argc > 1 ? std::max(1, atoi(argv[1])) : 1000000;
    const int vueltas = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    // progress goes nowhere; the memory is sampled at every step
    Dialogos::establecerObservadorProgreso([](const QString &, qint64, qint64) {
        pico = std::max(pico, residenteMiB());
        return true;
    });

    QElapsedTimer reloj;
    reloj.start();
    // One grid, filled once, serves every section. copia holds the same cells as plain strings for
    // the baselines.
    Grilla g;
    std::vector<std::vector<QString>> copia;
    llenar(g, filas, copia);
    std::printf("rows: %d x 8 columns (grid filled in %.0f ms, resident %.0f MiB)\n", filas, Rondas::msDesde(reloj),
                residenteMiB());

    // --- sort by the text column
    Pares orden{"sort by a text column", {}, {}};
    // Even rounds run the baseline first, odd rounds run the grid first.
    for (int v = 0; v < vueltas; ++v) {
        auto base = [&] {
            // The copy is made before the timer starts, so only std::sort is timed.
            std::vector<QString> textos = copia[2];
            reloj.start();
            std::sort(textos.begin(), textos.end(),
                      [](const QString &a, const QString &b) { return FormatoGrilla::compararTextos(a, b) < 0; });
            orden.base.push_back(Rondas::msDesde(reloj));
        };
        auto sujeto = [&] {
            // Order and filter are removed before timing, so each sort starts from the unsorted
            // grid.
            g.quitarOrdenYFiltro();
            reloj.start();
            g.ordenar(2, false);
            orden.sujeto.push_back(Rondas::msDesde(reloj));
        };
        if (v % 2) { sujeto(); base(); } else { base(); sujeto(); }
    }
    // the grid's order is the baseline's order
    {
        // After the loop the grid is left sorted: with 5 rounds the last one (v = 4) runs sujeto
        // last, and with an even count sujeto runs before a base that does not touch the grid.
        std::vector<QString> textos = copia[2];
        std::stable_sort(textos.begin(), textos.end(),
                         [](const QString &a, const QString &b) { return FormatoGrilla::compararTextos(a, b) < 0; });
        // Every (filas / 1000)-th row is checked, at least one step: every 1000th row for
        // 1,000,000 rows. Grid row f pairs with textos[f - 1] because row 0 is the header, and a
        // comparison of 0 lets equal texts in any case or accent match.
        for (int f = 1; f < g.rows(); f += std::max(1, filas / 1000))
            if (FormatoGrilla::compararTextos(g.textMatrix(f, 2), textos[size_t(f - 1)]) != 0) {
                std::fprintf(stderr, "the grid's order differs at row %d\n", f);
                return 1;
            }
    }
    g.quitarOrdenYFiltro();

    // --- the second click on the same header: the kept order read back,
    // against a fresh sort of the grid in that direction
    Pares inversa{"reverse order vs fresh grid sort", {}, {}};
    // The subject times only ordenarPor on an already sorted grid. The baseline times a full
    // ordenar in the other direction.
    for (int v = 0; v < vueltas; ++v) {
        auto base = [&] {
            g.quitarOrdenYFiltro();
            reloj.start();
            g.ordenar(2, true);
            inversa.base.push_back(Rondas::msDesde(reloj));
        };
        auto sujeto = [&] {
            g.quitarOrdenYFiltro();
            g.ordenar(2, false);
            reloj.start();
            g.ordenarPor(2); // the header clicked again
            inversa.sujeto.push_back(Rondas::msDesde(reloj));
        };
        if (v % 2) { sujeto(); base(); } else { base(); sujeto(); }
    }
    {
        // the same rows shown as by the fresh sort
        std::vector<QString> leida;
        for (int f = 1; f < g.rows(); ++f)
            leida.push_back(g.textMatrix(f, 1));
        g.quitarOrdenYFiltro();
        g.ordenar(2, true);
        for (int f = 1; f < g.rows(); ++f)
            if (g.textMatrix(f, 1) != leida[size_t(f - 1)]) {
                std::fprintf(stderr, "the reversed order differs from a fresh sort at row %d\n", f);
                return 1;
            }
    }
    g.quitarOrdenYFiltro();
    // Goals: the sort at most twice std::sort, and the second click at most 5% of a fresh sort.
    orden.informar(2.0);
    inversa.informar(0.05);

    // --- one keystroke of the filter
    const QString aguja = QStringLiteral("NORTE 12");
    // The needle is folded once, outside the timing, as the baseline's contiene expects it.
    const QString plegada = FormatoGrilla::plegarTexto(aguja);
    Pares filtro{"filter keystroke", {}, {}};
    int encontradas = 0;
    for (int v = 0; v < vueltas; ++v) {
        auto base = [&] {
            reloj.start();
            std::vector<qint32> filasHalladas;
            // A row counts once: the scan stops at its first column 1..8 that contains the needle.
            for (size_t f = 0; f < copia[1].size(); ++f)
                for (int c = 1; c <= 8; ++c)
                    if (FormatoGrilla::contiene(copia[size_t(c)][f], plegada)) {
                        filasHalladas.push_back(qint32(f));
                        break;
                    }
            filtro.base.push_back(Rondas::msDesde(reloj));
            encontradas = int(filasHalladas.size());
        };
        auto sujeto = [&] {
            // The previous filter is cleared before timing, so each keystroke filters the full
            // grid.
            g.filtrar(QString());
            reloj.start();
            g.filtrar(aguja);
            filtro.sujeto.push_back(Rondas::msDesde(reloj));
        };
        if (v % 2) { sujeto(); base(); } else { base(); sujeto(); }
    }
    // rows() includes the header row, hence the minus 1.
    if (g.rows() - 1 != encontradas) {
        std::fprintf(stderr, "the filter kept %d rows, the scan found %d\n", g.rows() - 1, encontradas);
        return 1;
    }
    // the next keystroke looks only at the rows left
    reloj.start();
    // Timed once, starting from the rows already kept by "NORTE 12".
    g.filtrar(aguja + u'3');
    const double siguiente = Rondas::msDesde(reloj);
    g.quitarOrdenYFiltro();

    // --- export to .xlsx
    QTemporaryDir dir;
    CeldasDirectas directas = convertir(copia);
    // Clamped to 1..3 rounds: for example, 5 rounds gives 3, and 1 gives 1.
    const int vueltasExcel = std::max(1, std::min(vueltas, 3));
    Pares excel{"export to .xlsx", {}, {}};
    // Peaks keep the largest growth over the rounds. Sizes are those of the last round.
    double picoBase = 0, picoGrilla = 0, antesBase = 0, antesGrilla = 0;
    qint64 tamBase = 0, tamGrilla = 0;
    for (int v = 0; v < vueltasExcel; ++v) {
        auto base = [&] {
            const QString ruta = dir.filePath(QStringLiteral("directo.xlsx"));
            antesBase = residenteMiB();
            // Resetting pico to this call's starting size makes only samples taken during the call
            // count.
            pico = antesBase;
            reloj.start();
            if (!escribirDirecto(directas, ruta))
                std::fprintf(stderr, "libxlsxwriter failed\n");
            excel.base.push_back(Rondas::msDesde(reloj));
            picoBase = std::max(picoBase, pico - antesBase);
            tamBase = QFileInfo(ruta).size();
        };
        auto sujeto = [&] {
            const QString ruta = dir.filePath(QStringLiteral("grilla.xlsx"));
            antesGrilla = residenteMiB();
            pico = antesGrilla;
            reloj.start();
            if (!g.exportarExcel(ruta))
                std::fprintf(stderr, "the export failed\n");
            excel.sujeto.push_back(Rondas::msDesde(reloj));
            picoGrilla = std::max(picoGrilla, pico - antesGrilla);
            tamGrilla = QFileInfo(ruta).size();
        };
        if (v % 2) { sujeto(); base(); } else { base(); sujeto(); }
    }

    // --- 10,000 labels
    const int etiquetas = 10000;
    const double antesEtiquetas = residenteMiB();
    pico = antesEtiquetas;
    reloj.start();
    // The dialog is given the label count as its total and is passed to escribirPdf.
    Dialogos::Progreso progreso(nullptr, QString(), QString(), etiquetas);
    QString error;
    const QString pdf = dir.filePath(QStringLiteral("etiquetas.pdf"));
    const auto r = Etiquetas::escribirPdf(
        pdf, Etiquetas::Formato::A4_3x8, etiquetas,
        [&](qint64 i) {
            const size_t f = size_t(i);
            return Etiquetas::Etiqueta{copia[1][f], QStringLiteral("AL001 / ") + copia[2][f] + QStringLiteral(" / ")
                                                        + copia[3][f] + u'-' + copia[4][f] + u'-' + copia[5][f]};
        },
        progreso, &error);
    const double tiempoEtiquetas = Rondas::msDesde(reloj);
    const double picoEtiquetas = pico - antesEtiquetas;
    // the same with a tenth of the labels: memory should not follow the count
    pico = residenteMiB();
    const double antesDecimo = pico;
    Dialogos::Progreso progreso2(nullptr, QString(), QString(), etiquetas / 10);
    Etiquetas::escribirPdf(
        dir.filePath(QStringLiteral("decimo.pdf")), Etiquetas::Formato::A4_3x8, etiquetas / 10,
        [&](qint64 i) { return Etiquetas::Etiqueta{copia[1][size_t(i)], QStringLiteral("AL001 / X / 1-1-1")}; },
        progreso2, &error);
    const double picoDecimo = pico - antesDecimo;

    std::printf("\n");
    filtro.informar(2.0);
    std::printf("  (%d rows kept; the next keystroke, on those rows only: %.1f ms)\n", encontradas, siguiente);
    excel.informar(1.5);
    std::printf("  resident memory growth during the export: direct %.1f MiB, grid %.1f MiB (files %.1f / %.1f MiB)\n",
                picoBase, picoGrilla, tamBase / 1048576.0, tamGrilla / 1048576.0);
    // "written" only when escribirPdf reported Hecho. The tenth run's result is not checked.
    std::printf("%d labels to PDF (A4 3 x 8):          %9.1f ms  %s, %.1f MiB file, resident growth %.1f MiB"
                " (%d labels: %.1f MiB)\n",
                etiquetas, tiempoEtiquetas, r == Etiquetas::Resultado::Hecho ? "written" : "FAILED",
                QFileInfo(pdf).size() / 1048576.0, picoEtiquetas, etiquetas / 10, picoDecimo);
    return 0;
}
