// Scores both searchers report: evaluation units for the side to move, and mates counted from
// the root.
#pragma once

inline constexpr int MATE_SCORE = 10000;  // a side mated at ply p scores p - MATE_SCORE
