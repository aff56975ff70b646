// A stand-in of the program, or of its updater, for the tests that start
// one: a real program on every system, that writes the arguments it was
// given (one a line) and the password it finds in its environment beside
// itself, as argumentos.txt and clave.txt.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    std::string carpeta = argv[0];
    const std::size_t barra = carpeta.find_last_of("/\\");
    carpeta = barra == std::string::npos ? std::string() : carpeta.substr(0, barra + 1);
    if (FILE *f = std::fopen((carpeta + "clave.txt").c_str(), "wb")) {
        if (const char *clave = std::getenv("TARVIXWMS_LOGIN_PASSWORD"))
            std::fputs(clave, f);
        std::fclose(f);
    }
    if (FILE *f = std::fopen((carpeta + "argumentos.txt").c_str(), "wb")) {
        for (int i = 1; i < argc; ++i)
            std::fprintf(f, "%s\n", argv[i]);
        std::fclose(f);
    }
    return 0;
}
