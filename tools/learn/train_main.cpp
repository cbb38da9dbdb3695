// kestrelhaven-train: fits the strong evaluation's network to self-play positions and writes it
// in the engine's integer format.
//   kestrelhaven-train (--selfplay MANIFEST [--chunks N] | --data FILE) [--data FILE ...] --out NETWORK
//                      [--king-buckets N] [--output-buckets N] [--factoriser 0|1]
//                      [--epochs N] [--threads N] [--batch N] [--rate R] [--decay D] [--drop-epoch N]
//                      [--seed N] [--result-share S] [--limit N] [--hold-out N]
//                      [--duplicates keep|first|average]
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
#include "learn/train/hand_reference.h"
#include "learn/train/network_trainer.h"
#include "learn/train/quantised_network.h"
#include "search/strong/evaluation/network/king_network_file.h"
#include "tools/learn/flags.h"

namespace {

using learn_flags::RealNumber;
using learn_flags::WholeNumber;

// Trains a float network on scored positions, turns it into integers and writes the result. main
// derives a layout from the options, loads self-play games and record files into one sample set,
// folds repeats and logs baseline losses before training. One pool then serves both the training
// and the loss measurements. The positions to fit are needed again after the last epoch, when the
// output layer is rounded, so the set has to outlive TrainNetwork. Progress goes to standard
// error, and the network is written once, at the very end.
struct Options {
    std::vector<std::string> data;
    std::string selfplay, out;
    int chunks = 0;
    int threads = 4;
    int king_buckets = 4, output_buckets = 8, factoriser = 1;
    Duplicates duplicates = Duplicates::FIRST;
    RecordLoading load;
    NetworkTrainerSettings train;
};

// On standard error after a mistake (status 2), on standard output when asked for (status 0).
int Usage(std::FILE* out = stderr) {
    std::fprintf(
        out,
        "usage: kestrelhaven-train (--selfplay MANIFEST [--chunks N] | --data FILE) [--data FILE ...] --out NETWORK\n"
        "                          [--king-buckets N] [--output-buckets N] [--factoriser 0|1]\n"
        "                          [--epochs N] [--threads N] [--batch N] [--rate R] [--decay D] [--drop-epoch N]\n"
        "                          [--seed N] [--result-share S] [--limit N] [--hold-out N]\n"
        "                          [--duplicates keep|first|average]\n");
    return out == stdout ? 0 : 2;
}

// Stores one pair, and returns false for an unknown name or a value out of range, which makes
// ReadPairs report it and stop. --data adds a file each time it is given; for the other options
// the last value stands.
bool ReadOption(Options& o, const char* name, const char* value) {
    long long n = 0;
    if (!std::strcmp(name, "--data")) return o.data.push_back(value), true;
    if (!std::strcmp(name, "--selfplay")) return o.selfplay = value, true;
    if (!std::strcmp(name, "--out")) return o.out = value, true;
    if (!std::strcmp(name, "--duplicates")) {
        const std::string v = value;
        if (v == "keep") return o.duplicates = Duplicates::KEEP, true;
        if (v == "first") return o.duplicates = Duplicates::FIRST, true;
        if (v == "average") return o.duplicates = Duplicates::AVERAGE, true;
        return false;
    }
    // The lower bound keeps a rate of zero out, while a decay of zero is allowed.
    if (!std::strcmp(name, "--rate")) return RealNumber(value, 1e-9, 1, o.train.rate);
    if (!std::strcmp(name, "--decay")) return RealNumber(value, 0, 100, o.train.decay);
    if (!std::strcmp(name, "--result-share")) return RealNumber(value, 0, 1, o.load.result_share);
    if (!std::strcmp(name, "--limit")) return WholeNumber(value, 0, 1LL << 40, o.load.limit);
    if (!std::strcmp(name, "--seed")) {
        if (!WholeNumber(value, 0, 1LL << 62, n)) return false;
        o.train.seed = std::uint64_t(n);
        return true;
    }
    // The range alone is not enough, since LayoutFor may refuse a count within it. It is tried
    // with one output bucket because --output-buckets may come later on the line; the layout made
    // here is thrown away and main builds the real one.
    if (!std::strcmp(name, "--king-buckets")) {
        NetworkLayout l;
        return WholeNumber(value, 1, 32, o.king_buckets) && LayoutFor(o.king_buckets, 1, l);
    }
    struct IntOption {
        const char* name;
        int* field;
        long long low, high;
    };
    // Built on each call because the rows point into this very Options. The bounds are inclusive
    // and checked before the value is narrowed to int.
    const IntOption ints[] = {{"--epochs", &o.train.epochs, 0, 100000},
                              {"--threads", &o.threads, 1, 256},
                              {"--batch", &o.train.batch, 1, 1 << 24},
                              {"--drop-epoch", &o.train.drop_epoch, 0, 100000},
                              {"--hold-out", &o.load.hold_out, 0, 1000000},
                              {"--chunks", &o.chunks, 0, 1000000},
                              {"--factoriser", &o.factoriser, 0, 1},
                              {"--output-buckets", &o.output_buckets, 1, strong::KING_NET_MAX_OUTPUTS}};
    for (const IntOption& i : ints) {
        if (std::strcmp(name, i.name)) continue;
        return WholeNumber(value, i.low, i.high, *i.field);
    }
    return false;
}

// How far the integers stray from the floats on positions the trainer has not seen.
void CompareQuantised(const FloatNetwork& net, const strong::KingNetwork& q, const std::vector<NetworkSample>& samples,
                      const char* how) {
    double total = 0, worst = 0;
    for (const NetworkSample& s : samples) {
        // Both evaluations see the same sample, so the difference comes from the rounding alone.
        const double d = std::fabs(FloatEvaluate(net, s) - QuantisedEvaluate(q, s));
        total += d;
        if (d > worst) worst = d;
    }
    // The test for an empty set avoids dividing by zero; the result is a double in either case, as
    // the format needs.
    std::fprintf(stderr, "quantised (%s) against float on %zu held-out positions: mean %.2f cp, largest %.1f cp\n", how,
                 samples.size(), samples.empty() ? 0 : total / double(samples.size()), worst);
}

}  // namespace

