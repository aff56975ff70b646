// libFuzzer target for the embedded database's statement reader: any input
// is either read or refused with a numbered error, and what is read reads
// the same when written back.

#include "Reescritura.h"

#include "data/ErrorBd.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(datos), qsizetype(largo));
    try {
        const Embebida::Sentencia s = Embebida::analizar(texto);
        const Embebida::Sentencia otra = Embebida::analizar(reescribir(s));
        if (!mismaSentencia(s, otra))
            std::abort();
    } catch (const ErrorBd &e) {
        if (e.numero() != 102 && e.numero() != 105)
            std::abort();
    }
    return 0;
}
