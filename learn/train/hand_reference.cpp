#include "learn/train/hand_reference.h"

#include <memory>

#include "board/strong/game_position.h"
#include "learn/train/network_samples.h"
#include "search/strong/evaluation/evaluate.h"

double HandWrittenLoss(const std::vector<TrainingPosition>& positions) {
    if (positions.empty()) return 0;
    strong::InitAttacks();
    strong::InitEval();
    const auto strong_board = std::make_unique<strong::Board>();  // large (its state stack)
    double total = 0;
    for (const TrainingPosition& p : positions) {
        PlaceOnBoard(p);
        strong::LoadGamePosition(*strong_board);
        NetworkSample s;
        if (!MakeNetworkSample(p, HELD_OUT_RESULT_SHARE, s)) continue;
        const double d = WinProbabilityOf(strong::Evaluate(*strong_board)) - s.target;
        total += d * d;
    }
    return total / double(positions.size());
}
