#pragma once

#include <QString>

#include <vector>

// Reading of the statement text the program sends to the embedded database.
// The accepted forms are those of the database contract (database/README.md):
// a procedure call ("Exec" optional) with "@Name=value" parameters, and the
// three plain statements on SYSDATA and Usuarios. Anything else is refused
// with the numbered ErrorBd a SQL Server would give. Never crashes, whatever
// the input.
namespace Embebida {

// One value as written in the statement.
struct Valor
{
    enum class Tipo { Texto, Numero, Nulo };
    Tipo tipo = Tipo::Nulo;
    QString texto; // text: the value with doubled quotes undone; number: the number as written

    static Valor deTexto(const QString &t) { return {Tipo::Texto, t}; }
    static Valor deNumero(const QString &t) { return {Tipo::Numero, t}; }
    static Valor nulo() { return {}; }
    bool operator==(const Valor &o) const { return tipo == o.tipo && texto == o.texto; }
};

struct ParametroEscrito
{
    QString nombre;        // as written, without "@"
    Valor valor;
};

struct Sentencia
{
    enum class Tipo {
        Procedimiento,     // [Exec] name @a=..., @b=...
        SysdataTodo,       // SELECT * FROM SYSDATA
        SysdataVersion,    // SELECT VJVER FROM SYSDATA
        UltimoIngreso,     // Update Usuarios Set LastLogin=GetDate() Where IdUsuario='u'
    };
    Tipo tipo = Tipo::Procedimiento;
    QString procedimiento;                 // as written
    std::vector<ParametroEscrito> parametros;
    QString usuario;                       // UltimoIngreso: the user of the Where
};

// Reads one statement. Throws ErrorBd (102 syntax, 105 open quote) when the
// text is not one of the accepted forms.
Sentencia analizar(const QString &texto);

} // namespace Embebida
