#include "learn/tune/strong_tune_set.h"

#include <cmath>

#include "board/board.h"
#include "board/strong/game_position.h"
#include "search/strong/evaluation/evaluate.h"
#include "search/strong/evaluation/trace.h"

namespace {

TuneSample SampleOf(const strong::Trace& t, const TrainingPosition& p, TuneSet& set) {
    TuneSample s{std::uint32_t(set.entries.size()), 0, float(t.phase) / strong::PHASE_FULL, 1, 0, 0, 0, float(p.score)};
    int mg = 0, eg = 0;
    for (int term = 0; term < strong::TERM_COUNT; ++term) {
        const int n = t.count[term][WHITE] - t.count[term][BLACK];
        if (n == 0) continue;
        set.entries.push_back(TuneEntry{std::uint16_t(term), std::int16_t(n)});
        ++s.count;
        mg += n * strong::term_weights[term].mg;
        eg += n * strong::term_weights[term].eg;
    }
    s.fixed_mg = float(t.king_attack[WHITE] - t.king_attack[BLACK]);
    // The lone minor's rule is kept as the hand-set weights decide it: it depends on the sign of
    // the whole evaluation, which no single step of the tuner moves far.
    const int value = (int(s.fixed_mg) + mg) * t.phase + eg * (strong::PHASE_FULL - t.phase);
    if (t.lone_minor[value > 0 ? WHITE : BLACK]) s.scale = 1.0f / 16;
    s.fixed_after = t.side == WHITE ? float(strong::TEMPO) : -float(strong::TEMPO);
    s.target = float(p.result) / 2;
    return s;
}

void AppendRow(std::string& out, const std::array<strong::Phased, strong::TERM_COUNT>& w, int piece, int rank) {
    out.append("        ");
    for (int f = 0; f < 8; ++f) {
        const strong::Phased p = w[strong::PstTerm(piece, rank * 8 + f)];
        out.append("{").append(std::to_string(p.mg)).append(", ").append(std::to_string(p.eg));
        out.append(f < 7 ? "}, " : "},");
    }
    out.append(rank == 0 ? "  // rank 8\n" : rank == 7 ? "  // rank 1\n" : "\n");
}

}  // namespace

void AddStrongSamples(const std::vector<TrainingPosition>& positions, TuneSet& set) {
    strong::InitAttacks();
    strong::InitEval();
    set.terms = strong::TERM_COUNT;
    strong::Trace trace;
    static strong::Board strong_board;  // large (its state stack), so not on the stack
    for (const TrainingPosition& p : positions) {
        PlaceOnBoard(p);
        strong::LoadGamePosition(strong_board);
        strong::TraceEvaluation(strong_board, trace);
        set.samples.push_back(SampleOf(trace, p, set));
    }
}

std::vector<TuneWeight> StrongTuneWeights() {
    std::vector<TuneWeight> w;
    for (const strong::Phased& p : strong::term_weights) w.push_back(TuneWeight{double(p.mg), double(p.eg)});
    return w;
}

std::array<strong::Phased, strong::TERM_COUNT> RoundedWeights(const std::vector<TuneWeight>& w) {
    std::array<strong::Phased, strong::TERM_COUNT> out{};
    for (int t = 0; t < strong::TERM_COUNT; ++t)
        out[t] = strong::Phased{int(std::lround(w[t].mg)), int(std::lround(w[t].eg))};
    return out;
}

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on long chains of string sums.
std::string StrongWeightsHeader(const std::array<strong::Phased, strong::TERM_COUNT>& w,
                                const std::string& provenance) {
    static constexpr const char* pieces[] = {"", "pawn", "knight", "bishop", "rook", "queen", "king"};
    std::string out =
        "// The strong evaluation's weights, {middlegame, endgame} in centipawns: the named terms, then\n"
        "// the piece-square tables, written rank 8 first as White sees the board (a white piece on sq\n"
        "// reads entry sq ^ 56, a black piece entry sq). kestrelhaven-tune writes this file.\n";
    out.append("// ").append(provenance).append("\n");
    out.append(
        "#pragma once\n#include <array>\n\n#include \"search/strong/evaluation/phased.h\"\n\nnamespace strong {\n\n");
    out.append("// clang-format off\n#define STRONG_TERMS(X) \\\n");
    for (int t = 0; t < strong::NAMED_TERM_COUNT; ++t) {
        out.append("    X(").append(strong::term_names[t]).append(", ").append(std::to_string(w[t].mg));
        out.append(", ").append(std::to_string(w[t].eg)).append(t + 1 < strong::NAMED_TERM_COUNT ? ") \\\n" : ")\n");
    }
    out.append("\ninline constexpr std::array<std::array<Phased, 64>, 7> pst_weights = {{\n    {},  // no piece\n");
    for (int piece = PAWN; piece <= KING; ++piece) {
        out.append("    {{  // ").append(pieces[piece]).append("\n");
        for (int rank = 0; rank < 8; ++rank) AppendRow(out, w, piece, rank);
        out.append("    }},\n");
    }
    return out.append("}};\n// clang-format on\n\n}  // namespace strong\n");
}
