#pragma once

#include <QString>
#include <QStringList>

// The longest time limit honoured, in seconds (about 24 days): a longer -t
// counts as this one.
constexpr int MaximoSegundosSql = 2147483;

// The command line of tarvixwms-sql.
struct OpcionesSql
{
    bool ayuda = false;
    bool csv = false;
    bool comprobar = false;   // --comprobar: check the server instead of running a statement
    int tiempo = 30;          // -t, seconds (0 = no limit)
    int perfil = -1;          // -c, position in the profile file, from 0
    QString ini;              // --ini, the profile file ("Kavo.ini" in the program's folder)
    QString servidor;         // -S, a server the way a profile holds it
    QString odbc;             // --odbc, a raw ODBC connection string
    bool haySentencia = false;
    QString sentencia;        // the first argument that is not an option
};

// Reads the arguments (without the program's name). False and a Spanish
// reason in error when they are not usable.
bool LeerOpcionesSql(const QStringList &argumentos, OpcionesSql &opciones, QString &error);

// The usage text.
QString UsoSql();
