#pragma once

#include <QString>

#include <stdexcept>

// An error raised by the data layer: a number, a description and, where the
// database gave one, its SQLSTATE. Screens never catch it themselves; the
// event guard shows it and abandons the operation.
class ErrorBd : public std::runtime_error
{
public:
    enum class Clase {
        General,
        TiempoAgotado,        // a time limit was reached
        Conexion,             // the server could not be reached or the link dropped
        Login,                // the server refused the database login
        ProcedimientoInexistente,
        Procedimiento,        // raised inside a procedure (RAISERROR / THROW)
        Sintaxis,             // the statement is not understood
        ValorInvalido,        // refused before sending: a value is not what it must be
        ColumnaInexistente,   // an answer has no column of that name
    };

    ErrorBd(long numero, const QString &descripcion, Clase clase = Clase::General,
            const QString &sqlState = {})
        : std::runtime_error(descripcion.toStdString())
        , m_numero(numero)
        , m_descripcion(descripcion)
        , m_clase(clase)
        , m_sqlState(sqlState)
    {
    }

    long numero() const { return m_numero; }
    const QString &descripcion() const { return m_descripcion; }
    Clase clase() const { return m_clase; }
    const QString &sqlState() const { return m_sqlState; }

private:
    long m_numero;
    QString m_descripcion;
    Clase m_clase;
    QString m_sqlState;
};

// Error numbers of our own (the server's own numbers pass through unchanged).
namespace NumeroError {
constexpr long ValorNoNumerico = 50001;     // a bare number that is not a number
constexpr long ColumnaInexistente = 3265;   // as the classic data objects number it
constexpr long SentenciaDesconocida = 2812; // as SQL Server: procedure not found
constexpr long Sintaxis = 102;              // as SQL Server: incorrect syntax
constexpr long TiempoAgotado = -2147217871; // as the classic data objects number it
constexpr long Conexion = -2147467259;
constexpr long SinRespuesta = 3704;         // statement returned no answer to read
}
