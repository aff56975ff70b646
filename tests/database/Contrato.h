#pragma once

// Helpers of the database tests: answers flattened to text for comparison.

#include "data/ErrorBd.h"
#include "data/Resultado.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

using Filas = QList<QStringList>;

inline Filas filasDe(const Resultado &r)
{
    Filas f;
    for (qsizetype i = 0; i < r.filas(); ++i) {
        QStringList fila;
        for (int c = 0; c < r.columnas().size(); ++c)
            fila << Resultado::aTexto(r.valor(i, c));
        f << fila;
    }
    return f;
}

// The error number a call throws, 0 when it does not.
inline long numeroError(const std::function<void()> &f, QString *descripcion = nullptr)
{
    try {
        f();
    } catch (const ErrorBd &e) {
        if (descripcion)
            *descripcion = e.descripcion();
        return e.numero();
    }
    return 0;
}
