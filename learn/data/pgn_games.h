// Games that match runners wrote as PGN (fastchess, and OpenBench's data-generation workloads,
// which run fastchess and keep its per-move comments) turned into self-play game records
// (game_record.h), so that games played on many machines feed the trainers as the project's
// own generator's games do.
//
// Each move's search comes in the comment after it, from the side that moved:
//   fastchess       {+0.31/12 0.213s, n=10458, sd=17, line="info string pgncomment ..."}
//   OpenBench, kept {+0.31/12, line=...}  or  {-M5/20 ...}  (a mate, in plies)
// A comment of "book" or one without a score marks a move no search chose (SCORE_NONE).
#pragma once
#include <string>
#include <string_view>

#include "book/pgn/pgn_lexer.h"
#include "learn/data/game_record.h"

// The score a move's comment gives, in centipawns from the mover's side; false when the comment
// holds none. A mate sets `mate` and gives +1 or -1 for its side.
bool ScoreFromComment(std::string_view comment, int& score, bool& mate);

struct PgnGameCounts {
    long long games = 0;         // turned into records
    long long plies = 0;         // their moves
    long long scored = 0;        // of those, moves with a search's score
    long long no_result = 0;     // games without a result ("*", or cut off), left out
    long long not_replayed = 0;  // games whose start or moves the board does not take, left out
};

// Replays the game on the game's board and fills `out`; false, with the counts saying why, for a
// game left out. A game's moves are replayed up to its result; a move that is not legal leaves
// the game out whole (a Chess960 game's castling among them: the board knows only the standard
// castlings).
bool GameFromPgn(const PgnGame& game, GameRecordData& out, PgnGameCounts& counts);
