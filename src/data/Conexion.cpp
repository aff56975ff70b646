#include "data/Conexion.h"

#include "data/Ajustes.h"

#include <QDir>

QString CadenaConexion::valor(const QString &cadena, const QString &clave)
{
    const auto partes = cadena.split(QLatin1Char(';'));
    for (const QString &parte : partes) {
        const qsizetype igual = parte.indexOf(QLatin1Char('='));
        if (igual < 0)
            continue;
        if (parte.left(igual).trimmed().compare(clave, Qt::CaseInsensitive) == 0)
            return parte.mid(igual + 1);
    }
    return {};
}

bool CadenaConexion::esEmbebida(const QString &cadena)
{
    return valor(cadena, QStringLiteral("Data Source")).trimmed().startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive);
}

QString CadenaConexion::rutaEmbebida(const QString &cadena)
{
    QString ruta = valor(cadena, QStringLiteral("Data Source")).trimmed().mid(7);
    if (QDir::isRelativePath(ruta))
        ruta = QDir(Ajustes::carpetaPrograma()).filePath(ruta);
    return QDir::cleanPath(ruta);
}

QString CadenaConexionPara(const QString &servidor)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + Ajustes::claveBd()
           + QStringLiteral(";Persist Security Info=True;User ID=") + Ajustes::usuarioBd()
           + QStringLiteral(";Initial Catalog=TarvixOne;Data Source=") + servidor
           + QStringLiteral(";Network Library=dbmssocn");
}

std::unique_ptr<Conexion> CrearConexion(const QString &cadenaConexion)
{
    if (CadenaConexion::esEmbebida(cadenaConexion))
        return CrearConexionEmbebida();
    return CrearConexionOdbc();
}
