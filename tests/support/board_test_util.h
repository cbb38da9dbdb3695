// Shared helpers for the board tests: the engine fixture with a clean history table, small
// hand-built positions and a full snapshot of the position variables.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "board/attack.h"
#include "board/board.h"
#include "board/movegen.h"
#include "board/offsets.h"
#include "board/types.h"
#include "board/zobrist.h"
#include "tests/support/engine_fixture.h"

namespace board_test {

// "e4" -> 28. Only for well-formed names written in the tests.
constexpr int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

inline std::string SquareName(int sq) {
    if (sq < 0 || sq > 63) return "sq" + std::to_string(sq);
    return std::string{char('a' + File(sq)), char('1' + Rank(sq))};
}

struct Placed {
    const char* square;
    int piece;
    int color;
};

// Builds a position from a handful of pieces, the way the console's clear and drops do:
// everything not listed is empty.
inline void Build(std::initializer_list<Placed> pieces, int to_move, int rights = 0, int ep_square = NO_SQUARE) {
    NewGame(1);
    ClearBoard();
    for (const Placed& p : pieces) SetSquare(Sq(p.square), p.piece, p.color);
    side = to_move;
    xside = to_move ^ 1;
    castle = rights;
    ep = ep_square;
    fifty = 0;
    ply = 0;
    hash = ComputeHash();
}

struct Snapshot {
    std::array<Square, 64> squares;
    int side, xside, castle, ep, fifty, ply, hply;
    std::uint64_t hash;
};

inline Snapshot Take() { return Snapshot{board, side, xside, castle, ep, fifty, ply, hply, hash}; }

inline ::testing::AssertionResult SameAs(const Snapshot& want) {
    const Snapshot now = Take();
    for (int sq = 0; sq < 64; ++sq) {
        if (now.squares[sq].piece != want.squares[sq].piece || now.squares[sq].color != want.squares[sq].color)
            return ::testing::AssertionFailure()
                   << SquareName(sq) << " holds " << int(now.squares[sq].piece) << "/" << int(now.squares[sq].color)
                   << ", expected " << int(want.squares[sq].piece) << "/" << int(want.squares[sq].color);
    }
#define KH_SAME(field)           \
    if (now.field != want.field) \
        return ::testing::AssertionFailure() << #field " is " << now.field << ", expected " << want.field;
    KH_SAME(side)
    KH_SAME(xside)
    KH_SAME(castle)
    KH_SAME(ep)
    KH_SAME(fifty)
    KH_SAME(ply)
    KH_SAME(hply)
    KH_SAME(hash)
#undef KH_SAME
    return ::testing::AssertionSuccess();
}

// The square array, the masks and the key must describe the same position.
inline ::testing::AssertionResult Consistent() {
    for (int sq = 0; sq < 64; ++sq) {
        const Square s = board[sq];
        const Bitboard bit = SquareBB(sq);
        if (s.piece == EMPTY && s.color != NONE)
            return ::testing::AssertionFailure() << "empty " << SquareName(sq) << " has colour " << int(s.color);
        if (s.piece != EMPTY && s.color != WHITE && s.color != BLACK)
            return ::testing::AssertionFailure() << SquareName(sq) << " has a piece without colour";
        for (int c = WHITE; c <= BLACK; ++c)
            if (bool(bb_color[c] & bit) != (s.piece != EMPTY && s.color == c))
                return ::testing::AssertionFailure() << "colour mask " << c << " wrong on " << SquareName(sq);
        for (int p = PAWN; p <= KING; ++p)
            if (bool(bb_piece[p] & bit) != (s.piece == p))
                return ::testing::AssertionFailure() << "piece mask " << p << " wrong on " << SquareName(sq);
    }
    if (xside != (side ^ 1)) return ::testing::AssertionFailure() << "xside " << xside << " with side " << side;
    if (ep < 0 || ep > 64) return ::testing::AssertionFailure() << "ep out of range: " << ep;
    if (castle < 0 || castle > 15) return ::testing::AssertionFailure() << "castle out of range: " << castle;
    if (hash != ComputeHash()) return ::testing::AssertionFailure() << "hash differs from the recomputed key";
    return ::testing::AssertionSuccess();
}

// The ply-0 list as coordinate-style ids, for comparing whole lists.
inline std::vector<GenMove> ListAtPly0(void (*generator)()) {
    ply = 0;
    generator();
    return std::vector<GenMove>(move_stack.begin() + first_move[0], move_stack.begin() + first_move[1]);
}

inline Move M(const char* from, const char* to, int bits, int promote = 0) {
    return Move{std::uint8_t(Sq(from)), std::uint8_t(Sq(to)), std::uint8_t(promote), std::uint8_t(bits)};
}

class BoardFixture : public kh_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (auto& row : history) row.fill(0);
    }
};

}  // namespace board_test
