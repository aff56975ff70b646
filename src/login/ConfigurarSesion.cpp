#include "login/ConfigurarSesion.h"

#include "controls/Mensajes.h"
#include "controls/Programa.h"
#include "data/ErrorBd.h"
#include "data/Funciones.h"
#include "data/Sql.h"
#include "startup/Registro.h"
#include "startup/Sesion.h"
#include "login/zCommon.h"

#include <QPixmap>

#include <limits>

namespace {

// A column read as a 16-bit whole number; NULL or a value out of range is
// a run-time error, as for any conversion the program does not expect.
qint16 entero16(const QVariant &v, const QString &columna)
{
    if (v.isNull())
        throw ErrorBd(94, QStringLiteral("Uso no válido de Null (columna ") + columna + QStringLiteral(")"));
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || d < std::numeric_limits<qint16>::min() || d > std::numeric_limits<qint16>::max())
        throw ErrorBd(6, QStringLiteral("Desbordamiento (columna ") + columna + QStringLiteral(")"));
    return static_cast<qint16>(qRound(d));
}

enum class Regional { SinCambios, Reconfigurado, Fallido };

// Checks the six regional values, rewriting those that differ. The names
// that could not be written go to fallidos, why to motivos (each reason
// once).
Regional RevisarConfiguracionRegional(QStringList &fallidos, QStringList &motivos)
{
    bool cambiado = false;
    for (const ValorRegional &v : ValoresRegionales()) {
        const QVariant actual = LeerRegistro(RaizRegistro::UsuarioActual, ClaveInternacional(), v.nombre);
        if (actual.isValid() && actual.typeId() == QMetaType::QString && actual.toString() == v.requerido)
            continue;
        QString motivo;
        if (!EscribirRegistro(RaizRegistro::UsuarioActual, ClaveInternacional(), v.nombre, v.requerido, &motivo)) {
            fallidos.append(v.nombre);
            if (!motivo.isEmpty() && !motivos.contains(motivo))
                motivos.append(motivo);
        }
        cambiado = true;
    }
    if (!fallidos.isEmpty())
        return Regional::Fallido;
    return cambiado ? Regional::Reconfigurado : Regional::SinCambios;
}

} // namespace

QString ClaveInternacional()
{
    return QStringLiteral("Control Panel\\International");
}

QList<ValorRegional> ValoresRegionales()
{
    return {
        {QStringLiteral("Locale"), QStringLiteral("0000409")},
        {QStringLiteral("LocaleName"), QStringLiteral("en-US")},
        {QStringLiteral("sShortDate"), QStringLiteral("dd-MMM-yyyy")},
        {QStringLiteral("sDate"), QStringLiteral("-")},
        {QStringLiteral("sCountry"), QStringLiteral("United States")},
        {QStringLiteral("sLanguage"), QStringLiteral("ENU")},
    };
}

void ConfigurarSesion()
{
    CierreConexion cierre;
    AbrirConexion(QString(), 0);
    {
        const Resultado r = EjecutarSentencia(*ConexionActiva, QStringLiteral("SELECT * FROM SYSDATA"));
        EmpresaDatos &e = Sesion.Empresa;
        const QVariant nombre = r.valor(0, QStringLiteral("NOMCORP"));
        if (nombre.isNull())
            throw ErrorBd(94, QStringLiteral("Uso no válido de Null (columna NOMCORP)"));
        e.NOMCORP = Resultado::aTexto(nombre);
        e.LOGO_INDEX = entero16(r.valor(0, QStringLiteral("LOGO_INDEX")), QStringLiteral("LOGO_INDEX"));
        e.IdCliente = entero16(SiNulo(r.valor(0, QStringLiteral("IdCliente")), 0), QStringLiteral("IdCliente"));

        const QVariant logo = r.valor(0, QStringLiteral("LOGO"));
        if (!logo.isNull()) {
            e.LOGO = logo.toByteArray();
            QPixmap imagen;
            imagen.loadFromData(e.LOGO);
            zCommon::instancia()->ListaDeIconos.poner(27, imagen, QStringLiteral("OX"));
            e.LOGO_INDEX = 27;
        }
        e.cargada = true;
    }

    if (Sesion.Empresa.IdCliente != 23) {
        QStringList fallidos;
        QStringList motivos;
        switch (RevisarConfiguracionRegional(fallidos, motivos)) {
        case Regional::SinCambios:
            break;
        case Regional::Reconfigurado:
            Mensajes::mostrar({QStringLiteral("Se ha reconfigurado las opciones de fecha e idioma, debe ingresar nuevamente"),
                               QStringLiteral("Internacional"), Mensajes::Icono::Informacion,
                               Mensajes::Botones::Aceptar, Mensajes::Respuesta::Aceptar});
            TerminarPrograma();
        case Regional::Fallido:
            // Saying they were changed would end every later login the same way.
            Mensajes::mostrar({QStringLiteral("No se pudo reconfigurar las opciones de fecha e idioma (")
                                   + fallidos.join(QStringLiteral(", ")) + QStringLiteral(")")
                                   + (motivos.isEmpty() ? QString() : QStringLiteral(": ") + motivos.join(QStringLiteral("; ")))
                                   + QStringLiteral("; consulte con el administrador del sistema"),
                               QStringLiteral("Internacional"), Mensajes::Icono::Exclamacion,
                               Mensajes::Botones::Aceptar, Mensajes::Respuesta::Aceptar});
            TerminarPrograma();
        }
    }

    EjecutarSentencia(*ConexionActiva, QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario=")
                                           + Sql::texto(Sesion.IdUsuario));
}
