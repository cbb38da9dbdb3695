// The recursive part of the strong searcher: principal variation search with a table at every
// node, pruning and reductions, and a quiescence search of captures.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "board/strong/game_position.h"
#include "search/clock.h"
#include "search/score.h"
#include "search/searcher.h"
#include "search/strong/evaluation/evaluate.h"
#include "search/strong/evaluation/network_eval.h"
#include "search/strong/picker.h"
#include "search/strong/search_params.h"
#include "search/strong/see.h"
#include "search/strong/syzygy/tablebases.h"
#include "search/strong/table.h"
#include "search/strong/worker.h"
#include "settings/settings.h"

namespace strong {

namespace {

// The network, the hand-written terms or a blend of both, as UseNetwork and NetworkShare say.
int StaticEval(Worker& w) {
    return settings.use_network ? EvaluateBlend(w.pos, w.network, settings.network_share) : Evaluate(w.pos);
}

constexpr int POLL_INTERVAL = 1024;  // nodes between looks at the clock
constexpr int MAX_TRIED_QUIETS = 64;
constexpr int MAX_TRIED_CAPTURES = 32;
constexpr int QUIESCENCE_EVASION_PLIES = 4;
constexpr int QUIESCENCE_TRADE_PLIES = 6;
constexpr std::uint32_t ROOT_MOVE_QUIET_MS = 1000;  // the root moves of a quick search would only flood the interface

std::array<std::array<int, 64>, 64> reductions;  // [depth][move number], filled by InitReductions
std::once_flag reductions_once;

void FillReductions() {
    for (int d = 1; d < 64; ++d)
        for (int m = 1; m < 64; ++m)
            reductions[d][m] =
                int(LMR_BASE / 100.0 + std::log(double(d)) * std::log(double(m)) / (LMR_DIVISOR / 100.0));
}

bool HasPieces(const Board& p, int color) { return p.colors[color] & ~(p.pieces[PAWN] | p.pieces[KING]); }

// The main thread looks at the clock, the node budget and the driver's stop; every thread
// follows the shared stop flag.
void Poll(Worker& w) {
    SharedSearch& s = *w.shared;
    if (w.nodes % POLL_INTERVAL == 0) {
        w.published_nodes.store(w.nodes, std::memory_order_relaxed);
        w.published_qnodes.store(w.qnodes, std::memory_order_relaxed);
        if (w.index == 0) {
            s.polled_nodes.store(AllNodes(), std::memory_order_relaxed);
            if (abort_search.load(std::memory_order_relaxed))
                s.stop.store(true, std::memory_order_relaxed);
            else
                StopAtHardLimit(s, GetMs());
            if (s.node_limit > 0 && s.polled_nodes.load(std::memory_order_relaxed) >= s.node_limit)
                s.stop.store(true, std::memory_order_relaxed);
        }
    }
    if (s.stop.load(std::memory_order_relaxed)) w.stopped = true;
}

void UpdatePv(Worker& w, int ply, Move16 m) {
    w.pv[ply][ply] = m;
    for (int j = ply + 1; j < w.pv_length[ply + 1]; ++j) w.pv[ply][j] = w.pv[ply + 1][j];
    w.pv_length[ply] = w.pv_length[ply + 1];
}

inline bool BoundAllows(const TableEntry& e, int score, int alpha, int beta) {
    return e.bound == Bound::EXACT || (e.bound == Bound::LOWER && score >= beta) ||
           (e.bound == Bound::UPPER && score <= alpha);
}

int Reduction(int depth, int move_number) {
    return reductions[depth < 63 ? depth : 63][move_number < 63 ? move_number : 63];
}

inline int CaptureGain(const Board& p, Move16 m) {
    return Flag(m) == FLAG_EN_PASSANT ? see_value[PAWN] : see_value[TypeOf(p.squares[To(m)])];
}

bool IsRootMove(const Worker& w, Move16 m) {
    for (Move16 r : w.root_excluded)
        if (r == m) return false;
    for (Move16 r : w.shared->root_moves)
        if (r == m) return true;
    return false;
}

// What a cut-off at this depth moves a history entry by, quiet or capture.
int HistoryBonus(int depth) { return std::min(depth * depth * HISTORY_BONUS_SCALE, HISTORY_BONUS_MAX); }

// A quiet move caused a cut-off: it becomes a killer and the counter-move, and it gains history
// while the quiet moves tried before it lose some.
void RewardQuiet(Worker& w, int ply, Move16 best, int depth, const Move16* tried, int tried_count) {
    Histories& h = w.histories;
    auto& killers = h.killers[ply];
    if (killers[0] != best) {
        killers[1] = killers[0];
        killers[0] = best;
    }
    const Move16 previous = w.frames[ply].move;
    if (previous != NO_MOVE) h.counter[w.pos.squares[To(previous)]][To(previous)] = best;
    const int bonus = HistoryBonus(depth);
    auto& table = h.butterfly[w.pos.side];
    Nudge(table[From(best)][To(best)], bonus);
    for (int i = 0; i < tried_count; ++i)
        if (tried[i] != best) Nudge(table[From(tried[i])][To(tried[i])], -bonus);
}

// A cut-off: a capture that made it gains capture history, and the captures tried before it,
// whatever made the cut, lose some.
void RewardCaptures(Worker& w, Move16 best, int depth, const Move16* tried, int tried_count) {
    const int bonus = HistoryBonus(depth);
    if (!IsQuiet(w.pos, best)) Nudge(CaptureHistory(w.histories, w.pos, best), bonus);
    for (int i = 0; i < tried_count; ++i)
        if (tried[i] != best) Nudge(CaptureHistory(w.histories, w.pos, tried[i]), -bonus);
}

void AnnounceRootMove(const Worker& w, Move16 m, int number) {
    SharedSearch& s = *w.shared;
    if (w.index != 0 || !s.root_move) return;
    const std::uint32_t now = GetMs();
    StopAtHardLimit(s, now);
    if (now - s.start_ms < ROOT_MOVE_QUIET_MS) return;
    s.root_move(ToGameMove(w.pos, m), number);
}

// The child's table bucket is fetched before the move is made, from the key it will have, so
// that the fetch runs while the board changes. Moves pruned unmade cost no fetch.
void MakeSearchMove(Worker& w, int ply, Move16 m) {
    PrefetchTable(KeyAfter(w.pos, m));
    DoMove(w.pos, m);
    w.frames[ply + 1].move = m;
    w.frames[ply + 1].after_null = false;
}

// The endgame tables at an interior node, right after a capture or pawn move (later the moves
// made toward the fifty-move limit could spoil the table's result). A win is a lower bound and
// a loss an upper one, since the search may still find a mate; `score` is the table's score.
enum class TableBound { NONE, EXACT, LOWER, UPPER };

TableBound ProbeTables(Worker& w, int depth, int ply, int& score) {
    const SharedSearch& s = *w.shared;
    const Board& pos = w.pos;
    const int pieces = PopCount(Occupied(pos));
    if (pieces > s.tb_pieces || (pieces == s.tb_pieces && depth < s.tb_depth)) return TableBound::NONE;
    if (Current(pos).fifty != 0 || Current(pos).castle != 0) return TableBound::NONE;
    int wdl;
    if (!syzygy::ProbeWdl(w.pos, wdl)) return TableBound::NONE;
    w.tb_hits.fetch_add(1, std::memory_order_relaxed);
    // Under the rule a cursed win or blessed loss is a draw, scored a hair off zero.
    const int spoilt = s.tb_fifty ? 1 : 0;
    if (wdl > spoilt) {
        score = TB_WIN_SCORE - ply;
        return TableBound::LOWER;
    }
    if (wdl < -spoilt) {
        score = ply - TB_WIN_SCORE;
        return TableBound::UPPER;
    }
    score = 2 * wdl * spoilt;
    return TableBound::EXACT;
}

}  // namespace

void InitReductions() { std::call_once(reductions_once, FillReductions); }

void RefillReductions() { FillReductions(); }

int Quiesce(Worker& w, int ply, int alpha, int beta, int depth) {
    Board& pos = w.pos;
    ++w.nodes;
    ++w.qnodes;
    Poll(w);
    if (w.stopped) return 0;
    if (ply > w.seldepth) w.seldepth = ply;
    if (IsDraw(pos)) return 0;
    // Deep in the captures a check no longer gets every reply: on a board crowded with queens
    // the evasions of evasions would never end.
    const bool in_check = InCheck(pos) && depth > -QUIESCENCE_EVASION_PLIES;
    if (ply >= MAX_SEARCH_PLY - 1 || w.qnodes - w.leaf_qnodes_start > settings.leaf_qnode_cap) return StaticEval(w);

    // Step 1. The table, at depth 0.
    TableEntry e;
    const bool hit = ProbeTable(Current(pos).key, e);
    if (hit) {
        const int score = ScoreFromTable(e.score, ply);
        if (BoundAllows(e, score, alpha, beta)) return score;
    }

    // Step 2. Standing pat, unless in check: then every move is tried and none means mate.
    int best = ply - MATE_SCORE, stand_pat = best, raw_eval = 0;
    if (!in_check) {
        raw_eval = hit ? e.eval : StaticEval(w);
        stand_pat = CorrectedEval(w.histories, pos, raw_eval, TB_WIN_BOUND);
        if (stand_pat >= beta) return stand_pat;
        if (stand_pat > alpha) alpha = stand_pat;
        best = stand_pat;
    }

    // Step 3. Captures that cannot lose material or fall short of alpha by far.
    MovePicker mp;
    StartQuiescencePicker(mp, pos, w.histories, hit ? e.move : NO_MOVE, in_check);
    const int original_alpha = alpha;
    Move16 best_move = NO_MOVE;
    int legal = 0;
    for (Move16 m; (m = NextMove(mp)) != NO_MOVE;) {
        if (!IsLegal(pos, m)) continue;
        if (!in_check && !IsPromotion(m)) {
            if (stand_pat + CaptureGain(pos, m) + DELTA_MARGIN <= alpha) continue;
            if (mp.order < ORDER_GOOD_CAPTURE) continue;
            // Far into the captures only those that win material go on; even trades of queens
            // among queens branch without end.
            if (depth <= -QUIESCENCE_TRADE_PLIES && See(pos, m) <= 0) continue;
        }
        MakeSearchMove(w, ply, m);
        ++legal;
        const int score = -Quiesce(w, ply + 1, -beta, -alpha, depth - 1);
        UndoMove(pos);
        if (w.stopped) return 0;
        if (score <= best) continue;
        best = score;
        if (score > alpha) {
            alpha = score;
            best_move = m;
            if (score >= beta) break;
        }
    }
    if (in_check && legal == 0) return ply - MATE_SCORE;
    const Bound bound = best >= beta ? Bound::LOWER : best > original_alpha ? Bound::EXACT : Bound::UPPER;
    StoreTable(Current(pos).key, best_move, ScoreToTable(best, ply), raw_eval, 0, bound);
    return best;
}

int Search(Worker& w, int depth, int ply, int alpha, int beta, bool cut_node) {
    Board& pos = w.pos;
    const bool root = ply == 0;
    const bool pv_node = beta - alpha > 1;
    w.pv_length[ply] = ply;
    if (depth <= 0) {
        w.leaf_qnodes_start = w.qnodes;
        return Quiesce(w, ply, alpha, beta, 0);
    }

    // Step 1. Count the node, poll the clock, and the draws and limits of the tree.
    ++w.nodes;
    Poll(w);
    if (w.stopped) return 0;
    if (!root) {
        if (IsDraw(pos)) return 0;
        if (ply >= MAX_SEARCH_PLY - 1) return StaticEval(w);
        // No line from here can end in a faster mate than one already found.
        if (alpha < ply - MATE_SCORE) alpha = ply - MATE_SCORE;
        if (beta > MATE_SCORE - ply - 1) beta = MATE_SCORE - ply - 1;
        if (alpha >= beta) return alpha;
    }

    // Step 2. The table: its move first, and its score where the bound settles the node. A
    // singular test searches the node without the table's move, which the entry does not know.
    const Move16 excluded = w.frames[ply].excluded;
    TableEntry e;
    const bool hit = ProbeTable(Current(pos).key, e);
    const Move16 tt_move = hit ? e.move : NO_MOVE;
    if (hit && !pv_node && excluded == NO_MOVE && e.depth >= depth) {
        const int score = ScoreFromTable(e.score, ply);
        if (BoundAllows(e, score, alpha, beta)) return score;
    }

    // Step 2b. The endgame tables: a result that settles the node, or bounds a principal one
    // (not in a singular test, whose value leaves a move out).
    int tb_floor = -INFINITE_SCORE, tb_ceiling = INFINITE_SCORE;
    if (!root && excluded == NO_MOVE && w.shared->tb_pieces > 0) {
        int score = 0;
        const TableBound b = ProbeTables(w, depth, ply, score);
        if (b == TableBound::EXACT || (b == TableBound::LOWER && score >= beta) ||
            (b == TableBound::UPPER && score <= alpha))
            return score;
        if (pv_node && b == TableBound::LOWER) tb_floor = score, alpha = std::max(alpha, score);
        if (pv_node && b == TableBound::UPPER) tb_ceiling = score;
    }

    // Step 3. The static score, and whether it improved on this side's previous one. The table
    // keeps the evaluation as it came; the correction of its pawn structure is added afresh.
    const bool in_check = InCheck(pos);
    const int raw_eval = in_check ? 0 : hit ? e.eval : StaticEval(w);
    const int eval = in_check ? -INFINITE_SCORE : CorrectedEval(w.histories, pos, raw_eval, TB_WIN_BOUND);
    w.frames[ply].static_eval = eval;
    // Without a score two plies back (the root, or a check there) count it as improving.
    const bool improving = !in_check && (ply < 2 || w.frames[ply - 2].static_eval == -INFINITE_SCORE ||
                                         eval > w.frames[ply - 2].static_eval);
    // The pruning below reads the table's score instead where its bound says it is nearer the
    // truth than the static one: a lower bound above it, an upper bound below it, or exact.
    int estimate = eval;
    if (hit && !in_check && excluded == NO_MOVE) {
        const int tt_score = ScoreFromTable(e.score, ply);
        if (std::abs(tt_score) < TB_WIN_BOUND &&
            (e.bound == Bound::EXACT || (e.bound == Bound::LOWER && tt_score > eval) ||
             (e.bound == Bound::UPPER && tt_score < eval)))
            estimate = tt_score;
    }

    if (!pv_node && !in_check && excluded == NO_MOVE) {
        // Step 4. Reverse futility: far enough above beta that a shallow search will not fall.
        if (depth <= RFP_DEPTH && estimate - RFP_MARGIN * (depth - improving) >= beta && estimate < MATE_BOUND)
            return estimate;

        // Step 5. Null move: passing still holds beta, so a real move will too.
        if (depth >= NMP_DEPTH && estimate >= beta && !w.frames[ply].after_null && HasPieces(pos, pos.side)) {
            const int r =
                NMP_BASE + depth / NMP_DEPTH_DIVISOR + std::min((estimate - beta) / NMP_EVAL_DIVISOR, NMP_EVAL_MAX);
            DoNullMove(pos);
            w.frames[ply + 1].move = NO_MOVE;
            w.frames[ply + 1].after_null = true;
            const int score = -Search(w, depth - 1 - r, ply + 1, -beta, -beta + 1, !cut_node);
            UndoNullMove(pos);
            if (w.stopped) return 0;
            if (score >= beta) return score >= MATE_BOUND ? beta : score;
        }
    }

    // Step 6. Without a table move, a shallower search costs less than ordering badly.
    if (tt_move == NO_MOVE && depth >= IIR_DEPTH && (pv_node || cut_node)) --depth;

    // Step 6a. Singular extension: when the table's move, by a deep enough lower bound, is the
    // only one that holds (the others, searched at half depth, all stay below a margin under its
    // score) it is searched one ply deeper. When others hold too, and even above beta, the node
    // is cut (multi-cut); when only the table's score was above beta, the table's move is
    // searched one ply less.
    int singular_extension = 0;
    if (!root && excluded == NO_MOVE && tt_move != NO_MOVE && depth >= SE_DEPTH && e.depth >= depth - SE_TT_DEPTH &&
        (e.bound == Bound::LOWER || e.bound == Bound::EXACT) && std::abs(e.score) < TB_WIN_BOUND &&
        ply < 2 * w.root_depth) {
        const int tt_score = ScoreFromTable(e.score, ply);
        const int singular_beta = tt_score - SE_MARGIN * depth;
        w.frames[ply].excluded = tt_move;
        const int score = Search(w, (depth - 1) / 2, ply, singular_beta - 1, singular_beta, cut_node);
        w.frames[ply].excluded = NO_MOVE;
        w.pv_length[ply] = ply;
        if (w.stopped) return 0;
        if (score < singular_beta)
            singular_extension = 1;
        else if (singular_beta >= beta)
            return singular_beta;
        else if (tt_score >= beta)
            singular_extension = -1;
    }

    // Step 7. The moves, in the picker's order; at the root only those the driver allows.
    MovePicker mp;
    StartPicker(mp, pos, w.histories, tt_move, ply, w.frames[ply].move);
    const int original_alpha = alpha;
    int best = tb_floor, legal = 0, tried_count = 0;
    Move16 best_move = NO_MOVE;
    std::array<Move16, MAX_TRIED_QUIETS> tried;
    int tried_captures_count = 0;
    std::array<Move16, MAX_TRIED_CAPTURES> tried_captures;
    const bool may_prune = !root && !in_check;
    for (Move16 m; (m = NextMove(mp)) != NO_MOVE;) {
        if (m == excluded || !IsLegal(pos, m)) continue;
        if (root && !IsRootMove(w, m)) continue;
        const int order = mp.order;
        const bool quiet = IsQuiet(pos, m);

        // Step 7a. Moves not worth a search once some line is safe from mate.
        const bool gives_check = GivesCheck(pos, m);
        if (may_prune && legal > 0 && best > -MATE_BOUND) {
            if (quiet) {
                // Late in the list, hopeless on the static score, or of a history that says it
                // fails near the leaves: only checks are searched.
                const int late = depth * depth + (improving ? LMP_BASE_IMPROVING : LMP_BASE);
                if (!gives_check && ((depth <= LMP_DEPTH && tried_count >= late) ||
                                     (depth <= FP_DEPTH && estimate + FP_BASE + FP_MARGIN * depth <= alpha) ||
                                     (depth <= HP_DEPTH && order < -HP_MARGIN * depth)))
                    continue;
            } else if (depth <= SEE_DEPTH && order < ORDER_GOOD_CAPTURE && See(pos, m) < -SEE_MARGIN * depth) {
                continue;
            }
        }

        // The lines found before this one at this depth count among the root's moves.
        if (root) AnnounceRootMove(w, m, int(w.root_excluded.size()) + legal + 1);
        MakeSearchMove(w, ply, m);
        ++legal;
        if (quiet && tried_count < MAX_TRIED_QUIETS) tried[tried_count++] = m;
        if (!quiet && tried_captures_count < MAX_TRIED_CAPTURES) tried_captures[tried_captures_count++] = m;

        // Step 7b. A singular table move is searched one ply deeper (or one less, as step 6a
        // found), other checks one deeper, as long as the path is not already twice as long as
        // the iteration: a board full of queens checks on every move.
        const int extension = m == tt_move && singular_extension != 0 ? singular_extension
                              : gives_check && ply < 2 * w.root_depth ? 1
                                                                      : 0;
        const int new_depth = depth - 1 + extension;

        // Step 7c. Principal variation search: the first move with the full window, the
        // rest with a null window and, when late and quiet, reduced first.
        int score;
        if (legal == 1) {
            score = -Search(w, new_depth, ply + 1, -beta, -alpha, false);
        } else {
            int r = 0;
            if (depth >= LMR_DEPTH && legal > 1 + (pv_node ? 1 : 0) && (quiet || order < ORDER_GOOD_CAPTURE)) {
                r = Reduction(depth, legal);
                if (!pv_node) ++r;
                if (cut_node) ++r;
                if (!improving) ++r;
                if (order >= ORDER_COUNTER) r -= LMR_REFUTATION;
                if (gives_check) --r;
                if (quiet) r -= order / LMR_HISTORY_DIVISOR;
                if (r > new_depth - 1) r = new_depth - 1;
                if (r < 0) r = 0;
            }
            score = -Search(w, new_depth - r, ply + 1, -alpha - 1, -alpha, true);
            if (score > alpha && r > 0) score = -Search(w, new_depth, ply + 1, -alpha - 1, -alpha, !cut_node);
            if (score > alpha && score < beta) score = -Search(w, new_depth, ply + 1, -beta, -alpha, false);
        }
        UndoMove(pos);
        if (w.stopped) return 0;

        if (score <= best) continue;
        best = score;
        if (score <= alpha) continue;
        best_move = m;
        alpha = score;
        UpdatePv(w, ply, m);
        if (score >= beta) {
            if (quiet) RewardQuiet(w, ply, m, depth, tried.data(), tried_count);
            RewardCaptures(w, m, depth, tried_captures.data(), tried_captures_count);
            break;
        }
    }

    // Step 8. Mate and stalemate; the result goes into the table. A singular test that found no
    // other move fails low, and what it found is not the node's value.
    if (legal == 0) return excluded != NO_MOVE ? alpha : in_check ? ply - MATE_SCORE : 0;
    if (excluded != NO_MOVE) return best;
    best = std::min(best, tb_ceiling);
    // A root searched without some of its moves has no value of its own to keep.
    if (root && !w.root_excluded.empty()) return best;
    const Bound bound = best >= beta ? Bound::LOWER : best > original_alpha ? Bound::EXACT : Bound::UPPER;
    // The search's score teaches the evaluation's correction where it says more than the bound
    // allows the evaluation to be right: not after a capture (the material moved, not the
    // structure's worth), nor in check, nor with mate or endgame-table scores.
    if (!in_check && (best_move == NO_MOVE || IsQuiet(pos, best_move)) && std::abs(best) < TB_WIN_BOUND &&
        !(bound == Bound::LOWER && best <= eval) && !(bound == Bound::UPPER && best >= eval))
        UpdateCorrection(w.histories, pos, raw_eval, best, depth);
    StoreTable(Current(pos).key, best_move, ScoreToTable(best, ply), raw_eval, depth, bound);
    return best;
}

}  // namespace strong
