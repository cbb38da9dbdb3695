// Play below full strength, for players who want a game they can win: the search gets fewer
// nodes the lower the Elo asked for, looks at a few best lines, and may play one of them that
// is a little worse than the best, within a margin that grows as the Elo falls. A weaker
// move is always one the search found good enough, never a random one.
#pragma once
#include <cstdint>
#include <span>

namespace strong {

struct StrengthPlan {
    long long nodes;  // the node budget of one move
    int lines;        // the best lines searched, to choose among
    int margin;       // how much worse than the best a line played may be, in evaluation units
};

// elo between STRENGTH_ELO_MIN and STRENGTH_ELO_MAX (settings/settings.h); outside, the
// nearest end of the range.
StrengthPlan PlanStrength(int elo);

// Which of the lines to play, given their scores best first: the best, or one within margin
// of it, drawn with more weight the closer it is, reproducibly for the same seed. A mate for
// the mover is always played, and a line that is mated is never chosen instead of one that is not.
int ChooseLine(std::span<const int> scores_best_first, int margin, std::uint64_t seed);

// The seed of a move's choice: the position's key with the game's number, so a game replayed
// from the same start varies, and a test that counts games gets the same moves.
std::uint64_t StrengthSeed(std::uint64_t position_key);
// A new game: the next number, so the next game's choices differ from this one's.
void NextStrengthGame();

}  // namespace strong
