// The root moves a driver lets the search choose from (UCI's go searchmoves). With none given
// the root keeps every move, and the search is the same one, node for node.
#pragma once
#include <cstdint>
#include <vector>

#include "board/board.h"

// Restricts the root to `moves` (legal move ids of the current position; empty for every
// move) for as long as the object lives, which is one search.
class RootMoveScope {
public:
    explicit RootMoveScope(const std::vector<std::uint32_t>& moves);
    ~RootMoveScope();
    RootMoveScope(const RootMoveScope&) = delete;
    RootMoveScope& operator=(const RootMoveScope&) = delete;
};

// Drops from the freshly generated ply-0 list every move the restriction leaves out; called by
// the searchers at the root, before the list is ordered.
void KeepRootMoves();
// Whether the restriction keeps the move (any legal move id of the current position).
bool RootMoveAllowed(std::uint32_t move);
// The move a search answers with when it has none of its own: the first allowed move, or
// without a restriction the first legal move (0 when there is none); of the game's position,
// or of `p` standing for it (p's ply-0 list is generated).
std::uint32_t FirstRootMove();
std::uint32_t FirstRootMove(Position& p);
