// Ends self-play games early once the searches agree on the outcome: a lead both sides see as
// decisive for several plies in a row, or a level score long after the opening.
#pragma once

struct AdjudicationRules {
    int win_score = 1000;  // centipawns
    int win_plies = 4;
    int draw_score = 10;
    int draw_plies = 12;
    int draw_after_ply = 80;  // no draw is adjudicated before this game ply
    int max_plies = 400;      // the game is drawn at this length
};

struct Adjudicator {
    int win_run = 0;
    int win_sign = 0;
    int draw_run = 0;
};

inline constexpr int NOT_ADJUDICATED = -1;

// Feeds the score of the search made at this game ply, from White's point of view. Returns a
// result (RESULT_BLACK_WINS, RESULT_DRAW, RESULT_WHITE_WINS) or NOT_ADJUDICATED.
int Adjudicate(Adjudicator& a, const AdjudicationRules& rules, int game_ply, int white_score);
