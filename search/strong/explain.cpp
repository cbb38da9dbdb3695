// The strong evaluation of the game's position, term by term, for an analyst's eval command.
#include <memory>
#include <string>
#include <vector>

#include "board/strong/attacks.h"
#include "board/strong/game_position.h"
#include "search/strong/evaluation/active_network.h"
#include "search/strong/evaluation/evaluate.h"
#include "search/strong/evaluation/network_eval.h"
#include "search/strong/evaluation/terms.h"
#include "search/strong/evaluation/trace.h"
#include "search/strong/think.h"
#include "settings/settings.h"

namespace strong {

namespace {

std::string Pair(int mg, int eg) { return std::to_string(mg) + " " + std::to_string(eg); }

}  // namespace

std::vector<std::string> ExplainEvaluation() {
    InitAttacks();
    InitEval();
    InitNetwork();
    const auto p = std::make_unique<Board>();
    LoadGamePosition(*p);
    Trace t;
    TraceEvaluation(*p, t);
    std::vector<std::string> lines = {"eval terms in centipawns, middlegame endgame, for White and for Black"};
    // The named terms one by one, the piece-square tables summed.
    Phased placement[2] = {};
    for (int term = 0; term < TERM_COUNT; ++term) {
        const Phased w = term_weights[std::size_t(term)];
        const auto& n = t.count[std::size_t(term)];
        if (term >= NAMED_TERM_COUNT) {
            for (int c = WHITE; c <= BLACK; ++c) placement[c].mg += n[c] * w.mg, placement[c].eg += n[c] * w.eg;
            continue;
        }
        if (n[WHITE] == 0 && n[BLACK] == 0) continue;
        lines.push_back(std::string("eval ") + term_names[std::size_t(term)] + " white " +
                        Pair(n[WHITE] * w.mg, n[WHITE] * w.eg) + " black " + Pair(n[BLACK] * w.mg, n[BLACK] * w.eg));
    }
    lines.push_back("eval PLACEMENT white " + Pair(placement[WHITE].mg, placement[WHITE].eg) + " black " +
                    Pair(placement[BLACK].mg, placement[BLACK].eg));
    lines.push_back("eval KING_ATTACK white " + Pair(t.king_attack[WHITE], 0) + " black " +
                    Pair(t.king_attack[BLACK], 0));
    lines.push_back("eval phase " + std::to_string(t.phase) + " of " + std::to_string(PHASE_FULL));
    // The scores as the search sees them: for the side to move.
    const int hand = Evaluate(*p);
    const auto stack = std::make_unique<NetworkStack>();
    stack->generation = 0;
    const int network = EvaluateNetwork(*p, *stack);
    const int used = settings.use_network ? EvaluateBlend(*p, *stack, settings.network_share) : hand;
    const char* mover = p->side == WHITE ? "White" : "Black";
    lines.push_back("eval hand-written " + std::to_string(hand) + " for " + mover);
    lines.push_back("eval network " + std::to_string(network) + " for " + mover + " (" + ActiveNetworkName() + ")");
    lines.push_back("eval used " + std::to_string(used) + " for " + mover + " (UseNetwork " +
                    (settings.use_network ? "true" : "false") + ", NetworkShare " +
                    std::to_string(settings.network_share) + ")");
    return lines;
}

}  // namespace strong
