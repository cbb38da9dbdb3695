#include "learn/datagen/adjudication.h"

#include "learn/data/training_position.h"

int Adjudicate(Adjudicator& a, const AdjudicationRules& rules, int game_ply, int white_score) {
    const int sign = white_score >= rules.win_score ? 1 : white_score <= -rules.win_score ? -1 : 0;
    a.win_run = sign != 0 && sign == a.win_sign ? a.win_run + 1 : sign != 0 ? 1 : 0;
    a.win_sign = sign;
    if (a.win_run >= rules.win_plies) return sign > 0 ? RESULT_WHITE_WINS : RESULT_BLACK_WINS;

    const bool level = white_score <= rules.draw_score && white_score >= -rules.draw_score;
    a.draw_run = level ? a.draw_run + 1 : 0;
    if (game_ply >= rules.draw_after_ply && a.draw_run >= rules.draw_plies) return RESULT_DRAW;
    if (game_ply >= rules.max_plies) return RESULT_DRAW;
    return NOT_ADJUDICATED;
}
