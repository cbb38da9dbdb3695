#include "learn/datagen/generator.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "learn/data/training_file.h"
#include "learn/datagen/progress_file.h"
#include "learn/datagen/worker.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Worker {
    int pid = -1;
    int fd = -1;
    bool open = false;
};

struct FinishedGame {
    int result;
    std::vector<TrainingRecord> records;
};

struct Collector {
    GeneratorProgress progress;
    long long first_game = 0;  // of this run
    long long positions = 0;   // written by this run
    std::array<long long, 3> results{};
    std::map<long long, FinishedGame> waiting;  // finished out of order
    TrainingWriter writer;
    Clock::time_point start = Clock::now(), last_report = Clock::now();
};

bool ReadAll(int fd, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, bytes, size);
        if (n <= 0) return false;
        bytes += n;
        size -= std::size_t(n);
    }
    return true;
}

// Appends the games that are next in index order; the progress file follows the data.
bool Flush(Collector& c, const std::string& out) {
    bool wrote = false;
    for (auto it = c.waiting.begin(); it != c.waiting.end() && it->first == c.progress.games;
         it = c.waiting.erase(it)) {
        WriteRecords(c.writer, it->second.records);
        ++c.progress.games;
        c.progress.bytes += (long long)it->second.records.size() * TRAINING_RECORD_BYTES;
        c.positions += (long long)it->second.records.size();
        ++c.results[std::size_t(it->second.result)];
        wrote = true;
    }
    if (!wrote) return true;
    if (std::fflush(c.writer.file) != 0) c.writer.failed = true;
    return !c.writer.failed && WriteProgress(out, c.progress);
}

void Report(Collector& c, const GeneratorSettings& s, bool last) {
    const Clock::time_point now = Clock::now();
    if (!last && now - c.last_report < std::chrono::seconds(s.report_seconds)) return;
    c.last_report = now;
    const double seconds = std::chrono::duration<double>(now - c.start).count();
    const long long played = c.progress.games - c.first_game;
    const double rate = seconds > 0 ? double(c.positions) / seconds : 0;
    const double left = played > 0 ? double(s.games - c.progress.games) * seconds / double(played) : 0;
    std::fprintf(stderr,
                 "games %lld/%lld  positions %lld (this run %lld)  %.0f positions/s  %.1f games/s  "
                 "+%lld =%lld -%lld  left %lld:%02lld:%02lld\n",
                 c.progress.games, s.games, c.progress.bytes / TRAINING_RECORD_BYTES, c.positions, rate,
                 seconds > 0 ? double(played) / seconds : 0, c.results[RESULT_WHITE_WINS], c.results[RESULT_DRAW],
                 c.results[RESULT_BLACK_WINS], (long long)left / 3600, (long long)left / 60 % 60, (long long)left % 60);
}

// One message from a worker; false when its pipe has closed.
bool Receive(Worker& w, Collector& c) {
    GameMessage m;
    if (!ReadAll(w.fd, &m, sizeof m)) return false;
    FinishedGame game{m.result, std::vector<TrainingRecord>(std::size_t(m.count))};
    if (m.count > 0 && !ReadAll(w.fd, game.records.data(), game.records.size() * sizeof(TrainingRecord))) return false;
    c.waiting.emplace(m.index, std::move(game));
    return true;
}

bool StartWorkers(const GeneratorSettings& s, long long first, int count, std::vector<Worker>& workers) {
    for (int i = 0; i < count; ++i) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::fflush(stderr);
        const int pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            close(fds[0]);
            for (const Worker& w : workers) close(w.fd);
            _exit(RunWorker(s, first + i, count, fds[1]));
        }
        close(fds[1]);
        workers.push_back(Worker{pid, fds[0], true});
    }
    return true;
}

// Lines the file up with its progress record: the bytes of games cut off are dropped.
bool Resume(const GeneratorSettings& s, GeneratorProgress& p) {
    if (!ReadProgress(s.out, p)) {
        std::fprintf(stderr, "datagen: %s does not read as a progress file\n", ProgressPath(s.out).c_str());
        return false;
    }
    std::error_code error;
    const bool exists = std::filesystem::exists(s.out);
    const long long size = exists ? (long long)std::filesystem::file_size(s.out, error) : 0;
    if (size < p.bytes || (p.games == 0 && size > 0)) {
        std::fprintf(stderr, "datagen: %s does not match %s; move one of them away\n", s.out.c_str(),
                     ProgressPath(s.out).c_str());
        return false;
    }
    if (exists && size > p.bytes) std::filesystem::resize_file(s.out, std::uintmax_t(p.bytes), error);
    return !error;
}

}  // namespace

std::uint64_t GameSeed(std::uint64_t seed, long long index) {
    std::uint64_t state = seed * 0xD1B54A32D192ED03ULL ^ std::uint64_t(index);
    return NextRandom(state);
}

int RunGenerator(const GeneratorSettings& s) {
    Collector c;
    if (!Resume(s, c.progress)) return 1;
    c.first_game = c.progress.games;
    if (c.progress.games >= s.games) {
        std::fprintf(stderr, "datagen: %s already holds %lld games\n", s.out.c_str(), c.progress.games);
        return 0;
    }
    if (!OpenTrainingWriter(c.writer, s.out)) {
        std::fprintf(stderr, "datagen: cannot write %s\n", s.out.c_str());
        return 1;
    }
    const long long left = s.games - c.progress.games;
    const int count = left < s.workers ? int(left) : s.workers;
    std::vector<Worker> workers;
    bool ok = StartWorkers(s, c.progress.games, count, workers);

    std::vector<pollfd> polls;
    for (int open = count; ok && open > 0;) {
        polls.clear();
        for (const Worker& w : workers)
            if (w.open) polls.push_back(pollfd{w.fd, POLLIN, 0});
        if (poll(polls.data(), polls.size(), 1000) < 0) continue;
        for (Worker& w : workers) {
            if (!w.open) continue;
            for (const pollfd& p : polls)
                if (p.fd == w.fd && p.revents && !Receive(w, c)) {
                    w.open = false;
                    --open;
                }
        }
        ok = Flush(c, s.out);
        Report(c, s, false);
    }
    int failed = 0;
    for (const Worker& w : workers) {
        close(w.fd);
        int status = 0;
        if (w.pid > 0) waitpid(w.pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    if (!CloseTrainingWriter(c.writer)) ok = false;
    Report(c, s, true);
    if (!ok) std::fprintf(stderr, "datagen: writing %s failed\n", s.out.c_str());
    if (failed) std::fprintf(stderr, "datagen: %d worker(s) failed; run again to go on\n", failed);
    return ok && !failed && c.progress.games >= s.games ? 0 : 1;
}
