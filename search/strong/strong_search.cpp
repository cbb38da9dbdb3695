#include "search/strong/strong_search.h"

#include <cmath>

#include "board/attack.h"
#include "board/board.h"
#include "board/movegen.h"
#include "board/zobrist.h"
#include "search/abort.h"
#include "search/leaf_cap.h"
#include "search/root_moves.h"
#include "search/score.h"
#include "search/strong/evaluation/strong_eval.h"
#include "search/strong/ordering.h"
#include "search/strong/see.h"
#include "search/strong/strong.h"
#include "search/strong/strong_tt.h"

StrongSearchState strong_state;

namespace {

constexpr int POLL_INTERVAL = 1024;  // nodes between looks at the clock
constexpr int MAX_TRIED_QUIETS = 64;

std::array<std::array<int, 64>, 64> reductions;  // [depth][move number], filled by InitStrongReductions

// Positions since the last capture or pawn move, two plies apart, equal to this one.
bool IsRepetition() {
    const int lowest = hply - fifty > hist_floor ? hply - fifty : hist_floor;
    for (int i = hply - 4; i >= lowest; i -= 2)
        if (HistAt(i).hash == hash) return true;
    return false;
}

bool HasPieces(int color) { return bb_color[color] & ~(bb_piece[PAWN] | bb_piece[KING]); }

// Passes the move to the opponent. The record keeps what TakeNull restores; the fifty-move
// count restarts so no repetition is seen across the null move.
bool MakeNull() {
    if (HistRoom() <= 0) return false;
    HistAt(hply) = HistRecord{Move{0, 0, 0, 0}, EMPTY, castle, ep, fifty, hash};
    hash ^= zobrist_side ^ zobrist_ep[ep] ^ zobrist_ep[NO_SQUARE];
    ep = NO_SQUARE;
    fifty = 0;
    side ^= 1;
    xside ^= 1;
    ++hply;
    ++ply;
    return true;
}

void TakeNull() {
    --hply;
    --ply;
    side ^= 1;
    xside ^= 1;
    const HistRecord& r = HistAt(hply);
    ep = r.ep;
    fifty = r.fifty;
    hash = r.hash;
}

void Poll() {
    StrongSearchState& s = strong_state;
    if (s.nodes % POLL_INTERVAL != 0) return;
    if (abort_search.load(std::memory_order_relaxed)) s.stopped = true;
    if (HardLimitReached(s.time) || (s.node_limit > 0 && s.nodes >= s.node_limit)) s.stopped = true;
}

void UpdatePv(std::uint32_t id) {
    auto& s = strong_state;
    s.pv[ply][ply] = id;
    for (int j = ply + 1; j < s.pv_length[ply + 1]; ++j) s.pv[ply][j] = s.pv[ply + 1][j];
    s.pv_length[ply] = s.pv_length[ply + 1];
}

inline bool BoundAllows(const StrongEntry& e, int score, int alpha, int beta) {
    return e.bound == BOUND_EXACT || (e.bound == BOUND_LOWER && score >= beta) ||
           (e.bound == BOUND_UPPER && score <= alpha);
}

int Reduction(int depth, int move_number) {
    return reductions[depth < 63 ? depth : 63][move_number < 63 ? move_number : 63];
}

inline int CaptureGain(Move m) { return (m.bits & MOVE_EN_PASSANT) ? see_value[PAWN] : see_value[board[m.to].piece]; }

}  // namespace

void InitStrongReductions() {
    for (int d = 1; d < 64; ++d)
        for (int m = 1; m < 64; ++m) reductions[d][m] = int(0.8 + std::log(double(d)) * std::log(double(m)) / 2.3);
}

