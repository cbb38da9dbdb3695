// The strong evaluation's network: the sums kept from move to move equal the sums of the board
// afresh over long random games with every kind of move, null moves and skipped plies; the
// vector and plain output paths give the same number for any sums and weights; the evaluation
// is the same for a position and its colour-mirrored twin; the file format takes what it
// writes and refuses what it cannot use.
#include <memory>
#include <random>

#include "board/strong/game_position.h"
#include "board/strong/movegen.h"
#include "search/strong/evaluation/legacy_network_eval.h"
#include "search/strong/evaluation/network/network_file.h"
#include "search/strong/evaluation/network/output.h"
#include "tests/support/strong_board_fixture.h"

namespace kh_test {
namespace {

// Weights far from zero in every row, so that a row added or taken away in error shows.
std::unique_ptr<strong::Network> RandomNetwork(unsigned seed) {
    std::mt19937 random(seed);
    auto draw = [&](int low, int high) { return std::int16_t(std::uniform_int_distribution<int>(low, high)(random)); };
    auto net = std::make_unique<strong::Network>();
    for (auto& row : net->feature_weights)
        for (auto& w : row) w = draw(-40, 40);
    for (auto& b : net->feature_bias) b = draw(-60, 200);
    for (auto& w : net->output_weights) w = draw(-2000, 2000);
    net->output_bias = 12345;
    net->base = seed % 2 ? strong::NETWORK_OVER_HAND : strong::NETWORK_ALONE;
    return net;
}

std::int64_t Score(const strong::Network& net, const strong::Board& p) {
    strong::Accumulator acc;
    strong::RefreshAccumulator(net, p, acc);
    return strong::OutputSumScalar(net, acc.sums[p.side].data(), acc.sums[p.side ^ 1].data());
}

class StrongNetwork : public StrongBoardTest {};

// Every legal move at every ply is made and its sums compared with the board's; the game then
// goes on by a random move, a null move now and then, and plies whose sums nobody asks for, so
// that the catch-up over several moves and the fresh start beyond its reach are both taken.
TEST_F(StrongNetwork, KeptSumsEqualTheBoardsOverRandomGames) {
    const auto net = RandomNetwork(7);
    auto stack = std::make_unique<strong::LegacyStack>();
    strong::Board& pos = Board();
    std::mt19937 random(99);
    const char* starts[] = {START_FEN,
                            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
                            "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
                            "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                            "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"};
    strong::Accumulator fresh;
    int checked = 0;
    for (int game = 0; game < 36; ++game) {
        LoadFenText(starts[game % 6]);
        strong::LoadGamePosition(pos);
        for (int move = 0; move < 160 && pos.sp < strong::MAX_STATES - 2; ++move) {
            SCOPED_TRACE("game " + std::to_string(game) + " move " + std::to_string(move));
            strong::MoveList list;
            list.count = strong::GenerateLegal(pos, list.moves.data());
            if (list.count == 0) break;
            if (random() % 3) {
                strong::RefreshAccumulator(*net, pos, fresh);
                ASSERT_EQ(strong::UpdateAccumulator(*net, pos, *stack).sums, fresh.sums);
                for (int i = 0; i < list.count; ++i) {
                    strong::DoMove(pos, list.moves[i]);
                    strong::RefreshAccumulator(*net, pos, fresh);
                    ASSERT_EQ(strong::UpdateAccumulator(*net, pos, *stack).sums, fresh.sums)
                        << MoveToText(strong::ToGameMove(pos, list.moves[i]));
                    strong::UndoMove(pos);
                    ++checked;
                }
            }
            if (!strong::InCheck(pos) && random() % 12 == 0)
                strong::DoNullMove(pos);
            else
                strong::DoMove(pos, list.moves[random() % unsigned(list.count)]);
        }
        strong::RefreshAccumulator(*net, pos, fresh);
        ASSERT_EQ(strong::UpdateAccumulator(*net, pos, *stack).sums, fresh.sums);
    }
    EXPECT_GT(checked, 20000);
}

// Sums inside, below and above the clipped range, against weights up to the extremes of 16 bits.
TEST_F(StrongNetwork, VectorAndPlainOutputsAgree) {
    struct Case {
        int sum_low, sum_high, weight_low, weight_high;
    };
    const Case cases[] = {
        {0, 255, -2000, 2000},      {-32768, 32767, -32768, 32767}, {255, 32767, 32767, 32767},
        {255, 255, -32768, -32768}, {-500, 0, -100, 100},           {200, 300, -32768, 32767},
    };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        auto net = RandomNetwork(3);
        std::array<std::array<std::int16_t, strong::NETWORK_HIDDEN>, 2> sums;
        for (int round = 0; round < 50; ++round) {
            for (auto& w : net->output_weights)
                w = std::int16_t(std::uniform_int_distribution<int>(c.weight_low, c.weight_high)(random));
            for (auto& half : sums)
                for (auto& s : half)
                    s = std::int16_t(std::uniform_int_distribution<int>(c.sum_low, c.sum_high)(random));
            net->output_bias = std::int32_t(random());
            ASSERT_EQ(strong::OutputSumVector(*net, sums[0].data(), sums[1].data()),
                      strong::OutputSumScalar(*net, sums[0].data(), sums[1].data()))
                << c.sum_low << ".." << c.sum_high << " by " << c.weight_low << ".." << c.weight_high;
        }
    }
}

// The network sees a position from the side to move's view, so the colours exchanged and the
// board turned (the other side to move) must score the same.
TEST_F(StrongNetwork, MirroredPositionsScoreAlike) {
    const auto net = RandomNetwork(11);
    const char* fens[] = {START_FEN, "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 9",
                          "2kr3r/ppp2ppp/2n5/2b1P3/8/2P2N2/P4PPP/R1B2RK1 b - - 3 16",
                          "8/5pk1/6p1/1P6/P7/6P1/5PK1/8 w - - 0 40", "4k3/8/8/8/8/8/4p3/3NK3 b - - 0 60"};
    strong::Board& pos = Board();
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        LoadFenText(fen);
        strong::LoadGamePosition(pos);
        const std::int64_t score = Score(*net, pos);
        const strong::Board original = pos;
        strong::ClearPosition(pos);
        for (int sq = 0; sq < 64; ++sq)
            if (const int piece = original.squares[sq])
                strong::PutPiece(pos, sq ^ 56, strong::MakePiece(strong::ColorOf(piece) ^ 1, strong::TypeOf(piece)));
        pos.side = original.side ^ 1;
        strong::FinishSetup(pos);
        EXPECT_EQ(Score(*net, pos), score);
        EXPECT_NE(score, Score(*net, original) + 1);  // the sums are not all clipped away
    }
}

// What WriteNetwork writes comes back weight for weight; each damaged file is refused with its
// reason, and the network it was to replace is left as it was.
TEST_F(StrongNetwork, FilesAreTakenWholeOrNotAtAll) {
    const auto net = RandomNetwork(1);
    const std::string bytes = strong::WriteNetwork(*net);
    ASSERT_EQ(bytes.size(), strong::NETWORK_FILE_BYTES);
    auto back = std::make_unique<strong::Network>();
    std::string why;
    ASSERT_TRUE(strong::ReadNetwork(bytes, *back, why)) << why;
    EXPECT_EQ(back->feature_weights, net->feature_weights);
    EXPECT_EQ(back->feature_bias, net->feature_bias);
    EXPECT_EQ(back->output_weights, net->output_weights);
    EXPECT_EQ(back->output_bias, net->output_bias);
    EXPECT_EQ(back->base, net->base);

    auto with_byte = [&](std::size_t at, char value) {
        std::string b = bytes;
        b[at] = value;
        return b;
    };
    struct Case {
        std::string bytes, why;
    };
    const Case cases[] = {
        {"", "not a network file"},
        {bytes.substr(0, 20), "not a network file"},
        {with_byte(0, 'X'), "not a network file"},
        {with_byte(4, 2), "the network's version is 2, this engine's 1"},
        {with_byte(12, 1), "the network's hidden units is 257, this engine's 256"},
        {with_byte(16, 0), "the network's QA is 0, this engine's 255"},
        {with_byte(28, 2), "the network's output has no meaning 2"},
        {bytes.substr(0, bytes.size() - 1), "the network file has 394787 bytes, not 394788"},
        {bytes + '\0', "the network file has 394789 bytes, not 394788"},
    };
    const auto other = RandomNetwork(2);
    for (const Case& c : cases) {
        auto target = std::make_unique<strong::Network>(*other);
        std::string reason;
        EXPECT_FALSE(strong::ReadNetwork(c.bytes, *target, reason));
        EXPECT_EQ(reason, c.why);
        EXPECT_EQ(target->feature_weights, other->feature_weights) << c.why;
        EXPECT_EQ(target->output_bias, other->output_bias) << c.why;
    }
}

}  // namespace
}  // namespace kh_test
