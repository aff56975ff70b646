// tarvixwms-sql at size: the location list of a warehouse holding
// levels x 100 x 100 locations (default 1,000,000) written as CSV by
// tarvixwms-sql --csv, against the sqlite3 shell writing the same SELECT
// with -csv on the same file. Both run as whole processes (start, open,
// statement, every row written to /dev/null, exit), in paired rounds; the
// wall and CPU time of each run and its peak memory come from the operating
// system (wait4). Before the rounds, both outputs are read back as CSV and a
// hash of every cell's text is compared.
//
// Usage: bench_sql [rounds] [levels] (defaults 7 and 100). SQLITE3 names
// the shell (default "sqlite3" from PATH). Goals: wall time at most 1.3 times
// the shell's, peak memory under 50 MB.

#include "../support/Banco.h"
#include "../support/Rondas.h"

#include "data/Funciones.h"
#include "data/Resultado.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr int Rack = 900;
constexpr int Almacen = 3;

[[noreturn]] void fallar(const std::string &que)
{
    std::fprintf(stderr, "%s\n", que.c_str());
    std::exit(1);
}

struct Corrida
{
    double paredMs = 0, cpuMs = 0, picoMb = 0;
};

// Runs argv with stdin from `entrada` (or nothing) and stdout to `salida`.
Corrida correr(const std::vector<std::string> &argumentos, const std::string &entrada, const std::string &salida)
{
    std::vector<char *> argv;
    for (const std::string &a : argumentos)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 0, entrada.empty() ? "/dev/null" : entrada.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 1, salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), environ) != 0)
        fallar("cannot start " + argumentos.front());
    int estado = 0;
    rusage uso{};
    if (wait4(pid, &estado, 0, &uso) != pid || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        fallar(argumentos.front() + " failed");
    Corrida c;
    c.paredMs = Rondas::msDesde(t);
    posix_spawn_file_actions_destroy(&acciones);
    const auto ms = [](const timeval &v) { return double(v.tv_sec) * 1e3 + double(v.tv_usec) / 1e3; };
    c.cpuMs = ms(uso.ru_utime) + ms(uso.ru_stime);
    c.picoMb = double(uso.ru_maxrss) * 1024 / 1e6;
    return c;
}

// Reads a CSV file (RFC 4180, CRLF or LF) and hashes every cell's text with
// its place: rows and the hash.
std::pair<qint64, quint64> hashCsv(const std::string &ruta)
{
    QFile f(QString::fromStdString(ruta));
    if (!f.open(QIODevice::ReadOnly))
        fallar("cannot read " + ruta);
    quint64 h = 1469598103934665603ULL;
    const auto mezclar = [&h](unsigned char c) {
        h ^= c;
        h *= 1099511628211ULL;
    };
    qint64 filas = 0;
    bool comillas = false, inicioCampo = true;
    char previo = 0;
    std::vector<char> bloque(size_t(1) << 20);
    qint64 n;
    while ((n = f.read(bloque.data(), qint64(bloque.size()))) > 0) {
        for (qint64 i = 0; i < n; ++i) {
            const char c = bloque[size_t(i)];
            if (comillas) {
                if (c == '"')
                    comillas = false; // a doubled quote opens it again below
                else
                    mezclar(static_cast<unsigned char>(c));
            } else if (c == '"') {
                if (!inicioCampo && previo == '"')
                    mezclar('"');
                comillas = true;
            } else if (c == ',') {
                mezclar(0x1F);
                inicioCampo = true;
                previo = c;
                continue;
            } else if (c == '\n') {
                mezclar(0x1E);
                ++filas;
                inicioCampo = true;
                previo = c;
                continue;
            } else if (c != '\r') {
                mezclar(static_cast<unsigned char>(c));
            }
            inicioCampo = false;
            previo = c;
        }
    }
    return {filas, h};
}

