// kestrelhaven-tune: fits the strong evaluation's weights to self-play results (Texel's method)
// and writes them as the evaluation's weight table.
//   kestrelhaven-tune --data FILE [--data FILE ...] --out HEADER [--epochs N] [--threads N]
//                     [--rate CP] [--prior P] [--result-share S] [--freeze TERM ...] [--limit N]
//                     [--hold-out N] [--report N]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/offsets.h"
#include "board/zobrist.h"
#include "book/files/output_file.h"
#include "learn/data/training_file.h"
#include "learn/tune/strong_tune_set.h"
#include "learn/tune/texel.h"
#include "tools/learn/flags.h"

namespace {

// Fits the evaluation's weights to recorded positions and writes them out as a header. Load splits
// the positions into a training set and a held-out set; main then fits the scale K once on the
// starting weights, optionally blends search scores into the training targets, tunes, rounds and
// measures again. The same K serves every error printed, so the held-out figures before and after
// can be compared. The header is opened only after all that, so a run that fails while loading
// leaves an existing one untouched.
constexpr long long HOLD_OUT_BLOCK = 4096;  // positions, some forty games

struct Options {
    std::vector<std::string> data;
    std::string out;
    long long limit = 0;        // positions read at most, 0 for all
    int hold_out = 16;          // every n-th block of positions is kept aside to measure the fit; 0 for none
    int report = 50;            // epochs between progress lines
    double result_share = 0.5;  // of each target; the rest comes from the search's score
    TexelSettings texel = {4, 1000, 1.0, 0.9, 0.999, {}, 0};
};

// On standard error after a mistake (status 2), on standard output when asked for (status 0).
int Usage(std::FILE* out = stderr) {
    std::fprintf(out,
                 "usage: kestrelhaven-tune --data FILE [--data FILE ...] --out HEADER [--epochs N] [--threads N]\n"
                 "                         [--rate CP] [--prior P] [--result-share S] [--freeze TERM ...] [--limit N]\n"
                 "                         [--hold-out N] [--report N]\n");
    return out == stdout ? 0 : 2;
}

bool ReadOption(Options& o, const char* name, const char* value) {
    if (!std::strcmp(name, "--data")) return o.data.push_back(value), true;
    if (!std::strcmp(name, "--freeze")) {
        o.texel.frozen.resize(strong::TERM_COUNT);
        for (int t = 0; t < strong::TERM_COUNT; ++t)
            if (strong::TermName(t) == value) return o.texel.frozen[std::size_t(t)] = true, true;
        return false;
    }
    if (!std::strcmp(name, "--out")) return o.out = value, true;
    if (!std::strcmp(name, "--rate")) return learn_flags::RealNumber(value, 1e-9, 1e9, o.texel.rate);
    if (!std::strcmp(name, "--prior")) return learn_flags::RealNumber(value, 0, 1e9, o.texel.prior);
    if (!std::strcmp(name, "--result-share")) return learn_flags::RealNumber(value, 0, 1, o.result_share);
    if (!std::strcmp(name, "--limit")) return learn_flags::WholeNumber(value, 0, 1LL << 40, o.limit);
    struct IntOption {
        const char* name;
        int* field;
        long long low, high;
    };
    const IntOption ints[] = {{"--epochs", &o.texel.epochs, 0, 1000000},
                              {"--threads", &o.texel.threads, 1, 256},
                              {"--hold-out", &o.hold_out, 0, 1000000},
                              {"--report", &o.report, 1, 1000000}};
    for (const IntOption& i : ints) {
        if (std::strcmp(name, i.name)) continue;
        return learn_flags::WholeNumber(value, i.low, i.high, *i.field);
    }
    return false;
}

// The files are streamed: positions become samples a batch at a time, so a large file is
// never held whole beside its samples.
bool Load(const Options& o, TuneSet& train, TuneSet& check) {
    constexpr std::size_t BATCH = 65536;
    std::vector<TrainingPosition> fit, aside;
    const auto add = [&](std::size_t least) {
        if (fit.size() >= least) AddStrongSamples(fit, train), fit.clear();
        if (aside.size() >= least) AddStrongSamples(aside, check), aside.clear();
    };
    long long seen = 0;
    for (const std::string& path : o.data) {
        RecordCounts counts;
        std::string why;
        long long taken = 0;
        // Positions of one game resemble each other: whole blocks of games are held out, so the
        // held-out error measures the fit on games the tuner has not seen.
        const bool read = StreamTrainingFile(
            path, -1,
            [&](const TrainingPosition& p) {
                if (o.limit && seen == o.limit) return false;
                const bool held = o.hold_out && (seen / HOLD_OUT_BLOCK) % o.hold_out == o.hold_out - 1;
                (held ? aside : fit).push_back(p);
                ++seen;
                ++taken;
                add(BATCH);
                return true;
            },
            counts, why);
        if (!read) {
            std::fprintf(stderr, "kestrelhaven-tune: %s\n", why.c_str());
            return false;
        }
        if (counts.skipped) std::fprintf(stderr, "%s: %lld records skipped\n", path.c_str(), counts.skipped);
        if (taken == 0 && !(o.limit && seen == o.limit)) {
            std::fprintf(stderr, "kestrelhaven-tune: no positions in %s\n", path.c_str());
            return false;
        }
    }
    add(1);
    std::fprintf(stderr, "%zu positions to fit, %zu held out, %zu trace entries\n", train.samples.size(),
                 check.samples.size(), train.entries.size() + check.entries.size());
    return true;
}

// The terms that moved most, for the log.
void PrintChanges(const std::array<strong::Phased, strong::TERM_COUNT>& tuned) {
    std::vector<int> order;
    for (int t = 0; t < strong::TERM_COUNT; ++t) order.push_back(t);
    auto moved = [&](int t) {
        return std::abs(tuned[t].mg - strong::term_weights[t].mg) + std::abs(tuned[t].eg - strong::term_weights[t].eg);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return moved(a) > moved(b); });
    for (int t = 0; t < strong::NAMED_TERM_COUNT; ++t)
        std::fprintf(stderr, "  %-22s %5d %5d  ->  %5d %5d\n", strong::term_names[t], strong::term_weights[t].mg,
                     strong::term_weights[t].eg, tuned[t].mg, tuned[t].eg);
    std::fprintf(stderr, "largest moves of all terms:\n");
    for (int i = 0; i < 12; ++i)
        std::fprintf(stderr, "  %-22s %5d %5d  ->  %5d %5d\n", strong::TermName(order[i]).c_str(),
                     strong::term_weights[order[i]].mg, strong::term_weights[order[i]].eg, tuned[order[i]].mg,
                     tuned[order[i]].eg);
}

}  // namespace

