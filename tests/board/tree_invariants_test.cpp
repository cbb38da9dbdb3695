// Walks every legal line a few plies deep and checks, at every node, what make and take-back
// and the generators promise: the key, the masks, the exact restore, and well-formed entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/notation.h"
#include "frontend/fen.h"
#include "tests/support/board_test_util.h"

namespace {

using namespace board_test;

bool KnownBits(int bits) {
    switch (bits) {
        case 0:
        case 1:
        case 2:
        case 16:
        case 17:
        case 21:
        case 24:
        case 48:
        case 49: return true;
        default: return false;
    }
}

// The score the entry should carry, from the board it was generated on.
int ExpectedScore(const Move m) {
    if (m.bits & MOVE_PROMOTION) return 1000000 + m.promote;
    if (m.bits & MOVE_EN_PASSANT) return 99999;
    if (m.bits & MOVE_CAPTURE) return 100000 + 10 * board[m.to].piece - board[m.from].piece;
    return history[m.from][m.to];
}

std::string Line(const std::vector<Move>& path) {
    std::string s;
    for (const Move m : path) s += std::string(MoveToText(m)) + " ";
    return s;
}

void CheckEntries(const std::vector<Move>& path) {
    const int begin = first_move[ply], end = first_move[ply + 1];
    std::vector<GenMove> captures_of_full;
    for (int i = begin; i < end; ++i) {
        const GenMove g = move_stack[i];
        const Move m = g.move;
        SCOPED_TRACE(Line(path) + "| entry " + MoveToText(m));
        ASSERT_TRUE(KnownBits(m.bits)) << "bits " << int(m.bits);
        if (!(m.bits & MOVE_PROMOTION)) {
            ASSERT_EQ(m.promote, 0) << "stale promote byte";
        }
        ASSERT_EQ(board[m.from].color, side);
        ASSERT_EQ(g.score, ExpectedScore(m));
        if ((m.bits & MOVE_CAPTURE) && !(m.bits & MOVE_EN_PASSANT)) {
            ASSERT_EQ(board[m.to].color, xside);
        }
        if (m.bits & MOVE_CAPTURE) captures_of_full.push_back(g);
    }
    // The capture generator lists the same captures, with en passant after the piece captures.
    std::stable_partition(captures_of_full.begin(), captures_of_full.end(),
                          [](const GenMove& g) { return !(g.move.bits & MOVE_EN_PASSANT); });
    ++ply;  // generate the capture list one ply up so the full list stays intact
    first_move[ply] = end;
    GenCaptures();
    std::vector<GenMove> captures(move_stack.begin() + first_move[ply], move_stack.begin() + first_move[ply + 1]);
    --ply;
    ASSERT_EQ(captures.size(), captures_of_full.size()) << Line(path);
    for (std::size_t i = 0; i < captures.size(); ++i) {
        ASSERT_EQ(MoveId(captures[i].move), MoveId(captures_of_full[i].move)) << Line(path) << " capture " << i;
        ASSERT_EQ(captures[i].score, captures_of_full[i].score) << Line(path);
    }
}

void Walk(int depth, std::vector<Move>& path, long& nodes) {
    if (depth == 0 || ::testing::Test::HasFatalFailure()) return;
    GenMoves();
    CheckEntries(path);
    if (::testing::Test::HasFatalFailure()) return;
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        const Move m = move_stack[i].move;
        const Snapshot before = Take();
        path.push_back(m);
        SCOPED_TRACE(Line(path));
        if (MakeMove(m)) {
            ++nodes;
            ASSERT_TRUE(Consistent());
            ASSERT_EQ(side, before.xside);
            ASSERT_EQ(ply, before.ply + 1);
            ASSERT_EQ(hply, before.hply + 1);
            ASSERT_EQ(HistAt(hply - 1).hash, before.hash);
            ASSERT_EQ(MoveId(HistAt(hply - 1).move), MoveId(m));
            ASSERT_EQ(InCheck(before.side), 0) << "a move left the mover in check";
            Walk(depth - 1, path, nodes);
            TakeBack();
            ASSERT_TRUE(SameAs(before)) << "take-back";
            ASSERT_TRUE(Consistent());
        } else {
            ASSERT_TRUE(SameAs(before)) << "a refused move changed the position";
            ASSERT_TRUE(Consistent());
        }
        path.pop_back();
    }
}

struct Case {
    const char* fen;
    long nodes_to_depth_3;  // all legal moves made over three plies
};

class TreeInvariants : public BoardFixture {};

TEST_F(TreeInvariants, EveryMoveKeepsKeyMasksAndRestore) {
    // Quiet scores come straight from the history table; make them differ per move.
    for (int f = 0; f < 64; ++f)
        for (int t = 0; t < 64; ++t) history[f][t] = (f * 64 + t) % 997;
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 20 + 400 + 8902},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 48 + 2039 + 97862},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 14 + 191 + 2812},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 6 + 264 + 9467},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 44 + 1486 + 62379},
        // En passant on both wings and for both sides within the first plies.
        {"4k3/8/8/1pP1pP2/8/8/3p1P1P/4K3 w - b6 0 1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        LoadFenText(c.fen);
        ASSERT_TRUE(Consistent());
        std::vector<Move> path;
        long nodes = 0;
        Walk(3, path, nodes);
        if (HasFatalFailure()) return;
        if (c.nodes_to_depth_3 >= 0) {
            EXPECT_EQ(nodes, c.nodes_to_depth_3);
        }
    }
}

}  // namespace
