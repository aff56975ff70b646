#pragma once

#include "data/Lectura.h"
#include "data/Resultado.h"

#include <vector>

// Keeps a streamed answer as a Resultado of texts (each cell's text as the
// stream gives it), to compare it with the same answer read whole.
class Recolector : public ReceptorFilas
{
public:
    Resultado respuesta;
    int columnasRecibidas = 0; // times the columns were announced

    void columnas(const QStringList &nombres) override
    {
        respuesta = Resultado(nombres);
        ++columnasRecibidas;
    }
    void fila(const CeldaLeida *celdas, int n) override
    {
        std::vector<QVariant> valores;
        valores.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            valores.emplace_back(celdas[i].tipo == CeldaLeida::Tipo::Nulo ? QVariant() : QVariant(celdas[i].texto()));
        respuesta.agregarFila(std::move(valores));
    }
};
