#include "frontend/xboard_thinking.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "board/notation.h"
#include "search/clock.h"
#include "search/searcher.h"

namespace {

// What the thread is doing. MOVING: the engine's own search, which only "?" shortens;
// BACKGROUND: pondering or analysis, which any line ends.
enum Phase { IDLE, MOVING, BACKGROUND };

struct Thinking {
    std::thread thread;
    std::mutex lock;  // guards phase and line_waiting, and orders the stop requests with them
    Phase phase = IDLE;
    bool line_waiting = false;  // a line arrived: no background search may begin
};
Thinking thinking;

// The last finished iteration of the background search, for the status line.
struct Status {
    std::mutex lock;
    std::uint32_t start_ms = 0;
    int depth = 0;
    unsigned long long nodes = 0;
};
Status status;

// Under the lock, so that a line arriving now either sees the background search and stops it,
// or is seen here and keeps it from starting. The stop flag is cleared here, not by the
// driver: a "?" for the move just made must not end the search that follows it.
bool EnterBackground(const std::function<bool()>& may_go_on) {
    const std::lock_guard<std::mutex> hold(thinking.lock);
    if (thinking.line_waiting || !may_go_on()) {
        thinking.phase = IDLE;
        return false;
    }
    thinking.phase = BACKGROUND;
    abort_search.store(false);
    const std::lock_guard<std::mutex> hold_status(status.lock);
    status.start_ms = GetMs();
    status.depth = 0;
    status.nodes = 0;
    return true;
}

}  // namespace

void StartThinking(std::function<void()> move, std::function<bool()> may_go_on, std::function<void()> background) {
    thinking.phase = move ? MOVING : IDLE;
    thinking.line_waiting = false;
    abort_search.store(false);
    try {
        thinking.thread = std::thread([move, may_go_on, background] {
            if (move) move();
            if (background && EnterBackground(may_go_on)) background();
            const std::lock_guard<std::mutex> hold(thinking.lock);
            thinking.phase = IDLE;
        });
    } catch (const std::system_error&) {
        // The system refused the thread (a limit on processes): the move is searched here,
        // with nothing read until it is made, and nothing is pondered.
        if (move) move();
        thinking.phase = IDLE;
    }
}

bool MoveNow() {
    const std::lock_guard<std::mutex> hold(thinking.lock);
    if (thinking.phase != MOVING) return false;
    RequestStop();
    return true;
}

void StopThinking() {
    if (!thinking.thread.joinable()) return;
    {
        const std::lock_guard<std::mutex> hold(thinking.lock);
        thinking.line_waiting = true;
        if (thinking.phase == BACKGROUND) RequestStop();
    }
    thinking.thread.join();
}

void SendThinkingLine(const IterationReport& r) {
    std::string line = std::to_string(r.depth) + " " + std::to_string(r.score) + " " + std::to_string(r.ms / 10) + " " +
                       std::to_string(r.nodes);
    for (int i = 0; i < r.pv_length; ++i) line += std::string(" ") + MoveToText(r.pv[i]);
    {
        const std::lock_guard<std::mutex> hold(status.lock);
        status.depth = r.depth;
        status.nodes = r.nodes;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void SendStatus(int legal_moves) {
    const std::lock_guard<std::mutex> hold(status.lock);
    const std::uint32_t centiseconds = (GetMs() - status.start_ms) / 10;
    // The nodes searched until now, the unfinished iteration's too: xboard divides them by the
    // time for the speed it shows, and the last finished iteration's count, with the time of
    // now, made the speed fall the longer an iteration ran.
    const Searcher& s = ActiveSearcher();
    const unsigned long long running = s.running_nodes ? s.running_nodes() : 0;
    const unsigned long long nodes = running > status.nodes ? running : status.nodes;
    std::printf("stat01: %u %llu %d 0 %d\n", centiseconds, nodes, status.depth, legal_moves);
    std::fflush(stdout);
}
