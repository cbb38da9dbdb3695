#include "learn/train/network_samples.h"

#include <cmath>

#include <memory>

#include "board/board.h"
#include "learn/data/training_file.h"
#include "search/strong/evaluation/evaluate.h"
#include "search/strong/evaluation/network/network.h"
#include "search/strong/position/game_position.h"

double WinProbabilityOf(double centipawns) { return 1.0 / (1.0 + std::pow(10.0, -centipawns / 400.0)); }

NetworkSample MakeNetworkSample(const TrainingPosition& p, double result_share) {
    NetworkSample s{};
    for (int sq = 0; sq < 64; ++sq) {
        const Square piece = p.squares[std::size_t(sq)];
        if (piece.piece == EMPTY || s.count == s.white_features.size()) continue;
        s.white_features[s.count++] = std::uint16_t(strong::FeatureIndex(WHITE, piece.color, piece.piece, sq));
    }
    s.side = std::uint8_t(p.side);
    const double white_result = p.result / 2.0;
    const double result = p.side == WHITE ? white_result : 1 - white_result;
    const double score = WinProbabilityOf(p.side == WHITE ? p.score : -p.score);
    s.target = float(result_share * result + (1 - result_share) * score);
    return s;
}

NetworkSample MirrorFiles(NetworkSample s) {
    for (int i = 0; i < s.count; ++i) s.white_features[std::size_t(i)] ^= 7;
    return s;
}

namespace {

// The hand-written evaluation of a position as the strong searcher computes it.
float HandWrittenBase(const TrainingPosition& p, strong::Board& strong_board) {
    PlaceOnBoard(p);
    strong::LoadGamePosition(strong_board);
    return float(strong::Evaluate(strong_board)) / strong::NETWORK_SCALE;
}

}  // namespace

bool LoadNetworkSamples(const std::vector<std::string>& paths, const SampleLoading& how, NetworkSampleSet& out,
                        std::string& why) {
    long long seen = 0;
    std::unique_ptr<strong::Board> strong_board;  // large (its state stack)
    if (how.over_hand) {
        strong::InitAttacks();
        strong::InitEval();
        strong_board = std::make_unique<strong::Board>();
    }
    for (const std::string& path : paths) {
        TrainingReader reader;
        if (!OpenTrainingReader(reader, path)) {
            why = "cannot read " + path;
            return false;
        }
        TrainingRecord record;
        TrainingPosition p;
        while ((!how.limit || seen < how.limit) && ReadRecord(reader, record)) {
            if (!UnpackPosition(record, p)) {
                ++out.skipped;
                continue;
            }
            const bool held = how.hold_out && (seen / how.block) % how.hold_out == how.hold_out - 1;
            const float base = strong_board ? HandWrittenBase(p, *strong_board) : 0.0f;
            if (held) {
                out.held_out.push_back(MakeNetworkSample(p, HELD_OUT_RESULT_SHARE));
                out.held_out.back().base = base;
                out.held_out_positions.push_back(p);
            } else {
                NetworkSample s = MakeNetworkSample(p, how.result_share);
                s.base = base;
                out.train.push_back(s);
                if (how.mirror) out.train.push_back(MirrorFiles(s));
            }
            ++seen;
        }
        CloseTrainingReader(reader);
    }
    return true;
}
