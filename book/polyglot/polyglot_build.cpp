#include "book/polyglot/polyglot_build.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "book/files/input_file.h"
#include "book/pgn/pgn_lexer.h"
#include "book/pgn/pgn_stream.h"
#include "book/polyglot/pgn_replay.h"
#include "book/polyglot/polyglot_key.h"

namespace {

constexpr std::size_t MAX_PROBLEMS_PER_RUN = 20;
constexpr std::uint32_t WEIGHT_MAX = 0xFFFF;

// The mover's points as polyglot gives them: the Result tag decides (its last one, as polyglot
// keeps overwriting it), and anything but a win is a draw, "*" and a missing tag included.
std::uint8_t WhitePoints(const PgnGame& game) {
    std::string_view result = "*";
    for (const PgnTag& tag : game.tags)
        if (tag.name == "Result") result = tag.value;
    return result == "1-0" ? 2 : result == "0-1" ? 0 : 1;
}

void Problem(RunTallies& run, std::string text) {
    if (run.problems.size() >= MAX_PROBLEMS_PER_RUN) return;
    run.problems.push_back(std::move(text));
    run.problem_games.push_back(run.games);
}

void TallyGame(const PgnGame& game, int max_ply, Position& replay, RunTallies& run, std::vector<TallyEvent>& moves) {
    NewGame(replay);
    PolyglotKeyTrail keys;
    keys.Start(replay);
    moves.clear();
    std::uint8_t points = WhitePoints(game);
    const std::size_t counted = std::min(game.moves.size(), std::size_t(max_ply > 0 ? max_ply : 0));
    for (std::size_t ply = 0; ply < counted; ++ply) {
        const std::uint64_t key = keys.Key(replay);
        Move move;
        if (!PlayReplaySan(replay, game.moves[ply], move)) {
            ++run.illegal_games;
            Problem(run, "illegal move \"" + std::string(game.moves[ply]) + "\" at ply " + std::to_string(ply + 1) +
                             ", game skipped");
            return;
        }
        keys.Played(replay, move);
        moves.push_back(TallyEvent{key, PolyglotMove(move), points});
        points = std::uint8_t(2 - points);
    }
    // Only a game read to its end counts, so a skipped game leaves no trace in the book.
    for (const TallyEvent& e : moves) {
        Tally& t = run.table.At(e.key, e.move);
        ++t.games;
        t.points += e.points;
        run.events.push_back(e);
    }
}

bool Contains(const std::vector<std::uint64_t>& sorted, std::uint64_t key) {
    return std::binary_search(sorted.begin(), sorted.end(), key);
}

// Runs of games between the reading thread, the replaying threads and the merging (calling)
// thread. At most `limit` runs are in flight, which bounds the memory whatever the input size.
struct Pipeline {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::uint64_t, std::string> waiting;                   // read, not yet replayed
    std::map<std::uint64_t, std::unique_ptr<RunTallies>> replayed;  // replayed, not yet merged
    // Merged runs, emptied, for the next runs to fill: their memory is kept instead of being
    // handed back and faulted in afresh (the zeroing of new pages took a tenth of the time).
    std::vector<std::unique_ptr<RunTallies>> spare;
    // `read` is the number the next chunk will get and `merged` the number of the run to merge
    // next; their difference is the count of runs in flight.
    std::uint64_t read = 0, merged = 0;
    std::size_t limit = 4;
    bool reading_done = false, read_failed = false;
};

void ReadInputs(Pipeline& p, const std::vector<std::string>& inputs) {
    bool failed = false;
    for (const std::string& name : inputs) {
        const bool is_stdin = name == "-";
        std::FILE* in = is_stdin ? stdin : OpenInputStream(name.c_str());
        if (!in) {
            failed = true;
            break;
        }
        PgnChunkReader reader(in);
        std::string chunk;
        while (reader.Next(chunk)) {
            std::unique_lock lock(p.mutex);
            // Waits for the merging thread, not just for the workers: a replayed run still
            // occupies memory until it is merged.
            p.changed.wait(lock, [&] { return p.read - p.merged < p.limit; });
            p.waiting.emplace(p.read++, std::move(chunk));
            p.changed.notify_all();
            chunk = std::string();
        }
        if (reader.Failed()) {
            ReportFileProblem("read", is_stdin ? "standard input" : name.c_str(), "read error");
            failed = true;
        }
        if (!is_stdin) std::fclose(in);
        if (failed) break;
    }
    // The flags change under the lock, so a thread between testing its condition and going to
    // sleep cannot miss the wake-up. After a failure the chunks already queued are still replayed
    // and merged.
    std::lock_guard lock(p.mutex);
    p.reading_done = true;
    p.read_failed = failed;
    p.changed.notify_all();
}

void Replay(Pipeline& p, int max_ply) {
    // One position for every run of the thread: it is too large to set up afresh for each.
    const auto replay = std::make_unique<Position>();
    for (;;) {
        std::unique_lock lock(p.mutex);
        p.changed.wait(lock, [&] { return !p.waiting.empty() || p.reading_done; });
        if (p.waiting.empty()) return;
        auto node = p.waiting.extract(p.waiting.begin());
        std::unique_ptr<RunTallies> run;
        if (!p.spare.empty()) {
            run = std::move(p.spare.back());
            p.spare.pop_back();
        }
        lock.unlock();
        if (!run) run = std::make_unique<RunTallies>();
        TallyRun(node.mapped(), max_ply, *run, *replay);
        node.mapped().clear();
        lock.lock();
        p.replayed.emplace(node.key(), std::move(run));
        p.changed.notify_all();
    }
}

// Must run before the run's games are added to stats: with 500 games merged, problem game 3 of
// this run is printed as game 503.
void ReportProblems(const RunTallies& run, const BuildStats& stats) {
    for (std::size_t i = 0; i < run.problems.size(); ++i)
        std::fprintf(stderr, "kestrelhaven-book: game %llu: %s\n",
                     static_cast<unsigned long long>(stats.games + run.problem_games[i]), run.problems[i].c_str());
}

}  // namespace

