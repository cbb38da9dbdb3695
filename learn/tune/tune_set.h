// The tuner's view of a set of positions: for each, how often each weight applies (White's count
// less Black's), the phase, and the result to fit. Nothing here knows which evaluation it is.
//
// The evaluation of a sample from White's point of view, with w the weights (mg, eg per term):
//   E = scale * (mg_share * (sum c * w.mg + fixed_mg) + (1 - mg_share) * (sum c * w.eg)) + fixed_after
// fixed_mg and fixed_after hold the parts no weight of the set reaches (a term that is not
// linear in its weights, the side to move's tempo).
#pragma once
#include <cstdint>
#include <vector>

// Four bytes: a set of millions of positions with dozens of terms each must fit in memory.
struct TuneEntry {
    std::uint16_t term;
    std::int16_t coefficient;
};

struct TuneSample {
    std::uint32_t first, count;  // its entries
    float mg_share;              // 1 with all pieces on, 0 with none
    float scale;
    float fixed_mg;
    float fixed_after;
    float target;  // the game's result for White: 0, 0.5 or 1 (or a blend with the score)
    float score;   // the search's score for White in centipawns, when the data has one
};

struct TuneSet {
    int terms = 0;
    std::vector<TuneEntry> entries;
    std::vector<TuneSample> samples;
};

// One weight pair per term, as the tuner moves them.
struct TuneWeight {
    double mg, eg;
};

double SampleEval(const TuneSet& set, const TuneSample& s, const std::vector<TuneWeight>& w);
// Blends every target: `result_share` of the game's result (from `results`, by sample) and the
// rest of the win probability the search's score gives at scale k. A search of thousands of
// nodes says more about one position than the one result of its whole game.
void BlendTargets(TuneSet& set, const std::vector<float>& results, double k, double result_share);
