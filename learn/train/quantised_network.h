// The trained network in the engine's integers, as the engine holds a network of version 2, and
// the engine's own arithmetic on it for the trainer's check of the rounding.
#pragma once
#include "learn/train/network_samples.h"
#include "learn/train/network_trainer.h"
#include "search/strong/evaluation/network/king_network.h"

// Each weight rounded to its unit: feature weights and hidden biases to 1/QA (a factorised
// network's shared inputs summed into every set's first), output weights to 1/QB (the float ones
// are already within +-127/QB), output biases to 1/(QA * QB). strong::WriteKingNetwork writes it.
strong::KingNetwork QuantiseNetwork(const FloatNetwork& net);
// The engine's plain reference on the integers: 16-bit sums, squared-clipped units, the products
// summed in 64 bits, and the scale with integer division towards zero. Centipawns, side to move.
int QuantisedEvaluate(const strong::KingNetwork& net, const NetworkSample& s);