int StrongQuiesce(int alpha, int beta) {
    auto& s = strong_state;
    ++s.nodes;
    ++s.qnodes;
    Poll();
    if (s.stopped) return 0;
    if (ply > s.seldepth) s.seldepth = ply;
    if (fifty >= 100 || IsRepetition()) return 0;
    const bool in_check = InCheck(side);
    if (ply >= MAX_PLY - 1 || HistRoom() <= 0 || s.qnodes - s.leaf_qnodes_start > LEAF_QNODE_CAP)
        return StrongEvaluate();

    // Step 1. The table, at depth 0.
    const StrongEntry* e = ProbeStrong(hash);
    const std::uint32_t tt_move = e ? e->move : 0;
    if (e) {
        const int score = ScoreFromTable(e->score, ply);
        if (BoundAllows(*e, score, alpha, beta)) return score;
    }

    // Step 2. Standing pat, unless in check: then every move is tried and none means mate.
    int best = ply - MATE_SCORE, stand_pat = best;
    if (!in_check) {
        stand_pat = e ? e->eval : StrongEvaluate();
        if (stand_pat >= beta) return stand_pat;
        if (stand_pat > alpha) alpha = stand_pat;
        best = stand_pat;
        GenCaptures();
    } else {
        GenMoves();
    }
    ScoreMoves(tt_move);

    // Step 3. Captures that cannot lose material or fall short of alpha by far.
    const int original_alpha = alpha;
    std::uint32_t best_move = 0;
    int legal = 0;
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        PickBest(i);
        const Move m = move_stack[i].move;
        if (!in_check && !(m.bits & MOVE_PROMOTION)) {
            if (stand_pat + CaptureGain(m) + 200 <= alpha) continue;
            if (move_stack[i].score < ORDER_GOOD_CAPTURE) continue;
        }
        if (!MakeMove(m)) continue;
        ++legal;
        const int score = -StrongQuiesce(-beta, -alpha);
        TakeBack();
        if (s.stopped) return 0;
        if (score <= best) continue;
        best = score;
        if (score > alpha) {
            alpha = score;
            best_move = MoveId(m);
            if (score >= beta) break;
        }
    }
    if (in_check && legal == 0) return ply - MATE_SCORE;
    const std::uint8_t bound = best >= beta ? BOUND_LOWER : best > original_alpha ? BOUND_EXACT : BOUND_UPPER;
    StoreStrong(hash, best_move, ScoreToTable(best, ply), in_check ? 0 : stand_pat, 0, bound);
    return best;
}

