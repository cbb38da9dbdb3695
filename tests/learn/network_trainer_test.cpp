// The network trainer: the inputs each perspective sees (king sets, the turned and mirrored
// boards), its file read by the engine and scored as its float weights say, its gradient the
// slope of its loss, a seed training the same weights on any number of threads, repeated
// positions folded as asked, and the self-play chunks read with whole games held out.
#include <cmath>
#include <random>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/board.h"
#include "board/strong/game_position.h"
#include "frontend/uci_position.h"
#include "learn/data/game_record.h"
#include "learn/data/manifest.h"
#include "learn/data/sha256.h"
#include "learn/data/training_position.h"
#include "learn/train/network_trainer.h"
#include "learn/train/quantised_network.h"
#include "search/strong/evaluation/network/king_network_file.h"
#include "search/strong/evaluation/network_eval.h"
#include "tests/support/engine_run.h"
#include "tests/support/strong_board_fixture.h"

namespace kh_test {
namespace {

const char* const fens[] = {
    START_FEN,
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 9",
    "2kr3r/ppp2ppp/2n5/2b1P3/8/2P2N2/P4PPP/R1B2RK1 b - - 3 16",
    "8/5pk1/6p1/1P6/P7/6P1/5PK1/8 w - - 0 40",
    "4k3/8/8/8/8/8/4p3/3NK3 b - - 0 60",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 b kq - 0 1",
};

NetworkLayout Layout(int king_buckets, int output_buckets) {
    NetworkLayout l;
    EXPECT_TRUE(LayoutFor(king_buckets, output_buckets, l));
    return l;
}

class NetworkTrainer : public StrongBoardTest {
protected:
    static NetworkSample SampleOf(const char* fen, int score = 35, int result = RESULT_DRAW) {
        LoadFenText(fen);
        NetworkSample s;
        EXPECT_TRUE(MakeNetworkSample(CaptureBoard(score, result), 0.5, s));
        return s;
    }
};

// Float weights far enough from zero that every unit, both output halves and every bucket matter,
// each already a whole number of its integer unit, so that quantising them loses nothing.
FloatNetwork LivelyNetwork(const NetworkLayout& layout, std::uint64_t seed, bool factorised = false) {
    FloatNetwork net = InitialNetwork(layout, seed, factorised);
    auto snap = [](float x, double unit) { return float(std::round(x * unit) / unit); };
    for (std::size_t i = 0; i < net.HiddenBiasAt(); ++i) net.weights[i] = snap(net.weights[i], strong::KING_NET_QA);
    for (std::size_t i = net.HiddenBiasAt(); i < net.OutputWeightsAt(); ++i)
        net.weights[i] = snap(0.2f, strong::KING_NET_QA);
    for (std::size_t i = net.OutputWeightsAt(); i < net.OutputBiasAt(); ++i)
        net.weights[i] =
            snap(std::clamp(net.weights[i] * 12, -OUTPUT_WEIGHT_LIMIT, OUTPUT_WEIGHT_LIMIT), strong::KING_NET_QB);
    for (std::size_t i = net.OutputBiasAt(); i < net.Count(); ++i)
        net.weights[i] = snap(0.05f * float(i - net.OutputBiasAt()), strong::KING_NET_QA * strong::KING_NET_QB);
    return net;
}

std::vector<int> Sorted(const SampleFeatures& f, int view) {
    std::vector<int> v(f.features[std::size_t(view)].begin(), f.features[std::size_t(view)].begin() + f.count);
    std::sort(v.begin(), v.end());
    return v;
}

// The trainer's own logistic, made of the four operations so that it gives the same bits on
// every machine, is the library's within a few bits across the scores that occur and far beyond.
TEST(NetworkTrainerLogistic, AgreesWithTheLibrary) {
    for (double cp = -30000; cp <= 30000; cp += 17.3) {
        const double library = 1 / (1 + std::pow(10.0, -cp / 400));
        EXPECT_NEAR(WinProbabilityOf(cp), library, 1e-13 * library) << cp;
    }
}

// Inputs worked out by hand from the layout: each perspective reads its board from its own first
// rank, mirrored when its king is on files e-h, and its king's square picks the bucket.
TEST_F(NetworkTrainer, EachPerspectiveSeesItsBucketAndBoard) {
    const NetworkLayout four = Layout(4, 8);
    struct Case {
        const char* fen;
        int view;  // 0 the side to move's perspective
        int color, type, square;
        int feature;
    };
    // White to move, kings g1 (mirrored to b1: bucket 0) and c8 (Black turned: c1, bucket 1).
    const char* castled = "2k5/8/8/8/8/8/3P4/6K1 w - - 0 1";
    const Case cases[] = {
        {castled, 0, WHITE, KING, 6, 0 * 768 + 5 * 64 + (6 ^ 7)},
        {castled, 0, WHITE, PAWN, 11, 0 * 768 + 0 * 64 + (11 ^ 7)},
        {castled, 0, BLACK, KING, 58, 0 * 768 + 11 * 64 + (58 ^ 7)},
        {castled, 1, BLACK, KING, 58, 1 * 768 + 5 * 64 + (58 ^ 56)},
        {castled, 1, WHITE, PAWN, 11, 1 * 768 + 6 * 64 + (11 ^ 56)},
        // Black to move: the first view is Black's, king on e5 turned to e4, mirrored to d4.
        {"8/8/8/4k3/8/8/8/K7 b - - 0 1", 0, BLACK, KING, 36, 2 * 768 + 5 * 64 + (36 ^ 56 ^ 7)},
        {"8/8/8/4k3/8/8/8/K7 b - - 0 1", 1, WHITE, KING, 0, 0 * 768 + 5 * 64 + 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        SampleFeatures f;
        FeaturesOf(four, SampleOf(c.fen), f);
        const std::vector<int> seen = Sorted(f, c.view);
        EXPECT_NE(std::find(seen.begin(), seen.end(), c.feature), seen.end()) << c.feature;
    }
    SampleFeatures f;
    FeaturesOf(four, SampleOf(castled), f);
    EXPECT_EQ(f.output_bucket, 0);  // 3 pieces
    FeaturesOf(four, SampleOf(START_FEN), f);
    EXPECT_EQ(f.output_bucket, 7);  // 32 pieces
}

// The same game seen from the other side (colours swapped, board turned) and on the other wing
// (files mirrored) is the same to the network: the inputs come out alike.
TEST_F(NetworkTrainer, TurnedAndMirroredBoardsReadAlike) {
    const NetworkLayout sixteen = Layout(16, 8);
    const struct {
        const char *fen, *turned, *mirrored;
    } twins[] = {
        {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w - - 0 9",
         "r2qkb1r/pp2bppp/2n1pn2/2pp4/3P4/2N1PN2/PP2BPPP/R1BQ1RK1 b - - 0 9",
         "1kr1qb1r/pppb2pp/2np1n2/4p3/4PP2/2NP1N2/PPPB2PP/R1BKQ2R w - - 0 9"},
        {"8/5pk1/6p1/1P6/P7/6P1/5PK1/8 b - - 0 40", "8/5pk1/6p1/p7/1p6/6P1/5PK1/8 w - - 0 40",
         "8/1kp5/1p6/6P1/7P/1P6/1KP5/8 b - - 0 40"},
    };
    for (const auto& t : twins) {
        SCOPED_TRACE(t.fen);
        SampleFeatures a, b, c;
        FeaturesOf(sixteen, SampleOf(t.fen), a);
        FeaturesOf(sixteen, SampleOf(t.turned), b);
        FeaturesOf(sixteen, SampleOf(t.mirrored), c);
        for (int view = 0; view < 2; ++view) {
            EXPECT_EQ(Sorted(a, view), Sorted(b, view));
            EXPECT_EQ(Sorted(a, view), Sorted(c, view));
        }
    }
}

// The trainer's file read by the engine's reader, and the engine's sums of each board (from its
// own board, by its plain loops) and vector output: the trainer's integer reference to the
// centipawn, and, with weights that quantise exactly, the float network but for the two
// divisions towards zero. A wrong unit, scale, set, half or byte order would be off by far more.
TEST_F(NetworkTrainer, EngineReadsTheFileAndScoresAsTheTrainerComputes) {
    for (const auto& [king, output] : {std::pair{1, 1}, std::pair{4, 8}, std::pair{16, 3}}) {
        SCOPED_TRACE(king * 100 + output);
        // Factorised, the shared inputs get weights of their own, which the file sums into each
        // set's.
        FloatNetwork net = LivelyNetwork(Layout(king, output), 3, king > 1);
        for (std::size_t i = net.BucketRows() * strong::KING_NET_HIDDEN; i < net.HiddenBiasAt(); ++i)
            net.weights[i] = float(int(i % 7) - 3) / strong::KING_NET_QA;
        const std::string bytes = strong::WriteKingNetwork(QuantiseNetwork(net));
        ASSERT_EQ(bytes.size(), strong::KingNetworkSize(king, output));
        strong::KingNetwork engine;
        std::string why;
        ASSERT_TRUE(strong::ReadKingNetwork(bytes, engine, why)) << why;
        for (const char* fen : fens) {
            SCOPED_TRACE(fen);
            const NetworkSample sample = SampleOf(fen);
            strong::LoadGamePosition(Board());
            strong::KingAccumulator acc;
            strong::KingSumsFromBoard(engine, Board(), acc);
            const int bucket = strong::OutputBucket(output, PopCount(strong::Occupied(Board())));
            const std::int64_t scored =
                strong::KingOutputCentipawns(engine, bucket,
                                             strong::KingOutputSumVector(engine, bucket, acc.sums[Board().side].data(),
                                                                         acc.sums[Board().side ^ 1].data()));
            EXPECT_EQ(QuantisedEvaluate(engine, sample), scored);
            const double float_score = FloatEvaluate(net, sample);
            EXPECT_GT(std::fabs(float_score), 10);  // a network that says something
            EXPECT_NEAR(double(scored), float_score, 1.1);
        }
    }
}

// Weights of each kind, nudged both ways: the loss's change over the nudge is the gradient, zero
// where a clipped unit passes nothing back.
TEST_F(NetworkTrainer, GradientIsTheSlopeOfTheLoss) {
    FloatNetwork net = LivelyNetwork(Layout(4, 8), 5, true);
    for (std::size_t i = net.BucketRows() * strong::KING_NET_HIDDEN; i < net.HiddenBiasAt(); ++i)
        net.weights[i] = 0.01f;
    const NetworkSample sample = SampleOf(fens[1], 60, RESULT_WHITE_WINS);
    SampleFeatures f;
    TrainingFeaturesOf(net, sample, f);
    std::vector<float> grad(net.Count(), 0.0f);
    std::vector<std::uint8_t> touched(net.FeatureRows(), 0);
    AddSampleGradient(net, f, sample.target, grad.data(), touched.data());
    // Each piece is two inputs of each perspective, its bucket's and the shared one, and the rows
    // marked are the inputs of both.
    std::vector<int> inputs = Sorted(f, 0), theirs = Sorted(f, 1);
    inputs.insert(inputs.end(), theirs.begin(), theirs.end());
    std::sort(inputs.begin(), inputs.end());
    inputs.erase(std::unique(inputs.begin(), inputs.end()), inputs.end());
    EXPECT_EQ(std::count(touched.begin(), touched.end(), 1), std::ptrdiff_t(inputs.size()));
    EXPECT_EQ(f.count, 2 * 31);
    EXPECT_GE(f.features[0][std::size_t(f.count - 1)], int(net.BucketRows()));
    auto loss = [&] {
        const double d = WinProbabilityOf(FloatEvaluate(net, sample)) - sample.target;
        return d * d;
    };
    const std::size_t out = net.OutputWeightsAt() + std::size_t(f.output_bucket) * 2 * strong::KING_NET_HIDDEN;
    const std::size_t firsts[] = {std::size_t(f.features[0][3]) * strong::KING_NET_HIDDEN,
                                  std::size_t(f.features[1][3]) * strong::KING_NET_HIDDEN,
                                  std::size_t(f.features[0][std::size_t(f.count - 1)]) * strong::KING_NET_HIDDEN,
                                  net.HiddenBiasAt(),
                                  out,
                                  out + strong::KING_NET_HIDDEN,
                                  net.OutputBiasAt() + std::size_t(f.output_bucket)};
    int moving = 0;
    for (std::size_t first : firsts) {
        for (std::size_t i = first; i < first + 24 && i < net.Count(); ++i) {
            SCOPED_TRACE(i);
            const float kept = net.weights[i], step = 1e-3f;
            net.weights[i] = kept + step;
            const double up = loss();
            net.weights[i] = kept - step;
            const double down = loss();
            net.weights[i] = kept;
            const double slope = (up - down) / (2 * double(step));
            EXPECT_NEAR(grad[i], slope, 2e-5 + std::fabs(slope) * 0.03);
            moving += std::fabs(slope) > 1e-5;
        }
    }
    EXPECT_GT(moving, 40);
    // Another output bucket's weights have no part in this sample.
    const std::size_t other =
        net.OutputWeightsAt() + std::size_t((f.output_bucket + 1) % 8) * 2 * strong::KING_NET_HIDDEN;
    EXPECT_EQ(grad[other], 0.0f);
}

std::vector<NetworkSample> RandomSamples(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<NetworkSample> samples;
    while (int(samples.size()) < n) {
        TrainingPosition p{};
        p.squares.fill(Square{EMPTY, NONE});
        std::vector<int> squares(64);
        std::iota(squares.begin(), squares.end(), 0);
        std::shuffle(squares.begin(), squares.end(), random);
        const int count = 2 + int(random() % 31);
        for (int i = 0; i < count; ++i) {
            const int type = i < 2 ? KING : 1 + int(random() % 5);
            p.squares[std::size_t(squares[std::size_t(i)])] =
                Square{std::int8_t(type), std::int8_t(i < 2 ? i : random() % 2)};
        }
        p.side = int(random() % 2);
        p.score = int(random() % 1200) - 600;
        p.result = int(random() % 3);
        NetworkSample s;
        EXPECT_TRUE(MakeNetworkSample(p, 0.5, s));
        samples.push_back(s);
    }
    return samples;
}

// Output weights a little below zero each round up to zero together, and every position's
// integer score drifts the same way (the units' values are never negative): rounding the layer
// against the float scores of some positions takes the drift away and leaves other positions
// nearer their float scores too.
TEST_F(NetworkTrainer, OutputLayerRoundedAgainstTheFloatScoresLosesLess) {
    FloatNetwork net = LivelyNetwork(Layout(2, 2), 11);
    TrainerRandom random{5};
    for (std::size_t i = net.OutputWeightsAt(); i < net.OutputBiasAt(); ++i)
        net.weights[i] = float(-random.Unit() * 1.5 / strong::KING_NET_QB);
    const std::vector<NetworkSample> fitted = RandomSamples(3000, 1), measured = RandomSamples(600, 2);
    auto strays = [&](const strong::KingNetwork& q, bool signed_mean) {
        double total = 0;
        for (const NetworkSample& s : measured) {
            const double d = QuantisedEvaluate(q, s) - FloatEvaluate(net, s);
            total += signed_mean ? d : std::fabs(d);
        }
        return total / double(measured.size());
    };
    strong::KingNetwork q = QuantiseNetwork(net);
    const double plain = strays(q, false);
    EXPECT_GT(strays(q, true), 5);  // the drift
    RoundOutputLayer(net, q, fitted, 1000);
    EXPECT_LT(strays(q, false), plain / 2);
    EXPECT_LT(std::fabs(strays(q, true)), 1.5);
    std::string why;
    strong::KingNetwork engine;
    EXPECT_TRUE(strong::ReadKingNetwork(strong::WriteKingNetwork(q), engine, why)) << why;
}

TEST_F(NetworkTrainer, ASeedTrainsTheSameWeightsOnAnyNumberOfThreads) {
    const std::vector<NetworkSample> samples = RandomSamples(3000, 17);
    NetworkTrainerSettings settings;
    settings.epochs = 2;
    settings.batch = 500;
    settings.seed = 9;
    std::vector<std::vector<float>> results;
    for (int threads : {1, 3}) {
        PartPool pool(threads);
        FloatNetwork net = InitialNetwork(Layout(2, 4), settings.seed, true);
        const double before = MeanLoss(net, samples, pool);
        int epochs = 0;
        TrainNetwork(net, samples, settings, pool, [&](int, double, const FloatNetwork&) { ++epochs; });
        EXPECT_EQ(epochs, 2);
        EXPECT_LT(MeanLoss(net, samples, pool), before);
        results.push_back(net.weights);
    }
    EXPECT_EQ(results[0], results[1]);
}

// Three copies of one position among others: the first copy stays, in its place, with its own
// target or the copies' mean; keeping all leaves the set as it was.
TEST_F(NetworkTrainer, RepeatedPositionsFoldAsAsked) {
    const std::vector<NetworkSample> others = RandomSamples(4, 3);
    const NetworkSample a = SampleOf(fens[1], 0, RESULT_WHITE_WINS), b = SampleOf(fens[1], 0, RESULT_BLACK_WINS),
                        c = SampleOf(fens[1], 0, RESULT_DRAW);
    const NetworkSample other_side = SampleOf("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R b KQ - 0 9");
    for (Duplicates how : {Duplicates::KEEP, Duplicates::FIRST, Duplicates::AVERAGE}) {
        NetworkSampleSet set;
        set.train = {others[0], a, others[1], b, other_side, others[2], c, others[3]};
        FoldDuplicates(set, how);
        if (how == Duplicates::KEEP) {
            EXPECT_EQ(set.train.size(), 8u);
            EXPECT_EQ(set.duplicates, 0);
            continue;
        }
        ASSERT_EQ(set.train.size(), 6u);
        EXPECT_EQ(set.duplicates, 2);
        EXPECT_EQ(set.train[2].target, others[1].target);
        EXPECT_EQ(set.train[3].side, 1);  // the other side to move is another position
        EXPECT_EQ(set.train[1].occupied, a.occupied);
        EXPECT_FLOAT_EQ(set.train[1].target,
                        how == Duplicates::FIRST ? a.target : (a.target + b.target + c.target) / 3);
    }
}

// A game from the start position whose every ply is scored, as the generator writes it.
GameRecordData GameOf(const char* moves, int result) {
    NewGame(0);
    GameRecordData game;
    game.result = result;
    std::istringstream in(moves);
    for (std::string word; in >> word;) {
        const std::uint32_t id = ParseUciMove(word);
        EXPECT_NE(id, 0u) << word;
        game.plies.push_back(GamePly{EncodeMove(MoveFromId(id)), EncodeScore(20, false)});
        MakeMove(MoveFromId(id));
    }
    return game;
}

// Two chunks of two games: the games are counted across chunks, every second one is held out
// whole, a capture's position is not fitted, --chunks reads the first chunk alone, and asks for
// no more chunks than there are.
TEST_F(NetworkTrainer, SelfPlayChunksGiveTheirTrainablePositionsHeldOutByGame) {
    const std::filesystem::path dir = ScratchDir("network_trainer");
    const GameRecordData games[] = {GameOf("e2e4 e7e5 g1f3 b8c6", RESULT_WHITE_WINS),
                                    GameOf("d2d4 d7d5 c2c4 d5c4 e2e3", RESULT_DRAW),  // a capture
                                    GameOf("c2c4 e7e5 b1c3", RESULT_BLACK_WINS), GameOf("g1f3 g8f6", RESULT_DRAW)};
    std::ofstream manifest(dir / "manifest.txt");
    for (int c = 0; c < 2; ++c) {
        std::vector<std::uint8_t> bytes = ChunkHeader();
        AppendGame(bytes, games[2 * c]);
        AppendGame(bytes, games[2 * c + 1]);
        ChunkEntry e;
        e.name = "chunk-" + std::to_string(c) + ".khsp";
        e.first_game = 2 * c;
        e.last_game = 2 * c + 1;
        e.engine = e.network = "test";
        e.bytes = (long long)bytes.size();
        e.sha256 = Sha256Hex(bytes);
        std::ofstream(dir / e.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        manifest << FormatEntry(e) << '\n';
    }
    manifest.close();
    const struct {
        int chunks;
        std::size_t train, held_out;
    } cases[] = {{0, 4 + 3, 4 + 2}, {1, 4, 4}, {2, 7, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunks);
        NetworkSampleSet set;
        std::string why;
        SelfPlayLoading how;
        how.chunks = c.chunks;
        how.hold_out = 2;
        ASSERT_TRUE(LoadSelfPlay((dir / "manifest.txt").string(), how, set, why)) << why;
        EXPECT_EQ(set.train.size(), c.train);
        EXPECT_EQ(set.held_out.size(), c.held_out);
        EXPECT_EQ(set.held_out_positions.size(), c.held_out);
        EXPECT_EQ(set.bad_games, 0);
        // The first position fitted is the start, White to move, of a game White won.
        EXPECT_EQ(set.train[0].side, 0);
        EXPECT_FLOAT_EQ(set.train[0].target, float(0.5 + 0.5 * WinProbabilityOf(20)));
    }
    // More chunks than the manifest lists is refused, not read as all of them.
    NetworkSampleSet set;
    std::string why;
    SelfPlayLoading how;
    how.chunks = 3;
    EXPECT_FALSE(LoadSelfPlay((dir / "manifest.txt").string(), how, set, why));
    EXPECT_NE(why.find("lists 2 chunks, not 3"), std::string::npos) << why;
}

}  // namespace
}  // namespace kh_test
