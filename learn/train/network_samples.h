// Training positions as the network sees them: each piece as its input for White's perspective
// (Black's follows from it), the side to move, and the target the network's win probability
// should meet.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "learn/data/training_position.h"

struct NetworkSample {
    std::array<std::uint16_t, 32> white_features;
    std::uint8_t count;
    std::uint8_t side;  // 0 White to move
    float target;       // the side to move's expected score, 0..1
    // What the output starts from before the network adds its own: the hand-written evaluation
    // in outputs (centipawns / NETWORK_SCALE) from the side to move's view for a network that
    // corrects it, 0 for one that stands alone.
    float base;
};

// The input Black's perspective sees for the piece White's perspective sees as `white`: the
// colours change places (own pieces come first) and the board turns.
constexpr int BlackFeature(int white) { return ((white + 384) % 768) ^ 56; }

// The win probability of an evaluation in centipawns, on the scale the tuner fits (K = 1).
double WinProbabilityOf(double centipawns);

// `result_share` of each target comes from the game's result, the rest from the logistic of the
// search's score, both from the side to move's view.
NetworkSample MakeNetworkSample(const TrainingPosition& p, double result_share);

struct NetworkSampleSet {
    std::vector<NetworkSample> train, held_out;
    std::vector<TrainingPosition> held_out_positions;  // as read, for measuring other evaluations on them
    long long skipped = 0;                             // records that did not unpack
};

// The same position with the files mirrored (a to h): the network sees no castling rights, and
// the rest of the game is the same on either wing.
NetworkSample MirrorFiles(NetworkSample s);

// The held-out positions' targets are always half result, half score, so that the held-out loss
// of runs with different result shares compares.
inline constexpr double HELD_OUT_RESULT_SHARE = 0.5;

struct SampleLoading {
    long long limit = 0;        // positions read at most, 0 for all
    int hold_out = 16;          // every n-th block goes to the held-out set; 0 for none
    long long block = 4096;     // positions, some forty games
    double result_share = 0.5;  // of the targets to fit; see MakeNetworkSample
    bool mirror = false;        // each position to fit also with its files mirrored
    bool over_hand = false;     // the network learns what to add to the hand-written evaluation
};

// Reads files of training records; every `hold_out`-th block of `block` positions (whole games,
// near enough) goes to the held-out set. False when a file cannot be read.
bool LoadNetworkSamples(const std::vector<std::string>& paths, const SampleLoading& how, NetworkSampleSet& out,
                        std::string& why);
