// The audit list at a million rows: opening one day's rows on the audit
// screen (statement, fetch off the window's thread, grid fill, column
// sizing) against the plain SQLite C API reading the same answer (the
// procedure's own query prepared once, each column read in its own type),
// baseline and subject interleaved round by round, both answers checked
// equal cell by cell (a hash of every cell's text). Prints the median
// times and the median and spread of the paired ratios.
//
// Usage: bench_auditoria [rounds] [rows] (defaults 5 and 1,000,000).

#include "../support/BancoPantallas.h"
#include "../support/Rondas.h"
#include "../support/SqliteCrudo.h"

#include "controls/Grilla.h"
#include "controls/GrillaModelo.h"
#include "data/Funciones.h"
#include "data/Resultado.h"
#include "warehouse/frmCat_Auditoria.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The list's query as the audit procedure runs it, the filters left open.
const char *const Lista =
    "SELECT a.Fecha AS Fecha, a.IdUsuario AS Usuario, a.Procedimiento AS Procedimiento,"
    " a.Opcion AS Opcion, m.CodigoAlmacen AS Almacen, a.Valores AS Valores"
    " FROM Auditoria a LEFT JOIN Almacenes m ON m.IdAlmacen = a.IdAlmacen"
    " WHERE a.Fecha >= ?1 AND a.Fecha < ?2 ORDER BY a.Fecha DESC, a.IdAuditoria DESC";

void fallar(const char *que, sqlite3 *db = nullptr)
{
    std::fprintf(stderr, "%s%s%s\n", que, db ? ": " : "", db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

// `filas` audit rows on the day `dia` (one every 86 ms or so) and as many
// the day before, of three users, the three procedures and the warehouses
// 1 to 3, in one transaction.
void llenar(sqlite3 *db, int filas, const QDate &dia)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO Auditoria (IdUsuario, Fecha, Procedimiento, Opcion, Valores, IdAlmacen)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                           -1, &st, nullptr)
        != SQLITE_OK)
        fallar("prepare", db);
    static const char *const usuarios[] = {"admin", "supervisor", "operario1"};
    static const char *const procedimientos[] = {"orvSetWmsAlmacenes", "orvSetWMSInicializar", "orvSetWMSTasks"};
    for (int d = -1; d <= 0; ++d) {
        const QDateTime inicio(dia.addDays(d), QTime(0, 0));
        for (int i = 0; i < filas; ++i) {
            const QByteArray fecha =
                inicio.addMSecs(qint64(i) * 86'399'000 / filas).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
            const QByteArray valores = "@IdRack=" + QByteArray::number(i % 5000) + ", @Descripcion='Rack "
                                       + QByteArray::number(i) + "', UbicacionesEliminadas=0";
            const QByteArray opcion = QByteArray::number(1 + i % 11).rightJustified(2, '0');
            sqlite3_bind_text(st, 1, usuarios[i % 3], -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, fecha.constData(), int(fecha.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, procedimientos[i % 3], -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 4, opcion.constData(), int(opcion.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, valores.constData(), int(valores.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 6, 1 + i % 3);
            if (sqlite3_step(st) != SQLITE_DONE)
                fallar("insert", db);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        fallar("commit", db);
}

} // namespace

int main(int argc, char **argv)
{
    Banco::sinPantalla();
    QApplication app(argc, argv);
    bool fallo = false;
    Banco::cajasComoFallo(fallo);
    const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int filas = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1'000'000;

    QTemporaryDir dir;
    const QString ruta = Banco::baseDemo(dir, QStringLiteral("admin"));
    sqlite3 *db = nullptr;
    if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK)
        fallar("open", db);
    const QDate hoy = QDate::currentDate();
    llenar(db, filas, hoy);
    sqlite3_stmt *lista = nullptr;
    if (sqlite3_prepare_v3(db, Lista, -1, SQLITE_PREPARE_PERSISTENT, &lista, nullptr) != SQLITE_OK)
        fallar("prepare", db);
    const QByteArray desde = hoy.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    const QByteArray hasta = hoy.addDays(1).toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    std::printf("audit rows: %d today and %d the day before, %d rounds\n", filas, filas, rondas);
    std::fflush(stdout);

    RespuestaCruda respuesta;
    auto base = [&] {
        respuesta.vaciar();
        QElapsedTimer t;
        t.start();
        sqlite3_reset(lista);
        sqlite3_bind_text(lista, 1, desde.constData(), int(desde.size()), SQLITE_STATIC);
        sqlite3_bind_text(lista, 2, hasta.constData(), int(hasta.size()), SQLITE_STATIC);
        respuesta.leer(lista);
        return Rondas::msDesde(t);
    };
    auto *pantalla = new frmCat_Auditoria();
    pantalla->cargar();
    auto sujeto = [&] {
        pantalla->vsData->setRows(1);
        QElapsedTimer t;
        t.start();
        pantalla->Buscar();
        const double ms = Rondas::msDesde(t);
        return fallo ? -1.0 : ms;
    };
    base();
    sujeto();
    HashCeldas enGrilla;
    const GrillaModelo *m = pantalla->vsData->modelo();
    for (int f = 0; f < m->filas(); ++f) {
        for (int c = 1; c <= 6; ++c)
            enGrilla.celda(m->celda(f, c));
        enGrilla.finFila();
    }
    if (respuesta.filas() != filas || !(enGrilla == respuesta.hash()))
        fallar("the grid does not hold the raw answer");
    std::printf("rows on both sides: %lld, the same cells\n", static_cast<long long>(respuesta.filas()));

    Rondas::Resultado x;
    if (!Rondas::pareadasMedidas(rondas, base, sujeto, x))
        fallar("a round failed");
    Rondas::imprimir("audit list of a day, statement+fetch+fill / raw fetch", rondas, x, 1.5);
    // Where the subject's time goes: the answer read whole, then the grid
    // filled from it.
    {
        const QStringList campos{QStringLiteral("Fecha"), QStringLiteral("Usuario"), QStringLiteral("Procedimiento"),
                                 QStringLiteral("Opcion"), QStringLiteral("Almacen"), QStringLiteral("Valores")};
        pantalla->vsData->setRows(1);
        QElapsedTimer t;
        t.start();
        const Resultado r = Consultar(pantalla->sentencia());
        const double lectura = Rondas::msDesde(t);
        t.restart();
        pantalla->vsData->llenar(r, campos);
        std::printf("  of the subject: statement + answer read whole %.1f ms; grid fill from the answer %.1f ms\n",
                    lectura, Rondas::msDesde(t));
    }

    delete pantalla;
    sqlite3_finalize(lista);
    sqlite3_close(db);
    CerrarConexion();
    BaseEmbebida::cerrarConexionesLibres();
    return 0;
}
