// The warehouse catalogue's searches on the embedded database with a large
// catalogue (default 100,000 warehouses and as many free storage areas):
// the whole operation of the program (open, send the statement, run the
// procedure, read the answer, close) against plain SQLite doing the same
// work at its best (one open handle, the statement prepared once, the rows
// read into texts). Baseline and subject run in turns, round by round (the
// order switching each round); the median and the spread of the paired
// ratios are printed.
//
// Usage: bench_almacenes [rows] [rounds] (default 100000 15).

#include "../support/Banco.h"
#include "../support/Rondas.h"

#include "data/Conexion.h"
#include "data/Funciones.h"
#include "data/Resultado.h"
#include "database/embedded/BaseEmbebida.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Plain SQLite at its best: one statement prepared once, the rows read into
// texts kept for the caller.
class Directa
{
public:
    Directa(sqlite3 *db, const char *sql, const QByteArray &texto)
        : m_texto(texto)
    {
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_st, nullptr);
    }
    ~Directa() { sqlite3_finalize(m_st); }
    qsizetype operator()()
    {
        std::vector<QString> valores;
        valores.reserve(600000);
        sqlite3_reset(m_st);
        if (!m_texto.isNull())
            sqlite3_bind_text(m_st, 1, m_texto.constData(), int(m_texto.size()), SQLITE_STATIC);
        const int columnas = sqlite3_column_count(m_st);
        qsizetype filas = 0;
        while (sqlite3_step(m_st) == SQLITE_ROW) {
            for (int c = 0; c < columnas; ++c)
                valores.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_st, c)),
                                                    sqlite3_column_bytes(m_st, c)));
            ++filas;
        }
        return filas;
    }

private:
    sqlite3_stmt *m_st = nullptr;
    QByteArray m_texto;
};

// The whole operation as the screens run it, every value read as text.
qsizetype operacion(const QString &sentencia)
{
    const Resultado r = Consultar(sentencia);
    qsizetype caracteres = 0;
    for (qsizetype i = 0; i < r.filas(); ++i)
        for (int c = 0; c < r.columnas().size(); ++c)
            caracteres += Resultado::aTexto(r.valor(i, c)).size();
    return caracteres >= 0 ? r.filas() : -1;
}

// One measure: the paired rounds of Rondas, each round checking that both
// sides read the same number of rows. False when they differ.
bool medir(const char *nombre, int vueltas, const std::function<qsizetype()> &base,
           const std::function<qsizetype()> &sujeto)
{
    qsizetype filasBase = -1, filasSujeto = -1;
    const auto cronometrado = [](const std::function<qsizetype()> &f, qsizetype &filas) {
        QElapsedTimer t;
        t.start();
        filas = f();
        return filas < 0 ? -1.0 : Rondas::msDesde(t);
    };
    // The subject runs first in odd rounds: the comparison is made by
    // whichever side runs second.
    const auto comparado = [&](const std::function<qsizetype()> &f, qsizetype &filas, const qsizetype &otras) {
        const double ms = cronometrado(f, filas);
        return otras >= 0 && filas != otras ? -1.0 : ms;
    };
    Rondas::Resultado x;
    const bool completo = Rondas::pareadasMedidas(
        vueltas, [&] { return comparado(base, filasBase, filasSujeto); },
        [&] { return comparado(sujeto, filasSujeto, filasBase); }, x);
    if (!completo) {
        std::printf("%s: the two answers differ (%lld and %lld rows)\n", nombre, qlonglong(filasBase),
                    qlonglong(filasSujeto));
        return false;
    }
    std::printf("%-44s rows %7lld  plain %8.1f ms  procedure %8.1f ms  ratio median %.2f (min %.2f, max %.2f)\n",
                nombre, qlonglong(filasSujeto), x.base, x.sujeto, x.mediana, x.minimo, x.maximo);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const int filas = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int vueltas = argc > 2 ? std::max(1, atoi(argv[2])) : 15;
    QTemporaryDir dir;
    const QString ruta = Banco::baseDemo(dir, QStringLiteral("admin"));
    if (!Banco::agregarCatalogo(ruta, filas, true, true)) {
        std::fprintf(stderr, "could not fill the catalogue\n");
        return 1;
    }
    sqlite3 *db = nullptr;
    sqlite3_open(ruta.toUtf8().constData(), &db);
    std::printf("catalogue: %d warehouses and %d free storage areas more than the demo's; %d rounds\n", filas, filas,
                vueltas);

    const char *tipoD = "CASE Tipo WHEN 'G' THEN '(G) - ALMACEN GENERAL' WHEN 'T' THEN '(T) - TIENDAS'"
                        " WHEN 'W' THEN '(W) - WMS' ELSE Tipo END";
    const QByteArray todos = QByteArray("SELECT IdAlmacen, CodigoAlmacen, Almacen, ") + tipoD
                             + " AS TipoD, Estado FROM Almacenes ORDER BY CodigoAlmacen COLLATE NOCASE, IdAlmacen";
    const QByteArray filtrados = QByteArray("SELECT IdAlmacen, CodigoAlmacen, Almacen, ") + tipoD
                                 + " AS TipoD, Estado FROM Almacenes WHERE CodigoAlmacen LIKE ?1 OR Almacen LIKE ?1"
                                   " ORDER BY CodigoAlmacen COLLATE NOCASE, IdAlmacen";
    Directa almacenes(db, todos.constData(), QByteArray());
    Directa almacenesZona(db, filtrados.constData(), QByteArrayLiteral("%zona 12 %"));
    Directa libres(db,
                   "SELECT b.IdBodega, b.Nombre FROM Bodegas b"
                   " WHERE NOT EXISTS (SELECT 1 FROM AlmacenBodegas ab WHERE ab.IdBodega = b.IdBodega)"
                   " ORDER BY b.IdBodega COLLATE NOCASE",
                   QByteArray());
    Directa libresZona(db,
                       "SELECT b.IdBodega, b.Nombre FROM Bodegas b"
                       " WHERE NOT EXISTS (SELECT 1 FROM AlmacenBodegas ab WHERE ab.IdBodega = b.IdBodega)"
                       " AND (b.IdBodega LIKE ?1 OR b.Nombre LIKE ?1) ORDER BY b.IdBodega COLLATE NOCASE",
                       QByteArrayLiteral("%zona 12 %"));

    // Warm-up: page cache, prepared statements, allocator.
    almacenes();
    operacion(QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta=''"));

    bool iguales = true;
    iguales &= medir("warehouse search '01', empty text", vueltas, std::ref(almacenes), [] {
        return operacion(QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta=''"));
    });
    iguales &= medir("warehouse search '01', text 'zona 12 '", vueltas, std::ref(almacenesZona), [] {
        return operacion(QStringLiteral("Exec orvGetWmsAlmacenes @Opcion='01', @Consulta='zona 12 '"));
    });
    iguales &= medir("storage area lookup '04', empty text", vueltas, std::ref(libres), [] {
        return operacion(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='04', @Consulta='', @IdAlmacen=21"));
    });
    iguales &= medir("storage area lookup '04', text 'ZONA 12 '", vueltas, std::ref(libresZona), [] {
        return operacion(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='04', @Consulta='ZONA 12 ', @IdAlmacen=21"));
    });

    sqlite3_close(db);
    CerrarConexion();
    BaseEmbebida::cerrarConexionesLibres();
    return iguales ? 0 : 1;
}
