// The real engine binary over pipes, for sessions that must talk to it while it thinks (UCI,
// xboard): lines go in one at a time, and every read has a deadline, so a hung engine fails the
// test instead of stalling it. The deadlines are generous, since they only have to tell
// "answers" from "does not answer".
#pragma once
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/sanitized.h"

namespace kh_test {

using Clock = std::chrono::steady_clock;

inline long long MsSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

class EnginePipe {
public:
    struct File {
        std::string name, text;
    };
    // Starts the engine in a fresh folder of its own that holds only `files` (no ini and no
    // book unless they are among them).
    // `in_child`, when given, runs in the engine's process before the engine starts (a limit
    // of the test's own on that process alone).
    explicit EnginePipe(const std::string& name, const std::vector<File>& files = {}, void (*in_child)(int) = nullptr,
                        int child_argument = 0) {
        std::string pattern = "/tmp/kh-" + name + "-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        dir_ = mkdtemp(buf.data());
        for (const File& f : files) std::ofstream(dir_ / f.name, std::ios::binary) << f.text;
        int to[2], from[2];
        if (pipe(to) != 0 || pipe(from) != 0) return;
        signal(SIGPIPE, SIG_IGN);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(to[0], 0);
            dup2(from[1], 1);
            for (int fd : {to[0], to[1], from[0], from[1]}) close(fd);
            if (chdir(dir_.c_str()) != 0) _exit(126);
            if (in_child) in_child(child_argument);
            execl(KH_ENGINE, KH_ENGINE, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(to[0]);
        close(from[1]);
        in_ = to[1];
        out_ = from[0];
    }
    ~EnginePipe() {
        if (in_ >= 0) close(in_);
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    EnginePipe(const EnginePipe&) = delete;
    EnginePipe& operator=(const EnginePipe&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }

    void Send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(in_, text.data(), text.size()), ssize_t(text.size())) << line;
    }
    void CloseInput() {
        close(in_);
        in_ = -1;
    }

    // The next line; false when none arrives within `ms`.
    bool Line(std::string& line, int ms = 10000) {
        const auto start = Clock::now();
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                seen_.push_back(line);
                return true;
            }
            const long long left = ms - MsSince(start);
            pollfd p{out_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, int(left)) <= 0) return false;
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, std::size_t(n));
        }
    }

    // Lines up to and including the first that starts with `prefix`; fails the test when it
    // does not come within `ms`.
    std::vector<std::string> Until(const std::string& prefix, int ms = 10000) {
        ms *= DEADLINE_SCALE;
        std::vector<std::string> lines;
        const auto start = Clock::now();
        std::string line;
        while (Line(line, int(ms - MsSince(start)))) {
            lines.push_back(line);
            if (line.rfind(prefix, 0) == 0) return lines;
        }
        ADD_FAILURE() << "no line starting with \"" << prefix << "\" within " << ms << " ms";
        return lines;
    }
    std::string Last(const std::string& prefix, int ms = 10000) {
        const auto lines = Until(prefix, ms);
        return lines.empty() ? "" : lines.back();
    }
    // Every line that arrives within `ms`.
    std::vector<std::string> During(int ms) {
        std::vector<std::string> lines;
        const auto start = Clock::now();
        std::string line;
        while (MsSince(start) < ms)
            if (Line(line, int(ms - MsSince(start)))) lines.push_back(line);
        return lines;
    }

    // Exit status, or -1 when the engine is still running after `ms`.
    int WaitExit(int ms) {
        const auto start = Clock::now();
        while (MsSince(start) < ms) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(2000);
        }
        return -1;
    }

    // Every line read so far, for checks over a whole session.
    const std::vector<std::string>& Seen() const { return seen_; }

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool exited_ = false;
    std::string buffer_;
    std::vector<std::string> seen_;
};

}  // namespace kh_test
