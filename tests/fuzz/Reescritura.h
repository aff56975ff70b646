/*
 * Turns a read statement back into text and compares two read statements, so that a round trip
 * through the reader can be checked. reescribir gives one of three fixed texts for the SYSDATA and
 * last-login kinds, or builds an Exec call that writes every parameter in order as NULL, a bare
 * number or a quoted text. mismaSentencia then says whether reading that text again gave back the
 * same kind, procedure, user and parameters.
 */
#pragma once

// Writes a read statement back as text, in the plainest accepted form, so
// that reading it again must give the same statement.

#include "database/embedded/Analizador.h"

#include <QString>

inline QString reescribir(const Embebida::Sentencia &s)
{
    using T = Embebida::Sentencia::Tipo;
    switch (s.tipo) {
    case T::SysdataTodo:
        return QStringLiteral("SELECT * FROM SYSDATA");
    case T::SysdataVersion:
        return QStringLiteral("SELECT VJVER FROM SYSDATA");
    case T::UltimoIngreso: {
        QString u = s.usuario;
        // Quotes are doubled so that a user such as a'b is written 'a''b' and reads back as a'b.
        u.replace(QLatin1Char('\''), QLatin1String("''"));
        return QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario='") + u + QLatin1Char('\'');
    }
    case T::Procedimiento:
        break;
    }
    QString r = QStringLiteral("Exec ") + s.procedimiento;
    bool primero = true;
    for (const auto &p : s.parametros) {
        r += primero ? QStringLiteral(" @") : QStringLiteral(", @");
        primero = false;
        r += p.nombre + QLatin1Char('=');
        switch (p.valor.tipo) {
        case Embebida::Valor::Tipo::Nulo:
            r += QLatin1String("NULL");
            break;
        case Embebida::Valor::Tipo::Numero:
            // A number goes out as its stored text, unquoted, so reading it again must give back
            // that same text.
            r += p.valor.texto;
            break;
        case Embebida::Valor::Tipo::Texto: {
            QString t = p.valor.texto;
            t.replace(QLatin1Char('\''), QLatin1String("''"));
            r += QLatin1Char('\'') + t + QLatin1Char('\'');
            break;
        }
        }
    }
    return r;
}

inline bool mismaSentencia(const Embebida::Sentencia &a, const Embebida::Sentencia &b)
{
    // Parameters are compared by position, so the same parameters in another order count as a
    // different statement.
    if (a.tipo != b.tipo || a.procedimiento != b.procedimiento || a.usuario != b.usuario
        || a.parametros.size() != b.parametros.size())
        return false;
    for (size_t i = 0; i < a.parametros.size(); ++i) {
        if (a.parametros[i].nombre != b.parametros[i].nombre || !(a.parametros[i].valor == b.parametros[i].valor))
            return false;
    }
    return true;
}
