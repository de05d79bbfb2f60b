#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli_run.h"

#ifdef _WIN32
#include <io.h>
#define JDRANK_ISATTY _isatty
#define JDRANK_FILENO _fileno
#else
#include <unistd.h>
#define JDRANK_ISATTY isatty
#define JDRANK_FILENO fileno
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool terminal = JDRANK_ISATTY(JDRANK_FILENO(stderr)) != 0;
    return jdrank::cli::RunCli(args, std::cout, std::cerr, terminal);
}
