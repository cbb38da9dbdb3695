// The king-set network: the sums kept from move to move (and through the refresh table when a
// king changes its set or crosses the board's middle) equal the sums of the board afresh by the
// plain loops, for both perspectives over long random games; the vector and plain output paths
// give the same number for any sums and weights the format allows; a position scores the same
// with its colours exchanged and turned left-right; the file format takes what it writes and
// refuses what it cannot use, leaving the network it was to replace as it was; a search
// thread's sums and refresh table are never used with a network loaded after them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "board/strong/game_position.h"
#include "board/strong/movegen.h"
#include "search/strong/evaluation/active_network.h"
#include "search/strong/evaluation/network/king_network_file.h"
#include "search/strong/evaluation/network_eval.h"
#include "tests/support/strong_board_fixture.h"

namespace kh_test {
namespace {

constexpr int H = strong::KING_NET_HIDDEN;

// Eight king sets by rank pairs and files (every set used), and weights far from zero in every
// row, so that a row added or taken away in error, or read from the wrong set, shows.
strong::KingNetwork RandomKingNetwork(unsigned seed, int output_buckets = 8) {
    std::mt19937 random(seed);
    auto draw = [&](int low, int high) { return std::int16_t(std::uniform_int_distribution<int>(low, high)(random)); };
    strong::KingNetwork net;
    net.king_buckets = 8;
    net.output_buckets = output_buckets;
    for (int i = 0; i < 32; ++i) net.bucket_map[std::size_t(i)] = std::uint8_t((i / 8) * 2 + (i % 4) / 2);
    const std::size_t count = std::size_t(net.king_buckets) * strong::KING_NET_INPUTS * H;
    net.feature_weights = strong::NewWeightRows(count);
    for (std::size_t i = 0; i < count; ++i) net.feature_weights[i] = draw(-40, 40);
    for (auto& b : net.feature_bias) b = draw(-60, 200);
    for (auto& set : net.output_weights)
        for (auto& w : set) w = draw(-127, 127);
    for (auto& b : net.output_bias) b = std::int32_t(random() % 200000) - 100000;
    return net;
}

std::int64_t Score(const strong::KingNetwork& net, const strong::Board& p) {
    strong::KingAccumulator acc;
    strong::KingSumsFromBoard(net, p, acc);
    const int bucket = strong::OutputBucket(net.output_buckets, PopCount(strong::Occupied(p)));
    return strong::KingOutputCentipawns(
        net, bucket, strong::KingOutputSumPlain(net, bucket, acc.sums[p.side].data(), acc.sums[p.side ^ 1].data()));
}

class KingNetworkTest : public StrongBoardTest {};

// Every legal move at every ply is made and its sums compared with the board's for both sides;
// the game then goes on by a random move, a null move now and then, and plies whose sums nobody
// asks for, so that the catch-up over several moves, the refresh table after a king's change of
// set or side, and the fresh start beyond the catch-up's reach are all taken. The score of each
// board by the vector output equals the plain one's.
TEST_F(KingNetworkTest, KeptSumsEqualTheBoardsOverRandomGames) {
    const strong::KingNetwork net = RandomKingNetwork(7);
    auto stack = std::make_unique<strong::NetworkStack>();
    strong::Board& pos = Board();
    std::mt19937 random(99);
    const char* starts[] = {START_FEN,
                            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
                            "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
                            "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                            "4k3/2q5/8/3K4/8/8/5R2/8 w - - 0 1"};
    strong::KingAccumulator fresh;
    int checked = 0, crossings = 0, set_changes = 0;
    auto check = [&](int move) {  // the index of the move made, -1 for none
        strong::KingSumsFromBoard(net, pos, fresh);
        const strong::KingAccumulator& kept = strong::UpdateKingAccumulator(net, pos, *stack);
        ASSERT_EQ(kept.sums[WHITE], fresh.sums[WHITE]) << "move " << move;
        ASSERT_EQ(kept.sums[BLACK], fresh.sums[BLACK]) << "move " << move;
        const int bucket = strong::OutputBucket(net.output_buckets, PopCount(strong::Occupied(pos)));
        const auto* us = kept.sums[pos.side].data();
        const auto* them = kept.sums[pos.side ^ 1].data();
        ASSERT_EQ(strong::KingOutputSumVector(net, bucket, us, them),
                  strong::KingOutputSumPlain(net, bucket, us, them));
    };
    for (int game = 0; game < 36; ++game) {
        LoadFenText(starts[game % 6]);
        strong::LoadGamePosition(pos);
        for (int ply = 0; ply < 160 && pos.sp < strong::MAX_STATES - 2; ++ply) {
            SCOPED_TRACE("game " + std::to_string(game) + " ply " + std::to_string(ply));
            strong::MoveList list;
            list.count = strong::GenerateLegal(pos, list.moves.data());
            if (list.count == 0) break;
            if (random() % 3) {
                check(-1);
                for (int i = 0; i < list.count; ++i) {
                    const int mover = pos.side;
                    const auto before = strong::KingSlotOf(net.bucket_map, mover, strong::KingOf(pos, mover));
                    strong::DoMove(pos, list.moves[i]);
                    const auto after = strong::KingSlotOf(net.bucket_map, mover, strong::KingOf(pos, mover));
                    crossings += before.mirrored != after.mirrored;
                    set_changes += before.bucket != after.bucket;
                    check(i);
                    strong::UndoMove(pos);
                    ++checked;
                }
            }
            if (!strong::InCheck(pos) && random() % 12 == 0)
                strong::DoNullMove(pos);
            else
                strong::DoMove(pos, list.moves[random() % unsigned(list.count)]);
        }
        check(-1);
    }
    EXPECT_GT(checked, 20000);
    EXPECT_GT(crossings, 100);
    EXPECT_GT(set_changes, 100);
}

// Sums inside, below and above the clipped range, against the largest output weights the format
// allows, where one half's sum passes 32 bits.
TEST_F(KingNetworkTest, VectorAndPlainOutputsAgree) {
    struct Case {
        int sum_low, sum_high, weight_low, weight_high;
    };
    const Case cases[] = {
        {0, 255, -127, 127},    {-32768, 32767, -127, 127}, {255, 32767, 127, 127},
        {255, 255, -127, -127}, {-500, 0, -100, 100},       {200, 300, -127, 127},
    };
    std::mt19937 random(5);
    auto net = RandomKingNetwork(3);
    for (const Case& c : cases) {
        std::array<std::array<std::int16_t, H>, 2> sums;
        for (int round = 0; round < 50; ++round) {
            const int bucket = round % net.output_buckets;
            for (auto& w : net.output_weights[std::size_t(bucket)])
                w = std::int16_t(std::uniform_int_distribution<int>(c.weight_low, c.weight_high)(random));
            for (auto& half : sums)
                for (auto& s : half)
                    s = std::int16_t(std::uniform_int_distribution<int>(c.sum_low, c.sum_high)(random));
            ASSERT_EQ(strong::KingOutputSumVector(net, bucket, sums[0].data(), sums[1].data()),
                      strong::KingOutputSumPlain(net, bucket, sums[0].data(), sums[1].data()))
                << c.sum_low << ".." << c.sum_high << " by " << c.weight_low << ".." << c.weight_high;
        }
    }
    // Every unit at its clip, every weight at its most: both halves together pass 32 bits.
    for (auto& w : net.output_weights[0]) w = 127;
    std::array<std::int16_t, H> full;
    full.fill(255);
    const std::int64_t most = std::int64_t(2 * H) * 255 * 255 * 127;
    EXPECT_EQ(strong::KingOutputSumPlain(net, 0, full.data(), full.data()), most);
    EXPECT_EQ(strong::KingOutputSumVector(net, 0, full.data(), full.data()), most);
}

// The network sees a position from the side to move's view and reads a king on the e-h files
// with the board turned left-right, so the colours exchanged with the board turned upside down,
// and the board turned left-right, must both score the same.
TEST_F(KingNetworkTest, MirroredPositionsScoreAlike) {
    const strong::KingNetwork net = RandomKingNetwork(11);
    const char* fens[] = {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",
                          "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w - - 0 9",
                          "2kr3r/ppp2ppp/2n5/2b1P3/8/2P2N2/P4PPP/R1B2RK1 b - - 3 16",
                          "8/5pk1/6p1/1P6/P7/6P1/5PK1/8 w - - 0 40",
                          "4k3/8/8/8/8/8/4p3/3NK3 b - - 0 60",
                          "8/8/2k5/8/5K2/8/8/8 w - - 0 70"};
    strong::Board& pos = Board();
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        LoadFenText(fen);
        strong::LoadGamePosition(pos);
        const std::int64_t score = Score(net, pos);
        const strong::Board original = pos;
        auto turned = [&](int flip, bool exchange) {
            strong::ClearPosition(pos);
            for (int sq = 0; sq < 64; ++sq)
                if (const int piece = original.squares[sq])
                    strong::PutPiece(pos, sq ^ flip,
                                     strong::MakePiece(strong::ColorOf(piece) ^ int(exchange), strong::TypeOf(piece)));
            pos.side = original.side ^ int(exchange);
            strong::FinishSetup(pos);
            return Score(net, pos);
        };
        EXPECT_EQ(turned(56, true), score);
        EXPECT_EQ(turned(7, false), score);
        EXPECT_EQ(turned(63, true), score);
    }
}

// What WriteKingNetwork writes comes back weight for weight; each damaged file is refused with
// its reason, by the header's check alone where the header is at fault, and the network it was
// to replace is left as it was.
TEST_F(KingNetworkTest, FilesAreTakenWholeOrNotAtAll) {
    const strong::KingNetwork net = RandomKingNetwork(1, 5);
    const std::string bytes = strong::WriteKingNetwork(net);
    ASSERT_EQ(bytes.size(), strong::KingNetworkSize(8, 5));
    ASSERT_EQ(bytes.size(), 68 + 2 * (8 * 768 * 512 + 512 + 5 * 1024) + 4 * 5);
    strong::KingNetwork back;
    std::string why;
    ASSERT_TRUE(strong::ReadKingNetwork(bytes, back, why)) << why;
    EXPECT_EQ(back.king_buckets, 8);
    EXPECT_EQ(back.output_buckets, 5);
    EXPECT_EQ(back.bucket_map, net.bucket_map);
    const std::size_t count = std::size_t(8) * strong::KING_NET_INPUTS * H;
    EXPECT_TRUE(std::equal(net.feature_weights.get(), net.feature_weights.get() + count, back.feature_weights.get()));
    EXPECT_EQ(back.feature_bias, net.feature_bias);
    for (int o = 0; o < 5; ++o) {
        EXPECT_EQ(back.output_weights[std::size_t(o)], net.output_weights[std::size_t(o)]);
        EXPECT_EQ(back.output_bias[std::size_t(o)], net.output_bias[std::size_t(o)]);
    }
    EXPECT_EQ(strong::KingNetworkFileBytes(bytes.substr(0, strong::KING_NET_HEADER_BYTES), why), bytes.size());

    auto with = [&](std::size_t at, std::uint32_t value, int width) {
        std::string b = bytes;
        for (int i = 0; i < width; ++i) b[at + std::size_t(i)] = char((value >> (8 * i)) & 0xFF);
        return b;
    };
    const std::size_t output_weights = bytes.size() - 5 * 4 - 5 * 1024 * 2;
    struct Case {
        std::string bytes, why;
        bool header;  // the header alone refuses it
    };
    const Case cases[] = {
        {"", "not a network file", true},
        {bytes.substr(0, 6), "not a network file", true},
        {bytes.substr(0, 40), "the network file ends inside its header", true},
        {with(0, 'X', 1), "not a network file", true},
        {with(4, 1, 4),
         "the network file is of the old format (version 1, 768 inputs without king sets); this engine reads version 2",
         true},
        {with(4, 3, 4), "the network's version is 3, this engine's 2", true},
        {with(8, 769, 4), "the network's inputs per king set is 769, this engine's 768", true},
        {with(12, 256, 4), "the network's hidden units is 256, this engine's 512", true},
        {with(16, 0, 4), "the network's king sets is 0, not 1 to 32", true},
        {with(16, 33, 4), "the network's king sets is 33, not 1 to 32", true},
        {with(20, 0, 4), "the network's output sets is 0, not 1 to 8", true},
        {with(20, 9, 4), "the network's output sets is 9, not 1 to 8", true},
        {with(24, 256, 4), "the network's QA is 256, this engine's 255", true},
        {with(28, 1024, 4), "the network's QB is 1024, this engine's 64", true},
        {with(32, 100, 4), "the network's scale is 100, this engine's 400", true},
        {with(36 + 5, 8, 1), "the network's king set of square 5 is 8, not below 8", true},
        {with(20, 6, 4),
         "the network file has " + std::to_string(bytes.size()) + " bytes, not " +
             std::to_string(strong::KingNetworkSize(8, 6)),
         false},
        {[&] {  // the four squares of set 7 given to set 6
             std::string b = bytes;
             for (int sq : {26, 27, 30, 31}) b[36 + std::size_t(sq)] = 6;
             return b;
         }(),
         "the network's king set 7 has no square", true},
        {bytes.substr(0, bytes.size() - 1),
         "the network file has " + std::to_string(bytes.size() - 1) + " bytes, not " + std::to_string(bytes.size()),
         false},
        {bytes + '\0',
         "the network file has " + std::to_string(bytes.size() + 1) + " bytes, not " + std::to_string(bytes.size()),
         false},
        {with(output_weights + 2 * 700, 128, 2), "the network's output weight 700 is 128, beyond +-127", false},
        {with(output_weights + 2 * 5119, std::uint16_t(-128), 2),
         "the network's output weight 5119 is -128, beyond +-127", false},
    };
    strong::KingNetwork target = RandomKingNetwork(2);
    const std::int16_t* rows = target.feature_weights.get();
    const auto bias = target.output_bias;
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(strong::ReadKingNetwork(c.bytes, target, reason));
        EXPECT_EQ(reason, c.why);
        std::string header_reason;
        const std::size_t promised =
            strong::KingNetworkFileBytes(c.bytes.substr(0, strong::KING_NET_HEADER_BYTES), header_reason);
        EXPECT_EQ(promised == 0, c.header) << c.why;
        if (c.header) {
            EXPECT_EQ(header_reason, c.why);
        }
        EXPECT_EQ(target.feature_weights.get(), rows) << c.why;
        EXPECT_EQ(target.output_bias, bias) << c.why;
        EXPECT_EQ(target.king_buckets, 8) << c.why;
    }
}

// Sums kept for one network must not serve the next: after EvalFile loads another network, the
// same search thread's stack (its sums and its refresh table, both filled by the first) gives
// the new network's scores, over moves that take the kings into other sets and back.
TEST_F(KingNetworkTest, ALoadedNetworkNeverMeetsTheSumsOfTheOneBefore) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    std::vector<std::string> files;
    for (unsigned seed : {21u, 22u}) {
        files.push_back((dir / ("kh-king-network-" + std::to_string(seed) + ".nnue")).string());
        strong::KingNetwork net = RandomKingNetwork(seed);
        for (auto& set : net.output_weights)  // scores well inside the evaluation's limit
            for (auto& w : set) w = std::int16_t(w / 32);
        std::ofstream(files.back(), std::ios::binary) << strong::WriteKingNetwork(net);
    }
    auto stack = std::make_unique<strong::NetworkStack>();
    strong::Board& pos = Board();
    // Across the middle, then into another set, for both kings.
    const char* lines[] = {"e1d1", "e8f8", "d1c1", "f8g8", "c1b1", "g8h8"};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string why;
        ASSERT_TRUE(strong::LoadNetworkFile(files[std::size_t(round % 2)], why)) << why;
        LoadFenText("4k3/pp3ppp/8/8/8/8/PPP2PPP/4K3 w - - 0 1");
        strong::LoadGamePosition(pos);
        for (const char* text : lines) {
            EXPECT_EQ(strong::EvaluateNetwork(pos, *stack), Score(strong::ActiveKingNetwork(), pos)) << text;
            strong::MoveList list;
            list.count = strong::GenerateLegal(pos, list.moves.data());
            const auto* move = std::find_if(list.moves.data(), list.moves.data() + list.count, [&](strong::Move16 m) {
                return std::string(MoveToText(strong::ToGameMove(pos, m))) == text;
            });
            ASSERT_NE(move, list.moves.data() + list.count) << text;
            strong::DoMove(pos, *move);
        }
        EXPECT_EQ(strong::EvaluateNetwork(pos, *stack), Score(strong::ActiveKingNetwork(), pos));
    }
    std::string why;
    EXPECT_TRUE(strong::LoadNetworkFile(BUILT_IN_NETWORK, why)) << why;
    for (const std::string& f : files) std::filesystem::remove(f);
}

}  // namespace
}  // namespace kh_test
