// The strong evaluation's terms for the tuner: training positions turned into trace samples,
// and tuned weights back into the evaluation's weight table.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "learn/data/training_position.h"
#include "learn/tune/tune_set.h"
#include "search/strong/evaluation/terms.h"

// Adds the samples of the positions to the set (whose terms are the strong evaluation's). Uses
// the global position.
void AddStrongSamples(const std::vector<TrainingPosition>& positions, TuneSet& set);

std::vector<TuneWeight> StrongTuneWeights();
// Rounded to whole centipawns.
std::array<strong::Phased, strong::TERM_COUNT> RoundedWeights(const std::vector<TuneWeight>& w);

// The text of weights.h for these weights; `provenance` is its fourth comment line.
std::string StrongWeightsHeader(const std::array<strong::Phased, strong::TERM_COUNT>& w, const std::string& provenance);
