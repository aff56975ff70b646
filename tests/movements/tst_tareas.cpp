// Hand-over of pending tasks on the embedded database: what a hand-over
// changes, what it refuses (and that a refusal changes nothing), and two
// supervisors handing over the same line at the same moment.
#include "support/Prueba.h"

#include "data/Conexion.h"
#include "data/Funciones.h"

#include <QtTest>

#include <atomic>
#include <barrier>
#include <thread>

namespace {

QString lineas(const QString &seleccion, const QString &operario = QStringLiteral("operario2"),
               const QString &tarea = QStringLiteral("2"), const QString &usuario = QStringLiteral("supervisor"))
{
    // The arguments fill the placeholders in order: task, selection, operator, user. For example,
    // lineas("7,5") gives "@IdTask=2, @Seleccion='7,5', @IdOperario='operario2',
    // @IdUsuario='supervisor'". The selection is pasted between the quotes exactly as given, which
    // lets the refusal rows send separators, blanks and signs.
    return QStringLiteral("Exec orvSetWMSTasks @Opcion='02', @IdTask=%1, @Seleccion='%2', @IdOperario='%3', @IdUsuario='%4'")
        .arg(tarea, seleccion, operario, usuario);
}

// Builds the option '01' statement, which hands over a whole task and has no line selection. The
// operator and user go into their quoted parameters as given.
QString tarea(const QString &id, const QString &operario, const QString &usuario = QStringLiteral("supervisor"))
{
    return QStringLiteral("Exec orvSetWMSTasks @Opcion='01', @IdTask=%1,@IdOperario='%2', @IdUsuario='%3'")
        .arg(id, operario, usuario);
}

// Who holds each line of the demo tasks, and the audit rows.
QString estadoLineas(const EntornoPrueba &env)
{
    // Snapshots the holder of every line and every task, ordered by id with '-' for none, plus the
    // audit row count. Two snapshots are therefore equal only if no holder changed and no audit
    // row was added.
    return env.valorSql(QStringLiteral("SELECT group_concat(IdTabla || '=' || coalesce(IdOperario, '-'), ' ')"
                                       " FROM (SELECT IdTabla, IdOperario FROM TaskLineas ORDER BY IdTabla)"))
           + QStringLiteral(" / tareas ")
           + env.valorSql(QStringLiteral("SELECT group_concat(IdTask || '=' || coalesce(IdOperario, '-'), ' ')"
                                         " FROM (SELECT IdTask, IdOperario FROM Tasks ORDER BY IdTask)"))
           + QStringLiteral(" / auditoria ") + env.valorSql(QStringLiteral("SELECT count(*) FROM Auditoria"));
}

// Lists the task's unassigned lines in ascending order, separated by commas. The rows expect an
// empty string when nothing is left pending.
QString pendientesDe(const EntornoPrueba &env, int tarea)
{
    return env.valorSql(QStringLiteral("SELECT group_concat(IdTabla, ',') FROM (SELECT IdTabla FROM TaskLineas"
                                       " WHERE IdTask = %1 AND IdOperario IS NULL ORDER BY IdTabla)")
                            .arg(tarea));
}

// Shared by every row whose selection is malformed, whatever the malformation.
const QString Invalida =
    QStringLiteral("La seleccion de lineas no es valida: se esperan numeros de linea separados por comas");

} // namespace

class TstTareas : public QObject
{
    Q_OBJECT
private slots:
    void rechazo_data();
    void rechazo();
    void entrega_data();
    void entrega();
    void mismaLineaALaVez();
    void inicializarDosVeces();
};

