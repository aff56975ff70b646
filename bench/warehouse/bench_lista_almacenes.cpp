// The warehouse list's grid filled from a large answer: 100,000 warehouses
// found by an empty search text, the whole operation (getAlmacenes: the
// statement through the embedded database, the answer, the grid filled and
// its columns sized) against the raw fetch of the same answer with the
// plain SQLite C API.
//
// Usage: bench_lista_almacenes [rows] [rounds] (default 100,000 and 11).

#include "../support/Rondas.h"
#include "../support/SqliteCrudo.h"

#include "controls/Grilla.h"
#include "controls/Mensajes.h"
#include "data/Conexion.h"
#include "data/Funciones.h"
#include "database/embedded/BaseEmbebida.h"
#include "startup/Sesion.h"
#include "warehouse/frmCat_AlmacenesCon.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// The answer of the warehouse search (option '01') for an empty text: every
// warehouse, by code, with the shown text of its type.
const char *const ConsultaAlmacenes =
    "SELECT IdAlmacen, CodigoAlmacen, Almacen, CASE Tipo WHEN 'G' THEN '(G) - ALMACEN GENERAL'"
    " WHEN 'T' THEN '(T) - TIENDAS' WHEN 'W' THEN '(W) - WMS' ELSE Tipo END AS TipoD, Estado FROM Almacenes"
    " ORDER BY CodigoAlmacen COLLATE NOCASE, IdAlmacen";

// Five-character codes "Z" + four base-36 digits.
QByteArray codigo(int i)
{
    static const char digitos[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QByteArray c("Z0000");
    for (int p = 4; p >= 1; --p, i /= 36)
        c[p] = digitos[i % 36];
    return c;
}

bool agregarAlmacenes(const QString &ruta, int filas)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Almacenes (CodigoAlmacen, Almacen, Tipo, Estado, IdUsuarioCrea, FechaCrea)"
                       " VALUES (?1, ?2, ?3, ?4, 'admin', '2024-06-03 08:00:00')",
                       -1, &st, nullptr);
    static const char *const tipos[] = {"G", "T", "W"};
    for (int i = 0; i < filas; ++i) {
        const QByteArray c = codigo(i);
        const QByteArray nombre = "ALMACEN DE PRUEBA " + QByteArray::number(i) + " SECTOR " + QByteArray::number(i % 97);
        sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, nombre.constData(), int(nombre.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, tipos[i % 3], 1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, i % 5 ? "A" : "I", 1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int filas = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int rondas = argc > 2 ? std::max(1, atoi(argv[2])) : 11;

    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("bench.db"));
    BaseEmbebida::preparar(ruta);
    if (!agregarAlmacenes(ruta, filas)) {
        std::fprintf(stderr, "could not add the warehouses\n");
        return 1;
    }
    Sesion.CadenaConexion = CadenaConexionPara(QStringLiteral("sqlite:") + ruta);
    Sesion.IdUsuario = QStringLiteral("admin");
    bool fallo = false;
    Mensajes::establecerResponder([&fallo](const Mensajes::Caja &c) {
        std::fprintf(stderr, "box: %s\n", qPrintable(c.texto));
        fallo = true;
        return Mensajes::Respuesta::Aceptar;
    });

    frmCat_AlmacenesCon *lista = Unica<frmCat_AlmacenesCon>();
    lista->mostrar();
    lista->tConsulta->clear();

    SqliteCrudo crudo(ruta, ConsultaAlmacenes);
    std::vector<QString> respuesta;
    auto base = [&] { respuesta = crudo.leer(); };
    auto sujeto = [&] { lista->getAlmacenes(); };

    const Rondas::Resultado x = Rondas::pareadas(rondas, base, sujeto);
    // The grid holds the same answer as the raw fetch (the demo's own
    // warehouses too).
    const int esperadas = static_cast<int>(respuesta.size() / 5);
    bool igual = !fallo && esperadas >= filas && lista->vsData->rows() - 1 == esperadas;
    for (int f = 1; igual && f <= esperadas; f += 997)
        for (int c = 1; c <= 5; ++c)
            igual = igual && lista->vsData->textMatrix(f, c) == respuesta[size_t(f - 1) * 5 + size_t(c - 1)];
    if (!igual) {
        std::fprintf(stderr, "the grid does not hold the raw answer (%d rows, raw %d)\n", lista->vsData->rows() - 1,
                     esperadas);
        return 1;
    }
    std::printf("rows: %d\n", esperadas);
    Rondas::imprimir("warehouse list grid (getAlmacenes)", rondas, x, 1.5);
    // Where the time goes: the statement and its answer alone.
    const QString sentencia = QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta=''");
    const Rondas::Resultado solo = Rondas::pareadas(rondas, base, [&] { Consultar(sentencia); });
    Rondas::imprimir("  of which the statement and its answer (Consultar)", rondas, solo, 1.5);
    lista->close();
    return 0;
}
