// The strong evaluation against its own trace: on every position the counts times the weights
// give the evaluation (material and placement summed by the board included), and the
// colour-mirrored position gives the negated score.
#include <memory>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "board/strong/game_position.h"
#include "frontend/fen.h"
#include "search/strong/evaluation/evaluate.h"
#include "search/strong/evaluation/trace.h"
#include "tests/support/engine_fixture.h"

namespace kh_test {
namespace {

class StrongEval : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        strong::InitAttacks();
        strong::InitEval();
    }
};

// The strong board is large (its state stack): one for all tests.
strong::Board& Board() {
    static strong::Board p;
    strong::LoadGamePosition(p);
    return p;
}

int StrongEvaluate() { return strong::Evaluate(Board()); }
void TraceStrongEvaluation(strong::Trace& t) { strong::TraceEvaluation(Board(), t); }

// Each exercises a term: passed pawns and castled kings, an exposed king, rooks on open files,
// the bishop pair, doubled and isolated pawns, the lone minor's divided lead, bare kings.
const char* const positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 9",
    "2kr3r/ppp2ppp/2n5/2b1P3/8/2P2N2/P4PPP/R1B2RK1 b - - 3 16",
    "8/5pk1/6p1/1P6/P7/6P1/5PK1/8 w - - 0 40",
    "4k3/8/8/8/8/8/8/3NK3 w - - 0 60",
    "4k3/8/8/8/8/8/4p3/3NK3 b - - 0 60",
    "4k3/8/8/8/8/8/8/4K3 w - - 0 70",
    "r3r1k1/1p3pp1/p1p4p/3q4/3P4/1QN2P2/PP4PP/4RRK1 w - - 2 24",
    "3q1rk1/5pbp/6p1/8/2B5/6P1/5P1P/3Q2K1 b - - 0 30",
    "6k1/6p1/8/8/4K3/8/8/1B6 w - - 0 50",
    "rn2k2r/pp3ppp/2p1b3/8/1b1P4/2N1BN2/PP3PPP/R3KB1R w KQkq - 0 1",
    "1k6/1pp5/8/8/8/8/PPP2PPP/1K1R4 w - - 0 1",
};

int WhiteView(int score) { return side == WHITE ? score : -score; }

// The same position with the colours exchanged and the board turned: White's pieces become
// Black's on the mirrored squares, and the other side moves.
void MirrorBoard() {
    const std::array<Square, 64> old = board;
    const int old_side = side, old_castle = castle, old_ep = ep, old_fifty = fifty;
    ClearBoard();
    for (int sq = 0; sq < 64; ++sq)
        if (old[sq].piece != EMPTY) SetSquare(sq ^ 56, old[sq].piece, old[sq].color ^ 1);
    side = old_side ^ 1;
    castle = (old_castle & 3) << 2 | (old_castle >> 2);
    ep = old_ep == NO_SQUARE ? NO_SQUARE : old_ep ^ 56;
    fifty = old_fifty;
    EndSetup();
}

void ExpectTraceAndMirror(const std::string& where) {
    strong::Trace trace;
    TraceStrongEvaluation(trace);
    const int score = StrongEvaluate();
    ASSERT_EQ(strong::EvaluateTrace(trace, strong::term_weights), score) << where;
    const int white = WhiteView(score);
    MirrorBoard();
    ASSERT_EQ(WhiteView(StrongEvaluate()), -white) << where << " mirrored";
    TraceStrongEvaluation(trace);
    ASSERT_EQ(strong::EvaluateTrace(trace, strong::term_weights), StrongEvaluate()) << where << " mirrored";
}

TEST_F(StrongEval, TraceGivesTheEvaluationAndMirrorsNegateIt) {
    for (const char* fen : positions) {
        LoadFenText(fen);
        ExpectTraceAndMirror(fen);
    }
}

// Random games reach what no hand-picked table does: promoted pieces, lone kings, odd shelters.
TEST_F(StrongEval, TraceAndMirrorHoldOverRandomGames) {
    std::uint32_t random = 2024;
    int checked = 0;
    for (int game = 0; game < 30; ++game) {
        NewGame(0);
        for (int i = 0; i < 250; ++i) {
            std::vector<Move> legal;
            ply = 0;
            GenMoves();
            for (int j = first_move[0]; j < first_move[1]; ++j)
                if (MakeMove(move_stack[j].move)) {
                    TakeBack();
                    legal.push_back(move_stack[j].move);
                }
            if (legal.empty()) break;
            random = random * 1664525u + 1013904223u;
            MakeMove(legal[(random >> 8) % legal.size()]);
            ply = 0;
            const auto here = std::make_unique<Position>(game_position);
            ExpectTraceAndMirror("game " + std::to_string(game) + " ply " + std::to_string(i));
            game_position = *here;
            ++checked;
        }
    }
    EXPECT_GT(checked, 3000);
}

// Moving one weight moves the evaluation by its count, no more: the tuner's premise.
TEST_F(StrongEval, AWeightMovesTheEvaluationByItsCount) {
    LoadFenText(positions[7]);
    strong::Trace trace;
    TraceStrongEvaluation(trace);
    std::array<strong::Phased, strong::TERM_COUNT> w = strong::term_weights;
    const int base = strong::EvaluateTrace(trace, w);
    w[strong::PassedPawnTerm(3)].mg += 24 * 10;
    w[strong::PstTerm(KNIGHT, 42)].eg += 24 * 10;  // a white knight on c3
    // Queens, rooks and a knight: 17 of 24 parts middlegame.
    EXPECT_EQ(trace.phase, 17);
    const int passed = trace.count[strong::PassedPawnTerm(3)][WHITE] - trace.count[strong::PassedPawnTerm(3)][BLACK];
    const int knight =
        trace.count[strong::PstTerm(KNIGHT, 42)][WHITE] - trace.count[strong::PstTerm(KNIGHT, 42)][BLACK];
    EXPECT_EQ(knight, 1);
    EXPECT_EQ(strong::EvaluateTrace(trace, w) - base, passed * 10 * 17 + knight * 10 * 7);
}

TEST(StrongTerms, NamesReadAsTheBoardDoes) {
    EXPECT_EQ(strong::TermName(strong::BISHOP_PAIR), "BISHOP_PAIR");
    EXPECT_EQ(strong::TermName(strong::PstTerm(KNIGHT, 45)), "knight_pst[f3]");
    EXPECT_EQ(strong::TermName(strong::PstTerm(PAWN, 8)), "pawn_pst[a7]");
    EXPECT_EQ(strong::TermName(strong::TERM_COUNT - 1), "king_pst[h1]");
}

}  // namespace
}  // namespace kh_test
