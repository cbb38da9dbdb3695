#include <cstdio>

#include "frontend/console.h"
#include "frontend/init.h"

int main() {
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
