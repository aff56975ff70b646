#pragma once

// Paired measurement of the benches: the baseline (the plain SQLite C API
// doing the same work at its best) and the subject run round by round,
// in alternating order, and each round's ratio subject / baseline is kept.
// Printed: the median ratio and its spread (lowest, highest) over rounds.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

struct Pares
{
    std::vector<double> base;    // ms per round
    std::vector<double> sujeto;  // ms per round
    std::vector<double> razones; // sujeto / base per round

    static double mediana(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    void imprimir(const char *nombre, double meta) const
    {
        std::printf("%s\n", nombre);
        std::printf("  baseline (plain SQLite C API): median %10.2f ms\n", mediana(base));
        std::printf("  subject:                       median %10.2f ms\n", mediana(sujeto));
        const auto [menor, mayor] = std::minmax_element(razones.begin(), razones.end());
        std::printf("  paired ratio over %zu rounds:   median %.2f  (spread %.2f .. %.2f)   goal <= %.1f  %s\n",
                    razones.size(), mediana(razones), *menor, *mayor, meta,
                    mediana(razones) <= meta ? "met" : "NOT MET");
    }
};

// Runs rondas rounds; each function does its whole work once and returns
// the milliseconds of the part measured (set-up and teardown left out), or
// a negative number on a fault (the bench then stops).
inline bool medirPares(int rondas, const std::function<double()> &base, const std::function<double()> &sujeto,
                       Pares &p)
{
    for (int r = 0; r < rondas; ++r) {
        double b = -1, s = -1;
        if (r % 2 == 0) {
            b = base();
            s = b < 0 ? -1 : sujeto();
        } else {
            s = sujeto();
            b = s < 0 ? -1 : base();
        }
        if (b < 0 || s < 0)
            return false;
        p.base.push_back(b);
        p.sujeto.push_back(s);
        p.razones.push_back(s / b);
    }
    return true;
}

// Milliseconds since t started.
inline double msDesde(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}
