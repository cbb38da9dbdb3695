// Win, draw and loss chances of a strong search's score, as UCI_ShowWDL shows them: a model
// fitted to the engine's own self-play games (tools/learn/wdl_main.cpp makes search/wdl_model.h).
// The chance of winning is logistic in the score, 1 / (1 + e^((a - s) / b)), and of losing the
// same of -s; a, the score at which a win is as likely as not, and b, how quickly that changes,
// are cubics in the material left on the board, since the same score wins more often when
// fewer pieces remain to defend with.
#pragma once
#include <array>

#include "board/types.h"

struct WdlModel {
    std::array<double, 4> a;  // cubic in x = material / 58, highest power first
    std::array<double, 4> b;
};

// Per mille, summing to 1000.
struct Wdl {
    int win, draw, loss;
};

// Pawns 1, knights and bishops 3, rooks 5, queens 9, both sides.
int WdlMaterial(const std::array<Square, 64>& squares);
// x^3, x^2, x and 1 for x = material / 58, the material clamped to the counts the fit saw
// often: what the cubics' coefficients weigh.
std::array<double, 4> WdlPowers(int material);
// The model's a and b at that material, clamped to the material the fit saw often.
double WdlA(const WdlModel& m, int material);
double WdlB(const WdlModel& m, int material);
// The chances of the side to move at `score` (centipawns, mates as search/score.h); a mate
// found is a certain win or loss.
Wdl ScoreToWdl(const WdlModel& m, int score, int material);
// With the fitted model.
Wdl ScoreToWdl(int score, int material);
