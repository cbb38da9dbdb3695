#include "learn/tune/texel.h"

#include <cmath>

#include "learn/tune/part_pool.h"

namespace {

constexpr double LN10 = 2.302585092994046;

// Runs work(part, begin, end) over the samples cut into the pool's parts, one thread each.
template <typename Work>
void ForEachPart(const TuneSet& set, PartPool& pool, Work work) {
    const std::size_t n = set.samples.size(), parts = pool.parts();
    pool.Run([&](std::size_t p) { work(p, n * p / parts, n * (p + 1) / parts); });
}

// The gradient of the mean error with respect to every weight, summed over the samples of
// [begin, end); returns their squared error.
double AddGradient(const TuneSet& set, const std::vector<TuneWeight>& w, double k, std::size_t begin, std::size_t end,
                   std::vector<TuneWeight>& gradient) {
    double error = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const TuneSample& s = set.samples[i];
        const double p = WinProbability(k, SampleEval(set, s, w));
        const double miss = p - s.target;
        error += miss * miss;
        // d(miss^2)/dE, then E's share of each weight.
        const double slope = 2 * miss * p * (1 - p) * k * LN10 / 400 * s.scale;
        const double mg = slope * s.mg_share, eg = slope * (1 - s.mg_share);
        for (std::uint32_t e = s.first; e < s.first + s.count; ++e) {
            const TuneEntry& t = set.entries[e];
            gradient[t.term].mg += mg * t.coefficient;
            gradient[t.term].eg += eg * t.coefficient;
        }
    }
    return error;
}

}  // namespace

double SampleEval(const TuneSet& set, const TuneSample& s, const std::vector<TuneWeight>& w) {
    double mg = s.fixed_mg, eg = 0;
    for (std::uint32_t e = s.first; e < s.first + s.count; ++e) {
        const TuneEntry& t = set.entries[e];
        mg += t.coefficient * w[t.term].mg;
        eg += t.coefficient * w[t.term].eg;
    }
    return s.scale * (s.mg_share * mg + (1 - s.mg_share) * eg) + s.fixed_after;
}

void BlendTargets(TuneSet& set, const std::vector<float>& results, double k, double result_share) {
    for (std::size_t i = 0; i < set.samples.size(); ++i) {
        TuneSample& s = set.samples[i];
        s.target = float(result_share * results[i] + (1 - result_share) * WinProbability(k, s.score));
    }
}

double WinProbability(double k, double eval) { return 1 / (1 + std::pow(10.0, -k * eval / 400)); }

double MeanError(const TuneSet& set, const std::vector<TuneWeight>& w, double k, int threads) {
    PartPool pool(threads);
    return MeanError(set, w, k, pool);
}

double MeanError(const TuneSet& set, const std::vector<TuneWeight>& w, double k, PartPool& pool) {
    std::vector<double> sums(pool.parts());
    ForEachPart(set, pool, [&](std::size_t part, std::size_t begin, std::size_t end) {
        double sum = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const double miss = WinProbability(k, SampleEval(set, set.samples[i], w)) - set.samples[i].target;
            sum += miss * miss;
        }
        sums[part] = sum;
    });
    double total = 0;
    for (double s : sums) total += s;
    return set.samples.empty() ? 0 : total / double(set.samples.size());
}

// The error is smooth with one minimum in k: a golden-section search finds it.
double FitScale(const TuneSet& set, const std::vector<TuneWeight>& w, int threads) {
    PartPool pool(threads);
    constexpr double golden = 0.6180339887498949;
    double low = 0.05, high = 5.0;
    double a = high - golden * (high - low), b = low + golden * (high - low);
    double ea = MeanError(set, w, a, pool), eb = MeanError(set, w, b, pool);
    while (high - low > 1e-4) {
        if (ea < eb) {
            high = b, b = a, eb = ea;
            a = high - golden * (high - low);
            ea = MeanError(set, w, a, pool);
        } else {
            low = a, a = b, ea = eb;
            b = low + golden * (high - low);
            eb = MeanError(set, w, b, pool);
        }
    }
    return (low + high) / 2;
}

void TexelTune(const TuneSet& set, std::vector<TuneWeight>& w, double k, const TexelSettings& settings,
               const TexelReport& report) {
    PartPool pool(settings.threads);
    const std::size_t terms = w.size(), parts = pool.parts();
    std::vector<TuneWeight> m(terms, TuneWeight{0, 0}), v(terms, TuneWeight{0, 0});
    const std::vector<TuneWeight> start = w;
    const double n = set.samples.empty() ? 1 : double(set.samples.size());
    for (int epoch = 1; epoch <= settings.epochs; ++epoch) {
        std::vector<std::vector<TuneWeight>> partial(parts, std::vector<TuneWeight>(terms, TuneWeight{0, 0}));
        std::vector<double> errors(parts);
        ForEachPart(set, pool, [&](std::size_t part, std::size_t begin, std::size_t end) {
            errors[part] = AddGradient(set, w, k, begin, end, partial[part]);
        });
        double error = 0;
        for (double e : errors) error += e;
        if (report && !report(epoch, error / n)) return;
        const double fix1 = 1 - std::pow(settings.beta1, epoch), fix2 = 1 - std::pow(settings.beta2, epoch);
        for (std::size_t t = 0; t < terms; ++t) {
            if (t < settings.frozen.size() && settings.frozen[t]) continue;
            TuneWeight g{0, 0};
            for (const auto& p : partial) g.mg += p[t].mg / n, g.eg += p[t].eg / n;
            g.mg += 2 * settings.prior * (w[t].mg - start[t].mg);
            g.eg += 2 * settings.prior * (w[t].eg - start[t].eg);
            double* const weights[2] = {&w[t].mg, &w[t].eg};
            const double grads[2] = {g.mg, g.eg};
            double* const firsts[2] = {&m[t].mg, &m[t].eg};
            double* const seconds[2] = {&v[t].mg, &v[t].eg};
            for (int h = 0; h < 2; ++h) {
                *firsts[h] = settings.beta1 * *firsts[h] + (1 - settings.beta1) * grads[h];
                *seconds[h] = settings.beta2 * *seconds[h] + (1 - settings.beta2) * grads[h] * grads[h];
                *weights[h] -= settings.rate * (*firsts[h] / fix1) / (std::sqrt(*seconds[h] / fix2) + 1e-12);
            }
        }
    }
}