// Every refusal answers its text and leaves lines, tasks and audit as they were.
void TstTareas::rechazo_data()
{
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QString>("error");

    // The selection text lands inside the statement's quotes, so the refusal has to come from
    // checking the list itself.
    QTest::newRow("punto y coma") << lineas(QStringLiteral("1;DROP")) << Invalida;
    QTest::newRow("coma doble") << lineas(QStringLiteral("1,,2")) << Invalida;
    QTest::newRow("vacia") << lineas(QString()) << Invalida;
    QTest::newRow("coma al final") << lineas(QStringLiteral("4,")) << Invalida;
    QTest::newRow("coma al principio") << lineas(QStringLiteral(",4")) << Invalida;
    QTest::newRow("blanco") << lineas(QStringLiteral("4, 5")) << Invalida;
    QTest::newRow("signo") << lineas(QStringLiteral("-4")) << Invalida;
    QTest::newRow("repetida") << lineas(QStringLiteral("4,4")) << Invalida;
    QTest::newRow("repetida con cero delante") << lineas(QStringLiteral("4,04")) << Invalida;
    // Nineteen digits are refused as malformed, not looked up as a line that does not exist.
    QTest::newRow("demasiados digitos") << lineas(QStringLiteral("4,1234567890123456789")) << Invalida;
    QTest::newRow("linea de otra tarea") << lineas(QStringLiteral("5,1,4"))
                                         << QStringLiteral("La linea 1 no pertenece a la tarea 2");
    QTest::newRow("linea inexistente") << lineas(QStringLiteral("4,999")) << QStringLiteral("La linea 999 no pertenece a la tarea 2");
    QTest::newRow("linea ya asignada") << lineas(QStringLiteral("410,412"), QStringLiteral("operario2"), QStringLiteral("41"))
                                       << QStringLiteral("La linea 412 ya fue asignada al operario operario1; actualice "
                                                         "la lista y seleccione de nuevo");
    // When both faults are present, the message reports the line of another task, even though 412
    // comes first in the list.
    QTest::newRow("linea ya asignada y linea de otra tarea")
        << lineas(QStringLiteral("412,1"), QStringLiteral("operario2"), QStringLiteral("41"))
        << QStringLiteral("La linea 1 no pertenece a la tarea 41");
    QTest::newRow("operario de otro almacen") << lineas(QStringLiteral("4"), QStringLiteral("admin"))
                                              << QStringLiteral("El usuario admin no es operario del almacen CENTRAL");
    QTest::newRow("usuario sin administrar") << lineas(QStringLiteral("4"), QStringLiteral("operario1"), QStringLiteral("2"),
                                                       QStringLiteral("operario1"))
                                             << QStringLiteral("Su usuario no tiene acceso de administrador en el almacen CENTRAL");
    // With an unknown task, the message names the task number as given.
    QTest::newRow("tarea inexistente") << lineas(QStringLiteral("4"), QStringLiteral("operario1"), QStringLiteral("77"))
                                       << QStringLiteral("La tarea 77 no existe");
    // Task 3 belongs to NORTE, and operario1 has no administrator access there, so the whole-task
    // form is refused too.
    QTest::newRow("tarea entera de otro almacen") << tarea(QStringLiteral("3"), QStringLiteral("operario2"), QStringLiteral("operario1"))
                                                  << QStringLiteral("Su usuario no tiene acceso de administrador en el almacen NORTE");
    // This is the row that relies on the UPDATE in rechazo: every line of task 40 is already held,
    // so nothing is left to hand over.
    QTest::newRow("tarea entera ya asignada") << tarea(QStringLiteral("40"), QStringLiteral("operario1"))
                                              << QStringLiteral("La tarea 40 ya no tiene lineas pendientes de asignar");
}

void TstTareas::rechazo()
{
    QFETCH(QString, sentencia);
    QFETCH(QString, error);
    EntornoPrueba env;
    // Task 40 handed over beforehand for the last case.
    env.sql(QStringLiteral("UPDATE TaskLineas SET IdOperario = 'operario2' WHERE IdTask = 40"));
    // Taken after the set-up UPDATE, so only the refused statement's effect would show as a
    // difference.
    const QString antes = estadoLineas(env);
    // The answer's first row carries the refusal text in its Error column.
    const Resultado r = Consultar(sentencia);
    QCOMPARE(r.texto(0, QStringLiteral("Error")), error);
    // A refusal writes nothing, not even an audit row.
    QCOMPARE(estadoLineas(env), antes);
}

