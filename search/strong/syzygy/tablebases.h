// The Syzygy endgame tables in use: finding them in the folders the user names, opening each on
// its first probe (shared by every search thread), and the answers the search asks of them: the
// result of a position with best play (WDL), the distance to the next capture or pawn move that
// keeps it (DTZ), and a ranking of the root's moves that converts a win and holds a draw.
//
// Results are from the side to move's view: 2 a win, 1 a win the fifty-move rule spoils (cursed),
// 0 a draw, -1 a loss the rule saves (blessed), -2 a loss.
#pragma once
#include <string>
#include <vector>

#include "board/strong/position.h"
#include "search/searcher.h"

namespace syzygy {

// Gives up the tables in use and takes those of the folders in `paths` (separated by ':', or by
// ';' on Windows; empty for none), at most MAX_TABLE_PIECES pieces each; what was found and
// refused is TableCensus's (the drivers load through load_endgame_tables). Never while a search
// runs.
TableCensus LoadTables(const std::string& paths);
const TableCensus& TablesInUse();
// The pieces of the largest material with a table; 0 without tables.
int LargestTable();
// Reports of tables found damaged at their first probe since the last call, one line each.
std::vector<std::string> TakeTableComplaints();

// False when no table answers (a material without a table, castling rights, an illegal
// position, a damaged file).
bool ProbeWdl(strong::Board& p, int& wdl);
// The DTZ in plies, signed as the result: above 100 or below -100 for cursed wins and blessed
// losses; 0 for a draw. It may be one ply more than the true distance, as the tables keep it.
bool ProbeDtz(strong::Board& p, int& dtz);

// What the tables say of the root's moves.
struct RootVerdict {
    bool ranked = false;  // false when the root is not in the tables or a probe failed
    int score = 0;        // the score the best moves deserve, as the search reports scores
};

// Keeps of `moves` those the tables rank best: by DTZ, the quickest safe conversion of a win,
// any move that holds a draw, the longest resistance in a loss. With the fifty-move rule a win
// the rule would spoil ranks as a draw would; without it, as a win.
RootVerdict RankRootMoves(strong::Board& p, std::vector<strong::Move16>& moves, bool fifty_move_rule);

}  // namespace syzygy
