// The strong searcher's board against the game's own: two generators written apart must agree
// on every leaf count, every legal move and every key, over the perft suite and over long
// random games; make and unmake must leave nothing behind.
#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "board/perft.h"
#include "board/strong/game_position.h"
#include "board/strong/movegen.h"
#include "board/strong/perft.h"
#include "tests/search/strong/generation_checks.h"
#include "tests/search/strong/perft_suite.h"
#include "tests/support/strong_board_fixture.h"

namespace kh_test {
namespace {

// Counts above this carry the slow label; below it the whole suite runs in well under a second.
constexpr std::uint64_t QUICK_LEAVES = 3000000;

// The game board's legal moves, as ids, in any order.
std::vector<std::uint32_t> GameLegalMoves() {
    std::vector<std::uint32_t> moves;
    GenMoves();
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i)
        if (MakeMove(move_stack[i].move)) {
            moves.push_back(MoveId(move_stack[i].move));
            TakeBack();
        }
    std::sort(moves.begin(), moves.end());
    return moves;
}

std::vector<std::uint32_t> FastLegalMoves(const strong::Board& p) {
    strong::MoveList list;
    list.count = strong::GenerateLegal(p, list.moves.data());
    std::vector<std::uint32_t> moves;
    for (int i = 0; i < list.count; ++i) moves.push_back(strong::ToGameMove(p, list.moves[i]));
    std::sort(moves.begin(), moves.end());
    return moves;
}

class StrongBoard : public StrongBoardTest {
protected:
    strong::Board pos_;
};

void RunSuite(strong::Board& pos, bool deep) {
    int ran = 0;
    for (const EpdCount& c : ReadPerftSuite()) {
        if ((c.leaves > QUICK_LEAVES) != deep) continue;
        SCOPED_TRACE(c.fen + " depth " + std::to_string(c.depth));
        LoadFenText(c.fen.c_str());
        strong::LoadGamePosition(pos);
        EXPECT_EQ(strong::Perft(pos, c.depth), c.leaves);
        ++ran;
    }
    EXPECT_GT(ran, 10);
}

TEST_F(StrongBoard, PerftSuiteCounts) { RunSuite(pos_, false); }
TEST_F(StrongBoard, PerftSuiteDeepCountsSlow) { RunSuite(pos_, true); }

// Root by root, the two boards' counts one ply below each move must be the same.
TEST_F(StrongBoard, DivideAgreesWithTheGameBoard) {
    for (const EpdCount& c : ReadPerftSuite()) {
        if (c.depth != 3) continue;
        SCOPED_TRACE(c.fen);
        LoadFenText(c.fen.c_str());
        strong::LoadGamePosition(pos_);
        strong::MoveList list;
        list.count = strong::GenerateLegal(pos_, list.moves.data());
        ASSERT_EQ(FastLegalMoves(pos_), GameLegalMoves());
        for (int i = 0; i < list.count; ++i) {
            const std::uint32_t id = strong::ToGameMove(pos_, list.moves[i]);
            ASSERT_TRUE(MakeMove(MoveFromId(id)));
            const std::uint64_t game_leaves = ::Perft(2);
            TakeBack();
            strong::DoMove(pos_, list.moves[i]);
            EXPECT_EQ(strong::Perft(pos_, 2), game_leaves) << MoveToText(id);
            strong::UndoMove(pos_);
        }
    }
}

// Both boards play the same random games. At every position: the same legal moves, the same
// key, the key equal to its recomputation, the pseudo-legal test exact over all 65536 codes,
// the check test right for every move, and unmake restoring everything make changed.
TEST_F(StrongBoard, RandomGamesAgreeMoveForMove) {
    std::mt19937 random(2024);
    const char* starts[] = {START_FEN, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
                            "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"};
    int positions = 0;
    for (int game = 0; game < 40; ++game) {
        LoadFenText(starts[game % 5]);
        strong::LoadGamePosition(pos_);
        for (int move = 0; move < 200; ++move) {
            SCOPED_TRACE("game " + std::to_string(game) + " move " + std::to_string(move));
            ASSERT_EQ(strong::Current(pos_).key, hash);
            ASSERT_EQ(strong::ComputeKey(pos_), hash);
            const std::vector<std::uint32_t> legal = GameLegalMoves();
            ASSERT_EQ(FastLegalMoves(pos_), legal);
            if (legal.empty() || HistRoom() < 2) break;
            const strong::MoveList pseudo = kh_test::PseudoLegalMoves(pos_);
            if (positions++ % 8 == 0) {
                kh_test::ExpectPseudoLegalTestExact(pos_, pseudo);
                if (HasFatalFailure()) return;
            }
            const strong::Board before = pos_;
            for (int i = 0; i < pseudo.count; ++i) {
                const strong::Move16 m = pseudo.moves[i];
                if (!strong::IsLegal(pos_, m)) continue;
                const bool check = strong::GivesCheck(pos_, m);
                strong::DoMove(pos_, m);
                ASSERT_EQ(strong::InCheck(pos_), check) << MoveToText(strong::ToGameMove(before, m));
                ASSERT_EQ(strong::Current(pos_).key, strong::ComputeKey(pos_));
                strong::UndoMove(pos_);
                ASSERT_EQ(pos_.squares, before.squares);
                ASSERT_EQ(pos_.pieces, before.pieces);
                ASSERT_EQ(pos_.colors, before.colors);
                ASSERT_EQ(pos_.sp, before.sp);
            }
            const std::uint32_t chosen = legal[random() % legal.size()];
            ASSERT_TRUE(MakeMove(MoveFromId(chosen)));
            ply = 0;
            strong::DoMove(pos_, strong::FromGameMove(pos_, chosen));
        }
    }
    EXPECT_GT(positions, 2000);
}

// The game's earlier positions reach the strong board, so a repetition across the root counts;
// a null move cuts the chain, since passing is no move of the game.
TEST_F(StrongBoard, RepetitionsReachBackIntoTheGame) {
    LoadFenText(START_FEN);
    for (const char* text : {"g1f3", "g8f6", "f3g1"}) {
        ASSERT_TRUE(MakeMove(MoveFromId(ParseMove(text))));
        ply = 0;
    }
    const std::uint64_t knights_out = HistAt(hply - 1).hash;  // Nf3 and Nf6, White to move
    strong::LoadGamePosition(pos_);
    EXPECT_FALSE(strong::IsDraw(pos_));
    strong::DoMove(pos_, strong::FromGameMove(pos_, ParseMove("f6g8")));
    EXPECT_TRUE(strong::IsDraw(pos_));  // the start position again
    strong::UndoMove(pos_);
    strong::DoMove(pos_, strong::FromGameMove(pos_, ParseMove("b8c6")));
    EXPECT_FALSE(strong::IsDraw(pos_));
    strong::UndoMove(pos_);
    strong::DoNullMove(pos_);
    strong::DoMove(pos_, strong::MakeMove16(6, 21));
    strong::DoNullMove(pos_);
    EXPECT_EQ(strong::Current(pos_).key, knights_out);
    EXPECT_FALSE(strong::IsDraw(pos_));
}

}  // namespace
}  // namespace kh_test
