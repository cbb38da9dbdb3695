// kestrelhaven-datagen: self-play training data for the evaluation's tuner.
//   kestrelhaven-datagen --engine PATH --out FILE [--games N] [--first-game N] [--workers N]
//                        [--nodes N] [--random-plies N] [--seed N] [--hash MB] [--report SECONDS]
//                        [--engine-timeout SECONDS]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/offsets.h"
#include "board/zobrist.h"
#include "learn/datagen/generator.h"
#include "tools/learn/flags.h"

namespace {

// Turns a command line of flag and value pairs into one GeneratorSettings and hands it to the
// self-play generator. main walks the arguments two at a time, while ReadFlag checks and stores
// each value, finding the plain numeric flags in a table of member pointers. Once an engine and an
// output are named, main fills the board tables, sets up a game and starts the generator, whose
// result becomes the exit status.
struct Flag {
    const char* name;
    long long low, high;
    long long GeneratorSettings::*wide;  // exactly one of wide and narrow is set
    int GeneratorSettings::*narrow;
};

constexpr Flag number_flags[] = {
    {"--games", 1, 1LL << 40, &GeneratorSettings::games, nullptr},
    {"--workers", 1, 256, nullptr, &GeneratorSettings::workers},
    {"--hash", 1, 4096, nullptr, &GeneratorSettings::hash_mb},
    {"--report", 1, 86400, nullptr, &GeneratorSettings::report_seconds},
    {"--first-game", 0, 1LL << 40, &GeneratorSettings::first_game, nullptr},
    {"--engine-timeout", 1, 86400, nullptr, &GeneratorSettings::engine_seconds},
};

// On standard error after a mistake (status 2), on standard output when asked for (status 0).
int Usage(std::FILE* out = stderr) {
    std::fprintf(
        out,
        "usage: kestrelhaven-datagen --engine PATH --out FILE [--games N] [--first-game N] [--workers N]\n"
        "                            [--nodes N] [--random-plies N] [--seed N] [--hash MB] [--report SECONDS]\n"
        "                            [--engine-timeout SECONDS]\n");
    return out == stdout ? 0 : 2;
}

using learn_flags::WholeNumber;

// False for a flag it does not know or a value out of range.
bool ReadFlag(GeneratorSettings& s, const char* name, const char* value) {
    long long n = 0;
    if (!std::strcmp(name, "--engine")) return s.engine = value, true;
    if (!std::strcmp(name, "--out")) return s.out = value, true;
    if (!std::strcmp(name, "--nodes")) return WholeNumber(value, 1, 1LL << 40, s.play.nodes);
    if (!std::strcmp(name, "--random-plies")) {
        return WholeNumber(value, 0, 40, s.play.random_plies);
    }
    if (!std::strcmp(name, "--seed")) {
        if (!WholeNumber(value, 0, 1LL << 62, n)) return false;
        return s.seed = std::uint64_t(n), true;
    }
    for (const Flag& f : number_flags) {
        if (std::strcmp(name, f.name)) continue;
        if (!WholeNumber(value, f.low, f.high, n)) return false;
        if (f.wide) s.*f.wide = n;
        if (f.narrow) s.*f.narrow = int(n);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (learn_flags::AsksForHelp(argc, argv)) return Usage(stdout);
    GeneratorSettings settings;
    if (!learn_flags::ReadPairs(argc, argv, "kestrelhaven-datagen",
                                [&](const char* name, const char* value) { return ReadFlag(settings, name, value); }))
        return Usage();
    if (settings.engine.empty() || settings.out.empty()) return Usage();
    InitMoveTables();
    InitZobrist();
    NewGame(0);
    return RunGenerator(settings);
}
