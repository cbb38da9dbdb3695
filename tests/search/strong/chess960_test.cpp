// Chess960 on the strong searcher's board: leaf counts equal to the published ones, both
// spellings of the castling field, castling written and played as the king taking its rook in
// the awkward cases (a king that does not move, king and rook trading squares, a rook that
// shields the king's landing square), and make and unmake exact over random games.
#include <random>
#include <sstream>
#include <vector>

#include "board/strong/castling_field.h"
#include "board/strong/chess960_game.h"
#include "board/strong/move_text.h"
#include "board/strong/movegen.h"
#include "board/strong/perft.h"
#include "frontend/strict_fen.h"
#include "tests/search/strong/generation_checks.h"
#include "tests/search/strong/perft_suite.h"
#include "tests/support/strong_board_fixture.h"

namespace kh_test {
namespace {

// Counts above this carry the slow label.
constexpr std::uint64_t QUICK_LEAVES = 3000000;

struct PublishedCounts {
    const char* fen;
    std::vector<std::uint64_t> leaves;  // depth 1 first
};

// From the Chess Programming Wiki, "Chess960 Perft Results"
// (https://www.chessprogramming.org/Chess960_Perft_Results): two start positions (numbers 0
// and 959), and positions from games whose castlings test the rules: king and rook trading
// squares (GE), a king already on its landing square (Hhf), one side's rights only (hf).
const PublishedCounts published[] = {
    {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", {20, 400, 9006, 201143, 4975808}},
    {"rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w CAca - 0 1", {20, 400, 9006, 201143, 4973573}},
    {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", {21, 528, 12189, 326672, 8146062}},
    {"2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9", {21, 807, 18002, 667366, 16253601}},
    {"b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9", {20, 479, 10471, 273318, 6417013}},
    {"qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9", {22, 593, 13440, 382958, 9183776}},
    {"1nbbnrkr/p1p1ppp1/3p4/1p3P1p/3Pq2P/8/PPP1P1P1/QNBBNRKR w HFhf - 0 9", {28, 1120, 31058, 1171749, 34030312}},
    {"qnbnr1kr/ppp1b1pp/4p3/3p1p2/8/2NPP3/PPP1BPPP/QNB1R1KR w HEhe - 1 9", {29, 899, 26578, 824055, 24851983}},
    {"n1bb1rkr/qpnppppp/2p5/p7/P1P5/5P2/1P1PPRPP/NQBBN1KR w Hhf - 1 9", {27, 697, 18724, 505089, 14226907}},
    // Counted with Stockfish 15.1 (UCI_Chess960, go perft): the king already on its landing
    // square and its rook all that stands between it and an enemy rook or queen, so the
    // castling would leave it in check; then the king side's version of the same line.
    {"r1rkr3/2p1p3/1N6/8/8/8/1P6/rRK5 w B - 0 1", {12, 261, 3518, 81565, 1286644}},
    {"4k3/8/8/8/8/8/8/rRK5 w B - 0 1", {5, 57, 821, 12489, 201102}},
    {"Qrk5/8/8/8/8/8/8/4K3 b b - 0 1", {4, 65, 876, 19079, 256258}},
    {"1r1k4/8/8/8/8/8/8/qRK1R3 w EB - 0 1", {16, 375, 6427, 171194, 3269293}},
    {"4k3/8/8/8/8/8/8/5KRr w G - 0 1", {5, 57, 821, 12355, 199438}},
};

std::vector<std::string> Fields(const std::string& fen) {
    std::istringstream in(fen);
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
    return fields;
}

class Chess960Board : public StrongBoardTest {
protected:
    void TearDown() override {
        strong::EndChess960Game();
        EngineTest::TearDown();
    }

public:
    // The way the UCI driver sets a FEN up: the game's board takes it without castling rights,
    // then the Chess960 game reads the castling field.
    static void Begin(const std::string& fen) {
        std::vector<std::string> fields = Fields(fen);
        ASSERT_GE(fields.size(), 3u) << fen;
        const std::string castling = fields[2];
        ASSERT_EQ(strong::CastlingFieldError(castling), "") << fen;
        fields[2] = "-";
        ASSERT_EQ(SetUpFen(fields), "") << fen;
        strong::BeginChess960Game(castling);
    }

protected:
    strong::Board pos_;
};

void CheckCounts(strong::Board& pos, bool deep) {
    for (const PublishedCounts& c : published) {
        SCOPED_TRACE(c.fen);
        strong::EndChess960Game();
        Chess960Board::Begin(c.fen);
        pos = strong::Chess960Game();
        for (std::size_t d = 0; d < c.leaves.size(); ++d)
            if ((c.leaves[d] > QUICK_LEAVES) == deep) {
                EXPECT_EQ(strong::Perft(pos, int(d + 1)), c.leaves[d]) << d + 1;
            }
    }
}

TEST_F(Chess960Board, PerftMatchesThePublishedCounts) { CheckCounts(pos_, false); }
TEST_F(Chess960Board, PerftMatchesThePublishedDeepCountsSlow) { CheckCounts(pos_, true); }

// Standard chess is one of the 960 starts: read with these rules, every position of the
// standard suite has the standard counts and the game board's key.
TEST_F(Chess960Board, StandardPositionsCountAsInStandardChess) {
    int ran = 0;
    for (const EpdCount& c : ReadPerftSuite()) {
        if (c.leaves > 500000) continue;
        SCOPED_TRACE(c.fen + " depth " + std::to_string(c.depth));
        Begin(c.fen);
        pos_ = strong::Chess960Game();
        LoadFenText(c.fen.c_str());
        EXPECT_EQ(strong::Current(pos_).key, hash);
        EXPECT_EQ(strong::Perft(pos_, c.depth), c.leaves);
        ++ran;
    }
    EXPECT_GT(ran, 10);
}

struct Spellings {
    const char* fen;  // with its castling field in X-FEN
    const char* shredder;
    const char* written;  // as the engine writes the field back
};

// X-FEN's K and Q are the outermost rooks; an inner rook gets its file letter in both.
const Spellings spellings[] = {
    {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq - 2 9", "HFhf", "KQkq"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "HAha", "KQkq"},
    {"1r1rk2r/pppppppp/8/8/8/8/PPPPPPPP/1R1RK2R w KDkd - 0 1", "HDhd", "KDkd"},
    {"1r1rk2r/pppppppp/8/8/8/8/PPPPPPPP/1R1RK2R w KQkq - 0 1", "HBhb", "KQkq"},
    {"qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w kq - 0 9", "hf", "kq"},
    {"4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1", "A", "Q"},  // no rook on the king's side: K is dropped
};

TEST_F(Chess960Board, BothSpellingsOfTheCastlingFieldAgree) {
    for (const Spellings& s : spellings) {
        SCOPED_TRACE(s.fen);
        Begin(s.fen);
        const strong::Board xfen = strong::Chess960Game();
        EXPECT_EQ(strong::WriteCastlingField(xfen), s.written);
        std::vector<std::string> fields = Fields(s.fen);
        fields[2] = s.shredder;
        std::string shredder_fen;
        for (const std::string& f : fields) shredder_fen += f + " ";
        Begin(shredder_fen);
        pos_ = strong::Chess960Game();
        EXPECT_EQ(strong::WriteCastlingField(pos_), s.written);
        EXPECT_EQ(strong::Current(pos_).key, strong::Current(xfen).key);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pos_.castling.rules[i].rook_from, xfen.castling.rules[i].rook_from) << i;
        EXPECT_EQ(strong::Perft(pos_, 3), strong::Perft(const_cast<strong::Board&>(xfen), 3));
    }
}

TEST_F(Chess960Board, UnreadableCastlingFieldsAreRefused) {
    for (const char* field : {"KQkqK", "x", "", "KQ-", "I", "0"})
        EXPECT_NE(strong::CastlingFieldError(field), "") << field;
    for (const char* field : {"-", "KQkq", "HAha", "Bb", "k"})
        EXPECT_EQ(strong::CastlingFieldError(field), "") << field;
}

struct CastlingCase {
    const char* fen;
    const char* move;   // as UCI writes it under Chess960
    const char* after;  // the FEN after it; nullptr when the move is not legal
};

const CastlingCase castlings[] = {
    // The rook already stands where the king lands, and the king where the rook does.
    {"b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9", "f1g1",
     "b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRRKB b - - 2 9"},
    {"b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9", "f1e1", nullptr},  // knights in the way
    // The king does not move at all; only the rook does.
    {"n1bb1rkr/qpnppppp/2p5/p7/P1P5/5P2/1P1PPRPP/NQBBN1KR w Hhf - 1 9", "g1h1",
     "n1bb1rkr/qpnppppp/2p5/p7/P1P5/5P2/1P1PPRPP/NQBBNRK1 b kq - 2 9"},
    // Black's king stays too, but its rook would land on the other rook's square.
    {"n1bb1rkr/qpnppppp/2p5/p7/P1P5/5P2/1P1PPRPP/NQBBNRK1 b kq - 2 9", "g8h8", nullptr},
    // Standard chess under these rules: the king takes its rook; its two-square step is no move.
    {"rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R w KQkq - 0 1", "e1h1",
     "rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 b kq - 1 1"},
    {"rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R w KQkq - 0 1", "e1g1", nullptr},
    {"r3kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "e8a8",
     "2kr1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 1 2"},
    // The rook on b1 is all that shields c1 from the black rook: queen-side castling would
    // put the king in check.
    {"4k3/8/8/8/8/8/8/rR2K3 w B - 0 1", "e1b1", nullptr},
    {"4k3/8/8/8/8/8/r7/1R2K3 w B - 0 1", "e1b1", "4k3/8/8/8/8/8/r7/2KR4 b - - 1 1"},
    // The king stays on c1 and its rook leaves b1: the rook on a1 would then give check.
    {"4k3/8/8/8/8/8/8/rRK5 w B - 0 1", "c1b1", nullptr},
    {"Qrk5/8/8/8/8/8/8/4K3 b b - 0 1", "c8b8", nullptr},
    // The king lands where the other rook stands; the king side is open.
    {"4k3/8/8/8/8/8/8/RKR5 w CA - 0 1", "b1a1", nullptr},
    {"4k3/8/8/8/8/8/8/RKR5 w CA - 0 1", "b1c1", "4k3/8/8/8/8/8/8/R4RK1 b - - 1 1"},
    // The king crosses an attacked square.
    {"3rk3/8/8/8/8/8/8/1K5R w H - 0 1", "b1h1", nullptr},
    // Only the rook that castles loses its right when the other one moves.
    {"4k3/8/8/8/8/8/8/RK4R1 w GA - 0 1", "g1g2", "4k3/8/8/8/8/8/6R1/RK6 b Q - 1 1"},
};

TEST_F(Chess960Board, CastlingIsWrittenAndPlayedAsTheKingTakingItsRook) {
    for (const CastlingCase& c : castlings) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        Begin(c.fen);
        EXPECT_EQ(strong::PlayChess960Move(c.move), c.after != nullptr);
        if (c.after) {
            EXPECT_EQ(strong::Chess960Fen(true), c.after);
        }
    }
}

// Random games from 960 starts: the key equal to its recomputation after every move, the
// pseudo-legal test exact over all 65536 codes, the check test right, unmake exact, and the
// moves' text read back to the same moves.
TEST_F(Chess960Board, RandomGamesKeepTheBoardExact) {
    std::mt19937 random(960);
    int positions = 0;
    for (int game = 0; game < 24; ++game) {
        const PublishedCounts& start = published[game % std::size(published)];
        Begin(start.fen);
        pos_ = strong::Chess960Game();
        for (int move = 0; move < 160; ++move) {
            SCOPED_TRACE("game " + std::to_string(game) + " move " + std::to_string(move));
            ASSERT_EQ(strong::Current(pos_).key, strong::ComputeKey(pos_));
            const strong::MoveList pseudo = kh_test::PseudoLegalMoves(pos_);
            if (positions++ % 8 == 0) {
                kh_test::ExpectPseudoLegalTestExact(pos_, pseudo);
                if (HasFatalFailure()) return;
            }
            const strong::Board before = pos_;
            std::vector<strong::Move16> legal;
            for (int i = 0; i < pseudo.count; ++i) {
                const strong::Move16 m = pseudo.moves[i];
                if (!strong::IsLegal(pos_, m)) continue;
                legal.push_back(m);
                const std::string text = strong::MoveText(pos_, m);
                ASSERT_EQ(strong::ParseMoveText(pos_, text), m) << text;
                const bool check = strong::GivesCheck(pos_, m);
                strong::DoMove(pos_, m);
                ASSERT_EQ(strong::InCheck(pos_), check) << text;
                ASSERT_EQ(strong::Current(pos_).key, strong::ComputeKey(pos_)) << text;
                ASSERT_FALSE(strong::Attacked(pos_, strong::KingOf(pos_, pos_.side ^ 1), pos_.side)) << text;
                strong::UndoMove(pos_);
                ASSERT_EQ(pos_.squares, before.squares);
                ASSERT_EQ(pos_.pieces, before.pieces);
                ASSERT_EQ(pos_.colors, before.colors);
                ASSERT_EQ(pos_.sp, before.sp);
            }
            if (legal.empty()) break;
            strong::DoMove(pos_, legal[random() % legal.size()]);
        }
    }
    EXPECT_GT(positions, 2000);
}

}  // namespace
}  // namespace kh_test
