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
// Rounding the output weights to 1/QB one by one strays by a few centipawns, much of it the
// same way for every position (the units' values are never negative, so weights that round the
// same way on average add up to a shift). This rounds each output set's weights in turn, up or
// down, whichever leaves the integer scores of the set's first `most` positions of `samples`
// (training positions, so that the held-out ones still measure what is left) nearer the float
// scores with the errors of the weights rounded before it, and the units' values as the integer
// hidden layer computes them; then the bias takes away the mean difference left.
void RoundOutputLayer(const FloatNetwork& net, strong::KingNetwork& q, const std::vector<NetworkSample>& samples,
                      std::size_t most);
// The engine's plain reference on the integers: 16-bit sums, squared-clipped units, the products
// summed in 64 bits, and the scale with integer division towards zero. Centipawns, side to move.
int QuantisedEvaluate(const strong::KingNetwork& net, const NetworkSample& s);
