// What the ODBC drivers report, as the program's errors: the diagnostic
// records of a handle, the record that decides, its class, and the password
// kept out of every text.

#include "data/OdbcInterno.h"

#include "data/ErrorBd.h"

#include <vector>

namespace {

// "[unixODBC][FreeTDS][SQL Server]Texto" -> "Texto", as the server wrote it.
QString sinPrefijos(QString mensaje)
{
    while (mensaje.startsWith(QLatin1Char('['))) {
        const qsizetype cierre = mensaje.indexOf(QLatin1Char(']'));
        if (cierre < 0)
            break;
        mensaje.remove(0, cierre + 1);
    }
    return mensaje.trimmed();
}

} // namespace

namespace OdbcInterno {

QList<Odbc::Diagnostico> diagnosticos(SQLSMALLINT tipo, SQLHANDLE handle)
{
    QList<Odbc::Diagnostico> lista;
    if (!handle)
        return lista;
    for (SQLSMALLINT i = 1; i <= 64; ++i) {
        SQLWCHAR estado[6] = {};
        SQLINTEGER nativo = 0;
        std::vector<SQLWCHAR> mensaje(1024);
        SQLSMALLINT largo = 0;
        SQLRETURN rc = SQLGetDiagRecW(tipo, handle, i, estado, &nativo, mensaje.data(),
                                      SQLSMALLINT(mensaje.size()), &largo);
        if (!SQL_SUCCEEDED(rc))
            break;
        if (largo >= SQLSMALLINT(mensaje.size())) {
            mensaje.resize(size_t(largo) + 1);
            rc = SQLGetDiagRecW(tipo, handle, i, estado, &nativo, mensaje.data(), SQLSMALLINT(mensaje.size()),
                                &largo);
            if (!SQL_SUCCEEDED(rc))
                break;
        }
        Odbc::Diagnostico d;
        d.estado = desdeAncho(estado, 5);
        d.nativo = long(nativo);
        d.mensaje = sinPrefijos(desdeAncho(mensaje.data(), qMin<qsizetype>(largo, qsizetype(mensaje.size()) - 1)));
        lista.append(std::move(d));
    }
    return lista;
}

[[noreturn]] void lanzar(SQLSMALLINT tipo, SQLHANDLE handle, Momento momento, int segundos, const QString &clave)
{
    throw Odbc::error(diagnosticos(tipo, handle), momento == Momento::Conectar, segundos, clave);
}

void fallarSiHayError(SQLSMALLINT tipo, SQLHANDLE handle, int segundos)
{
    const auto lista = diagnosticos(tipo, handle);
    for (const Odbc::Diagnostico &d : lista) {
        if (!d.estado.startsWith(QLatin1String("01")) || Odbc::clase(d.estado, d.nativo) != ErrorBd::Clase::General)
            throw Odbc::error(lista, false, segundos, QString());
    }
}

} // namespace OdbcInterno

