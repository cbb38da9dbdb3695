#include "frontend/level.h"

#include <algorithm>
#include <cstdlib>

#include "frontend/input.h"

namespace {

constexpr long long MAX_INCREMENT_MS = 1000000000;  // the move-time limit's eleven days

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The integer at p, or false when none starts there; p moves past it.
bool ReadInteger(const char*& p, long long& value) {
    char* end = nullptr;
    value = std::strtoll(p, &end, 10);
    if (end == p) return false;
    p = end;
    return true;
}

constexpr long long MAX_CLOCK_S = 20000000;  // about 231 days, as many centiseconds as an int holds

// Seconds after the colon of "M:SS": the base becomes the whole clock in centiseconds. Both
// parts are bounded before they are added, as either may be any number of digits.
long long ReadSeconds(const char*& p, long long minutes) {
    long long seconds = 0;
    ++p;
    ReadInteger(p, seconds);
    return std::clamp<long long>(minutes * 60 + std::clamp<long long>(seconds, -MAX_CLOCK_S, MAX_CLOCK_S), -MAX_CLOCK_S,
                                 MAX_CLOCK_S) *
           100;
}

// Milliseconds from the decimals after the point; the sign is the integer part's.
long long ReadFraction(const char*& p, bool negative) {
    long long ms = 0;
    int scale = 100;
    for (++p; IsDigit(*p); ++p, scale /= 10) ms += (*p - '0') * scale;
    return negative ? -ms : ms;
}

}  // namespace

LevelNumbers ReadLevel(const char* line) {
    LevelNumbers out{false, 0, false, 0};
    const char* p = SkipWord(line);
    long long moves = 0, base = 0, increment = 0;
    if (!ReadInteger(p, moves) || !ReadInteger(p, base)) return out;
    out.has_base = true;
    const bool colon = *p == ':' && IsDigit(p[1]);
    out.clock_cs = ClampInt(colon ? ReadSeconds(p, std::clamp<long long>(base, -MAX_CLOCK_S, MAX_CLOCK_S)) : base);
    const char* number = p;
    if (!ReadInteger(p, increment)) return out;
    out.has_increment = true;
    long long ms = std::clamp<long long>(increment, -MAX_INCREMENT_MS, MAX_INCREMENT_MS) * 1000;
    if (*p == '.' && IsDigit(p[1])) {
        while (IsBlank(*number)) ++number;
        ms += ReadFraction(p, *number == '-');
    }
    out.increment_ms = int(std::clamp<long long>(ms, -MAX_INCREMENT_MS, MAX_INCREMENT_MS));
    return out;
}