void TallyRun(std::string_view text, int max_ply, RunTallies& run) {
    const auto replay = std::make_unique<Position>();
    TallyRun(text, max_ply, run, *replay);
}

void TallyRun(std::string_view text, int max_ply, RunTallies& run, Position& replay) {
    // A run handed back for reuse keeps its memory, not its counts.
    run.table.Clear();
    run.events.clear();
    run.games = run.set_up_games = run.illegal_games = 0;
    run.problems.clear();
    run.problem_games.clear();
    // A move takes some ten bytes of PGN, and in a run of real games a few moves in four are
    // pairs seen before: room for that many saves the early regrowths of the index.
    run.table.Reserve(text.size() / 32);
    run.events.reserve(text.size() / 10);
    PgnLexer lexer(text);
    PgnGame game;
    std::vector<TallyEvent> moves;
    while (lexer.Next(game)) {
        ++run.games;
        if (StartsFromSetUp(game)) {
            ++run.set_up_games;
            Problem(run, "starts from a set-up position, game skipped");
            continue;
        }
        TallyGame(game, max_ply, replay, run, moves);
    }
}

void MergeRun(TallyTable& book, const RunTallies& run, bool halve) {
    // One look-up per pair: each pair's sum is found (or made, in the run's order of first
    // sight, which is the order the games would make it in) before its position is known to
    // reach the halving count. Only this thread merges, and it merges every run, so the
    // book's look-ups are most of its work.
    std::vector<std::uint64_t> replayed;         // positions that reach the halving count in this run
    thread_local std::vector<std::size_t> sums;  // each pair's sum in the book; its memory kept
    sums.clear();
    for (const Tally& t : run.table.Tallies()) {
        const Tally& sum = book.At(t.key, t.move);
        sums.push_back(std::size_t(&sum - book.Tallies().data()));
        if (halve && sum.games + t.games >= POLYGLOT_COUNT_MAX) replayed.push_back(t.key);
    }
    std::sort(replayed.begin(), replayed.end());
    replayed.erase(std::unique(replayed.begin(), replayed.end()), replayed.end());
    std::vector<Tally>& tallies = book.Tallies();
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const Tally& t = run.table.Tallies()[i];
        if (!replayed.empty() && Contains(replayed, t.key)) continue;
        tallies[sums[i]].games += t.games;
        tallies[sums[i]].points += t.points;
    }
    if (replayed.empty()) return;
    for (const TallyEvent& e : run.events)
        if (Contains(replayed, e.key)) book.AddGame(e.key, e.move, e.points);
}