int main(int argc, char** argv) {
    if (learn_flags::AsksForHelp(argc, argv)) return Usage(stdout);
    // A file size limit (ulimit -f) then fails the write, which is reported and leaves the old
    // output and no temporary file, instead of killing the tool in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    Options o;
    if (!learn_flags::ReadPairs(argc, argv, "kestrelhaven-tune",
                                [&](const char* name, const char* value) { return ReadOption(o, name, value); }))
        return Usage();
    if (o.data.empty() || o.out.empty()) return Usage();
    InitMoveTables();
    InitZobrist();
    TuneSet train, check;
    try {
        if (!Load(o, train, check)) return 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "kestrelhaven-tune: out of memory for the positions; use --limit\n");
        return 1;
    }

    std::vector<TuneWeight> w = StrongTuneWeights();
    const auto start = std::chrono::steady_clock::now();
    const double k = FitScale(train, w, o.texel.threads);
    const double before = MeanError(train, w, k, o.texel.threads);
    const bool held = !check.samples.empty();
    if (!held)
        learn_flags::SayNothingHeldOut("kestrelhaven-tune", static_cast<long long>(train.samples.size()), o.hold_out,
                                       HOLD_OUT_BLOCK);
    // " held out E", or nothing when no position was held out.
    auto held_out = [&](const std::vector<TuneWeight>& weights) {
        char text[40] = "";
        if (held) std::snprintf(text, sizeof text, "  held out %.6f", MeanError(check, weights, k, o.texel.threads));
        return std::string(text);
    };
    const double check_before = held ? MeanError(check, w, k, o.texel.threads) : 0;
    std::fprintf(stderr, "K = %.4f  error %.6f%s\n", k, before, held_out(w).c_str());
    // The held-out positions keep their results alone: their error stays comparable across runs.
    if (o.result_share < 1) {
        std::vector<float> results;
        for (const TuneSample& s : train.samples) results.push_back(s.target);
        BlendTargets(train, results, k, o.result_share);
        std::fprintf(stderr, "targets: %.2f result, %.2f score; error %.6f\n", o.result_share, 1 - o.result_share,
                     MeanError(train, w, k, o.texel.threads));
    }
    TexelTune(train, w, k, o.texel, [&](int epoch, double error) {
        if (epoch % o.report == 0) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::fprintf(stderr, "epoch %d  error %.6f%s  %.0f s\n", epoch, error, held_out(w).c_str(), seconds);
        }
        return true;
    });
    const std::array<strong::Phased, strong::TERM_COUNT> tuned = RoundedWeights(w);
    std::vector<TuneWeight> rounded;
    for (const strong::Phased& p : tuned) rounded.push_back(TuneWeight{double(p.mg), double(p.eg)});
    const double after = MeanError(train, rounded, k, o.texel.threads);
    const double check_after = held ? MeanError(check, rounded, k, o.texel.threads) : 0;
    std::fprintf(stderr, "rounded: error %.6f%s\n", after, held_out(rounded).c_str());
    PrintChanges(tuned);

    char provenance[200], outcome[60] = "nothing held out";
    if (held) std::snprintf(outcome, sizeof outcome, "held-out error %.5f to %.5f", check_before, check_after);
    std::snprintf(provenance, sizeof provenance,
                  "Tuned on %zu self-play positions (targets %.2f result), K = %.3f, %d epochs: %s.",
                  train.samples.size(), o.result_share, k, o.texel.epochs, outcome);
    // Whole or not at all: a full disk left a partial header where the old one stood.
    const std::string header = StrongWeightsHeader(tuned, provenance);
    if (!WriteWholeFile(o.out.c_str(), header.data(), header.size())) {
        std::fprintf(stderr, "kestrelhaven-tune: cannot write %s; it stays as it was\n", o.out.c_str());
        return 1;
    }
    return 0;
}
