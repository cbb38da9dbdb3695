// Match runners' PGN (fastchess, OpenBench's data generation) into self-play chunks: the score
// of every comment form those write, and games through `kestrelhaven-data from-pgn` as the
// chunk's bytes: the start, each move, each score from White's side (SCORE_NONE for a book move
// or a comment without one), the result; games without a result or with a move that is not
// legal left out and counted.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "frontend/strict_fen.h"
#include "frontend/uci_position.h"
#include "learn/data/game_record.h"
#include "learn/data/pgn_games.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/engine_run.h"

namespace {

using kh_test::Quote;
using kh_test::ReadAll;

TEST(PgnComments, ScoresOfEveryFormTheRunnersWrite) {
    struct Case {
        const char* comment;
        bool found;
        int score;
        bool mate;
    };
    const Case cases[] = {
        {"+0.31/12 0.213s, n=10458, sd=17", true, 31, false},  // fastchess
        {"-1.05/9 0.120s", true, -105, false},
        {"0.00/1 0.001s", true, 0, false},
        {" +12.50/20, line=info string pgncomment x", true, 1250, false},  // OpenBench's compact form
        {"+M5/20 0.050s", true, 1, true},
        {"-M4/33", true, -1, true},
        {"book", false, 0, false},
        {"/12 0.213s", false, 0, false},  // an engine that gave no score
        {"unknown", false, 0, false},
        {"+0.31 0.213s", false, 0, false},  // no depth: not a search's comment
        {"", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        int score = 0;
        bool mate = false;
        ASSERT_EQ(ScoreFromComment(c.comment, score, mate), c.found);
        if (!c.found) continue;
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(mate, c.mate);
    }
}

class PgnGamesTest : public kh_test::EngineTest {};

struct Expected {
    const char* fen;    // "" for the start position
    const char* moves;  // coordinate moves
    std::vector<int> scores;
    int result;
};

// The chunk's game as it should be: moves encoded on the board that plays them.
GameRecordData Encode(const Expected& e) {
    GameRecordData g;
    g.result = e.result;
    g.fen = e.fen;
    std::istringstream fen(*e.fen ? e.fen : kh_test::START_FEN);
    std::vector<std::string> fields;
    for (std::string w; fen >> w;) fields.push_back(w);
    EXPECT_EQ(SetUpFen(fields), "");
    std::istringstream moves(e.moves);
    std::size_t i = 0;
    for (std::string m; moves >> m; ++i) {
        const std::uint32_t id = ParseUciMove(m);
        EXPECT_NE(id, 0u) << m;
        g.plies.push_back(GamePly{EncodeMove(MoveFromId(id)), std::int16_t(e.scores.at(i))});
        MakeMove(MoveFromId(id));
    }
    return g;
}

TEST_F(PgnGamesTest, FromPgnWritesEachGameWithItsScoresFromWhitesSide) {
    const std::filesystem::path dir = kh_test::ScratchDir("from-pgn");
    ASSERT_FALSE(dir.empty());
    // As fastchess writes them: a game from a FEN with Black to move (its scores turn round),
    // castling, a capture that promotes, a mate found; a book move, a variation and a line
    // comment between a move and its comment; a game never finished; one whose third move is
    // not legal.
    std::ofstream(dir / "games.pgn")
        << "[Event \"datagen\"]\n[White \"a\"]\n[Black \"b\"]\n[Result \"0-1\"]\n"
           "[FEN \"r3k3/1P4P1/8/8/8/8/6p1/R3K2R b KQq - 0 1\"]\n[SetUp \"1\"]\n\n"
           "1... gxh1=Q+ {-3.10/14 0.200s, n=5230, sd=20} 2. Ke2 {+M3/9 0.1s} Qxa1 {+0.25/12 0.1s}\n"
           "3. b8=Q+ {+1.00/10 0.1s, line=\"info string pgncomment x\"} Ke7 {/3 0.001s} 0-1\n\n"
           "[Event \"datagen\"]\n[Result \"1-0\"]\n\n1. e4 {book} e5 {book} 2. Nf3 {+0.40/15 1.1s} Nc6 {-0.38/14 "
           "1.0s}\n"
           "3. Bb5 (3. Bc4 {+9.99/1 0.1s} Bc5) {+0.35/16 0.9s} a6 ; a line comment {+9.99/1}\n{-0.30/13 0.9s} 4. O-O "
           "{+0.20/12} Nf6 {-0.20/12} 1-0\n\n"
           "[Event \"datagen\"]\n[Result \"*\"]\n\n1. d4 {+0.20/10} d5 {-0.20/10} *\n\n"
           "[Event \"datagen\"]\n[Result \"1/2-1/2\"]\n\n1. e4 {+0.1/5} e5 {-0.1/5} 2. Ke3 {+0.1/5} 1/2-1/2\n";
    const std::string script = Quote(KH_DATA_TOOL) + " from-pgn --pgn " + Quote((dir / "games.pgn").string()) +
                               " --out " + Quote((dir / "games.khsp").string()) + " > " +
                               Quote((dir / "out.txt").string()) + " 2>&1";
    ASSERT_EQ(std::system(script.c_str()), 0) << ReadAll(dir / "out.txt");
    EXPECT_EQ(ReadAll(dir / "out.txt"),
              "2 games, 13 plies, 10 of them with a search's score, written; left out: 1 games without a result, 1 "
              "that did not replay\n");

    const std::vector<GameRecordData> expected = {
        Encode({"r3k3/1P4P1/8/8/8/8/6p1/R3K2R b KQq - 0 1",
                "g2h1q e1e2 h1a1 b7b8q e8e7",
                {310, SCORE_MATE, -25, 100, SCORE_NONE},
                RESULT_BLACK_WINS}),
        Encode({"",
                "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 e1g1 g8f6",
                {SCORE_NONE, SCORE_NONE, 40, 38, 35, 30, 20, 20},
                RESULT_WHITE_WINS}),
    };
    const std::string text = ReadAll(dir / "games.khsp");
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    ASSERT_GE(bytes.size(), std::size_t(CHUNK_HEADER_BYTES));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + CHUNK_HEADER_BYTES), ChunkHeader());
    std::size_t at = CHUNK_HEADER_BYTES;
    for (const GameRecordData& want : expected) {
        GameRecordData got;
        ASSERT_TRUE(ReadGame(bytes, at, got));
        EXPECT_EQ(got.result, want.result);
        EXPECT_EQ(got.fen, want.fen);
        ASSERT_EQ(got.plies.size(), want.plies.size());
        for (std::size_t i = 0; i < want.plies.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got.plies[i].move, want.plies[i].move);
            EXPECT_EQ(got.plies[i].score, want.plies[i].score);
        }
    }
    EXPECT_EQ(at, bytes.size());

    // The chunk is the trainers' as the generator's chunks are: it replays whole.
    ReplayCounts counts;
    EXPECT_TRUE(ReplayChunk(
        bytes, [](const ReplayedPly&) {}, counts));
    EXPECT_EQ(counts.games, 2);
    EXPECT_EQ(counts.bad_games, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
