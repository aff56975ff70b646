// Writes the SQL Server demo script (mssql/demo/datos_demo.sql) from the one
// source of demo data, the embedded database's esquema/DatosDemo.sql:
//
//   tarvix_datos_demo <DatosDemo.sql> <mssql folder>              writes the script
//   tarvix_datos_demo <DatosDemo.sql> <mssql folder> --comprobar  fails when it differs
//
// The source holds plain INSERT rows (INSERT INTO Tabla (columnas) VALUES
// (...), (...);) and "--" comments. In the script every table gains "dbo.",
// an IDENTITY column given explicitly is wrapped in SET IDENTITY_INSERT
// (IDENTITY columns are read from the other scripts' CREATE TABLE), dates
// 'yyyy-MM-dd HH:mm:ss' become ISO 8601 ('yyyy-MM-ddTHH:mm:ss', which no
// DATEFORMAT setting changes), texts beyond ASCII become N'...', and the
// clear demo password in Usuarios.ClaveHash is hashed by the server
// (dbo.orvHashClave with a random salt and the program's work factor).
#include "database/embedded/Clave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <cstdio>

namespace {

[[noreturn]] void fallar(const QString &mensaje)
{
    std::fprintf(stderr, "tarvix_datos_demo: %s\n", mensaje.toLocal8Bit().constData());
    std::exit(2);
}

QString leer(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        fallar(QStringLiteral("no se pudo leer ") + ruta);
    return QString::fromUtf8(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// lower-case table -> lower-case IDENTITY column, from CREATE TABLE texts.
QHash<QString, QString> columnasIdentidad(const QString &carpeta)
{
    QHash<QString, QString> r;
    static const QRegularExpression tabla(QStringLiteral(R"(CREATE\s+TABLE\s+(?:\[?dbo\]?\.)?\[?(\w+)\]?)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression identidad(QStringLiteral(R"(^\s*\[?(\w+)\]?\s+\w+\s+IDENTITY\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList scripts = QDir(carpeta).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &s : std::as_const(scripts)) {
        QString actual;
        for (const QString &linea : leer(carpeta + QLatin1Char('/') + s).split(QLatin1Char('\n'))) {
            const auto t = tabla.match(linea);
            if (t.hasMatch())
                actual = t.captured(1).toLower();
            const auto i = identidad.match(linea);
            if (i.hasMatch() && !actual.isEmpty())
                r.insert(actual, i.captured(1).toLower());
        }
    }
    return r;
}

// Splits at the given mark outside quotes and parentheses.
QStringList partir(const QString &t, QChar marca, int profundidadBuscada = 0)
{
    QStringList r;
    QString actual;
    bool enTexto = false;
    int profundidad = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('\'')) {
            enTexto = !enTexto; // a doubled quote closes and opens again
        } else if (!enTexto && c == QLatin1Char('(')) {
            ++profundidad;
        } else if (!enTexto && c == QLatin1Char(')')) {
            --profundidad;
        } else if (!enTexto && c == marca && profundidad == profundidadBuscada) {
            r << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    if (enTexto)
        fallar(QStringLiteral("texto sin comilla de cierre: ") + t.left(80));
    r << actual;
    return r;
}

bool esAscii(const QString &t)
{
    for (QChar c : t)
        if (c.unicode() > 127)
            return false;
    return true;
}

QString valor(const QString &crudo, const QString &tabla, const QString &columna, int iteraciones)
{
    const QString v = crudo.trimmed();
    if (!v.startsWith(QLatin1Char('\'')))
        return v; // numbers, NULL
    static const QRegularExpression fecha(QStringLiteral(R"(^'(\d{4}-\d\d-\d\d) (\d\d:\d\d:\d\d(?:\.\d+)?)'$)"));
    QString texto = v;
    const auto f = fecha.match(v);
    if (f.hasMatch())
        texto = QLatin1Char('\'') + f.captured(1) + QLatin1Char('T') + f.captured(2) + QLatin1Char('\'');
    if (tabla == QLatin1String("usuarios") && columna == QLatin1String("clavehash") && v != QLatin1String("''"))
        return QStringLiteral("dbo.orvHashClave(N") + texto + QStringLiteral(", CRYPT_GEN_RANDOM(16), ")
               + QString::number(iteraciones) + QLatin1Char(')');
    return esAscii(texto) ? texto : QLatin1Char('N') + texto;
}

QString generar(const QString &fuente, const QHash<QString, QString> &identidades)
{
    QStringList cuerpo;
    // statements end with ';' outside quotes; comment lines stay as comments
    QString sentencia;
    QStringList comentarios;
    static const QRegularExpression insercion(
        QStringLiteral(R"(^INSERT\s+INTO\s+\[?(\w+)\]?\s*\(([^)]*)\)\s*VALUES\s*(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    auto cerrar = [&]() {
        const QString s = sentencia.trimmed();
        sentencia.clear();
        if (s.isEmpty())
            return;
        const auto m = insercion.match(s);
        if (!m.hasMatch())
            fallar(QStringLiteral("solo se admiten filas INSERT INTO Tabla (columnas) VALUES (...): ") + s.left(80));
        const QString tabla = m.captured(1);
        QStringList columnas;
        for (const QString &c : m.captured(2).split(QLatin1Char(',')))
            columnas << c.trimmed();
        QStringList filas;
        for (const QString &fila : partir(m.captured(3), QLatin1Char(','))) {
            QString f = fila.trimmed();
            if (!f.startsWith(QLatin1Char('(')) || !f.endsWith(QLatin1Char(')')))
                fallar(QStringLiteral("fila mal formada en ") + tabla + QStringLiteral(": ") + f.left(80));
            const QStringList valores = partir(f.mid(1, f.size() - 2), QLatin1Char(','));
            if (valores.size() != columnas.size())
                fallar(QStringLiteral("fila de %1 valores para %2 columnas en ").arg(valores.size()).arg(columnas.size())
                       + tabla + QStringLiteral(": ") + f.left(80));
            QStringList salida;
            for (int i = 0; i < valores.size(); ++i)
                salida << valor(valores[i], tabla.toLower(), columnas[i].toLower(), Clave::IteracionesPorDefecto);
            filas << QStringLiteral("        (") + salida.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        const QString identidad = identidades.value(tabla.toLower());
        bool explicita = false;
        for (const QString &c : std::as_const(columnas))
            explicita = explicita || (!identidad.isEmpty() && c.toLower() == identidad);
        for (const QString &c : std::as_const(comentarios))
            cuerpo << QStringLiteral("    ") + c;
        comentarios.clear();
        if (explicita)
            cuerpo << QStringLiteral("    SET IDENTITY_INSERT dbo.") + tabla + QStringLiteral(" ON;");
        cuerpo << QStringLiteral("    INSERT INTO dbo.") + tabla + QStringLiteral(" (") + columnas.join(QStringLiteral(", "))
                      + QStringLiteral(") VALUES");
        cuerpo << filas.join(QStringLiteral(",\n")) + QLatin1Char(';');
        if (explicita)
            cuerpo << QStringLiteral("    SET IDENTITY_INSERT dbo.") + tabla + QStringLiteral(" OFF;");
    };
    bool enTexto = false;
    const QStringList lineas = fuente.split(QLatin1Char('\n'));
    qsizetype inicio = 0; // the file's opening comment describes the source, not the script
    while (inicio < lineas.size() && lineas[inicio].trimmed().startsWith(QLatin1String("--")))
        ++inicio;
    for (qsizetype n = inicio; n < lineas.size(); ++n) {
        const QString &linea = lineas[n];
        if (!enTexto && sentencia.trimmed().isEmpty() && linea.trimmed().startsWith(QLatin1String("--"))) {
            comentarios << linea.trimmed();
            continue;
        }
        for (qsizetype i = 0; i < linea.size(); ++i) {
            const QChar c = linea[i];
            if (c == QLatin1Char('\''))
                enTexto = !enTexto;
            if (!enTexto && c == QLatin1Char('-') && linea.mid(i, 2) == QLatin1String("--"))
                break; // a comment to the end of the line
            if (c == QLatin1Char(';') && !enTexto) {
                cerrar();
                continue;
            }
            sentencia += c;
        }
        sentencia += QLatin1Char('\n');
    }
    cerrar();
    return QStringLiteral(
               "-- TarvixWMS: demo data of a new database (a test or demo server), the same\n"
               "-- as the embedded database's. Generated from\n"
               "-- database/embedded/esquema/DatosDemo.sql: do not edit; regenerate with\n"
               "--   cmake --build build --target datos_demo_mssql\n"
               "-- Kept apart from the install scripts and run after them, only for a new\n"
               "-- database: a business database's shared tables (Usuarios, Modulos, the\n"
               "-- menu) have other columns, and SQL Server compiles a batch against the\n"
               "-- tables that exist even under SET NOEXEC ON.\n"
               "-- Inserted only into an empty installation (no users yet), so running it\n"
               "-- again changes nothing. Passwords are hashed here with a random salt;\n"
               "-- dates are written in ISO 8601 so no DATEFORMAT setting changes them.\n"
               "\n"
               "SET NOCOUNT ON;\n"
               "SET QUOTED_IDENTIFIER ON;\n"
               "SET ANSI_NULLS ON;\n"
               "SET ANSI_PADDING ON;\n"
               "SET ANSI_WARNINGS ON;\n"
               "SET ARITHABORT ON;\n"
               "SET CONCAT_NULL_YIELDS_NULL ON;\n"
               "SET NUMERIC_ROUNDABORT OFF;\n"
               "GO\n"
               "\n"
               "-- Only a new database installed by these scripts (dbo.Usuarios and\n"
               "-- dbo.Almacenes carrying the module's mark) takes the demo data. Anywhere\n"
               "-- else the error ends the run (sqlcmd -b) before the next batch is sent.\n"
               "IF\n"
               "    CAST(SESSION_CONTEXT(N'TarvixWMS.alto') AS INT) = 1\n"
               "    OR NOT EXISTS (\n"
               "        SELECT 1 FROM sys.extended_properties AS p\n"
               "        WHERE\n"
               "            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Usuarios') AND p.minor_id = 0\n"
               "            AND p.name = N'TarvixWMS'\n"
               "    )\n"
               "    OR NOT EXISTS (\n"
               "        SELECT 1 FROM sys.extended_properties AS p\n"
               "        WHERE\n"
               "            p.class = 1 AND p.major_id = OBJECT_ID(N'dbo.Almacenes') AND p.minor_id = 0\n"
               "            AND p.name = N'TarvixWMS'\n"
               "    )\n"
               "BEGIN\n"
               "    RAISERROR (\n"
               "        N'TarvixWMS: los datos de demostracion son solo para una base nueva instalada por estos scripts; no se escribe nada.',\n"
               "        16, 1\n"
               "    );\n"
               "    SET NOEXEC ON;\n"
               "END;\n"
               "GO\n"
               "\n"
               "IF NOT EXISTS (SELECT 1 FROM dbo.Usuarios)\n"
               "BEGIN\n"
               "    BEGIN TRANSACTION;\n")
           + cuerpo.join(QLatin1Char('\n'))
           + QStringLiteral("\n"
                            "    COMMIT TRANSACTION;\n"
                            "END;\n"
                            "GO\n"
                            "\n"
                            "-- Back to running, unless 00_comprobar.sql stopped the run.\n"
                            "SET NOEXEC OFF;\n"
                            "GO\n"
                            "IF CAST(SESSION_CONTEXT(N'TarvixWMS.alto') AS INT) = 1\n"
                            "    SET NOEXEC ON;\n"
                            "GO\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || args.size() > 4 || (args.size() == 4 && args[3] != QLatin1String("--comprobar")))
        fallar(QStringLiteral("uso: tarvix_datos_demo <DatosDemo.sql> <carpeta mssql> [--comprobar]"));
    const QString destino = args[2] + QStringLiteral("/demo/datos_demo.sql");
    const QString script = generar(leer(args[1]), columnasIdentidad(args[2]));
    if (args.size() == 4) {
        QFile f(destino);
        const QString guardado = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        if (guardado == script)
            return 0;
        std::fprintf(stderr,
                     "%s no coincide con lo generado desde %s.\n"
                     "Regenere con: cmake --build build --target datos_demo_mssql\n",
                     destino.toLocal8Bit().constData(), args[1].toLocal8Bit().constData());
        const QStringList a = guardado.split(QLatin1Char('\n'));
        const QStringList b = script.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (a.value(i) != b.value(i)) {
                std::fprintf(stderr, "primera diferencia, linea %lld:\n  guardado: %s\n  generado: %s\n",
                             static_cast<long long>(i + 1), a.value(i).toUtf8().constData(),
                             b.value(i).toUtf8().constData());
                break;
            }
        }
        return 1;
    }
    QFile f(destino);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(script.toUtf8()) < 0)
        fallar(QStringLiteral("no se pudo escribir ") + destino);
    return 0;
}
