#pragma once

// Paired rounds of a benchmark: in each round the baseline and the subject
// run once, one right after the other (the baseline first in even rounds,
// second in odd ones, so neither profits from the order), and the ratio
// subject / baseline of that round is kept. Prints the median times and the
// median and spread of the paired ratios.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace Rondas {

struct Resultado
{
    double base = 0;     // median ms
    double sujeto = 0;   // median ms
    double mediana = 0;  // median of the paired ratios
    double minimo = 0;
    double maximo = 0;
    double q1 = 0;
    double q3 = 0;
};

inline double cuantil(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    const double pos = q * double(v.size() - 1);
    const auto i = static_cast<size_t>(pos);
    const double resto = pos - double(i);
    return i + 1 < v.size() ? v[i] * (1 - resto) + v[i + 1] * resto : v[i];
}

inline double medir(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// One warm-up pair, then `rondas` measured pairs.
inline Resultado pareadas(int rondas, const std::function<void()> &base, const std::function<void()> &sujeto)
{
    base();
    sujeto();
    std::vector<double> tb, ts, r;
    for (int i = 0; i < rondas; ++i) {
        double b = 0, s = 0;
        if (i % 2 == 0) {
            b = medir(base);
            s = medir(sujeto);
        } else {
            s = medir(sujeto);
            b = medir(base);
        }
        tb.push_back(b);
        ts.push_back(s);
        r.push_back(s / b);
    }
    Resultado x;
    x.base = cuantil(tb, 0.5);
    x.sujeto = cuantil(ts, 0.5);
    x.mediana = cuantil(r, 0.5);
    x.minimo = cuantil(r, 0);
    x.maximo = cuantil(r, 1);
    x.q1 = cuantil(r, 0.25);
    x.q3 = cuantil(r, 0.75);
    return x;
}

inline void imprimir(const char *nombre, int rondas, const Resultado &x, double meta)
{
    std::printf("%s (%d paired rounds)\n", nombre, rondas);
    std::printf("  raw SQLite fetch (baseline): %9.1f ms median\n", x.base);
    std::printf("  program:                     %9.1f ms median\n", x.sujeto);
    std::printf("  ratio: median %.2f  (quartiles %.2f-%.2f, range %.2f-%.2f)  goal <= %.1f  %s\n", x.mediana, x.q1,
                x.q3, x.minimo, x.maximo, meta, x.mediana <= meta ? "ok" : "OVER");
}

} // namespace Rondas
