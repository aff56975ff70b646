// Handing over 1,000 ticked lines of a 10,000-line task, the whole way the
// program does it (the operators screen collects the ticks of the detail
// grid, sends one statement, the embedded database checks and updates the
// lines and the audit in one transaction, the screen closes and the detail
// reloads its 9,000 remaining lines), against the plain SQLite C API on an
// already open handle, statements prepared once:
//   - "update + lectura" (the headline, the same work as the subject): the
//     same 1,000 lines updated in one transaction, then the 9,000 remaining
//     lines read back, each column in its own type, into an answer that
//     starts empty (as the detail grid is emptied and filled again); the
//     lines read back and the detail's rows are compared by a hash of every
//     cell's text;
//   - "update": the update alone, for the record.
// Baseline and subject run interleaved round by round (their order
// alternating), each round starting from the same pending lines; printed are
// the median and spread of the paired ratios.
//
// Usage: bench_entrega [rounds] (default 15). Figures go to stdout.

#include "../support/BancoPantallas.h"
#include "../support/Rondas.h"
#include "../support/SqliteCrudo.h"

#include "controls/Grilla.h"
#include "controls/Mensajes.h"
#include "data/Conexion.h"
#include "data/Funciones.h"
#include "database/embedded/BaseEmbebida.h"
#include "movements/frmMov_PendientesDet.h"
#include "startup/Sesion.h"
#include "warehouse/frmCat_AlmacenesOperarios.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Lineas = 10000;
constexpr int Marcadas = 1000;
constexpr int Tarea = 900;
constexpr int PrimeraLinea = 100001;

void exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
        std::exit(1);
    }
}

// The ticked lines: every tenth line of the task.
bool marcada(int i) { return i % (Lineas / Marcadas) == 0; }

struct Medida
{
    double mediana, minimo, maximo, q1, q3;
};

Medida medir(const std::vector<double> &v)
{
    return {Rondas::cuantil(v, 0.5), Rondas::cuantil(v, 0), Rondas::cuantil(v, 1), Rondas::cuantil(v, 0.25),
            Rondas::cuantil(v, 0.75)};
}

} // namespace

