#include "search/root_moves.h"

#include <algorithm>

#include "board/board.h"
#include "board/movegen.h"

namespace {

std::vector<std::uint32_t> allowed;  // empty: every move

bool Allowed(const GenMove& g) { return std::find(allowed.begin(), allowed.end(), MoveId(g.move)) != allowed.end(); }

}  // namespace

RootMoveScope::RootMoveScope(const std::vector<std::uint32_t>& moves) { allowed = moves; }

// The console's searches never set a restriction; none may outlive the driver's search.
RootMoveScope::~RootMoveScope() { allowed.clear(); }

void KeepRootMoves() {
    if (allowed.empty()) return;
    int kept = first_move[0];
    for (int i = first_move[0]; i < first_move[1]; ++i)
        if (Allowed(move_stack[i])) move_stack[kept++] = move_stack[i];
    first_move[1] = ply_end[0] = kept;
}

bool RootMoveAllowed(std::uint32_t move) {
    return allowed.empty() || std::find(allowed.begin(), allowed.end(), move) != allowed.end();
}

std::uint32_t FirstRootMove(Position& p) { return allowed.empty() ? FirstLegalMove(p) : allowed.front(); }
std::uint32_t FirstRootMove() { return FirstRootMove(game_position); }