bool TallyPgnFiles(const std::vector<std::string>& inputs, const BookBuildOptions& options, TallyTable& book,
                   BuildStats& stats) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads =
        options.threads > 0 ? unsigned(options.threads) : std::min(cores, unsigned(BOOK_BUILD_DEFAULT_THREADS));
    Pipeline p;
    p.limit = 2 * threads + 2;
    // A system that refuses a thread (or the memory for it) ends the build: the threads already
    // started are told there is nothing to read and joined, then the failure goes to the caller.
    std::vector<std::thread> workers;
    std::thread reader;
    try {
        for (unsigned i = 0; i < threads; ++i) workers.emplace_back(Replay, std::ref(p), options.max_ply);
        reader = std::thread(ReadInputs, std::ref(p), std::cref(inputs));
    } catch (...) {
        {
            std::lock_guard lock(p.mutex);
            p.reading_done = true;
            p.changed.notify_all();
        }
        for (std::thread& w : workers) w.join();
        throw;
    }

    const auto start = std::chrono::steady_clock::now();
    auto last_report = start;
    for (;;) {
        std::unique_ptr<RunTallies> run;
        {
            std::unique_lock lock(p.mutex);
            p.changed.wait(lock, [&] { return p.replayed.count(p.merged) || (p.reading_done && p.merged == p.read); });
            if (!p.replayed.count(p.merged)) break;
            run = std::move(p.replayed[p.merged]);
            p.replayed.erase(p.merged);
        }
        MergeRun(book, *run, !options.shard);
        ReportProblems(*run, stats);
        stats.games += run->games;
        stats.set_up_games += run->set_up_games;
        stats.illegal_games += run->illegal_games;
        {
            std::lock_guard lock(p.mutex);
            p.spare.push_back(std::move(run));
            ++p.merged;
            p.changed.notify_all();
        }
        const auto now = std::chrono::steady_clock::now();
        if (options.progress && now - last_report > std::chrono::seconds(2)) {
            last_report = now;
            const double seconds = std::chrono::duration<double>(now - start).count();
            std::fprintf(stderr, "kestrelhaven-book: %llu games, %zu position-move pairs, %.0f games per second\n",
                         static_cast<unsigned long long>(stats.games), book.Size(), double(stats.games) / seconds);
        }
    }
    reader.join();
    for (std::thread& w : workers) w.join();
    return !p.read_failed;
}

std::vector<PolyglotEntry> FinishedBook(const TallyTable& book, int min_games) {
    std::vector<PolyglotEntry> entries;
    for (const Tally& t : book.Tallies()) {
        // The clamp matters because a negative minimum converted to unsigned would become huge and
        // drop nearly every move.
        const bool enough = t.games == 0 || t.games >= std::uint32_t(std::max(min_games, 0));
        // Points above 65535 are capped, which distorts the proportions within a position unless
        // HalveTotals ran first.
        if (enough && t.points > 0)
            entries.push_back(PolyglotEntry{t.key, t.move, std::uint16_t(std::min(t.points, WEIGHT_MAX)), 0});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const PolyglotEntry& a, const PolyglotEntry& b) {
        return a.key != b.key ? a.key < b.key : a.weight > b.weight;
    });
    return entries;
}

std::vector<PolyglotEntry> ShardBook(const TallyTable& book) {
    std::vector<PolyglotEntry> entries;
    for (const Tally& t : book.Tallies()) {
        std::uint32_t points = t.points;
        // Written even with no points, so lost games survive into the merge. 70000 points become
        // an entry of 65535 carrying the games and one of 4465 with learn 0; the games must appear
        // only once because AddBookEntries sums them.
        entries.push_back(PolyglotEntry{t.key, t.move, std::uint16_t(std::min(points, WEIGHT_MAX)), t.games});
        for (points -= std::min(points, WEIGHT_MAX); points > 0; points -= std::min(points, WEIGHT_MAX))
            entries.push_back(PolyglotEntry{t.key, t.move, std::uint16_t(std::min(points, WEIGHT_MAX)), 0});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PolyglotEntry& a, const PolyglotEntry& b) { return a.key < b.key; });
    return entries;
}

void AddBookEntries(TallyTable& book, const std::vector<PolyglotEntry>& entries) {
    for (const PolyglotEntry& e : entries) {
        Tally& t = book.At(e.key, e.move);
        t.games += e.learn;
        t.points += e.weight;
    }
}

// Halve changes tallies in place and adds none, so the loop and `t` stay valid and the condition
// sees the new values. 40000 games with 70000 points go to 20000 and 35000, then to 10000 and
// 17500.
void HalveTotals(TallyTable& book) {
    for (const Tally& t : book.Tallies())
        while (t.games >= POLYGLOT_COUNT_MAX || t.points > WEIGHT_MAX) book.Halve(t.key);
}
