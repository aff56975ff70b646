#pragma once

// Paired rounds of a benchmark: in each round the baseline (the plain SQLite
// C API doing the same work at its best) and the subject run once, one right
// after the other (the baseline first in even rounds, second in odd ones, so
// neither profits from the order), and the ratio subject / baseline of that
// round is kept. Prints the median times and the median and spread of the
// paired ratios.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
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
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double pos = q * double(v.size() - 1);
    const auto i = static_cast<size_t>(pos);
    const double resto = pos - double(i);
    return i + 1 < v.size() ? v[i] * (1 - resto) + v[i + 1] * resto : v[i];
}

// Milliseconds since t started.
inline double msDesde(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

inline double medir(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return msDesde(t);
}

// `rondas` measured pairs. Each function does its whole work once and
// returns the milliseconds of the part measured (set-up and teardown left
// out), or a negative number on a fault: the rounds then stop and the
// answer is false.
inline bool pareadasMedidas(int rondas, const std::function<double()> &base, const std::function<double()> &sujeto,
                            Resultado &x)
{
    std::vector<double> tb, ts, r;
    for (int i = 0; i < rondas; ++i) {
        double b = -1, s = -1;
        if (i % 2 == 0) {
            b = base();
            s = b < 0 ? -1 : sujeto();
        } else {
            s = sujeto();
            b = s < 0 ? -1 : base();
        }
        if (b < 0 || s < 0)
            return false;
        tb.push_back(b);
        ts.push_back(s);
        r.push_back(s / b);
    }
    x.base = cuantil(tb, 0.5);
    x.sujeto = cuantil(ts, 0.5);
    x.mediana = cuantil(r, 0.5);
    x.minimo = cuantil(r, 0);
    x.maximo = cuantil(r, 1);
    x.q1 = cuantil(r, 0.25);
    x.q3 = cuantil(r, 0.75);
    return true;
}

// One warm-up pair, then `rondas` measured pairs, each function timed whole.
inline Resultado pareadas(int rondas, const std::function<void()> &base, const std::function<void()> &sujeto)
{
    base();
    sujeto();
    Resultado x;
    pareadasMedidas(rondas, [&] { return medir(base); }, [&] { return medir(sujeto); }, x);
    return x;
}

inline void imprimir(const char *nombre, int rondas, const Resultado &x, double meta,
                     const char *baseline = "raw SQLite fetch (baseline)")
{
    std::printf("%s (%d paired rounds)\n", nombre, rondas);
    std::printf("  %-30s %9.2f ms median\n", (std::string(baseline) + ":").c_str(), x.base);
    std::printf("  %-30s %9.2f ms median\n", "program:", x.sujeto);
    std::printf("  ratio: median %.2f  (quartiles %.2f-%.2f, range %.2f-%.2f)  goal <= %.1f  %s\n", x.mediana, x.q1,
                x.q3, x.minimo, x.maximo, meta, x.mediana <= meta ? "met" : "NOT MET");
}

} // namespace Rondas
