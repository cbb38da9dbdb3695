// The numbers of the protocol's "level MPS BASE INC" line.
#pragma once

struct LevelNumbers {
    bool has_base;
    int clock_cs;  // the base: a plain number as it stands, minutes:seconds in centiseconds
    bool has_increment;
    int increment_ms;  // whole seconds, or seconds with up to three decimals
};

// The numbers are read one after another, and reading stops at the first text that is no
// number, as it always did: "level 40 5 2" gives a base of 5 and 2000 ms. Two forms that xboard
// sends for clocks with seconds read further: a base "M:SS" ("0:15" gives 1500) and a decimal
// increment ("0.5" gives 500; digits past the millisecond are dropped).
LevelNumbers ReadLevel(const char* line);