void TstTareas::entrega_data()
{
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<int>("tarea");
    QTest::addColumn<QString>("pendientes");
    QTest::addColumn<QString>("operarios"); // lines of the task as line=operator

    QTest::newRow("dos lineas") << lineas(QStringLiteral("7,5")) << 2 << QStringLiteral("4,6")
                                << QStringLiteral("4=-,5=operario2,6=-,7=operario2");
    // Leading zeros are read as the same numbers, so the result is identical to the "7,5" row.
    QTest::newRow("ceros a la izquierda") << lineas(QStringLiteral("007,0005")) << 2 << QStringLiteral("4,6")
                                          << QStringLiteral("4=-,5=operario2,6=-,7=operario2");
    // With every line listed, nothing stays pending, and pendientesDe gives an empty string.
    QTest::newRow("todas las lineas por lista") << lineas(QStringLiteral("4,5,6,7")) << 2 << QString()
                                                << QStringLiteral("4=operario2,5=operario2,6=operario2,7=operario2");
    // The operator is given in capitals but stored as "operario1".
    QTest::newRow("operario en mayusculas") << lineas(QStringLiteral("6"), QStringLiteral("OPERARIO1")) << 2
                                            << QStringLiteral("4,5,7") << QStringLiteral("4=-,5=-,6=operario1,7=-");
    // The whole-task form takes only the pending lines: 412 keeps operario1 and is not reassigned.
    QTest::newRow("tarea entera, solo lo pendiente") << tarea(QStringLiteral("41"), QStringLiteral("operario2")) << 41
                                                     << QString()
                                                     << QStringLiteral("410=operario2,411=operario2,412=operario1");
}

void TstTareas::entrega()
{
    QFETCH(QString, sentencia);
    QFETCH(int, tarea);
    QFETCH(QString, pendientes);
    QFETCH(QString, operarios);
    EntornoPrueba env;
    const Resultado r = Consultar(sentencia);
    QCOMPARE(r.texto(0, QStringLiteral("Error")), QString());
    QCOMPARE(pendientesDe(env, tarea), pendientes);
    // The full line=operator list of the task, held lines and pending ones alike.
    QCOMPARE(env.valorSql(QStringLiteral("SELECT group_concat(x, ',') FROM (SELECT IdTabla || '=' || coalesce(IdOperario, '-') x"
                                         " FROM TaskLineas WHERE IdTask = %1 ORDER BY IdTabla)")
                              .arg(tarea)),
             operarios);
    // sentencia.mid from just after the first quote, two characters long, extracts the option.
    // That gives "02" for lineas statements and "01" for tarea statements, which the audit row
    // must record with the calling user.
    QCOMPARE(env.valorSql(QStringLiteral("SELECT Procedimiento || ' ' || Opcion || ' ' || IdUsuario FROM Auditoria")),
             QStringLiteral("orvSetWMSTasks ") + sentencia.mid(sentencia.indexOf(QLatin1Char('\'')) + 1, 2)
                 + QStringLiteral(" supervisor"));
}

