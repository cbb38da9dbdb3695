#include "search/strong/picker.h"

#include "search/strong/see.h"

namespace strong {

namespace {

enum Stage {
    TT_MOVE,
    GENERATE_CAPTURES,
    GOOD_CAPTURES,
    FIRST_KILLER,
    SECOND_KILLER,
    COUNTER_MOVE,
    GENERATE_QUIETS,
    QUIETS,
    BAD_CAPTURES,
    DONE,
    // The quiescence search's stages.
    Q_TT_MOVE,
    Q_GENERATE,
    Q_CAPTURES,
    Q_EVASION_QUIETS,
};

// Queen promotions first, then the victim's worth, moved by up to a quarter of the history's
// bound by how the capture (piece, square, victim) fared in earlier cut-offs: a history can
// carry a capture past one of a piece a little better. Every capture scores above 0.
int CaptureScore(const Board& p, const Histories& h, Move16 m) {
    const int victim = CapturedType(p, m);
    if (IsPromotion(m)) {
        // Knight promotions can mate; bishops and rooks never beat a queen.
        if (PromotionType(m) == QUEEN) return 2 * HISTORY_MAX + 16 * see_value[QUEEN] + victim;
        return PromotionType(m) == KNIGHT ? -1000 : -2000;
    }
    return HISTORY_MAX / 4 + 8 * see_value[victim] + CaptureHistory(h, p, m) / 4;
}

// Swaps the best-scored move of [current, end) into current and returns it.
Move16 PickBest(MovePicker& mp) {
    int best = mp.current;
    for (int i = mp.current + 1; i < mp.end; ++i)
        if (mp.scores[i] > mp.scores[best]) best = i;
    std::swap(mp.moves[mp.current], mp.moves[best]);
    std::swap(mp.scores[mp.current], mp.scores[best]);
    return mp.moves[mp.current++];
}

void ScoreCaptures(MovePicker& mp, int from, int to) {
    for (int i = from; i < to; ++i) mp.scores[i] = CaptureScore(*mp.pos, *mp.histories, mp.moves[i]);
}

void ScoreQuiets(MovePicker& mp, int from, int to) {
    const auto& table = mp.histories->butterfly[mp.pos->side];
    for (int i = from; i < to; ++i) mp.scores[i] = table[From(mp.moves[i])][To(mp.moves[i])];
}

bool IsSpecial(const MovePicker& mp, Move16 m) {
    return m == mp.tt_move || m == mp.killers[0] || m == mp.killers[1] || m == mp.counter;
}

// A killer or counter-move is tried only where it is a quiet move of this position.
bool UsableQuiet(const MovePicker& mp, Move16 m) {
    return m != NO_MOVE && m != mp.tt_move && IsPseudoLegal(*mp.pos, m) && IsQuiet(*mp.pos, m);
}

// A good capture wins or trades material; a queen promotion always counts as good.
bool GoodCapture(const Board& p, Move16 m) {
    if (IsPromotion(m)) return PromotionType(m) == QUEEN;
    return See(p, m) >= 0;
}

Move16 NextQuiescence(MovePicker& mp) {
    const Board& p = *mp.pos;
    switch (mp.stage) {
        case Q_TT_MOVE:
            ++mp.stage;
            if (mp.tt_move != NO_MOVE && IsPseudoLegal(p, mp.tt_move) && (mp.evasions || !IsQuiet(p, mp.tt_move))) {
                mp.order = ORDER_TT;
                return mp.tt_move;
            }
            [[fallthrough]];
        case Q_GENERATE:
            mp.current = 0;
            mp.end = GenerateCaptures(p, mp.moves.data());
            ScoreCaptures(mp, 0, mp.end);
            ++mp.stage;
            [[fallthrough]];
        case Q_CAPTURES:
            while (mp.current < mp.end) {
                const Move16 m = PickBest(mp);
                if (m == mp.tt_move) continue;
                mp.order = GoodCapture(p, m) ? ORDER_GOOD_CAPTURE : ORDER_BAD_CAPTURE;
                return m;
            }
            if (!mp.evasions) break;
            mp.current = mp.end;
            mp.end += GenerateQuiets(p, mp.moves.data() + mp.end);
            ScoreQuiets(mp, mp.current, mp.end);
            mp.stage = Q_EVASION_QUIETS;
            [[fallthrough]];
        case Q_EVASION_QUIETS:
            while (mp.current < mp.end) {
                const Move16 m = PickBest(mp);
                if (m == mp.tt_move) continue;
                mp.order = 0;
                return m;
            }
            break;
        default: break;
    }
    mp.stage = DONE;
    return NO_MOVE;
}

}  // namespace

void StartPicker(MovePicker& mp, const Board& p, const Histories& h, Move16 tt_move, int ply, Move16 previous) {
    mp.pos = &p;
    mp.histories = &h;
    mp.quiescence = false;
    mp.tt_move = IsPseudoLegal(p, tt_move) ? tt_move : NO_MOVE;
    mp.killers[0] = h.killers[ply][0];
    mp.killers[1] = h.killers[ply][1];
    mp.counter = previous != NO_MOVE ? h.counter[p.squares[To(previous)]][To(previous)] : NO_MOVE;
    mp.stage = mp.tt_move != NO_MOVE ? TT_MOVE : GENERATE_CAPTURES;
    mp.bad_end = 0;
}

void StartQuiescencePicker(MovePicker& mp, const Board& p, const Histories& h, Move16 tt_move, bool evasions) {
    mp.evasions = evasions;
    mp.pos = &p;
    mp.histories = &h;
    mp.quiescence = true;
    mp.tt_move = tt_move;
    mp.killers[0] = mp.killers[1] = mp.counter = NO_MOVE;
    mp.stage = Q_TT_MOVE;
}

Move16 NextMove(MovePicker& mp) {
    if (mp.quiescence) return NextQuiescence(mp);
    const Board& p = *mp.pos;
    switch (mp.stage) {
        case TT_MOVE:
            ++mp.stage;
            mp.order = ORDER_TT;
            return mp.tt_move;
        case GENERATE_CAPTURES:
            mp.current = mp.bad_end = 0;
            mp.end = GenerateCaptures(p, mp.moves.data());
            ScoreCaptures(mp, 0, mp.end);
            ++mp.stage;
            [[fallthrough]];
        case GOOD_CAPTURES:
            while (mp.current < mp.end) {
                const Move16 m = PickBest(mp);
                if (m == mp.tt_move) continue;
                if (!GoodCapture(p, m)) {
                    // Kept at the front for the last stage, in the order they were found.
                    mp.moves[mp.bad_end] = m;
                    mp.scores[mp.bad_end++] = mp.scores[mp.current - 1];
                    continue;
                }
                mp.order = ORDER_GOOD_CAPTURE + mp.scores[mp.current - 1];
                return m;
            }
            mp.quiet_start = mp.end;
            ++mp.stage;
            [[fallthrough]];
        case FIRST_KILLER:
            ++mp.stage;
            if (UsableQuiet(mp, mp.killers[0])) {
                mp.order = ORDER_KILLER;
                return mp.killers[0];
            }
            [[fallthrough]];
        case SECOND_KILLER:
            ++mp.stage;
            if (mp.killers[1] != mp.killers[0] && UsableQuiet(mp, mp.killers[1])) {
                mp.order = ORDER_KILLER - 1;
                return mp.killers[1];
            }
            [[fallthrough]];
        case COUNTER_MOVE:
            ++mp.stage;
            if (mp.counter != mp.killers[0] && mp.counter != mp.killers[1] && UsableQuiet(mp, mp.counter)) {
                mp.order = ORDER_COUNTER;
                return mp.counter;
            }
            [[fallthrough]];
        case GENERATE_QUIETS:
            mp.current = mp.quiet_start;
            mp.end = mp.quiet_start + GenerateQuiets(p, mp.moves.data() + mp.quiet_start);
            ScoreQuiets(mp, mp.current, mp.end);
            ++mp.stage;
            [[fallthrough]];
        case QUIETS:
            while (mp.current < mp.end) {
                const Move16 m = PickBest(mp);
                if (IsSpecial(mp, m)) continue;
                mp.order = mp.scores[mp.current - 1];
                return m;
            }
            mp.current = 0;
            ++mp.stage;
            [[fallthrough]];
        case BAD_CAPTURES:
            if (mp.current < mp.bad_end) {
                mp.order = ORDER_BAD_CAPTURE + mp.scores[mp.current];
                return mp.moves[mp.current++];
            }
            ++mp.stage;
            [[fallthrough]];
        default: return NO_MOVE;
    }
}

}  // namespace strong
