#include "search/wdl.h"

#include <algorithm>
#include <cmath>

#include "search/score.h"
#include "search/wdl_model.h"

namespace {

// Piece values of the material count, by piece type (none, pawn .. king).
constexpr std::array<int, 7> material_values = {0, 1, 3, 3, 5, 9, 0};
// Fewer pieces than this, or more, are rare in games; the cubics are held flat beyond.
constexpr int MATERIAL_LOW = 6;
constexpr int MATERIAL_HIGH = 78;
constexpr double MATERIAL_SCALE = 58.0;

double Cubic(const std::array<double, 4>& c, int material) {
    const std::array<double, 4> p = WdlPowers(material);
    return c[0] * p[0] + c[1] * p[1] + c[2] * p[2] + c[3] * p[3];
}

double Chance(double score, double a, double b) { return 1.0 / (1.0 + std::exp((a - score) / b)); }

}  // namespace

int WdlMaterial(const std::array<Square, 64>& squares) {
    int total = 0;
    for (const Square& s : squares)
        if (s.piece > 0 && s.piece < int(material_values.size())) total += material_values[std::size_t(s.piece)];
    return total;
}

std::array<double, 4> WdlPowers(int material) {
    const double x = std::clamp(material, MATERIAL_LOW, MATERIAL_HIGH) / MATERIAL_SCALE;
    return {x * x * x, x * x, x, 1.0};
}

double WdlA(const WdlModel& m, int material) { return Cubic(m.a, material); }
// A width below one centipawn would make the chances a step; no fit comes near it.
double WdlB(const WdlModel& m, int material) { return std::max(1.0, Cubic(m.b, material)); }

Wdl ScoreToWdl(const WdlModel& m, int score, int material) {
    if (IsMate(score)) return score > 0 ? Wdl{1000, 0, 0} : Wdl{0, 0, 1000};
    const double a = WdlA(m, material), b = WdlB(m, material);
    const int win = int(std::lround(1000 * Chance(score, a, b)));
    const int loss = int(std::lround(1000 * Chance(-score, a, b)));
    return Wdl{win, std::max(0, 1000 - win - loss), loss};
}

Wdl ScoreToWdl(int score, int material) { return ScoreToWdl(wdl_model, score, material); }
