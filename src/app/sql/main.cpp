// tarvixwms-sql: sends one statement to the database the way the program
// does (same connection strings, same data layer) and prints the answer.

#include "Comprobacion.h"
#include "Consola.h"
#include "Opciones.h"
#include "Salida.h"

#include "connections/ArchivoIni.h"
#include "data/Ajustes.h"
#include "data/Conexion.h"
#include "data/ErrorBd.h"
#include "data/Funciones.h"
#include "data/OdbcConexion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <exception>

namespace {

void escribir(FILE *destino, const QString &texto)
{
    const QByteArray bytes = texto.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), destino);
    std::fflush(destino);
}

int errorDeUso(const QString &motivo)
{
    escribir(stderr, motivo + QStringLiteral("\n\n") + UsoSql());
    return 2;
}

// The server of profile N (from 0) of the profile file; empty with a reason
// when the file has no such profile.
QString servidorDelPerfil(const QString &ini, int perfil, QString &error)
{
    if (!QFile::exists(ini)) {
        error = QStringLiteral("No existe el archivo de perfiles %1.").arg(QDir::toNativeSeparators(ini));
        return {};
    }
    bool ok = false;
    const int cantidad = LeerIni(ini, QStringLiteral("GENERAL"), QStringLiteral("CONEXIONES"), QStringLiteral("0"))
                             .trimmed()
                             .toInt(&ok);
    if (!ok || perfil >= cantidad) {
        error = QStringLiteral("El archivo de perfiles %1 no tiene el perfil %2 (tiene %3, contados desde 0).")
                    .arg(QDir::toNativeSeparators(ini))
                    .arg(perfil)
                    .arg(ok ? qMax(cantidad, 0) : 0);
        return {};
    }
    const QString seccion = QStringLiteral("CONEXION%1").arg(perfil + 1);
    const QString servidor = LeerIni(ini, seccion, QStringLiteral("SERVER"), QString()).trimmed();
    if (servidor.isEmpty())
        error = QStringLiteral("El perfil %1 no tiene servidor (sección %2, clave SERVER).").arg(perfil).arg(seccion);
    return servidor;
}

QString leerEntrada()
{
    QFile entrada;
    if (!entrada.open(stdin, QIODevice::ReadOnly))
        return {};
    QString texto = QString::fromUtf8(entrada.readAll());
    if (texto.startsWith(QChar(0xFEFF))) // a byte-order mark from an editor
        texto.remove(0, 1);
    return texto;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvixwms-sql"));
    // Every byte written reaches its file, pipe or console as written.
    const ConsolaUtf8 consola;

    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();
    OpcionesSql o;
    QString error;
    if (!LeerOpcionesSql(argumentos, o, error))
        return errorDeUso(error);
    if (o.ayuda) {
        escribir(stdout, UsoSql());
        return 0;
    }

    QString servidor = o.servidor;
    if (o.perfil >= 0) {
        const QString ini = o.ini.isEmpty() ? QDir(Ajustes::carpetaPrograma()).filePath(QStringLiteral("Kavo.ini"))
                                            : o.ini;
        servidor = servidorDelPerfil(ini, o.perfil, error);
        if (servidor.isEmpty())
            return errorDeUso(error);
    }

    const QString sentencia = o.comprobar ? QString() : (o.haySentencia ? o.sentencia : leerEntrada()).trimmed();
    if (!o.comprobar && sentencia.isEmpty())
        return errorDeUso(QStringLiteral("No hay sentencia: escríbala como argumento o en la entrada estándar."));

    // 0 waits without limit; a limit beyond what the backends can count
    // (seconds as milliseconds in a 32-bit number) is the longest they can.
    OpcionesConexion opciones;
    const int tiempo = o.tiempo == 0 ? OpcionesConexion::SinLimite : qMin(o.tiempo, MaximoSegundosSql);
    opciones.tiempoComando = tiempo;
    opciones.tiempoConexion = tiempo;
    try {
        std::unique_ptr<Conexion> conexion;
        QString cadena = o.odbc;
        if (!o.odbc.isEmpty()) {
            auto odbc = std::make_unique<OdbcConexion>();
            odbc->abrirOdbc(o.odbc, opciones);
            conexion = std::move(odbc);
        } else {
            cadena = CadenaConexionPara(servidor);
            conexion = CrearConexion(cadena);
            conexion->abrir(cadena, opciones);
        }
        if (o.comprobar) {
            const QList<Comprobacion::Linea> lineas = Comprobacion::comprobar(*conexion, cadena);
            conexion->cerrar();
            escribir(stdout, Comprobacion::informe(lineas));
            for (const Comprobacion::Linea &l : lineas)
                if (!l.ok)
                    return 1;
            return 0;
        }
        // The answer is written as it arrives, row by row: nothing of it is
        // kept, whatever its size.
        Salida::Destino salida(stdout);
        const auto escritor = o.csv ? Salida::escritorCsv(salida) : Salida::escritorTabla(salida);
        EjecutarLectura(*conexion, sentencia, *escritor);
        conexion->cerrar();
        escritor->terminar();
        salida.vaciar();
        return 0;
    } catch (const ErrorBd &e) {
        escribir(stderr, QStringLiteral("Error %1: %2\n").arg(e.numero()).arg(e.descripcion()));
        return 1;
    } catch (const std::exception &e) {
        escribir(stderr, QStringLiteral("Error: %1\n").arg(QString::fromLocal8Bit(e.what())));
        return 1;
    }
}
