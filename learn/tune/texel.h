// Texel's method: the weights that make the logistic of the evaluation predict the games'
// results best, in the least-squares sense, found by Adam over the whole set at every step.
#pragma once
#include <functional>
#include <vector>

#include "learn/tune/part_pool.h"
#include "learn/tune/tune_set.h"

struct TexelSettings {
    int threads = 4;
    int epochs = 2000;
    double rate = 1.0;  // Adam's step in centipawns
    double beta1 = 0.9, beta2 = 0.999;
    std::vector<bool> frozen;  // by term; a frozen term keeps its weights (empty: none frozen)
    // Adds prior * (w - w0)^2 per weight to the error, w0 the weights the run starts from: Adam
    // moves a term seen in a handful of positions as fast as a common one, and the prior keeps
    // such a term near its start unless many positions pull it away.
    double prior = 0;
};

// The win probability the logistic gives an evaluation: 1 / (1 + 10^(-k * e / 400)).
double WinProbability(double k, double eval);
// The mean squared difference between targets and predictions.
double MeanError(const TuneSet& set, const std::vector<TuneWeight>& w, double k, int threads);
double MeanError(const TuneSet& set, const std::vector<TuneWeight>& w, double k, PartPool& pool);
// The k that minimises the mean error for the weights as they are: the scale of the engine's
// centipawns against results, fitted before any weight moves.
double FitScale(const TuneSet& set, const std::vector<TuneWeight>& w, int threads);

// Called after each epoch with its number and the mean error before the step; returning false
// stops the run.
using TexelReport = std::function<bool(int epoch, double error)>;
void TexelTune(const TuneSet& set, std::vector<TuneWeight>& w, double k, const TexelSettings& settings,
               const TexelReport& report);