int main(int argc, char **argv)
{
    Banco::sinPantalla();
    QApplication app(argc, argv);
    const int rondas = argc > 1 ? std::max(3, atoi(argv[1])) : 15;

    QTemporaryDir dir;
    const QString ruta = Banco::baseDemo(dir, QStringLiteral("supervisor"));
    sqlite3 *db = nullptr;
    sqlite3_open(ruta.toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 30000);
    exec(db, "PRAGMA synchronous = NORMAL");
    {
        exec(db, "BEGIN");
        exec(db, QByteArray("INSERT INTO Tasks (IdTask, IdAlmacen, IdBodega, Tipo, Numero) VALUES (" + QByteArray::number(Tarea)
                            + ", 1, 'B01', 'E', 1)")
                     .constData());
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO TaskLineas (IdTabla, IdTask, IdPresentacion, Descripcion, Presentacion, Proveedor,"
                           " Numero_Lote, Cantidad) VALUES (?1, ?2, ?3, ?4, 'Caja 12 u', 'Proveedor de prueba', ?5, ?6)",
                           -1, &st, nullptr);
        for (int i = 0; i < Lineas; ++i) {
            const QByteArray desc = "Articulo de prueba " + QByteArray::number(i);
            const QByteArray lote = "L" + QByteArray::number(24000 + i % 700);
            sqlite3_bind_int(st, 1, PrimeraLinea + i);
            sqlite3_bind_int(st, 2, Tarea);
            sqlite3_bind_int(st, 3, 1000 + i % 900);
            sqlite3_bind_text(st, 4, desc.constData(), int(desc.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, lote.constData(), int(lote.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 6, 1.5 + i % 40);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        exec(db, "COMMIT");
    }
    std::vector<int> ids;
    for (int i = 0; i < Lineas; ++i)
        if (marcada(i))
            ids.push_back(PrimeraLinea + i);

    Mensajes::establecerResponder([](const Mensajes::Caja &c) {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(c.texto));
        std::exit(1);
        return Mensajes::Respuesta::Aceptar;
    });

    // Each run starts from the same pending lines and an empty write-ahead log,
    // so no run pays for a checkpoint of the one before.
    auto reponer = [&] {
        exec(db, "UPDATE TaskLineas SET IdOperario = NULL WHERE IdTask = 900; DELETE FROM Auditoria;"
                 " PRAGMA wal_checkpoint(TRUNCATE)");
    };

    // Baseline: the plain C API, statements prepared once.
    sqlite3_stmt *actualizar = nullptr;
    sqlite3_prepare_v3(db, "UPDATE TaskLineas SET IdOperario = ?1 WHERE IdTabla = ?2 AND IdTask = ?3 AND IdOperario IS NULL",
                       -1, SQLITE_PREPARE_PERSISTENT, &actualizar, nullptr);
    sqlite3_stmt *leer = nullptr;
    sqlite3_prepare_v3(db,
                       "SELECT IdTabla, IdPresentacion, Descripcion, Presentacion, Proveedor, Numero_Lote, Cantidad"
                       " FROM TaskLineas WHERE IdTask = ?1 AND IdOperario IS NULL ORDER BY IdTabla",
                       -1, SQLITE_PREPARE_PERSISTENT, &leer, nullptr);
    RespuestaCruda restantes;
    auto base = [&](bool conLectura) {
        restantes.vaciar();
        QElapsedTimer t;
        t.start();
        exec(db, "BEGIN IMMEDIATE");
        int cambiadas = 0;
        for (int id : ids) {
            sqlite3_bind_text(actualizar, 1, "operario1", -1, SQLITE_STATIC);
            sqlite3_bind_int(actualizar, 2, id);
            sqlite3_bind_int(actualizar, 3, Tarea);
            sqlite3_step(actualizar);
            cambiadas += sqlite3_changes(db);
            sqlite3_reset(actualizar);
        }
        exec(db, "COMMIT");
        if (conLectura) {
            sqlite3_bind_int(leer, 1, Tarea);
            restantes.leer(leer);
            sqlite3_reset(leer);
        }
        const double r = Rondas::msDesde(t);
        const int filas = int(restantes.filas());
        if (cambiadas != Marcadas || (conLectura && filas != Lineas - Marcadas)) {
            std::fprintf(stderr, "baseline: %d lines changed, %d read\n", cambiadas, filas);
            std::exit(1);
        }
        return r;
    };

    // Subject: the detail with its ticks, the operators screen in kind "D"
    // on operario1; timed from the pick to the reloaded detail.
    auto *detalle = new frmMov_PendientesDet();
    detalle->Tag = QString::number(Tarea);
    detalle->mostrar();
    auto programa = [&] {
        detalle->CargarDetalle();
        for (int fila = 1; fila < detalle->vsData->rows(); ++fila)
            if (marcada(fila - 1))
                detalle->vsData->setCeldaMarcada(fila, frmMov_PendientesDet::ColMarca, true);
        FormularioPadre = detalle;
        detalle->setEnabled(false);
        frmCat_AlmacenesOperarios *o = Unica<frmCat_AlmacenesOperarios>();
        o->Tag = QStringLiteral("1");
        o->Parametro->setText(QString::number(Tarea));
        o->Parametro2->setText(QStringLiteral("D"));
        o->mostrar();
        o->vsData->setRow(1); // operario1
        QElapsedTimer t;
        t.start();
        o->AsignarDetalle();
        const double r = Rondas::msDesde(t);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (SiExiste<frmCat_AlmacenesOperarios>() && SiExiste<frmCat_AlmacenesOperarios>()->isVisible()) {
            std::fprintf(stderr, "the operators screen stayed open\n");
            std::exit(1);
        }
        if (detalle->vsData->rows() != Lineas - Marcadas + 1) {
            std::fprintf(stderr, "detail: %d rows after the hand-over\n", detalle->vsData->rows() - 1);
            std::exit(1);
        }
        return r;
    };

    // The two halves of the subject on their own: the statement (open,
    // procedure, commit, close) and the reload of the detail.
    QString seleccion;
    for (int id : ids)
        seleccion += (seleccion.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(id);
    const QString sentencia = QStringLiteral("Exec orvSetWMSTasks @Opcion='02', @IdTask=900, @Seleccion='") + seleccion
                              + QStringLiteral("', @IdOperario='operario1', @IdUsuario='supervisor'");
    auto soloSentencia = [&] {
        QElapsedTimer t;
        t.start();
        const Resultado r = Consultar(sentencia);
        const double d = Rondas::msDesde(t);
        if (!r.texto(0, QStringLiteral("Error")).isEmpty()) {
            std::fprintf(stderr, "refused: %s\n", qPrintable(r.texto(0, QStringLiteral("Error"))));
            std::exit(1);
        }
        return d;
    };
    auto soloRecarga = [&] {
        QElapsedTimer t;
        t.start();
        detalle->CargarDetalle();
        return Rondas::msDesde(t);
    };

    // Warm-up of both; the detail holds the lines read back.
    reponer();
    base(true);
    reponer();
    programa();
    {
        HashCeldas enDetalle;
        for (int fila = 1; fila < detalle->vsData->rows(); ++fila) {
            for (int c : {1, 3, 4, 5, 6, 7, 8})
                enDetalle.celda(detalle->vsData->textMatrix(fila, c));
            enDetalle.finFila();
        }
        if (!(enDetalle == restantes.hash())) {
            std::fprintf(stderr, "the detail does not hold the lines read back by the baseline\n");
            return 1;
        }
        std::printf("remaining lines: %lld on both sides, the same cells\n", static_cast<long long>(restantes.filas()));
    }

    std::vector<double> tPrograma, tBase, tBaseLectura, rUpdate, rLectura, tSentencia, tRecarga;
    for (int i = 0; i < rondas; ++i) {
        reponer();
        tSentencia.push_back(soloSentencia());
        tRecarga.push_back(soloRecarga());
        double p = 0, b = 0, bl = 0;
        if (i % 2 == 0) {
            reponer();
            b = base(false);
            reponer();
            bl = base(true);
            reponer();
            p = programa();
        } else {
            reponer();
            p = programa();
            reponer();
            bl = base(true);
            reponer();
            b = base(false);
        }
        tPrograma.push_back(p);
        tBase.push_back(b);
        tBaseLectura.push_back(bl);
        rUpdate.push_back(p / b);
        rLectura.push_back(p / bl);
    }
    sqlite3_finalize(actualizar);
    sqlite3_finalize(leer);
    sqlite3_close(db);

    const auto linea = [](const char *nombre, const Medida &m, const char *unidad) {
        std::printf("%-34s median %8.2f%s  (min %.2f, q1 %.2f, q3 %.2f, max %.2f)\n", nombre, m.mediana, unidad, m.minimo, m.q1,
                    m.q3, m.maximo);
    };
    std::printf("hand-over of %d ticked lines of a %d-line task, %d paired rounds\n", Marcadas, Lineas, rondas);
    linea("program (pick -> reloaded detail)", medir(tPrograma), " ms");
    linea("sqlite: update + read remaining", medir(tBaseLectura), " ms");
    linea("  of which: statement", medir(tSentencia), " ms");
    linea("  of which: reload of the detail", medir(tRecarga), " ms");
    const Medida m = medir(rLectura);
    linea("ratio program / update + read", m, "x");
    std::printf("goal: program / (update + read) <= 3x  %s\n", m.mediana <= 3 ? "met" : "NOT MET");
    std::printf("for the record:\n");
    linea("sqlite: update alone", medir(tBase), " ms");
    linea("ratio program / update alone", medir(rUpdate), "x");
    delete detalle;
    return 0;
}
