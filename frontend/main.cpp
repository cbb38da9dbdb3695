#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/bench_command.h"
#include "frontend/console.h"
#include "frontend/genfens.h"
#include "frontend/init.h"
#include "frontend/tunables.h"

int main(int argc, char** argv) {
    // "kestrelhaven bench [depth]", as testing frameworks start it: the bench alone, then exit.
    if (argc > 1 && std::strcmp(argv[1], "bench") == 0) {
        InitEngine();
        RunBench(argc > 2 ? std::atoi(argv[2]) : 0);
        // The frameworks read the total from the last line: the exit messages of the table and
        // the book must not follow it.
        std::fflush(stdout);
        std::_Exit(0);
    }
    // "kestrelhaven "genfens N seed S book B" "quit"", as OpenBench's data generation starts it:
    // the positions alone, then exit, whatever words follow.
    if (argc > 1 && std::strncmp(argv[1], "genfens", 7) == 0 && (argv[1][7] == ' ' || argv[1][7] == '\0')) {
        InitEngine();
        GenfensCommand(argv[1]);
        std::fflush(stdout);
        std::_Exit(0);
    }
    // "kestrelhaven tune-params": the constants a tuning build offers, for an SPSA tuner.
    if (argc > 1 && std::strcmp(argv[1], "tune-params") == 0) {
        if (PrintTuneParams() > 0) return 0;
        std::fprintf(stderr, "This build has no tunable constants: configure it with -DKH_TUNING=ON\n");
        return 1;
    }
    std::printf("\n");
    std::printf("KESTRELHAVEN\n");
    std::printf("------------\n");
    std::printf("Version %s\n", "5.04 RT");
    std::printf("%s Build\n", "July 07, 2011");
    std::printf("\nType help for commands\n");
    std::printf("\n");
    InitEngine();
    ConsoleLoop();
    return 0;
}
