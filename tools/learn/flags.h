// The learning tools' command lines: "--name value" pairs, every value read whole and checked
// against its range, so that a typing slip stops the tool instead of becoming a zero.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace learn_flags {

inline bool WholeNumber(const char* text, long long low, long long high, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && out >= low && out <= high;
}

inline bool WholeNumber(const char* text, long long low, long long high, int& out) {
    long long n = 0;
    if (!WholeNumber(text, low, high, n)) return false;
    out = int(n);
    return true;
}

inline bool RealNumber(const char* text, double low, double high, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= low && out <= high;
}

// --help (or -h) in a flag's place asks for the usage, which the tool then prints on standard
// output, ending with status 0.
inline bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; i += 2)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return true;
    return false;
}

// Said once when no position was held out, in place of held-out figures that would read 0:
// every hold_out-th block of `block` positions is held out, so a smaller set holds none.
inline void SayNothingHeldOut(const char* tool, long long positions, int hold_out, long long block) {
    if (hold_out == 0) {
        std::fprintf(stderr, "%s: nothing held out (--hold-out 0), so no held-out figures\n", tool);
        return;
    }
    std::fprintf(stderr,
                 "%s: nothing held out: the first held-out block begins after %lld positions, and there are %lld; "
                 "no held-out figures\n",
                 tool, (hold_out - 1) * block, positions);
}

// Hands each pair to read(name, value); the first it refuses, or a name without a value, is
// reported as TOOL's and ends the reading with false.
template <class Read>
bool ReadPairs(int argc, char** argv, const char* tool, Read read) {
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 < argc && read(argv[i], argv[i + 1])) continue;
        std::fprintf(stderr, "%s: %s%s%s is not understood\n", tool, argv[i], i + 1 < argc ? " " : "",
                     i + 1 < argc ? argv[i + 1] : "");
        return false;
    }
    return true;
}

}  // namespace learn_flags
