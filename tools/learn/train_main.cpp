// kestrelhaven-train: fits the strong evaluation's network to self-play positions and writes it
// in the engine's integer format.
//   kestrelhaven-train --data FILE [--data FILE ...] --out NETWORK [--epochs N] [--threads N]
//                      [--batch N] [--rate R] [--decay D] [--drop-epoch N] [--seed N] [--result-share S]
//                      [--limit N] [--hold-out N] [--mirror 0|1] [--over-hand 0|1]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/offsets.h"
#include "board/zobrist.h"
#include "learn/train/hand_reference.h"
#include "learn/train/network_trainer.h"
#include "search/strong/evaluation/network/network_file.h"
#include "tools/learn/flags.h"

namespace {

using learn_flags::RealNumber;
using learn_flags::WholeNumber;

struct Options {
    std::vector<std::string> data;
    std::string out;
    SampleLoading load;
    NetworkTrainerSettings train;
};

// On standard error after a mistake (status 2), on standard output when asked for (status 0).
int Usage(std::FILE* out = stderr) {
    std::fprintf(
        out,
        "usage: kestrelhaven-train --data FILE [--data FILE ...] --out NETWORK [--epochs N] [--threads N]\n"
        "                          [--batch N] [--rate R] [--decay D] [--drop-epoch N] [--seed N] [--result-share S]\n"
        "                          [--limit N] [--hold-out N] [--mirror 0|1] [--over-hand 0|1]\n");
    return out == stdout ? 0 : 2;
}

bool ReadOption(Options& o, const char* name, const char* value) {
    long long n = 0;
    if (!std::strcmp(name, "--data")) return o.data.push_back(value), true;
    if (!std::strcmp(name, "--out")) return o.out = value, true;
    if (!std::strcmp(name, "--mirror")) return WholeNumber(value, 0, 1, n) ? (o.load.mirror = n == 1, true) : false;
    if (!std::strcmp(name, "--over-hand"))
        return WholeNumber(value, 0, 1, n) ? (o.load.over_hand = n == 1, true) : false;
    if (!std::strcmp(name, "--rate")) return RealNumber(value, 1e-9, 1, o.train.rate);
    if (!std::strcmp(name, "--decay")) return RealNumber(value, 0, 1, o.train.decay);
    if (!std::strcmp(name, "--result-share")) return RealNumber(value, 0, 1, o.load.result_share);
    if (!std::strcmp(name, "--limit")) return WholeNumber(value, 0, 1LL << 40, o.load.limit);
    if (!std::strcmp(name, "--seed")) {
        if (!WholeNumber(value, 0, 1LL << 62, n)) return false;
        o.train.seed = std::uint64_t(n);
        return true;
    }
    struct IntOption {
        const char* name;
        int* field;
        long long low, high;
    };
    const IntOption ints[] = {{"--epochs", &o.train.epochs, 0, 100000},
                              {"--threads", &o.train.threads, 1, 256},
                              {"--batch", &o.train.batch, 1, 1 << 24},
                              {"--drop-epoch", &o.train.drop_epoch, 0, 100000},
                              {"--hold-out", &o.load.hold_out, 0, 1000000}};
    for (const IntOption& i : ints) {
        if (std::strcmp(name, i.name)) continue;
        return WholeNumber(value, i.low, i.high, *i.field);
    }
    return false;
}

struct Progress {
    const std::vector<NetworkSample>* held_out;
    PartPool* pool;
    std::chrono::steady_clock::time_point start;
};

void ReportEpoch(int epoch, double loss, const FloatNetwork& net, void* context) {
    const Progress& p = *static_cast<const Progress*>(context);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - p.start).count();
    if (p.held_out->empty())
        std::fprintf(stderr, "epoch %d  loss %.6f  %.0f s\n", epoch, loss, seconds);
    else
        std::fprintf(stderr, "epoch %d  loss %.6f  held out %.6f  %.0f s\n", epoch, loss,
                     MeanLoss(net, *p.held_out, *p.pool), seconds);
}

// How far the integers stray from the floats on positions the trainer has not seen.
void CompareQuantised(const FloatNetwork& net, const strong::Network& q, const std::vector<NetworkSample>& samples) {
    double total = 0, worst = 0;
    for (const NetworkSample& s : samples) {
        const double d = std::fabs(FloatEvaluate(net, s) - QuantisedEvaluate(q, s));
        total += d;
        if (d > worst) worst = d;
    }
    std::fprintf(stderr, "quantised against float on %zu held-out positions: mean %.2f cp, largest %.1f cp\n",
                 samples.size(), samples.empty() ? 0 : total / double(samples.size()), worst);
}

}  // namespace

int main(int argc, char** argv) {
    if (learn_flags::AsksForHelp(argc, argv)) return Usage(stdout);
    Options o;
    if (!learn_flags::ReadPairs(argc, argv, "kestrelhaven-train",
                                [&](const char* name, const char* value) { return ReadOption(o, name, value); }))
        return Usage();
    if (o.data.empty() || o.out.empty()) return Usage();
    InitMoveTables();
    InitZobrist();
    NetworkSampleSet set;
    std::string why;
    if (!LoadNetworkSamples(o.data, o.load, set, why)) {
        std::fprintf(stderr, "kestrelhaven-train: %s\n", why.c_str());
        return 1;
    }
    std::fprintf(stderr, "%zu positions to fit, %zu held out, %lld records skipped; targets %.2f result\n",
                 set.train.size(), set.held_out.size(), set.skipped, o.load.result_share);
    if (set.train.empty()) return 1;
    const bool held = !set.held_out.empty();
    if (held)
        std::fprintf(stderr, "the hand-written evaluation's held-out loss: %.6f\n",
                     HandWrittenLoss(set.held_out_positions));
    else
        learn_flags::SayNothingHeldOut("kestrelhaven-train", static_cast<long long>(set.train.size()), o.load.hold_out,
                                       o.load.block);

    PartPool pool(o.train.threads);
    FloatNetwork net = InitialNetwork(o.train.seed);
    Progress progress{&set.held_out, &pool, std::chrono::steady_clock::now()};
    if (held)
        std::fprintf(stderr, "start  loss %.6f  held out %.6f\n", MeanLoss(net, set.train, pool),
                     MeanLoss(net, set.held_out, pool));
    else
        std::fprintf(stderr, "start  loss %.6f\n", MeanLoss(net, set.train, pool));
    TrainNetwork(net, set.train, o.train, pool, ReportEpoch, &progress);

    const strong::Network q =
        QuantiseNetwork(net, o.load.over_hand ? strong::NETWORK_OVER_HAND : strong::NETWORK_ALONE);
    if (held) CompareQuantised(net, q, set.held_out);
    std::ofstream out(o.out, std::ios::binary);
    out << strong::WriteNetwork(q);
    if (!out.flush()) {
        std::fprintf(stderr, "kestrelhaven-train: cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}
