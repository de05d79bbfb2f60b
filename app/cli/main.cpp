/*
 * Entry point of the command-line program: it prepares the console, collects the arguments and
 * hands them to RunCli, telling it whether stderr is a terminal.
 */
#include <cstdio>
#include <iostream>

#include "cli_run.h"
#include "platform/process/process.h"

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
    jdrank::platform::PrepareConsole();
    const auto args = jdrank::platform::ProgramArguments(argc, argv);
    const bool terminal = JDRANK_ISATTY(JDRANK_FILENO(stderr)) != 0;
    return jdrank::cli::RunCli(args, std::cout, std::cerr, terminal);
}
