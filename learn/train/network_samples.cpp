/*
 * Packs positions into 32-byte samples, splits them into a training and a held-out part, and turns
 * a sample back into network inputs. Both loaders pass the positions they take to AddPosition,
 * which packs them through MakeNetworkSample and files them in the caller's set. They append to
 * that set, so several loads can share one, and a failed load leaves behind what it had added.
 * FoldDuplicates compares the training samples by SampleKey and sees just those loaded before it
 * runs. FeaturesOf relies on the nibble order that MakeNetworkSample writes.
 */
#include "learn/train/network_samples.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "learn/data/game_record.h"
#include "learn/data/manifest.h"
#include "learn/data/training_file.h"

double Logistic10(double x) {
    // 10^-x = 2^k e^r with |r| <= ln 2 / 2, e^r from its series to the 13th power (below the
    // last bit of a double there), then scaled by 2^k exactly.
    constexpr double LN10 = 2.302585092994045684, LN2 = 0.693147180559945309;
    // The clamp keeps k within 1010 either way, inside a double's exponent range, so ldexp gives
    // neither infinity nor zero. For x = 1, y is -2.3026, k is -3 and r is -0.2231; the series
    // gives 0.8, the scaling 0.1, and the result is 1 / 1.1 = 0.909.
    const double y = std::clamp(-x * LN10, -700.0, 700.0);
    const double k = std::floor(y / LN2 + 0.5);
    const double r = y - k * LN2;
    double term = 1, sum = 1;
    for (int n = 1; n <= 13; ++n) {
        term *= r / n;
        sum += term;
    }
    return 1.0 / (1.0 + std::ldexp(sum, int(k)));
}

bool MakeNetworkSample(const TrainingPosition& p, double result_share, NetworkSample& out) {
    // Cleared first because the loop ORs bits into it; after a false return it may be partly
    // filled.
    out = NetworkSample{};
    int count = 0, kings[2] = {0, 0};
    for (int sq = 0; sq < 64; ++sq) {
        const Square piece = p.squares[std::size_t(sq)];
        if (piece.piece == EMPTY) continue;
        // The 16 bytes hold 32 nibbles, so a 33rd piece must be refused before it is written.
        if (count == 32) return false;
        const int black = piece.color == BLACK;
        kings[black] += piece.piece == KING;
        out.occupied |= std::uint64_t(1) << sq;
        // The low nibble is filled first: the sixth piece (count 5) goes to the high half of byte
        // 2.
        out.pieces[std::size_t(count / 2)] |= std::uint8_t((piece.piece + 8 * black) << (4 * (count % 2)));
        ++count;
    }
    if (kings[0] != 1 || kings[1] != 1) return false;
    out.side = std::uint8_t(p.side);
    // The result counts White's half points and the score is from White's view, so both are turned
    // for Black. With Black to move, result 2, score 400 and a share of 0.5, the parts are 0 and 1
    // / 11, and the target is 0.045.
    const double white_result = p.result / 2.0;
    const double result = p.side == WHITE ? white_result : 1 - white_result;
    const double score = WinProbabilityOf(p.side == WHITE ? p.score : -p.score);
    out.target = float(result_share * result + (1 - result_share) * score);
    return true;
}

std::uint64_t SampleKey(const NetworkSample& s) {
    // Each 64-bit word through a strong mixer, chained: the occupancy, the nibbles and the side.
    auto mix = [](std::uint64_t x) {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ULL;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBULL;
        return x ^ (x >> 31);
    };
    std::uint64_t low = 0, high = 0;
    for (int i = 0; i < 8; ++i) {
        low |= std::uint64_t(s.pieces[std::size_t(i)]) << (8 * i);
        high |= std::uint64_t(s.pieces[std::size_t(i + 8)]) << (8 * i);
    }
    // The target stays out of the key, so copies with different results still meet. The mixer is
    // one-to-one, so samples that differ in just one of the four words never share a key.
    return mix(mix(mix(mix(s.occupied) ^ low) ^ high) ^ s.side);
}

void FeaturesOf(const NetworkLayout& layout, const NetworkSample& s, SampleFeatures& out) {
    int squares[32], colors[32], types[32], kings[2] = {0, 0};
    int n = 0;
    // Clearing the lowest bit each time visits the squares in rising order, which pairs the n-th
    // square with the n-th nibble. A nibble of 14 is color 1, type 6. Both kings must be found
    // before the second loop, as each perspective's slot depends on its king's square.
    for (std::uint64_t bits = s.occupied; bits; bits &= bits - 1, ++n) {
        const int nibble = (s.pieces[std::size_t(n / 2)] >> (4 * (n % 2))) & 15;
        squares[n] = __builtin_ctzll(bits);
        colors[n] = nibble >> 3;
        types[n] = nibble & 7;
        if (types[n] == KING) kings[colors[n]] = squares[n];
    }
    out.count = n;
    out.output_bucket = strong::OutputBucket(layout.output_buckets, n);
    for (int view = 0; view < 2; ++view) {
        // View 0 is the side to move: with Black to move (side 1) the views take perspectives 1
        // and 0.
        const int perspective = s.side ^ view;
        const strong::KingSlot slot = strong::KingSlotOf(layout.king_bucket_map, perspective, kings[perspective]);
        for (int i = 0; i < n; ++i)
            out.features[std::size_t(view)][std::size_t(i)] =
                strong::KingFeature(slot, perspective, colors[i], types[i], squares[i]);
    }
}

