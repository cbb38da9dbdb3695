// Finished games: the repetition count and the result lines, in their fixed order.
#include <string>
#include <vector>

#include "search/result.h"
#include "tests/support/engine_fixture.h"

namespace kh_test {
namespace {

class GameResult : public EngineTest {
protected:
    struct Outcome {
        int over;
        std::string line;
    };
    static Outcome Result() {
        ::testing::internal::CaptureStdout();
        const int over = PrintResult();
        return {over, ::testing::internal::GetCapturedStdout()};
    }
    // Records that only move a piece back and forth: each pair returns to the position before it.
    static void ShuttleRecords(int pairs) {
        for (int i = 0; i < 2 * pairs; ++i) {
            HistAt(hply) = HistRecord{i % 2 ? Move{1, 0, 0, 0} : Move{0, 1, 0, 0}, EMPTY, castle, ep, fifty, hash};
            ++hply;
        }
    }
};

const std::vector<const char*> KNIGHTS_OUT_AND_BACK = {"g1f3", "g8f6", "f3g1", "f6g8"};

TEST_F(GameResult, KnightShuffleRepeatsTheStart) {
    const struct {
        int cycles, reps;
        Outcome result;
    } cases[] = {
        {1, 1, {0, ""}},
        {2, 2, {0, ""}},
        {3, 3, {1, "1/2-1/2 {Draw by repetition}\n"}},
    };
    for (const auto& c : cases) {
        NewGame(1);
        for (int i = 0; i < c.cycles; ++i) Play(KNIGHTS_OUT_AND_BACK);
        EXPECT_EQ(Reps(), c.reps) << c.cycles;
        const Outcome o = Result();
        EXPECT_EQ(o.over, c.result.over) << c.cycles;
        EXPECT_EQ(o.line, c.result.line) << c.cycles;
        EXPECT_EQ(ply, 0);
        EXPECT_EQ(hply, 4 * c.cycles);  // the legality probe took its move back
    }
}

// Positions that only look repeated to the squares the moves touched: a rook that went out and
// back gave up castling, or a queen and a bishop traded squares. The search's Reps counts them;
// the result waits for the fourth occurrence of the very same position.
TEST_F(GameResult, OnlyTheSamePositionIsARepetition) {
    using Moves = std::vector<const char*>;
    const Moves rook_out_and_back = {"a1a2", "e8e7", "a2a1", "e7e8"};
    const Moves knight_out_and_back = {"g1f3", "e8e7", "f3g1", "e7e8"};
    // The queen and the bishop on the long diagonal change places, and back.
    const Moves swap = {"a1a2", "e8d8", "c3a1", "d8e8", "a2a3", "e8d8", "a3c3", "d8e8"};
    const Moves swap_back = {"c3a3", "e8d8", "a1c3", "d8e8", "a3a2", "e8d8", "a2a1", "d8e8"};
    const struct {
        const char* name;
        const char* fen;
        std::vector<Moves> steps;
        int claim_after;          // steps played when the draw comes
        int squares_after_three;  // Reps() after three steps: what the squares see
    } cases[] = {
        {"castling given up",
         "4k3/8/8/8/8/8/8/R3K1N1 w Q - 0 1",
         {rook_out_and_back, knight_out_and_back, knight_out_and_back, knight_out_and_back},
         4,
         3},
        {"queen and bishop trading squares",
         "4k3/8/8/8/8/2B5/8/Q5K1 w - - 0 1",
         {swap, swap_back, swap, swap_back, swap, swap_back},
         6,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadFenText(c.fen);
        for (std::size_t step = 1; step <= c.steps.size(); ++step) {
            Play(c.steps[step - 1]);
            if (step == 3) {
                EXPECT_EQ(Reps(), c.squares_after_three);
            }
            const bool claim = int(step) == c.claim_after;
            const Outcome o = Result();
            EXPECT_EQ(o.over, claim ? 1 : 0) << step;
            EXPECT_EQ(o.line, claim ? "1/2-1/2 {Draw by repetition}\n" : "") << step;
        }
    }
}

TEST_F(GameResult, RepetitionNeedsMoreThanThreeReversibleMoves) {
    Play(KNIGHTS_OUT_AND_BACK);
    ASSERT_EQ(fifty, 4);
    EXPECT_EQ(Reps(), 1);
    fifty = 3;
    EXPECT_EQ(Reps(), 0);
    fifty = 40;  // more than the game has: the walk stops at its first record
    EXPECT_EQ(Reps(), 1);
    // The walk also reads the irreversible move before the reversible ones; it adds nothing.
    NewGame(1);
    Play({"e2e4", "e7e5"});
    Play(KNIGHTS_OUT_AND_BACK);
    EXPECT_EQ(Reps(), 1);
    Play({"g1f3"});
    EXPECT_EQ(Reps(), 1);  // the position after 3.Nf3 stood after 2.Nf3 as well
    Play({"b8c6"});
    EXPECT_EQ(Reps(), 0);
}

TEST_F(GameResult, RecordsBelowASetUpAreNoMoves) {
    // The old game left a knight cycle in the first four records; a loaded position at move 5
    // starts at hply 4 with none of them as its moves.
    Play(KNIGHTS_OUT_AND_BACK);
    LoadFenText("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 10 5");
    ASSERT_EQ(hply, 4);
    EXPECT_EQ(Reps(), 0);
    EXPECT_EQ(Result().over, 0);
    Play(KNIGHTS_OUT_AND_BACK);
    EXPECT_EQ(Reps(), 1);
}

TEST_F(GameResult, ResultLines) {
    const struct {
        const char* name;
        const char* fen;
        Outcome result;
    } cases[] = {
        {"black mates", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", {1, "0-1 {-Black mates-}\n"}},
        {"white mates", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 30", {1, "1-0 {-White mates-}\n"}},
        {"mate beats the fifty-move rule", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80", {1, "1-0 {-White mates-}\n"}},
        {"stalemate", "k7/8/1Q6/8/8/8/8/7K b - - 0 1", {1, "1/2-1/2 {-Stalemate-}\n"}},
        {"stalemate with the count at 100", "k7/8/1Q6/8/8/8/8/7K b - - 100 80", {1, "1/2-1/2 {-Stalemate-}\n"}},
        {"99 half-moves", "4k3/8/8/8/8/8/8/3QK3 w - - 99 80", {0, ""}},
        {"100 half-moves", "4k3/8/8/8/8/8/8/3QK3 w - - 100 80", {1, "1/2-1/2 {Draw by fifty move rule}\n"}},
        {"check with a way out", "4k3/8/8/8/8/8/8/4K2r w - - 0 1", {0, ""}},
    };
    for (const auto& c : cases) {
        LoadFenText(c.fen);
        const std::uint64_t key = hash;
        const Outcome o = Result();
        EXPECT_EQ(o.over, c.result.over) << c.name;
        EXPECT_EQ(o.line, c.result.line) << c.name;
        EXPECT_EQ(hash, key) << c.name;
    }
}

TEST_F(GameResult, OrderOfTheTests) {
    const struct {
        const char* name;
        const char* fen;
        int pairs;  // shuttle pairs in the history, one earlier occurrence each
        Outcome result;
    } cases[] = {
        {"stalemate before repetition", "k7/8/1Q6/8/8/8/8/7K b - - 20 80", 3, {1, "1/2-1/2 {-Stalemate-}\n"}},
        {"repetition before fifty", "4k3/8/8/8/8/8/8/3QK3 w - - 100 80", 3, {1, "1/2-1/2 {Draw by repetition}\n"}},
        {"two earlier occurrences and fifty",
         "4k3/8/8/8/8/8/8/3QK3 w - - 100 80",
         2,
         {1, "1/2-1/2 {Draw by fifty move rule}\n"}},
        // Exactly three earlier occurrences make the draw; a fourth is not looked for.
        {"four earlier occurrences", "4k3/8/8/8/8/8/8/3QK3 w - - 20 80", 4, {0, ""}},
        {"three earlier occurrences", "4k3/8/8/8/8/8/8/3QK3 w - - 20 80", 3, {1, "1/2-1/2 {Draw by repetition}\n"}},
    };
    for (const auto& c : cases) {
        LoadFenText(c.fen);
        ShuttleRecords(c.pairs);
        EXPECT_EQ(Reps(), c.pairs) << c.name;
        const Outcome o = Result();
        EXPECT_EQ(o.over, c.result.over) << c.name;
        EXPECT_EQ(o.line, c.result.line) << c.name;
    }
}

TEST_F(GameResult, FullHistoryEndsTheGame) {
    const struct {
        const char* name;
        const char* fen;
        int room;
        Outcome result;
    } cases[] = {
        {"no room left", START_FEN, 0, {1, "1/2-1/2 {Draw by game length}\n"}},
        {"no room left, even when mated",
         "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1",
         0,
         {1, "1/2-1/2 {Draw by game length}\n"}},
        {"one move of room", START_FEN, 1, {0, ""}},
        {"one move of room, mated", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 1, {1, "1-0 {-White mates-}\n"}},
    };
    for (const auto& c : cases) {
        LoadFenText(c.fen);
        hply = hist_floor + HIST_SIZE - c.room;
        ASSERT_EQ(HistRoom(), c.room);
        const Outcome o = Result();
        EXPECT_EQ(o.over, c.result.over) << c.name;
        EXPECT_EQ(o.line, c.result.line) << c.name;
    }
}

TEST_F(GameResult, SearchWithAFullHistoryStaysInside) {
    for (int room : {0, 1, 2}) {
        LoadFenText(START_FEN);
        hply = hist_floor + HIST_SIZE - room;
        const std::uint64_t key = hash;
        const int h = hply;
        settings.max_depth = 4;
        Think(THINK_QUIET);
        EXPECT_EQ(hply, h) << room;
        EXPECT_EQ(hash, key) << room;
        EXPECT_EQ(ply, 0) << room;
        if (room > 0) {
            EXPECT_NE(pv[0][0], 0u) << room;
        }
    }
}

}  // namespace
}  // namespace kh_test