namespace Odbc {

ErrorBd error(const QList<Diagnostico> &lista, bool alConectar, int segundos, const QString &clave)
{
    const Diagnostico *principal = nullptr;
    for (const Diagnostico &d : lista) {
        if (!d.estado.startsWith(QLatin1String("01"))) {
            principal = &d;
            break;
        }
    }
    if (!principal && !lista.empty())
        principal = &lista.front();

    // A time limit, a refused login or a lost link anywhere in the records
    // decides the class (and gives the number), whatever record comes first.
    const auto peso = [](const Diagnostico &x) {
        switch (Odbc::clase(x.estado, x.nativo)) {
        case ErrorBd::Clase::TiempoAgotado:
            return 3;
        case ErrorBd::Clase::Login:
            return 2;
        case ErrorBd::Clase::Conexion:
            return 1;
        default:
            return 0;
        }
    };
    for (const Diagnostico &otro : lista) {
        if (peso(otro) > (principal ? peso(*principal) : 0))
            principal = &otro;
    }

    Diagnostico d = principal ? *principal : Diagnostico{};
    if (d.mensaje.isEmpty())
        d.mensaje = QStringLiteral("El controlador ODBC informó un error sin descripción.");
    d.mensaje = sinClave(d.mensaje, clave);
    const ErrorBd::Clase clase = Odbc::clase(d.estado, d.nativo);

    long numero = d.nativo;
    QString descripcion = d.mensaje;
    switch (clase) {
    case ErrorBd::Clase::TiempoAgotado:
        if (numero == 0)
            numero = NumeroError::TiempoAgotado;
        descripcion = alConectar
                          ? QStringLiteral("No se pudo conectar con el servidor de base de datos: se agotó el "
                                           "tiempo de espera de %1 segundos.").arg(segundos)
                          : QStringLiteral("Se agotó el tiempo de espera de %1 segundos para la sentencia.")
                                .arg(segundos);
        break;
    case ErrorBd::Clase::Conexion:
        if (numero == 0)
            numero = NumeroError::Conexion;
        descripcion = (alConectar
                           ? QStringLiteral("No se pudo conectar con el servidor de base de datos. ")
                           : QStringLiteral("Se perdió la conexión con el servidor de base de datos. "))
                      + d.mensaje;
        break;
    case ErrorBd::Clase::Login:
        if (numero == 0)
            numero = NumeroError::Conexion;
        // The server's text names the database login: it is not shown.
        descripcion = QStringLiteral("El servidor de base de datos rechazó la conexión de esta instalación (usuario "
                                     "o clave de la base de datos no aceptados, o base de datos no disponible). "
                                     "Consulte con el administrador del sistema.");
        break;
    default:
        if (numero == 0)
            numero = NumeroError::Conexion;
        if (alConectar)
            descripcion = QStringLiteral("No se pudo conectar con el servidor de base de datos. ") + d.mensaje;
        break;
    }
    return ErrorBd(numero, descripcion, clase, d.estado);
}

ErrorBd::Clase clase(const QString &sqlState, long nativo)
{
    if (sqlState == QLatin1String("HYT00") || sqlState == QLatin1String("HYT01"))
        return ErrorBd::Clase::TiempoAgotado;
    if (sqlState.startsWith(QLatin1String("08")))
        return ErrorBd::Clase::Conexion;
    // FreeTDS reports a link that broke under a statement with its own
    // numbers and a general state ("Unexpected EOF from the server" is
    // 01000/20017); the server's own messages never carry these states with
    // these numbers.
    if ((sqlState == QLatin1String("01000") || sqlState == QLatin1String("HY000"))
        && (nativo == 20004 || nativo == 20006 || nativo == 20017 || nativo == 20047))
        return ErrorBd::Clase::Conexion;
    // FreeTDS reports a refused login as 42000 with the server's number.
    if (sqlState == QLatin1String("28000") || nativo == 18456 || nativo == 18452 || nativo == 18470
        || nativo == 18486 || nativo == 18487 || nativo == 18488 || nativo == 4060)
        return ErrorBd::Clase::Login;
    if (nativo == NumeroError::SentenciaDesconocida)
        return ErrorBd::Clase::ProcedimientoInexistente;
    if (nativo >= 50000)
        return ErrorBd::Clase::Procedimiento;
    if (nativo == 102 || nativo == 105 || nativo == 156 || nativo == 170)
        return ErrorBd::Clase::Sintaxis;
    return ErrorBd::Clase::General;
}

ErrorBd enlacePerdido(const ErrorBd &e)
{
    return ErrorBd(e.numero(), QStringLiteral("Se perdió la conexión con el servidor de base de datos. ") + e.descripcion(),
                   ErrorBd::Clase::Conexion, e.sqlState());
}

QString sinClave(const QString &texto, const QString &clave)
{
    if (clave.isEmpty())
        return texto;
    // The password as written in the string: as it is, with "}" doubled
    // (braced ODBC value) or with the quote doubled (quoted value).
    QStringList formas{clave, QString(clave).replace(QLatin1String("}"), QLatin1String("}}")),
                       QString(clave).replace(QLatin1String("\""), QLatin1String("\"\"")),
                       QString(clave).replace(QLatin1String("'"), QLatin1String("''"))};
    formas.removeDuplicates();
    std::sort(formas.begin(), formas.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const auto esValorDeClave = [&](const QString &t, qsizetype i) {
        qsizetype j = i;
        if (j > 0 && (t.at(j - 1) == QLatin1Char('{') || t.at(j - 1) == QLatin1Char('"') || t.at(j - 1) == QLatin1Char('\'')))
            --j;
        while (j > 0 && t.at(j - 1) == QLatin1Char(' '))
            --j;
        if (j == 0 || t.at(j - 1) != QLatin1Char('='))
            return false;
        --j;
        while (j > 0 && t.at(j - 1) == QLatin1Char(' '))
            --j;
        for (const QLatin1String nombre : {QLatin1String("PWD"), QLatin1String("Password")}) {
            const qsizetype desde = j - nombre.size();
            if (desde >= 0 && QStringView(t).mid(desde, nombre.size()).compare(nombre, Qt::CaseInsensitive) == 0
                && (desde == 0 || !t.at(desde - 1).isLetterOrNumber()))
                return true;
        }
        return false;
    };
    QString r = texto;
    for (const QString &forma : std::as_const(formas)) {
        for (qsizetype i = r.indexOf(forma); i >= 0; i = r.indexOf(forma, i)) {
            if (esValorDeClave(r, i)) {
                r.replace(i, forma.size(), QStringLiteral("***"));
                i += 3;
            } else {
                i += 1;
            }
        }
    }
    return r;
}

} // namespace Odbc
