// The strong searcher under the console and the protocol: limits from max_time, max_depth and
// the reported clock, thinking lines in the formats of the classic search.
#pragma once

// output is THINK_QUIET, THINK_CONSOLE or THINK_XBOARD. The move is pv[0][0] afterwards.
void ThinkStrong(int output);