std::string aplicar(const char *patron, const QString &valor)
{
    return QString::fromLatin1(patron).arg(valor).toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int niveles = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const qint64 total = qint64(niveles) * 100 * 100;
    const char *shell = std::getenv("SQLITE3");
    const std::string shellRuta = shell && *shell ? shell : "sqlite3";

    QTemporaryDir dir;
    const QString ruta = Banco::baseDemo(dir, QStringLiteral("admin"));
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open(ruta.toUtf8().constData(), &db) != SQLITE_OK)
            fallar("open");
        const std::string alta = "INSERT INTO Racks (IdRack, IdAlmacen, Tipo, Descripcion, IdBodega, Niveles, Columnas,"
                                 " Particiones) VALUES (" + std::to_string(Rack) + ", " + std::to_string(Almacen)
                                 + ", 'SEL', 'Rack Centro de Distribucion', 'B04', " + std::to_string(niveles)
                                 + ", 100, 100)";
        if (sqlite3_exec(db, alta.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fallar(sqlite3_errmsg(db));
        sqlite3_close(db);
    }
    // the locations as the program generates them
    const Resultado g = Consultar(
        QStringLiteral("Exec orvSetWMSAlmacenes @Opcion='07', @Tipo=1, @IdRack=%1,@IdUsuario='admin'").arg(Rack));
    if (!g.texto(0, QStringLiteral("Error")).isEmpty())
        fallar(g.texto(0, QStringLiteral("Error")).toStdString());
    CerrarConexion();
    BaseEmbebida::cerrarConexionesLibres();

    const std::string consulta = dir.filePath(QStringLiteral("lista.sql")).toStdString();
    {
        QFile q(QString::fromStdString(consulta));
        const QByteArray lista = QByteArray(Banco::ListaUbicaciones).replace("?1", QByteArray::number(Almacen)) + ";\n";
        if (!q.open(QIODevice::WriteOnly) || q.write(lista) < 0)
            fallar("cannot write " + consulta);
    }
    const std::vector<std::string> programa{
        TARVIXWMS_SQL_EXE, "-S", aplicar("sqlite:%1", ruta), "--csv",
        "Exec orvGetWMSAlmacenes @Opcion='11', @IdAlmacen=" + std::to_string(Almacen)};
    const std::vector<std::string> referencia{shellRuta, "-csv", "-header", "-newline", "\r\n", ruta.toStdString()};

    // The same answer on both sides, cell by cell (the shell quotes more
    // fields than RFC 4180 needs; the cells are the same).
    const std::string salidaA = dir.filePath(QStringLiteral("programa.csv")).toStdString();
    const std::string salidaB = dir.filePath(QStringLiteral("sqlite3.csv")).toStdString();
    correr(programa, {}, salidaA);
    correr(referencia, consulta, salidaB);
    const auto a = hashCsv(salidaA);
    const auto b = hashCsv(salidaB);
    std::printf("locations: %lld; CSV rows (with header): program %lld, sqlite3 %lld; cell hash %016llx / %016llx %s\n",
                static_cast<long long>(total), static_cast<long long>(a.first), static_cast<long long>(b.first),
                static_cast<unsigned long long>(a.second), static_cast<unsigned long long>(b.second),
                a == b ? "same" : "DIFFERENT");
    if (a != b || a.first <= total)
        fallar("the two answers differ");
    QFile::remove(QString::fromStdString(salidaA));
    QFile::remove(QString::fromStdString(salidaB));

    std::vector<Corrida> ca, cb;
    Rondas::Resultado x;
    const bool ok = Rondas::pareadasMedidas(
        rondas,
        [&] {
            cb.push_back(correr(referencia, consulta, "/dev/null"));
            return cb.back().paredMs;
        },
        [&] {
            ca.push_back(correr(programa, {}, "/dev/null"));
            return ca.back().paredMs;
        },
        x);
    if (!ok)
        fallar("a round failed");
    Rondas::imprimir("tarvixwms-sql --csv / sqlite3 -csv, whole processes, wall", rondas, x, 1.3,
                     "sqlite3 -csv (baseline)");
    std::vector<double> cpu, picoA, picoB;
    for (size_t i = 0; i < ca.size(); ++i) {
        cpu.push_back(ca[i].cpuMs / cb[i].cpuMs);
        picoA.push_back(ca[i].picoMb);
        picoB.push_back(cb[i].picoMb);
    }
    std::printf("  cpu ratio: median %.2f (range %.2f-%.2f)\n", Rondas::cuantil(cpu, 0.5), Rondas::cuantil(cpu, 0),
                Rondas::cuantil(cpu, 1));
    const double pico = Rondas::cuantil(picoA, 1);
    std::printf("  peak memory: program median %.1f MB (max %.1f), sqlite3 median %.1f MB  goal < 50 MB  %s\n",
                Rondas::cuantil(picoA, 0.5), pico, Rondas::cuantil(picoB, 0.5), pico < 50 ? "met" : "NOT MET");
    // A started program inherits its starter's high-water mark: no peak
    // reads lower than this bench's own.
    rusage propio{};
    getrusage(RUSAGE_SELF, &propio);
    std::printf("  (no peak reads below this bench's own, %.1f MB: a figure equal to it means at most that)\n",
                double(propio.ru_maxrss) * 1024 / 1e6);
    return 0;
}
