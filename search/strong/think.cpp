// Iterative deepening of the strong searcher with aspiration windows around the last score, on
// as many threads as the Threads setting asks: every thread searches the same root on its own
// board with its own histories, sharing the table (lazy SMP); the main thread watches the
// clock, reports and decides the move.
#include <algorithm>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "board/strong/game_position.h"
#include "board/strong/movegen.h"
#include "search/clock.h"
#include "search/root_moves.h"
#include "search/score.h"
#include "search/searcher.h"
#include "search/strong/evaluation/evaluate.h"
#include "search/strong/search_params.h"
#include "search/strong/see.h"
#include "search/strong/strength.h"
#include "search/strong/syzygy/tablebases.h"
#include "search/strong/table.h"
#include "search/strong/think.h"
#include "search/strong/worker.h"
#include "settings/settings.h"

namespace strong {

namespace {

constexpr int CHANGE_MEMORY = 3;  // iterations over which a change of the best move counts

// Kept from search to search: each thread's histories carry over, as one thread's did before.
std::vector<std::unique_ptr<Worker>> workers;  // written by Think and ClearSearch
SharedSearch shared;

void EnsureWorkers(int count) {
    while (int(workers.size()) < count) {
        workers.push_back(std::make_unique<Worker>());
        ResetHistories(workers.back()->histories);
    }
}

// Told of each score that fell outside the window, as a bound, before the window widens.
using FailReport = std::function<void(int score, Bound bound)>;

// One iteration, widening the window around the last score until the result falls inside.
int AspirationSearch(Worker& w, int depth, int last_score, const FailReport& failed = nullptr) {
    int delta = ASP_WINDOW;
    int alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
    if (depth >= ASP_DEPTH && std::abs(last_score) < MATE_BOUND) {
        alpha = std::max(last_score - delta, -INFINITE_SCORE);
        beta = std::min(last_score + delta, INFINITE_SCORE);
    }
    for (;;) {
        const int score = Search(w, depth, 0, alpha, beta, false);
        if (w.stopped) return score;
        if (failed && (score <= alpha || score >= beta)) failed(score, score <= alpha ? Bound::UPPER : Bound::LOWER);
        if (score <= alpha) {
            beta = (alpha + beta) / 2;
            alpha = std::max(score - delta, -INFINITE_SCORE);
        } else if (score >= beta) {
            beta = std::min(score + delta, INFINITE_SCORE);
        } else {
            return score;
        }
        delta += delta * ASP_GROWTH / 100;
        if (delta > ASP_MAX_WINDOW) alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
    }
}

void StartWorker(Worker& w, int index) {
    w.index = index;
    w.shared = &shared;
    w.nodes = w.qnodes = 0;
    w.tb_hits.store(0, std::memory_order_relaxed);
    w.stopped = false;
    w.frames = {};
    for (auto& k : w.histories.killers) k = {};
}

// A helper thread deepens until the main thread stops the search; odd helpers run one ply
// ahead, so the threads do not all search the same tree in step.
void HelperLoop(Worker& w, int last_depth) {
    int score = 0;
    for (int depth = 1 + (w.index & 1); depth <= last_depth; ++depth) {
        w.root_depth = depth;
        w.seldepth = 0;
        const int value = AspirationSearch(w, depth, score);
        if (w.stopped) break;
        score = value;
    }
}

struct Line {
    std::array<std::uint32_t, MAX_SEARCH_PLY + 1> moves{};
    int length = 0;
};

// The main thread's principal variation as the game board's move ids.
Line RootLine(const Worker& w) {
    Line line;
    Board walk = w.pos;
    for (int j = 0; j < w.pv_length[0]; ++j) {
        const Move16 m = w.pv[0][j];
        if (!IsPseudoLegal(walk, m) || !IsLegal(walk, m)) break;
        line.moves[line.length++] = ToGameMove(walk, m);
        DoMove(walk, m);
    }
    return line;
}

struct RankedLine {
    int score;
    Line line;
};

// The best lines of one depth, one per score in last_scores (each rank's score at the last
// depth, around which its window opens), each searched without the first moves of the lines
// before it, ranked best first. Fewer come back when the search stops: an unfinished line has
// beaten only its own window, not the lines above it, so it is left out.
// The best line's aspiration failures go to `failed`.
void SearchLines(Worker& w, int depth, const std::vector<int>& last_scores, std::vector<RankedLine>& lines,
                 const FailReport& failed) {
    lines.clear();
    for (const int last : last_scores) {
        const int value = AspirationSearch(w, depth, last, lines.empty() ? failed : nullptr);
        if (w.stopped) break;
        lines.push_back(RankedLine{value, RootLine(w)});
        if (lines.back().line.length == 0) break;
        w.root_excluded.push_back(w.pv[0][0]);
    }
    w.root_excluded.clear();
    // A later line may come out above an earlier one when the table or the windows differ;
    // the interface shows them best first, and the first is the move played.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const RankedLine& a, const RankedLine& b) { return a.score > b.score; });
}

// A copy of the game's position, whose move list gives the root its order: the game's own
// position is the driver's, and the search writes nothing of it. Written by CollectRootMoves.
Position game_copy;

// The legal root moves the driver allows, in the order of the game board's generator, which
// the bench's node counts follow, on the search's board. The game's board knows only the
// standard castlings: a Chess960 root takes its moves from the search's board, the restriction
// applied to their ids.
void CollectChess960RootMoves(const Board& p) {
    MoveList list;
    list.count = GenerateLegal(p, list.moves.data());
    for (int i = 0; i < list.count; ++i)
        if (RootMoveAllowed(ToGameMove(p, list.moves[i]))) shared.root_moves.push_back(list.moves[i]);
}

void CollectRootMoves(const Board& p) {
    shared.root_moves.clear();
    if (p.castling.chess960) {
        CollectChess960RootMoves(p);
        return;
    }
    CopyPositionState(game_copy, game_position);
    for (const std::uint32_t id : LegalMoveIds(game_copy)) {
        if (!RootMoveAllowed(id)) continue;
        const Move16 m = FromGameMove(p, id);
        if (m != NO_MOVE) shared.root_moves.push_back(m);
    }
}

// The node budget and the lines of a search at a chosen strength; a node limit of the
// driver's own still holds when it is the smaller.
StrengthPlan StrengthOf(const GoLimits& limits) {
    const long long nodes = static_cast<long long>(limits.nodes);
    if (limits.strength_elo <= 0) return StrengthPlan{nodes, 1, 0};
    StrengthPlan plan = PlanStrength(limits.strength_elo);
    if (nodes > 0) plan.nodes = std::min(plan.nodes, nodes);
    return plan;
}

// The line a search at a chosen strength plays, among the last depth whose lines all
// finished: 0, the best, or a weaker one.
std::size_t ChosenLine(const std::vector<RankedLine>& lines, int margin) {
    std::vector<int> scores;
    for (const RankedLine& l : lines) scores.push_back(l.score);
    return std::size_t(ChooseLine(scores, margin, StrengthSeed(hash)));
}

// The endgame tables keep of the root's moves those that hold its result best, and then the
// search below has nothing to ask them: it only has to choose among moves the tables rank
// alike. A root outside the tables lets the search probe them where it may.
syzygy::RootVerdict ConsultTables(Board& p) {
    shared.tb_pieces = std::min(settings.syzygy_probe_limit, syzygy::LargestTable());
    shared.tb_depth = settings.syzygy_probe_depth;
    shared.tb_fifty = settings.syzygy_fifty_move_rule;
    if (shared.tb_pieces <= 0 || PopCount(Occupied(p)) > shared.tb_pieces) return {};
    const syzygy::RootVerdict verdict = syzygy::RankRootMoves(p, shared.root_moves, shared.tb_fifty);
    if (verdict.ranked) shared.tb_pieces = 0;
    return verdict;
}

// A capture that wins at least a minor piece outright is one no player of any rating leaves:
// the shallow searches of the low settings score a line that takes it a move later about as
// high, since they cannot see the piece get away in between.
constexpr int OBVIOUS_GAIN = see_value[KNIGHT];

// A search at a chosen strength may play a weaker line of the last depth whose lines all
// finished: its index there, or 0 when the best line's move stands.
std::size_t WeakerLine(const Board& root, const std::vector<RankedLine>& finished, int margin, std::uint32_t best) {
    if (margin <= 0 || finished.empty()) return 0;
    const Move16 best_move = FromGameMove(root, best);
    if (best_move != NO_MOVE && See(root, best_move) >= OBVIOUS_GAIN) return 0;
    const std::size_t chosen = ChosenLine(finished, margin);
    const Line& line = finished[chosen].line;
    return chosen > 0 && line.length > 0 && line.moves[0] != best ? chosen : 0;
}

// Every worker starts afresh; the helpers search on threads of their own from the main
// thread's board. A system that refuses a thread (a limit on processes) leaves the search to
// those that started, the main one at least; the workers left out count no nodes.
std::vector<std::thread> StartHelpers(int threads, int last_depth, const GoLimits& limits) {
    for (int i = 0; i < threads; ++i) StartWorker(*workers[i], i);
    std::vector<std::thread> helpers;
    try {
        for (int i = 1; i < threads; ++i) {
            workers[i]->pos = workers[0]->pos;
            helpers.emplace_back(HelperLoop, std::ref(*workers[i]), last_depth);
        }
    } catch (const std::system_error& e) {
        if (limits.notice) {
            const std::string text = "only " + std::to_string(helpers.size() + 1) + " of " + std::to_string(threads) +
                                     " search threads could start (" + e.what() + "); the search goes on with them";
            limits.notice(text.c_str());
        }
    }
    return helpers;
}

void StopHelpers(std::vector<std::thread>& helpers) {
    shared.stop.store(true);
    for (std::thread& t : helpers) t.join();
}

long long TotalNodes(int threads, long long Worker::*counter) {
    long long total = 0;
    for (int i = 0; i < threads; ++i) total += (*workers[i]).*counter;
    return total;
}

}  // namespace

long long AllNodes() {
    long long total = 0;
    for (const auto& w : workers) total += w->published_nodes.load(std::memory_order_relaxed);
    return total;
}

long long AllQnodes() {
    long long total = 0;
    for (const auto& w : workers) total += w->published_qnodes.load(std::memory_order_relaxed);
    return total;
}

long long AllTbHits() {
    long long total = 0;
    for (const auto& w : workers) total += w->tb_hits.load(std::memory_order_relaxed);
    return total;
}

std::uint64_t RunningNodes() { return std::uint64_t(shared.polled_nodes.load(std::memory_order_relaxed)); }

void ClearSearch() {
    ClearTable();
    for (auto& w : workers) ResetHistories(w->histories);
}

SearchOutcome Think(const GoLimits& limits, const Report& report) {
    InitAttacks();
    InitEval();
    InitReductions();
    if (tt_bucket_count == 0) ResizeTable();
    NewTableGeneration();
    const std::uint32_t start = GetMs();
    const int threads = SearchThreads();
    EnsureWorkers(threads);
    // Threads beyond the setting stay idle; their published counts must not reach the sums.
    for (auto& w : workers) {
        w->published_nodes.store(0, std::memory_order_relaxed);
        w->published_qnodes.store(0, std::memory_order_relaxed);
    }

    Worker& main = *workers[0];
    LoadGamePosition(main.pos);
    CollectRootMoves(main.pos);
    const syzygy::RootVerdict tables = ConsultTables(main.pos);
    shared.stop.store(false);
    shared.polled_nodes.store(0, std::memory_order_relaxed);
    shared.time = PlanTime(limits, start);
    const StrengthPlan strength = StrengthOf(limits);
    shared.node_limit = strength.nodes;
    shared.start_ms = start;
    shared.root_move = limits.root_move;

    SearchOutcome result{};
    result.best = main.pos.castling.chess960 || tables.ranked
                      ? (shared.root_moves.empty() ? 0 : ToGameMove(main.pos, shared.root_moves.front()))
                      : FirstRootMove(game_copy);
    // With the root in the tables a line shows the tables' score unless the search found a mate.
    const auto tables_score = [&](int value) { return tables.ranked && !IsMate(value) ? tables.score : value; };
    const bool tables_in_use = syzygy::LargestTable() > 0;
    const Report send = !report ? Report() : Report([&](IterationReport info) {
        info.score = tables_score(info.score);
        info.tbhits = tables_in_use ? AllTbHits() : -1;
        report(info);
    });
    if (result.best == 0 || shared.root_moves.empty()) return result;

    const int last_depth = limits.depth > 0 && limits.depth < MAX_DEPTH ? limits.depth : MAX_DEPTH;
    std::vector<std::thread> helpers = StartHelpers(threads, last_depth, limits);

    // Several lines at once are the main thread's: helpers keep searching the whole root. An
    // interface that asked for several lines hears ranks even when fewer moves are allowed.
    // A search at a chosen strength may look at more lines than it shows.
    const int wanted = std::clamp(std::max(limits.multipv, strength.lines), 1, int(shared.root_moves.size()));
    const std::size_t shown = std::size_t(std::clamp(limits.multipv, 1, wanted));
    std::vector<int> last_scores(std::size_t(wanted), 0);
    std::vector<RankedLine> lines, finished;  // finished: the last depth with every line whole
    int finished_depth = 0;
    int score = 0, changes = 0;
    std::array<bool, MAX_DEPTH + 1> changed{};
    long long nodes_before = 0, qnodes_before = 0;
    std::uint32_t iteration_start = start;
    // One line as the seam reports it: every thread's counts so far, the times from the search's
    // start and from the iteration's.
    const auto LineReport = [&](int depth, int value, const Line& line, int rank, Bound bound, std::uint32_t now,
                                long long all_nodes, long long all_qnodes) {
        IterationReport r{depth,       main.seldepth,     value,       static_cast<std::uint64_t>(all_nodes),
                          now - start, line.moves.data(), line.length, rank,
                          bound};
        r.qnodes = static_cast<std::uint64_t>(all_qnodes);
        r.iteration_nodes = static_cast<std::uint64_t>(all_nodes - nodes_before);
        r.iteration_qnodes = static_cast<std::uint64_t>(all_qnodes - qnodes_before);
        r.iteration_ms = now - iteration_start;
        r.hashfull = Hashfull();
        return r;
    };
    // A failure high has found a better first move, whose line it reports; a failure low has
    // found nothing yet, and the line of the last depth stands. Only a single line is told of
    // its failures: among several ranked lines a bound would stand in a line's place.
    Line best_line;
    FailReport failed;
    if (report && limits.multipv <= 1) {
        failed = [&](int value, Bound bound) {
            const Line line = bound == Bound::LOWER ? RootLine(main) : best_line;
            const std::uint32_t now = GetMs();
            const long long all_nodes = threads == 1 ? main.nodes : AllNodes();
            const long long all_qnodes = threads == 1 ? main.qnodes : AllQnodes();
            send(LineReport(main.root_depth, value, line, 0, bound, now, all_nodes, all_qnodes));
            // The widened window's search may be one that never polls the clock.
            StopAtHardLimit(shared, now);
        };
    }
    for (int depth = 1; depth <= last_depth; ++depth) {
        main.root_depth = depth;
        main.seldepth = 0;
        SearchLines(main, depth, last_scores, lines, failed);
        if (lines.empty()) {
            // A move that beat the window in the unfinished iteration came from a whole search.
            const Line line = RootLine(main);
            if (line.length > 0) {
                result.best = line.moves[0];
                result.ponder = line.length > 1 ? line.moves[1] : 0;
            }
            break;
        }
        const Line& line = lines[0].line;
        best_line = line;
        score = lines[0].score;
        for (std::size_t i = 0; i < lines.size(); ++i) last_scores[i] = lines[i].score;
        if (int(lines.size()) == wanted) finished = lines, finished_depth = depth;
        changed[depth] = depth > 1 && line.length > 0 && line.moves[0] != result.best;
        if (line.length > 0) {
            result.best = line.moves[0];
            result.ponder = line.length > 1 ? line.moves[1] : 0;
        }
        result.score = tables_score(score);
        result.depth = depth;
        changes = 0;
        for (int d = std::max(1, depth - CHANGE_MEMORY + 1); d <= depth; ++d) changes += changed[d];

        const std::uint32_t now = GetMs();
        const long long all_nodes = threads == 1 ? main.nodes : AllNodes();
        const long long all_qnodes = threads == 1 ? main.qnodes : AllQnodes();
        for (std::size_t i = 0; report && i < std::min(lines.size(), shown); ++i) {
            send(LineReport(depth, lines[i].score, lines[i].line, limits.multipv > 1 ? int(i) + 1 : 0, Bound::EXACT,
                            now, all_nodes, all_qnodes));
        }
        nodes_before = all_nodes;
        qnodes_before = all_qnodes;
        iteration_start = now;

        if (main.stopped) break;  // within a later line: the finished ones are reported
        if (abort_search.load()) break;
        if (strength.nodes > 0 && all_nodes >= strength.nodes) break;
        // A mate found within the depth searched cannot be bettered by searching deeper.
        if (!limits.infinite && IsMate(score) && MateDistance(score) <= depth) break;
        if (!MayStartIteration(shared.time, changes)) break;
    }
    StopHelpers(helpers);
    result.nodes = static_cast<std::uint64_t>(TotalNodes(threads, &Worker::nodes));
    const std::size_t weaker = WeakerLine(main.pos, finished, strength.margin, result.best);
    if (weaker > 0) {
        const RankedLine& chosen = finished[weaker];
        const Line& line = chosen.line;
        // The line played is the last the interface hears, so that its first move is the move
        // played, with its own score and rank. That score is a lower bound of the position's
        // (the best line is better), and said as one, so that an interface does not take it
        // for the evaluation nor, with several lines, for the best line's.
        result.best = line.moves[0];
        result.ponder = line.length > 1 ? line.moves[1] : 0;
        result.score = tables_score(chosen.score);
        result.depth = finished_depth;
        if (report) {
            // Not an iteration's line: no iteration's counts.
            IterationReport played =
                LineReport(finished_depth, chosen.score, line, limits.multipv > 1 ? int(weaker) + 1 : 0, Bound::LOWER,
                           GetMs(), static_cast<long long>(result.nodes), TotalNodes(threads, &Worker::qnodes));
            played.iteration_nodes = played.iteration_qnodes = 0;
            played.iteration_ms = 0;
            played.played = true;
            send(played);
        }
    }
    return result;
}

}  // namespace strong
