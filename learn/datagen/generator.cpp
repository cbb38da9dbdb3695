#include "learn/datagen/generator.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "learn/data/game_record.h"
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
    int plies;
    std::vector<std::uint8_t> bytes;
};

struct Collector {
    GeneratorProgress progress;
    long long first_game = 0;  // of this run
    long long plies = 0;       // written by this run
    std::array<long long, 3> results{};
    std::map<long long, FinishedGame> waiting;  // finished out of order
    std::FILE* file = nullptr;
    bool failed = false;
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
        const std::vector<std::uint8_t>& bytes = it->second.bytes;
        if (std::fwrite(bytes.data(), 1, bytes.size(), c.file) != bytes.size()) c.failed = true;
        ++c.progress.games;
        c.progress.bytes += (long long)bytes.size();
        c.plies += it->second.plies;
        ++c.results[std::size_t(it->second.result)];
        wrote = true;
    }
    if (!wrote) return true;
    if (std::fflush(c.file) != 0) c.failed = true;
    return !c.failed && WriteProgress(out, c.progress);
}

void Report(Collector& c, const GeneratorSettings& s, bool last) {
    const Clock::time_point now = Clock::now();
    if (!last && now - c.last_report < std::chrono::seconds(s.report_seconds)) return;
    c.last_report = now;
    const double seconds = std::chrono::duration<double>(now - c.start).count();
    const long long played = c.progress.games - c.first_game;
    const double rate = seconds > 0 ? double(c.plies) / seconds : 0;
    const double left = played > 0 ? double(s.games - c.progress.games) * seconds / double(played) : 0;
    std::fprintf(stderr,
                 "games %lld/%lld  bytes %lld  plies this run %lld  %.0f plies/s  %.1f games/s  "
                 "+%lld =%lld -%lld  left %lld:%02lld:%02lld\n",
                 c.progress.games, s.games, c.progress.bytes, c.plies, rate, seconds > 0 ? double(played) / seconds : 0,
                 c.results[RESULT_WHITE_WINS], c.results[RESULT_DRAW], c.results[RESULT_BLACK_WINS],
                 (long long)left / 3600, (long long)left / 60 % 60, (long long)left % 60);
}

// One message from a worker; false when its pipe has closed.
bool Receive(Worker& w, Collector& c) {
    GameMessage m;
    if (!ReadAll(w.fd, &m, sizeof m)) return false;
    FinishedGame game{m.result, m.plies, std::vector<std::uint8_t>(std::size_t(m.count))};
    if (m.count > 0 && !ReadAll(w.fd, game.bytes.data(), game.bytes.size())) return false;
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

ProgressSettings SettingsOf(const GeneratorSettings& s) {
    return ProgressSettings{s.seed, s.first_game, s.play.nodes, s.play.random_plies};
}

// Whether the first `bytes` of the file are the chunk header and `games` whole games.
bool WholeGames(const std::string& path, long long bytes, long long games) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(bytes));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const bool read = f && std::fread(data.data(), 1, data.size(), f) == data.size();
    if (f) std::fclose(f);
    const std::vector<std::uint8_t> header = ChunkHeader();
    if (!read || data.size() < header.size() || !std::equal(header.begin(), header.end(), data.begin())) return false;
    std::size_t at = header.size();
    GameRecordData game;
    for (long long i = 0; i < games; ++i)
        if (!ReadGame(data, at, game)) return false;
    return at == data.size();
}

// Lines the file up with its progress record: the bytes of games cut off are dropped. A run
// with other settings than the file's would mix two kinds of games under one seed, so it is
// refused, as is a progress record that does not end on a game.
bool Resume(const GeneratorSettings& s, GeneratorProgress& p) {
    const std::string progress = ProgressPath(s.out);
    if (!ReadProgress(s.out, p)) {
        std::fprintf(stderr, "datagen: %s does not read as a progress file\n", progress.c_str());
        return false;
    }
    std::error_code error;
    if (std::filesystem::is_directory(s.out, error)) {
        std::fprintf(stderr, "datagen: cannot write %s: it is a folder\n", s.out.c_str());
        return false;
    }
    const bool exists = std::filesystem::exists(s.out, error);
    const bool regular = exists && std::filesystem::is_regular_file(s.out, error);
    const long long size = regular ? (long long)std::filesystem::file_size(s.out, error) : 0;
    if (p.games == 0) {
        if (regular && size > 0) {
            std::fprintf(stderr, "datagen: %s holds data but there is no %s; move it away\n", s.out.c_str(),
                         progress.c_str());
            return false;
        }
        p = GeneratorProgress{0, 0, SettingsOf(s)};
        return true;
    }
    if (!(p.settings == SettingsOf(s))) {
        std::fprintf(stderr, "datagen: %s was made with other settings (%s); run with those or another --out\n",
                     s.out.c_str(), DescribeSettings(p.settings).c_str());
        return false;
    }
    if (!regular || size < p.bytes || !WholeGames(s.out, p.bytes, p.games)) {
        std::fprintf(stderr, "datagen: %s does not match %s; move one of them away\n", s.out.c_str(), progress.c_str());
        return false;
    }
    if (size > p.bytes) std::filesystem::resize_file(s.out, std::uintmax_t(p.bytes), error);
    return !error;
}

// Opens the file for appending; a new file starts with the chunk header.
bool OpenOutput(const GeneratorSettings& s, Collector& c) {
    const bool fresh = c.progress.games == 0;
    c.file = std::fopen(s.out.c_str(), fresh ? "wb" : "ab");
    if (!c.file) return false;
    if (!fresh) return true;
    const std::vector<std::uint8_t> header = ChunkHeader();
    c.progress.bytes = (long long)header.size();
    return std::fwrite(header.data(), 1, header.size(), c.file) == header.size() && std::fflush(c.file) == 0;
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
    // What stood at --out before the run: a run that gets no game takes back only what it did,
    // and never removes what it found (a link, an empty file, /dev/null).
    std::error_code error;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(s.out, error));
    const bool was_regular = existed && std::filesystem::is_regular_file(s.out, error);
    if (!OpenOutput(s, c)) {
        std::fprintf(stderr, "datagen: cannot write %s\n", s.out.c_str());
        if (c.file) std::fclose(c.file);
        if (!existed) std::filesystem::remove(s.out, error);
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
    if (std::fclose(c.file) != 0 || c.failed) ok = false;
    // A fresh file that got no game (an engine that never started) would only stand in the
    // way of the next run as data without a progress file: one this run created goes, an empty
    // file it found (it resumes only from an empty one) is empty again.
    if (c.progress.games == 0) {
        if (!existed) {
            std::filesystem::remove(s.out, error);
        } else if (was_regular) {
            std::filesystem::resize_file(s.out, 0, error);
        }
    }
    Report(c, s, true);
    if (!ok) std::fprintf(stderr, "datagen: writing %s failed\n", s.out.c_str());
    // With no game played there is nothing to go on from: the engine is what needs looking at.
    if (failed && c.progress.games == c.first_game)
        std::fprintf(stderr, "datagen: %d worker(s) failed before a game was played\n", failed);
    else if (failed)
        std::fprintf(stderr, "datagen: %d worker(s) failed; run again to go on\n", failed);
    return ok && !failed && c.progress.games >= s.games ? 0 : 1;
}
