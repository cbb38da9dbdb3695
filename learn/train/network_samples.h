// Training positions as the trainer keeps them: the pieces packed as a training record packs
// them (32 bytes a position, so tens of millions fit in memory), the side to move, and the
// target the network's win probability should meet.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "learn/data/training_position.h"
#include "learn/train/network_layout.h"

struct NetworkSample {
    std::uint64_t occupied;               // bit sq set when square sq holds a piece
    std::array<std::uint8_t, 16> pieces;  // a nibble per piece in rising square order: type, +8 for Black
    float target;                         // the side to move's expected score, 0..1
    std::uint8_t side;                    // 0 White to move
    std::uint8_t unused[3];
};
static_assert(sizeof(NetworkSample) == 32);

// 1 / (1 + 10^-x), computed from the four operations alone (no library exponential, whose last
// bits differ between libraries and processors), so that training gives the same bits anywhere.
double Logistic10(double x);
// The win probability of an evaluation in centipawns (1 / (1 + 10^(-cp / 400))).
inline double WinProbabilityOf(double centipawns) { return Logistic10(centipawns / 400.0); }

// `result_share` of the target comes from the game's result, the rest from the win probability
// of the search's score, both from the side to move's view. False when the position lacks a king
// of either side (no perspective can see it) or has more than 32 pieces.
bool MakeNetworkSample(const TrainingPosition& p, double result_share, NetworkSample& out);

// What the network sees of a sample, and nothing else: equal keys for the same pieces on the
// same squares with the same side to move, whatever the castling rights or clocks.
std::uint64_t SampleKey(const NetworkSample& s);

// A sample's inputs for the side to move's perspective and the other's, and its output bucket.
struct SampleFeatures {
    int count = 0;
    int output_bucket = 0;
    // [0] the side to move's; room for a trainer's second input per piece (see FloatNetwork)
    std::array<std::array<int, 64>, 2> features;
};
void FeaturesOf(const NetworkLayout& layout, const NetworkSample& s, SampleFeatures& out);

// The held-out positions' targets are always half result, half score, so that the held-out loss
// of runs with different result shares compares.
inline constexpr double HELD_OUT_RESULT_SHARE = 0.5;

// What the trainer does with a position met again (the same pieces, squares and side to move):
// keep every copy, keep the first alone, or keep one with the mean of all copies' targets.
enum class Duplicates { KEEP, FIRST, AVERAGE };

struct NetworkSampleSet {
    std::vector<NetworkSample> train, held_out;
    std::vector<TrainingPosition> held_out_positions;  // as read, for measuring other evaluations on them
    long long skipped = 0;                             // positions no network sees (no king)
    long long duplicates = 0;                          // training copies folded into an earlier one
    long long bad_games = 0;                           // self-play games that did not replay, left out
};

// Adds a position to the set: to the held-out part with the held-out blend, or to the training
// part with `result_share`.
void AddPosition(NetworkSampleSet& set, const TrainingPosition& p, bool held_out, double result_share);
// Folds the training part's repeated positions as `how` says; the first copy keeps its place.
void FoldDuplicates(NetworkSampleSet& set, Duplicates how);

struct RecordLoading {
    long long limit = 0;        // positions read at most, 0 for all
    int hold_out = 16;          // every n-th block goes to the held-out set; 0 for none
    long long block = 4096;     // positions, some forty games
    double result_share = 0.5;  // of the targets to fit; see MakeNetworkSample
};

// Reads files of 32-byte training records; every `hold_out`-th block of `block` positions (whole
// games, near enough) goes to the held-out set. False when a file cannot be read.
bool LoadTrainingRecords(const std::vector<std::string>& paths, const RecordLoading& how, NetworkSampleSet& out,
                         std::string& why);

struct SelfPlayLoading {
    int chunks = 0;             // the manifest's first n chunks (refused if it lists fewer), 0 for all
    long long limit = 0;        // positions kept at most, 0 for all
    int hold_out = 16;          // every n-th game goes to the held-out set; 0 for none
    double result_share = 0.5;  // of the targets to fit; see MakeNetworkSample
};

// Reads the self-play chunks a manifest lists (each checked against its size and hash) and
// keeps their trainable positions; games are counted across the chunks in the manifest's order,
// and every `hold_out`-th game goes to the held-out set whole. False, with the reason, when the
// manifest or a chunk cannot be read or does not check.
bool LoadSelfPlay(const std::string& manifest, const SelfPlayLoading& how, NetworkSampleSet& out, std::string& why);
