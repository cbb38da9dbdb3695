/*
 * Scores two evaluations of the strong searcher by the squared error between their win probability
 * and each position's training target. Both entry points hand their evaluation to one shared loop,
 * so the two losses differ only by the evaluation.
 */
#include "learn/train/hand_reference.h"

#include <memory>

#include "board/strong/game_position.h"
#include "learn/train/network_samples.h"
#include "search/strong/evaluation/active_network.h"
#include "search/strong/evaluation/evaluate.h"
#include "search/strong/evaluation/network_eval.h"

namespace {

template <class Evaluate>
double LossOf(const std::vector<TrainingPosition>& positions, Evaluate evaluate) {
    // Avoids dividing zero by zero below.
    if (positions.empty()) return 0;
    strong::InitAttacks();
    strong::InitEval();
    const auto strong_board = std::make_unique<strong::Board>();  // large (its state stack)
    double total = 0;
    for (const TrainingPosition& p : positions) {
        // The position passes through the game's global board, so it must be placed before the
        // strong board loads it.
        PlaceOnBoard(p);
        strong::LoadGamePosition(*strong_board);
        NetworkSample s;
        if (!MakeNetworkSample(p, HELD_OUT_RESULT_SHARE, s)) continue;
        // A win probability of 0.7 against a target of 0.5 adds 0.04.
        const double d = WinProbabilityOf(evaluate(*strong_board)) - s.target;
        total += d * d;
    }
    return total / double(positions.size());
}

}  // namespace

double HandWrittenLoss(const std::vector<TrainingPosition>& positions) {
    return LossOf(positions, [](const strong::Board& b) { return strong::Evaluate(b); });
}

double BuiltInNetworkLoss(const std::vector<TrainingPosition>& positions) {
    strong::InitNetwork();
    // Captured by reference, so one allocation serves every position.
    const auto stack = std::make_unique<strong::NetworkStack>();  // large (a state's sums each)
    return LossOf(positions, [&](const strong::Board& b) { return strong::EvaluateNetwork(b, *stack); });
}
