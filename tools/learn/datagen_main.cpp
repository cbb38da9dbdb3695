// kestrelhaven-datagen: self-play training data for the evaluation's tuner.
//   kestrelhaven-datagen --engine PATH --out FILE [--games N] [--workers N] [--nodes N]
//                        [--random-plies N] [--seed N] [--hash MB] [--report SECONDS]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/offsets.h"
#include "board/zobrist.h"
#include "learn/datagen/generator.h"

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
};

int Usage() {
    std::fprintf(stderr,
                 "usage: kestrelhaven-datagen --engine PATH --out FILE [--games N] [--workers N] [--nodes N]\n"
                 "                            [--random-plies N] [--seed N] [--hash MB] [--report SECONDS]\n");
    return 2;
}

// Both ends of the range are accepted. Empty text and trailing characters, as in 12x, are refused,
// and strtoll clamps an overflow to a value outside the ranges used here. out is written even when
// the answer is false.
bool ReadNumber(const char* text, long long low, long long high, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && out >= low && out <= high;
}

// False for a flag it does not know or a value out of range.
bool ReadFlag(GeneratorSettings& s, const char* name, const char* value) {
    long long n = 0;
    if (!std::strcmp(name, "--engine")) return s.engine = value, true;
    if (!std::strcmp(name, "--out")) return s.out = value, true;
    if (!std::strcmp(name, "--nodes")) return ReadNumber(value, 1, 1LL << 40, s.play.nodes);
    if (!std::strcmp(name, "--random-plies")) {
        if (!ReadNumber(value, 0, 40, n)) return false;
        return s.play.random_plies = int(n), true;
    }
    if (!std::strcmp(name, "--seed")) {
        if (!ReadNumber(value, 0, 1LL << 62, n)) return false;
        return s.seed = std::uint64_t(n), true;
    }
    for (const Flag& f : number_flags) {
        if (std::strcmp(name, f.name)) continue;
        if (!ReadNumber(value, f.low, f.high, n)) return false;
        // --workers 300 has already failed against its limit of 256. The narrow flags end at 86400
        // at most, so the cast to int loses nothing.
        if (f.wide) s.*f.wide = n;
        if (f.narrow) s.*f.narrow = int(n);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    GeneratorSettings settings;
    // A last flag without its value, as in --games 10 --out, ends the run here.
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc || !ReadFlag(settings, argv[i], argv[i + 1])) {
            std::fprintf(stderr, "kestrelhaven-datagen: %s%s%s is not understood\n", argv[i], i + 1 < argc ? " " : "",
                         i + 1 < argc ? argv[i + 1] : "");
            return Usage();
        }
    }
    if (settings.engine.empty() || settings.out.empty()) return Usage();
    InitMoveTables();
    InitZobrist();
    NewGame(0);
    return RunGenerator(settings);
}