int StrongSearch(int depth, int alpha, int beta, bool cut_node) {
    auto& s = strong_state;
    const bool root = ply == 0;
    const bool pv_node = beta - alpha > 1;
    s.pv_length[ply] = ply;
    if (depth <= 0) {
        s.leaf_qnodes_start = s.qnodes;
        return StrongQuiesce(alpha, beta);
    }

    // Step 1. Count the node, poll the clock, and the draws and limits of the tree.
    ++s.nodes;
    Poll();
    if (s.stopped) return 0;
    if (!root) {
        if (fifty >= 100 || IsRepetition()) return 0;
        if (ply >= MAX_PLY - 1 || HistRoom() <= 0) return StrongEvaluate();
        // No line from here can end in a faster mate than one already found.
        if (alpha < ply - MATE_SCORE) alpha = ply - MATE_SCORE;
        if (beta > MATE_SCORE - ply - 1) beta = MATE_SCORE - ply - 1;
        if (alpha >= beta) return alpha;
    }

    // Step 2. The table: its move first, and its score where the bound settles the node.
    const StrongEntry* e = ProbeStrong(hash);
    const std::uint32_t tt_move = e ? e->move : 0;
    if (e && !pv_node && e->depth >= depth) {
        const int score = ScoreFromTable(e->score, ply);
        if (BoundAllows(*e, score, alpha, beta)) return score;
    }

    // Step 3. The static score, and whether it improved on this side's previous one.
    const bool in_check = InCheck(side);
    const int eval = in_check ? -STRONG_INFINITE : e ? e->eval : StrongEvaluate();
    s.static_eval[ply] = eval;
    // Without a score two plies back (the root, or a check there) count it as improving.
    const bool improving =
        !in_check && (ply < 2 || s.static_eval[ply - 2] == -STRONG_INFINITE || eval > s.static_eval[ply - 2]);

    if (!pv_node && !in_check) {
        // Step 4. Reverse futility: far enough above beta that a shallow search will not fall.
        if (depth <= 6 && eval - 85 * (depth - improving) >= beta && eval < MATE_BOUND) return eval;

        // Step 5. Null move: passing still holds beta, so a real move will too.
        if (depth >= 2 && eval >= beta && !s.null_played[ply] && HasPieces(side)) {
            const int r = 3 + depth / 4 + ((eval - beta) / 200 < 2 ? (eval - beta) / 200 : 2);
            // Nothing of this ply is on the move stack yet: the child's list starts here.
            first_move[ply + 1] = first_move[ply];
            if (MakeNull()) {
                s.null_played[ply] = true;  // the child's ply: it may not pass again
                const int score = -StrongSearch(depth - 1 - r, -beta, -beta + 1, !cut_node);
                s.null_played[ply] = false;
                TakeNull();
                if (s.stopped) return 0;
                if (score >= beta) return score >= MATE_BOUND ? beta : score;
            }
        }
    }

    // Step 6. Without a table move, a shallower search costs less than ordering badly.
    if (tt_move == 0 && depth >= 4 && (pv_node || cut_node)) --depth;

    // Step 7. Generate (at the root only the moves the driver allows) and order.
    GenMoves();
    if (root) KeepRootMoves();
    ScoreMoves(tt_move);

    // Step 8. The moves.
    const int original_alpha = alpha;
    int best = -STRONG_INFINITE, legal = 0, tried_count = 0;
    std::uint32_t best_move = 0;
    std::array<Move, MAX_TRIED_QUIETS> tried;
    const bool may_prune = !root && !in_check;
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        PickBest(i);
        const Move m = move_stack[i].move;
        const int order = move_stack[i].score;
        const bool quiet = IsQuiet(m);

        // Step 8a. Moves not worth a search once some line is safe from mate.
        bool prune_if_quiet_after = false;
        if (may_prune && legal > 0 && best > -MATE_BOUND) {
            if (quiet) {
                // Late in the list, or hopeless on the static score: only checks are searched.
                const int late = depth * depth + (improving ? 4 : 2);
                prune_if_quiet_after =
                    (depth <= 5 && tried_count >= late) || (depth <= 6 && eval + 100 + 90 * depth <= alpha);
            } else if (depth <= 5 && order < ORDER_GOOD_CAPTURE && See(m) < -90 * depth) {
                continue;
            }
        }

        if (!MakeMove(m)) continue;
        const bool gives_check = InCheck(side);
        if (prune_if_quiet_after && !gives_check) {
            TakeBack();
            continue;
        }
        ++legal;
        if (quiet && tried_count < MAX_TRIED_QUIETS) tried[tried_count++] = m;
        s.null_played[ply] = false;

        // Step 8b. Checks are searched one ply deeper.
        const int new_depth = depth - 1 + (gives_check && ply < 2 * s.root_depth ? 1 : 0);

        // Step 8c. Principal variation search: the first move with the full window, the
        // rest with a null window and, when late and quiet, reduced first.
        int score;
        if (legal == 1) {
            score = -StrongSearch(new_depth, -beta, -alpha, false);
        } else {
            int r = 0;
            if (depth >= 3 && legal > 1 + (pv_node ? 1 : 0) && (quiet || order < ORDER_GOOD_CAPTURE)) {
                r = Reduction(depth, legal);
                if (!pv_node) ++r;
                if (cut_node) ++r;
                if (!improving) ++r;
                if (order >= ORDER_COUNTER) r -= 2;
                if (gives_check) --r;
                if (quiet) r -= order / 6000;
                if (r > new_depth - 1) r = new_depth - 1;
                if (r < 0) r = 0;
            }
            score = -StrongSearch(new_depth - r, -alpha - 1, -alpha, true);
            if (score > alpha && r > 0) score = -StrongSearch(new_depth, -alpha - 1, -alpha, !cut_node);
            if (score > alpha && score < beta) score = -StrongSearch(new_depth, -beta, -alpha, false);
        }
        TakeBack();
        if (s.stopped) return 0;

        if (score <= best) continue;
        best = score;
        if (score <= alpha) continue;
        best_move = MoveId(m);
        alpha = score;
        UpdatePv(best_move);
        if (score >= beta) {
            if (quiet) RewardQuiet(m, depth, tried.data(), tried_count);
            break;
        }
    }

    // Step 9. Mate and stalemate; the result goes into the table.
    if (legal == 0) return in_check ? ply - MATE_SCORE : 0;
    const std::uint8_t bound = best >= beta ? BOUND_LOWER : best > original_alpha ? BOUND_EXACT : BOUND_UPPER;
    StoreStrong(hash, best_move, ScoreToTable(best, ply), in_check ? 0 : eval, depth, bound);
    return best;
}
