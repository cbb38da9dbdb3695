// Every margin, depth limit and reduction constant of the strong search, named once, so that
// matches can tune them. Each row is {name, value, min, max, step}: the range a tuner may move
// it in and the step it starts from (about a tenth of the range, as SPSA tuners expect). In the
// normal build each is a constexpr int, folded as a literal would be; a tuning build (CMake's
// KH_TUNING) makes each a variable that the UCI driver offers as a spin option.
// Margins are in centipawns, depths in plies; x100 marks a real number kept as an integer.
#pragma once

namespace strong {

// clang-format off
#define STRONG_SEARCH_PARAMS(X) \
    X(RFP_DEPTH, 6, 1, 12, 1)                /* reverse futility: the deepest node it cuts */ \
    X(RFP_MARGIN, 85, 20, 200, 10)           /* reverse futility: eval above beta per ply */ \
    X(NMP_DEPTH, 2, 1, 6, 1)                 /* null move: the shallowest node that tries one */ \
    X(NMP_BASE, 3, 1, 6, 1)                  /* null move: the reduction at any depth */ \
    X(NMP_DEPTH_DIVISOR, 4, 2, 8, 1)         /* null move: one more ply of reduction per this depth */ \
    X(NMP_EVAL_DIVISOR, 200, 50, 400, 20)    /* null move: one more ply per this much eval above beta */ \
    X(NMP_EVAL_MAX, 2, 0, 5, 1)              /* null move: the most plies the eval adds */ \
    X(IIR_DEPTH, 4, 2, 10, 1)                /* no table move: the shallowest node searched one ply less */ \
    X(SE_DEPTH, 8, 4, 14, 1)                 /* singular: the shallowest node that tests its table move */ \
    X(SE_TT_DEPTH, 3, 1, 6, 1)               /* singular: how much shallower the table's entry may be */ \
    X(SE_MARGIN, 2, 1, 6, 1)                 /* singular: the margin below the table's score per ply */ \
    X(LMP_DEPTH, 5, 1, 10, 1)                /* late moves: the deepest node that skips late quiets */ \
    X(LMP_BASE, 2, 0, 10, 1)                 /* late moves: quiets tried before skipping, on top of depth^2 */ \
    X(LMP_BASE_IMPROVING, 4, 0, 12, 1)       /* late moves: the same while the eval improves */ \
    X(FP_DEPTH, 6, 1, 12, 1)                 /* futility: the deepest node that skips hopeless quiets */ \
    X(FP_BASE, 100, 0, 300, 15)              /* futility: the margin over alpha at any depth */ \
    X(FP_MARGIN, 90, 20, 200, 10)            /* futility: the margin over alpha per ply */ \
    X(HP_DEPTH, 4, 1, 8, 1)                  /* history: the deepest node that skips quiets of bad history */ \
    X(HP_MARGIN, 3000, 500, 8000, 400)       /* history: skipped below minus this per ply */ \
    X(SEE_DEPTH, 5, 1, 10, 1)                /* losing captures: the deepest node that skips them */ \
    X(SEE_MARGIN, 90, 20, 200, 10)           /* losing captures: the exchange loss allowed per ply */ \
    X(DELTA_MARGIN, 200, 0, 500, 25)         /* captures: how far below alpha a capture's gain may leave */ \
    X(LMR_DEPTH, 3, 2, 6, 1)                 /* reductions: the shallowest node that reduces */ \
    X(LMR_BASE, 80, 0, 200, 10)              /* reductions: the table's constant term, x100 */ \
    X(LMR_DIVISOR, 230, 100, 400, 15)        /* reductions: log(depth) log(move) over this, x100 */ \
    X(LMR_REFUTATION, 2, 0, 4, 1)            /* reductions: plies fewer for killers and the counter-move */ \
    X(LMR_HISTORY_DIVISOR, 6000, 2000, 16000, 500) /* reductions: one ply fewer per this much history */ \
    X(HISTORY_BONUS_SCALE, 16, 4, 64, 3)     /* history: a cut-off's bonus per depth^2 */ \
    X(HISTORY_BONUS_MAX, 1600, 400, 4000, 200) /* history: the largest bonus */ \
    X(ASP_DEPTH, 5, 1, 10, 1)                /* aspiration: the first iteration with a window */ \
    X(ASP_WINDOW, 20, 5, 60, 3)              /* aspiration: the first window's half-width */ \
    X(ASP_GROWTH, 100, 25, 300, 15)          /* aspiration: the widening per failure, percent */ \
    X(ASP_MAX_WINDOW, 800, 200, 2000, 100)   /* aspiration: past this half-width the window opens fully */
// clang-format on

#ifdef KH_TUNING
#define STRONG_PARAM(name, value, min, max, step) inline int name = value;
#else
#define STRONG_PARAM(name, value, min, max, step) inline constexpr int name = value;
#endif
STRONG_SEARCH_PARAMS(STRONG_PARAM)
#undef STRONG_PARAM

// A tuner starts every value inside its range and moves it by a step of at least one.
#define STRONG_PARAM_IN_RANGE(name, value, min, max, step) \
    static_assert((min) <= (value) && (value) <= (max) && (step) > 0, #name " lies outside its range");
STRONG_SEARCH_PARAMS(STRONG_PARAM_IN_RANGE)
#undef STRONG_PARAM_IN_RANGE

}  // namespace strong