void AddPosition(NetworkSampleSet& set, const TrainingPosition& p, bool held_out, double result_share) {
    NetworkSample s;
    if (!MakeNetworkSample(p, held_out ? HELD_OUT_RESULT_SHARE : result_share, s)) {
        ++set.skipped;
        return;
    }
    if (held_out) {
        // The two held-out vectors grow together, so one index means the same position in both.
        set.held_out.push_back(s);
        set.held_out_positions.push_back(p);
    } else {
        set.train.push_back(s);
    }
}

void FoldDuplicates(NetworkSampleSet& set, Duplicates how) {
    if (how == Duplicates::KEEP) return;
    std::vector<NetworkSample>& train = set.train;
    // (key, index) pairs sorted: each run of one key is one position, its first index the copy kept.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keys(train.size());
    for (std::size_t i = 0; i < train.size(); ++i) keys[i] = {SampleKey(train[i]), std::uint32_t(i)};
    // Equal keys sort by index, so a run starts with its earliest copy and the targets are summed
    // in a fixed order.
    std::sort(keys.begin(), keys.end());
    std::vector<bool> drop(train.size(), false);
    for (std::size_t run = 0; run < keys.size();) {
        std::size_t end = run + 1;
        while (end < keys.size() && keys[end].first == keys[run].first) ++end;
        if (end - run > 1) {
            double sum = 0;
            for (std::size_t i = run; i < end; ++i) sum += train[keys[i].second].target;
            // Targets 0.2, 0.4 and 0.9 leave one sample with 0.5 and add 2 to the duplicates; with
            // FIRST it keeps 0.2.
            if (how == Duplicates::AVERAGE) train[keys[run].second].target = float(sum / double(end - run));
            for (std::size_t i = run + 1; i < end; ++i) drop[keys[i].second] = true;
            set.duplicates += (long long)(end - run - 1);
        }
        run = end;
    }
    // Compacts in place: kept never passes i, so no sample is overwritten before it is read.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < train.size(); ++i)
        if (!drop[i]) train[kept++] = train[i];
    train.resize(kept);
    train.shrink_to_fit();
}

bool LoadTrainingRecords(const std::vector<std::string>& paths, const RecordLoading& how, NetworkSampleSet& out,
                         std::string& why) {
    long long seen = 0;
    for (const std::string& path : paths) {
        RecordCounts counts;
        const bool read = StreamTrainingFile(
            path, -1,
            [&](const TrainingPosition& p) {
                if (how.limit && seen >= how.limit) return false;
                // The count runs on across files and includes positions that AddPosition skips.
                // With the defaults, positions 61440 to 65535 (block 15) are the first held out.
                const bool held = how.hold_out && (seen / how.block) % how.hold_out == how.hold_out - 1;
                AddPosition(out, p, held, how.result_share);
                ++seen;
                return true;
            },
            counts, why);
        out.skipped += counts.skipped;
        if (!read) return false;
    }
    return true;
}

bool LoadSelfPlay(const std::string& manifest, const SelfPlayLoading& how, NetworkSampleSet& out, std::string& why) {
    std::vector<ChunkEntry> entries;
    if (!ReadManifest(manifest, entries, why)) return false;
    // A network is remade from "the first N chunks"; with fewer listed it would quietly be fitted
    // to other data than the command says.
    if (how.chunks && std::size_t(how.chunks) > entries.size()) {
        why = manifest + " lists " + std::to_string(entries.size()) + " chunks, not " + std::to_string(how.chunks);
        return false;
    }
    if (how.chunks) entries.resize(std::size_t(how.chunks));
    long long games_before = 0, kept = 0;
    for (const ChunkEntry& e : entries) {
        std::vector<std::uint8_t> bytes;
        if (!LoadChunk(manifest, e, bytes, why)) return false;
        ReplayCounts counts;
        // The replay counts a game before it yields the game's plies.
        const bool read = ReplayChunk(
            bytes,
            [&](const ReplayedPly& step) {
                // Past the limit the replay still runs on, so the game counts stay complete, but
                // its positions are ignored; the limit can cut a game short.
                if (!step.trainable || (how.limit && kept >= how.limit)) return;
                // The running count already includes the current game, hence the 1 taken off for
                // an index from 0. With hold_out 16, games 15, 31 and so on are held out.
                const long long game = games_before + counts.games - 1;
                AddPosition(out, step.position, how.hold_out && game % how.hold_out == how.hold_out - 1,
                            how.result_share);
                ++kept;
            },
            counts);
        if (!read) {
            why = e.name + " is not a chunk of self-play games";
            return false;
        }
        out.bad_games += counts.bad_games;
        games_before += counts.games;
    }
    return true;
}
