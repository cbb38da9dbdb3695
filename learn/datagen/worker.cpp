#include "learn/datagen/worker.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "learn/datagen/engine_process.h"

namespace {

constexpr int ENGINE_RESTARTS = 3;  // per game, before the worker gives up

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n <= 0) return false;
        bytes += n;
        size -= std::size_t(n);
    }
    return true;
}

bool SendGame(int fd, long long index, const GameRecord& game) {
    const GameMessage m{index, game.result, game.plies, int(game.bytes.size())};
    if (!WriteAll(fd, &m, sizeof m)) return false;
    return game.bytes.empty() || WriteAll(fd, game.bytes.data(), game.bytes.size());
}

bool Launch(EngineProcess& e, const GeneratorSettings& s) {
    const std::string folder = std::filesystem::path(s.engine).parent_path().string();
    e.silence_ms = s.engine_seconds * 1000;
    if (!StartEngine(e, s.engine, folder)) return false;
    std::string line;
    if (!SendLine(e, "uci") || !WaitFor(e, "uciok", line)) return false;
    // The book would answer the first moves without a search score.
    return SendLine(e, "setoption name OwnBook value false") &&
           SendLine(e, "setoption name Hash value " + std::to_string(s.hash_mb)) && SendLine(e, "isready") &&
           WaitFor(e, "readyok", line);
}

}  // namespace

int RunWorker(const GeneratorSettings& s, long long first, int stride, int fd) {
    // A dying engine must end in a failed read or write here, not in a signal.
    std::signal(SIGPIPE, SIG_IGN);
    EngineProcess engine;
    if (!Launch(engine, s)) {
        if (engine.timed_out)
            std::fprintf(stderr, "datagen: the engine %s did not answer within %d s\n", s.engine.c_str(),
                         s.engine_seconds);
        else
            std::fprintf(stderr, "datagen: cannot start the engine %s\n", s.engine.c_str());
        StopEngine(engine);
        return 1;
    }
    for (long long index = first; index < s.games; index += stride) {
        GameRecord game;
        int restarts = 0;
        while (!PlayGame(engine, s.play, GameSeed(s.seed, s.first_game + index), game)) {
            StopEngine(engine);
            if (++restarts > ENGINE_RESTARTS || !Launch(engine, s)) {
                std::fprintf(stderr, "datagen: the engine failed in game %lld%s\n", index,
                             engine.timed_out ? " (it stopped answering)" : "");
                StopEngine(engine);
                return 1;
            }
        }
        if (!SendGame(fd, index, game)) return 1;
    }
    StopEngine(engine);
    return 0;
}