// Two supervisors, each on a connection of its own to the same file, hand
// over overlapping lines at the same moment, many times: each time exactly
// one succeeds, the other is told that a line was taken, and every line ends
// with the operator of the hand-over that succeeded.
void TstTareas::mismaLineaALaVez()
{
    EntornoPrueba env;
    constexpr int Rondas = 40;
    // Adds task 90 in warehouse 1 and then, through a recursive count, 2*Rondas pending lines
    // numbered 1000+i.
    env.sql(QStringLiteral("INSERT INTO Tasks (IdTask, IdAlmacen, IdBodega, Tipo, Numero) VALUES (90, 1, 'B01', 'E', 90);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                           " INSERT INTO TaskLineas (IdTabla, IdTask, IdPresentacion, Descripcion)"
                           " SELECT 1000 + i, 90, i, 'Linea ' || i FROM n;")
                .arg(2 * Rondas));
    // Each thread opens its own connection from this string, so the two hand-overs travel on
    // separate connections to the same file.
    const QString cadena = env.cadenaConexion();
    // A barrier of two releases both threads together at every round, so their statements overlap.
    std::barrier salida(2);
    // Each thread appends only to its own list. The lists are read only after both threads have
    // been joined.
    QStringList respuestas[2];
    auto supervisor = [&](int quien) {
        std::unique_ptr<Conexion> c = CrearConexion(cadena);
        c->abrir(cadena, OpcionesConexion{});
        const QString operario = quien == 0 ? QStringLiteral("operario1") : QStringLiteral("operario2");
        for (int i = 0; i < Rondas; ++i) {
            // Both want line a; each also wants one line of its own.
            const int a = 1001 + 2 * i;
            // Supervisor 0 asks for "a,a+1"; supervisor 1 asks only for a.
            const QString seleccion = quien == 0 ? QStringLiteral("%1,%2").arg(a).arg(a + 1) : QString::number(a);
            salida.arrive_and_wait();
            const Resultado r = c->ejecutar(QStringLiteral("Exec orvSetWMSTasks @Opcion='02', @IdTask=90, @Seleccion='")
                                            + seleccion + QStringLiteral("', @IdOperario='") + operario
                                            + QStringLiteral("', @IdUsuario='supervisor'"));
            // An empty Error text marks the round as won by this thread.
            respuestas[quien] << r.texto(0, QStringLiteral("Error"));
        }
        c->cerrar();
    };
    std::thread uno(supervisor, 0);
    std::thread dos(supervisor, 1);
    // Both threads must finish before the lists are read, or entries could still be missing.
    uno.join();
    dos.join();

    for (int i = 0; i < Rondas; ++i) {
        const int a = 1001 + 2 * i;
        const bool ganaUno = respuestas[0][i].isEmpty();
        const bool ganaDos = respuestas[1][i].isEmpty();
        // Exactly one of the two wins each round; when that fails, the message shows both answers.
        QVERIFY2(ganaUno != ganaDos, qPrintable(QStringLiteral("ronda %1: '%2' / '%3'").arg(i).arg(respuestas[0][i], respuestas[1][i])));
        const QString perdedor = ganaUno ? respuestas[1][i] : respuestas[0][i];
        // The loser is told that line a went to the winner's operator.
        QCOMPARE(perdedor, QStringLiteral("La linea %1 ya fue asignada al operario %2; actualice la lista y seleccione de nuevo")
                               .arg(a)
                               .arg(ganaUno ? QStringLiteral("operario1") : QStringLiteral("operario2")));
        // All or none: the loser's own line stays pending.
        QCOMPARE(env.valorSql(QStringLiteral("SELECT coalesce(IdOperario, '-') FROM TaskLineas WHERE IdTabla = %1").arg(a)),
                 ganaUno ? QStringLiteral("operario1") : QStringLiteral("operario2"));
        // Line a+1 is held only when supervisor 0 won. When supervisor 0 lost, its request changed
        // nothing, so a+1 stays pending.
        QCOMPARE(env.valorSql(QStringLiteral("SELECT coalesce(IdOperario, '-') FROM TaskLineas WHERE IdTabla = %1").arg(a + 1)),
                 ganaUno ? QStringLiteral("operario1") : QStringLiteral("-"));
    }
}

// The second initialisation of a storage area is refused and moves nothing.
void TstTareas::inicializarDosVeces()
{
    EntornoPrueba env;
    // Initialises warehouse 40, area B40, as the supervisor.
    const QString inicializar =
        QStringLiteral("Exec orvSetWMSInicializar @IdAlmacen=40,@IdBodega='B40', @IdUsuario='supervisor'");
    // The first initialisation must succeed.
    QCOMPARE(Consultar(inicializar).texto(0, QStringLiteral("Error")), QString());
    // Snapshots stock locations, the counts of tasks, lines, locations and audit rows, all taken
    // after the first initialisation.
    const QString despues = env.valorSql(
        QStringLiteral("SELECT (SELECT group_concat(IdExistencia || '@' || IdUbicacion, ' ') FROM Existencias)"
                       " || ' / ' || (SELECT count(*) FROM Tasks) || ' / ' || (SELECT count(*) FROM TaskLineas)"
                       " || ' / ' || (SELECT count(*) FROM Ubicaciones) || ' / ' || (SELECT count(*) FROM Auditoria)"));
    // The refusal names the warehouse as OCCIDENTE.
    QCOMPARE(Consultar(inicializar).texto(0, QStringLiteral("Error")),
             QStringLiteral("La bodega B40 ya fue inicializada en el almacen OCCIDENTE"));
    // Same snapshot again: nothing moved, nothing was added and no audit row was written.
    QCOMPARE(env.valorSql(
                 QStringLiteral("SELECT (SELECT group_concat(IdExistencia || '@' || IdUbicacion, ' ') FROM Existencias)"
                                " || ' / ' || (SELECT count(*) FROM Tasks) || ' / ' || (SELECT count(*) FROM TaskLineas)"
                                " || ' / ' || (SELECT count(*) FROM Ubicaciones) || ' / ' || (SELECT count(*) FROM Auditoria)")),
             despues);
}

QTEST_MAIN(TstTareas)
#include "tst_tareas.moc"
