#include "search/strong/strength.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "search/score.h"
#include "settings/settings.h"

namespace strong {

namespace {

struct StrengthRow {
    int elo;
    long long nodes;
    int margin;
};

// Settings between the rows lie on the lines between them, the node budget geometrically.
// The rows come from matches at 10 s + 0.1 s against engines of known rating (README,
// "Playing at a chosen strength"); the budget sets most of the strength, the margin makes
// the lower settings err as players do, by choosing a plausible but worse move.
constexpr std::array<StrengthRow, 5> strength_rows = {{
    {STRENGTH_ELO_MIN, 200, 75},
    {1700, 1800, 40},
    {2050, 8000, 23},
    {2500, 60000, 10},
    {STRENGTH_ELO_MAX, 1000000, 0},
}};

// Lines looked at when a weaker one may be played: enough for a choice, few enough that the
// budget still goes mostly into depth.
constexpr int CHOICE_LINES = 4;

std::uint64_t game_number = 0;  // written by NextStrengthGame

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

StrengthPlan PlanStrength(int elo) {
    elo = std::clamp(elo, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX);
    std::size_t i = 1;
    while (i + 1 < strength_rows.size() && strength_rows[i].elo < elo) ++i;
    const StrengthRow& lo = strength_rows[i - 1];
    const StrengthRow& hi = strength_rows[i];
    const double t = double(elo - lo.elo) / double(hi.elo - lo.elo);
    const double nodes = std::exp(std::log(double(lo.nodes)) * (1 - t) + std::log(double(hi.nodes)) * t);
    const int margin = int(std::lround(lo.margin * (1 - t) + hi.margin * t));
    return StrengthPlan{static_cast<long long>(nodes), margin > 0 ? CHOICE_LINES : 1, margin};
}

int ChooseLine(std::span<const int> scores, int margin, std::uint64_t seed) {
    if (scores.empty() || margin <= 0) return 0;
    const int best = scores[0];
    if (IsMate(best) && best > 0) return 0;
    // Each line within the margin weighs the square of what it leaves of the margin: the best
    // the most, and a line near the margin's edge seldom.
    std::array<long long, 256> weight{};
    long long total = 0;
    const std::size_t count = std::min(scores.size(), weight.size());
    for (std::size_t i = 0; i < count; ++i) {
        const int loss = best - scores[i];
        const bool mated = IsMate(scores[i]) && scores[i] < 0 && !(IsMate(best) && best < 0);
        if (loss > margin || mated) continue;
        weight[i] = (margin - loss + 1) * (margin - loss + 1);
        total += weight[i];
    }
    long long draw = static_cast<long long>(Mix(seed) % static_cast<std::uint64_t>(total));
    for (std::size_t i = 0; i < count; ++i) {
        if (draw < weight[i]) return int(i);
        draw -= weight[i];
    }
    return 0;
}

std::uint64_t StrengthSeed(std::uint64_t position_key) { return position_key ^ Mix(game_number); }

void NextStrengthGame() { ++game_number; }

}  // namespace strong