int main(int argc, char** argv) {
    if (learn_flags::AsksForHelp(argc, argv)) return Usage(stdout);
    // A file size limit (ulimit -f) then fails the write, which is reported and leaves the old
    // output and no temporary file, instead of killing the tool in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    Options o;
    if (!learn_flags::ReadPairs(argc, argv, "kestrelhaven-train",
                                [&](const char* name, const char* value) { return ReadOption(o, name, value); }))
        return Usage();
    // Self-play games and record files may be given together, but at least one of them is needed,
    // and an output file too.
    if ((o.data.empty() && o.selfplay.empty()) || o.out.empty()) return Usage();
    NetworkLayout layout;
    LayoutFor(o.king_buckets, o.output_buckets, layout);
    InitMoveTables();
    InitZobrist();
    const auto start = std::chrono::steady_clock::now();
    // The clock starts before loading, so the seconds in the log, the epochs' included, count the
    // loading as well.
    auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    NetworkSampleSet set;
    std::string why;
    // The self-play loader gets the same limit, hold-out and result share as the record files. It
    // gets no block size, as it holds out whole games and not blocks of positions.
    const SelfPlayLoading games{o.chunks, o.load.limit, o.load.hold_out, o.load.result_share};
    try {
        // Both loaders fill the same set, self-play first. The second is called even with no
        // --data file, and the first failure leaves its reason in `why`.
        if ((!o.selfplay.empty() && !LoadSelfPlay(o.selfplay, games, set, why)) ||
            !LoadTrainingRecords(o.data, o.load, set, why)) {
            std::fprintf(stderr, "kestrelhaven-train: %s\n", why.c_str());
            return 1;
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "kestrelhaven-train: out of memory for the positions; use --limit\n");
        return 1;
    }
    // Taken before the folding, which can shrink the set, so that the log shows both the number
    // read and the number left to fit.
    const std::size_t read = set.train.size();
    FoldDuplicates(set, o.duplicates);
    std::fprintf(stderr,
                 "%zu positions to fit, %zu held out; %zu read to fit, %lld repeats folded (%s), %lld skipped, "
                 "%lld games that did not replay; targets %.2f result; %.0f s\n",
                 set.train.size(), set.held_out.size(), read, set.duplicates,
                 o.duplicates == Duplicates::KEEP    ? "kept"
                 : o.duplicates == Duplicates::FIRST ? "first"
                                                     : "averaged",
                 set.skipped, set.bad_games, o.load.result_share, seconds());
    // Checked after the summary is printed, so the log still shows how many were skipped or did
    // not replay when nothing is left to fit.
    if (set.train.empty()) return 1;
    std::fprintf(stderr, "%d king buckets%s, %d output buckets\n", layout.king_buckets,
                 o.factoriser && layout.king_buckets > 1 ? " (factorised)" : "", layout.output_buckets);
    // Decides every held-out figure below; without held-out positions the losses and the
    // comparisons are left out instead of being taken over an empty set.
    const bool held = !set.held_out.empty();
    if (held)
        std::fprintf(stderr, "held-out loss of the hand-written evaluation: %.6f, of the built-in network: %.6f\n",
                     HandWrittenLoss(set.held_out_positions), BuiltInNetworkLoss(set.held_out_positions));
    else if (o.load.hold_out && !o.selfplay.empty())
        std::fprintf(stderr,
                     "kestrelhaven-train: nothing held out: every %d-th game is, and there are fewer; no held-out "
                     "figures\n",
                     o.load.hold_out);
    else
        learn_flags::SayNothingHeldOut("kestrelhaven-train", (long long)set.train.size(), o.load.hold_out,
                                       o.load.block);
    // The full positions serve only the two baseline losses above, so their memory is given back
    // before training; clear alone would keep it reserved. The samples in held_out stay, as each
    // epoch is measured on them.
    set.held_out_positions.clear();
    set.held_out_positions.shrink_to_fit();

    PartPool pool(o.threads);
    // With one bucket the shared inputs would be the bucket's own twice over.
    FloatNetwork net = InitialNetwork(layout, o.train.seed, o.factoriser && layout.king_buckets > 1);
    if (held) std::fprintf(stderr, "start  held out %.6f\n", MeanLoss(net, set.held_out, pool));
    // The callback gets the network as it stands after the epoch and measures it on the held-out
    // samples. That is for the log alone: nothing is returned, so the held-out loss does not stop
    // the training or choose an epoch.
    TrainNetwork(net, set.train, o.train, pool, [&](int epoch, double loss, const FloatNetwork& now) {
        if (held)
            std::fprintf(stderr, "epoch %d  loss %.6f  held out %.6f  %.0f s\n", epoch, loss,
                         MeanLoss(now, set.held_out, pool), seconds());
        else
            std::fprintf(stderr, "epoch %d  loss %.6f  %.0f s\n", epoch, loss, seconds());
    });

    // The float network stays the reference from here on. First the weights are rounded one by
    // one, then RoundOutputLayer changes the output layer of the same `q`, using positions from
    // the training set. The held-out comparison is made after each step, so the log shows what the
    // second one gained.
    strong::KingNetwork q = QuantiseNetwork(net);
    if (held) CompareQuantised(net, q, set.held_out, "rounded weight by weight");
    RoundOutputLayer(net, q, set.train, 16384);
    if (held) CompareQuantised(net, q, set.held_out, "the output layer rounded against the float scores");
    const std::string bytes = strong::WriteKingNetwork(q);
    // A failed write ends with status 1, so a calling script can tell that no new network was
    // stored.
    if (!WriteWholeFile(o.out.c_str(), bytes.data(), bytes.size())) {
        std::fprintf(stderr, "kestrelhaven-train: cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}
