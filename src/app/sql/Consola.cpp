#include "Consola.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

// The console's output code page before this program set it; 0 when left
// as it was.
volatile UINT g_anterior = 0;

void devolver()
{
    const UINT anterior = g_anterior;
    g_anterior = 0;
    if (anterior != 0)
        SetConsoleOutputCP(anterior);
}

// Ctrl+C, Ctrl+Break or the console closing: the code page goes back, then
// the default handler ends the program.
BOOL WINAPI alCortar(DWORD)
{
    devolver();
    return FALSE;
}

bool esConsola(DWORD cual)
{
    DWORD modo = 0;
    const HANDLE h = GetStdHandle(cual);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &modo) != 0;
}

} // namespace

ConsolaUtf8::ConsolaUtf8()
{
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (!esConsola(STD_OUTPUT_HANDLE) && !esConsola(STD_ERROR_HANDLE))
        return;
    const UINT actual = GetConsoleOutputCP();
    if (actual == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8))
        return;
    g_anterior = actual;
    SetConsoleCtrlHandler(alCortar, TRUE);
}

ConsolaUtf8::~ConsolaUtf8()
{
    std::fflush(stdout);
    std::fflush(stderr);
    if (g_anterior != 0) {
        devolver();
        SetConsoleCtrlHandler(alCortar, FALSE);
    }
}

#else

ConsolaUtf8::ConsolaUtf8() = default;
ConsolaUtf8::~ConsolaUtf8() = default;

#endif
