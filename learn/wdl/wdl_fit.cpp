#include "learn/wdl/wdl_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace {

constexpr int MATERIAL_SLOTS = 104;  // more than two full armies' 78, for any position a record holds
constexpr int SCORE_SLOTS = 2 * WDL_SCORE_LIMIT + 1;
constexpr double LEAST_CHANCE = 1e-12;  // keeps a result the model calls impossible finite

std::size_t Slot(int score, int material, int outcome) {
    return (std::size_t(material) * SCORE_SLOTS + std::size_t(score + WDL_SCORE_LIMIT)) * 3 + std::size_t(outcome);
}

double Sigmoid(double u) { return 1.0 / (1.0 + std::exp(-u)); }

struct Gradient {
    std::array<double, 8> g{};  // a's coefficients, then b's
    double loss = 0;
};

Gradient LossGradient(const WdlModel& m, const std::vector<WdlCell>& cells) {
    Gradient out;
    long long total = 0;
    for (const WdlCell& c : cells) {
        const std::array<double, 4> x = WdlPowers(c.material);
        const double a = WdlA(m, c.material), b = WdlB(m, c.material);
        const double u = (c.score - a) / b, v = (-c.score - a) / b;
        const double pw = Sigmoid(u), pl = Sigmoid(v);
        // d/da and d/db of each outcome's chance.
        const double dw_da = -pw * (1 - pw) / b, dw_db = -pw * (1 - pw) * u / b;
        const double dl_da = -pl * (1 - pl) / b, dl_db = -pl * (1 - pl) * v / b;
        double p = 0, dp_da = 0, dp_db = 0;
        if (c.outcome == WDL_WIN) p = pw, dp_da = dw_da, dp_db = dw_db;
        if (c.outcome == WDL_LOSS) p = pl, dp_da = dl_da, dp_db = dl_db;
        if (c.outcome == WDL_DRAW) p = 1 - pw - pl, dp_da = -dw_da - dl_da, dp_db = -dw_db - dl_db;
        p = std::max(p, LEAST_CHANCE);
        const double n = double(c.count);
        out.loss -= n * std::log(p);
        for (std::size_t i = 0; i < 4; ++i) {
            out.g[i] -= n * dp_da / p * x[i];
            out.g[4 + i] -= n * dp_db / p * x[i];
        }
        total += c.count;
    }
    const double scale = total > 0 ? 1.0 / double(total) : 0;
    for (double& g : out.g) g *= scale;
    out.loss *= scale;
    return out;
}

// The cubics are fitted by their values at four materials spread over the range, not by their
// coefficients: the powers of x are nearly proportional over it, and a step in one coefficient
// undoes a step in another, where values at separate points move apart.
constexpr std::array<int, 4> value_materials = {12, 30, 50, 72};
using Matrix = std::array<std::array<double, 4>, 4>;

// The coefficients from the values is the inverse of the powers at the four materials.
Matrix ValuesToCoefficients() {
    Matrix m{}, inverse{};
    for (std::size_t j = 0; j < 4; ++j) {
        m[j] = WdlPowers(value_materials[j]);
        inverse[j][j] = 1;
    }
    for (std::size_t col = 0; col < 4; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < 4; ++r)
            if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
        std::swap(m[col], m[pivot]);
        std::swap(inverse[col], inverse[pivot]);
        const double d = m[col][col];
        for (std::size_t k = 0; k < 4; ++k) m[col][k] /= d, inverse[col][k] /= d;
        for (std::size_t r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = m[r][col];
            for (std::size_t k = 0; k < 4; ++k) m[r][k] -= f * m[col][k], inverse[r][k] -= f * inverse[col][k];
        }
    }
    return inverse;
}

std::array<double, 4> Times(const Matrix& m, const std::array<double, 4>& v) {
    std::array<double, 4> out{};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t k = 0; k < 4; ++k) out[i] += m[i][k] * v[k];
    return out;
}

std::array<double, 4> TransposedTimes(const Matrix& m, const std::array<double, 4>& v) {
    std::array<double, 4> out{};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t k = 0; k < 4; ++k) out[i] += m[k][i] * v[k];
    return out;
}

}  // namespace

void AddToTally(WdlTally& t, int score, int material, int outcome) {
    if (t.counts.empty()) t.counts.assign(std::size_t(MATERIAL_SLOTS) * SCORE_SLOTS * 3, 0);
    score = std::clamp(score, -WDL_SCORE_LIMIT, WDL_SCORE_LIMIT);
    material = std::clamp(material, 0, MATERIAL_SLOTS - 1);
    ++t.counts[Slot(score, material, outcome)];
    ++t.positions;
}

std::vector<WdlCell> TallyCells(const WdlTally& t) {
    std::vector<WdlCell> cells;
    if (t.counts.empty()) return cells;
    for (int m = 0; m < MATERIAL_SLOTS; ++m)
        for (int s = -WDL_SCORE_LIMIT; s <= WDL_SCORE_LIMIT; ++s)
            for (int o = 0; o < 3; ++o)
                if (const long long n = t.counts[Slot(s, m, o)]) cells.push_back(WdlCell{s, m, o, n});
    return cells;
}

double WdlLogLoss(const WdlModel& m, const std::vector<WdlCell>& cells) { return LossGradient(m, cells).loss; }

WdlModel FitWdl(const std::vector<WdlCell>& cells, const WdlModel& start, int iterations, double rate) {
    constexpr double BETA1 = 0.9, BETA2 = 0.999, EPSILON = 1e-12;
    const Matrix to_coefficients = ValuesToCoefficients();
    std::array<double, 4> a_values{}, b_values{};
    for (std::size_t j = 0; j < 4; ++j) {
        a_values[j] = WdlA(start, value_materials[j]);
        b_values[j] = WdlB(start, value_materials[j]);
    }
    WdlModel m{Times(to_coefficients, a_values), Times(to_coefficients, b_values)};
    std::array<double, 8> first{}, second{};
    for (int step = 1; step <= iterations; ++step) {
        const Gradient g = LossGradient(m, cells);
        // The chain rule through coefficients = inverse x values.
        const std::array<double, 4> ga = TransposedTimes(to_coefficients, {g.g[0], g.g[1], g.g[2], g.g[3]});
        const std::array<double, 4> gb = TransposedTimes(to_coefficients, {g.g[4], g.g[5], g.g[6], g.g[7]});
        for (std::size_t i = 0; i < 8; ++i) {
            const double gi = i < 4 ? ga[i] : gb[i - 4];
            first[i] = BETA1 * first[i] + (1 - BETA1) * gi;
            second[i] = BETA2 * second[i] + (1 - BETA2) * gi * gi;
            const double mean = first[i] / (1 - std::pow(BETA1, step));
            const double spread = second[i] / (1 - std::pow(BETA2, step));
            double& w = i < 4 ? a_values[i] : b_values[i - 4];
            w -= rate * mean / (std::sqrt(spread) + EPSILON);
        }
        m = WdlModel{Times(to_coefficients, a_values), Times(to_coefficients, b_values)};
    }
    return m;
}
