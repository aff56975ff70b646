/*
 * Turns tarvixwms-sql's argument list into OpcionesSql and supplies its usage text.
 * LeerOpcionesSql walks the arguments once: each is a flag, an option that takes the next argument
 * as its value, or the one statement. After the walk it checks the rules between options. The
 * first problem stops the parse and leaves a message in error. enteroNoNegativo checks the numbers
 * given to -c and -t.
 */
#include "Opciones.h"

namespace {

// Stricter than toInt alone: " 5", "5 " and "+5" are refused, so only bare digits, or a negative
// that n < 0 then refuses, pass; on failure valor keeps its old value.
bool enteroNoNegativo(const QString &texto, int &valor)
{
    bool ok = false;
    const int n = texto.toInt(&ok);
    if (!ok || n < 0 || texto.trimmed() != texto || texto.startsWith(QLatin1Char('+')))
        return false;
    valor = n;
    return true;
}

} // namespace

bool LeerOpcionesSql(const QStringList &argumentos, OpcionesSql &o, QString &error)
{
    // Set by "--": every later argument is taken as the statement, so a statement that begins with
    // "-" can still be given.
    bool soloArgumentos = false;
    int conexiones = 0;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        // A lone "-" is not an option (size 1), so it becomes the statement.
        const bool esOpcion = !soloArgumentos && a.size() > 1 && a.startsWith(QLatin1Char('-'));
        if (!esOpcion) {
            // The statement must come as one quoted argument; a second non-option argument is an
            // error, not joined to the first.
            if (o.haySentencia) {
                error = QStringLiteral("Sobra el argumento \"%1\": la sentencia va en un solo argumento (entre comillas).")
                            .arg(a);
                return false;
            }
            o.haySentencia = true;
            o.sentencia = a;
            continue;
        }
        if (a == QLatin1String("--")) {
            soloArgumentos = true;
            continue;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("-?")) {
            o.ayuda = true;
            continue;
        }
        if (a == QLatin1String("--csv")) {
            o.csv = true;
            continue;
        }
        if (a == QLatin1String("--comprobar")) {
            o.comprobar = true;
            continue;
        }
        // Only these five take a value; anything else starting with "-" is unknown.
        const bool conValor = a == QLatin1String("-c") || a == QLatin1String("-S") || a == QLatin1String("--odbc")
                              || a == QLatin1String("--ini") || a == QLatin1String("-t");
        if (!conValor) {
            error = QStringLiteral("Opción desconocida: %1").arg(a);
            return false;
        }
        if (i + 1 >= argumentos.size()) {
            error = QStringLiteral("Falta el valor de la opción %1.").arg(a);
            return false;
        }
        const QString valor = argumentos.at(++i);
        if (a == QLatin1String("-c")) {
            if (!enteroNoNegativo(valor, o.perfil)) {
                error = QStringLiteral("El perfil de -c debe ser un número entero desde 0: \"%1\".").arg(valor);
                return false;
            }
            // Every -c, -S and --odbc counts, repeats included: "-c 1 -c 2" gives 2 and is refused
            // after the loop.
            ++conexiones;
        } else if (a == QLatin1String("-S")) {
            if (valor.trimmed().isEmpty()) {
                error = QStringLiteral("El servidor de -S está vacío.");
                return false;
            }
            o.servidor = valor;
            ++conexiones;
        } else if (a == QLatin1String("--odbc")) {
            if (valor.trimmed().isEmpty()) {
                error = QStringLiteral("La cadena de --odbc está vacía.");
                return false;
            }
            o.odbc = valor;
            ++conexiones;
        } else if (a == QLatin1String("--ini")) {
            o.ini = valor;
        } else if (!enteroNoNegativo(valor, o.tiempo)) {
            error = QStringLiteral("El tiempo de -t debe ser un número entero de segundos desde 0: \"%1\".").arg(valor);
            return false;
        }
    }
    // Help skips the connection checks, so "--help" alone succeeds; an unknown option or a missing
    // value seen in the loop still fails.
    if (o.ayuda)
        return true;
    if (conexiones == 0) {
        error = QStringLiteral("Indique la conexión con -c, -S o --odbc.");
        return false;
    }
    if (conexiones > 1) {
        error = QStringLiteral("Indique una sola conexión (-c, -S o --odbc).");
        return false;
    }
    if (o.comprobar && (o.haySentencia || o.csv)) {
        error = QStringLiteral("--comprobar no lleva sentencia ni --csv.");
        return false;
    }
    // perfil only becomes 0 or more through -c, so a negative perfil here means -c was not given.
    if (!o.ini.isEmpty() && o.perfil < 0) {
        error = QStringLiteral("--ini solo tiene sentido con -c.");
        return false;
    }
    return true;
}

// The text shown for --help and for wrong usage; it names exit codes 0, 1 and 2.
QString UsoSql()
{
    return QStringLiteral(
        "Uso: tarvixwms-sql (-c N | -S SERVIDOR | --odbc CADENA) [opciones] [SENTENCIA | --comprobar]\n"
        "\n"
        "Envía una sentencia a la base de datos de TarvixWMS y muestra la respuesta.\n"
        "Sin SENTENCIA, la sentencia se lee de la entrada estándar.\n"
        "\n"
        "Conexión (una sola):\n"
        "  -c N           el perfil N (contado desde 0) del archivo de perfiles Kavo.ini\n"
        "                 de la carpeta del programa\n"
        "  --ini ARCHIVO  otro archivo de perfiles para -c\n"
        "  -S SERVIDOR    un servidor como lo guarda un perfil: equipo, equipo\\instancia,\n"
        "                 equipo,puerto o sqlite:ruta (la base embebida)\n"
        "  --odbc CADENA  una cadena de conexión ODBC completa\n"
        "\n"
        "Opciones:\n"
        "  -t SEGUNDOS    tiempo límite para conectar y para la sentencia (30; 0 = sin límite)\n"
        "  --comprobar    en lugar de una sentencia, comprueba el servidor antes del primer\n"
        "                 ingreso: versión, compatibilidad, intercalación, opciones de sesión,\n"
        "                 cada procedimiento y opción que el programa llama con sus parámetros,\n"
        "                 las columnas de cada lectura, los índices y la marca de cada objeto;\n"
        "                 una línea por comprobación y un veredicto (estado 1 si algo falla)\n"
        "  --csv          la respuesta en formato CSV (RFC 4180)\n"
        "  --help         esta ayuda\n"
        "\n"
        "Estado de salida: 0 correcto, 1 error de la base de datos (\"Error <número>: <descripción>\"\n"
        "en la salida de errores), 2 uso incorrecto.\n");
}
