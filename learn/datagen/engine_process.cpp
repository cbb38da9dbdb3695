#include "learn/datagen/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Runs in the child between fork and exec: only async-signal-safe calls belong here.
[[noreturn]] void ExecEngine(int in_fd, int out_fd, const std::string& program, const std::string& folder) {
    dup2(in_fd, STDIN_FILENO);
    dup2(out_fd, STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) dup2(null_fd, STDERR_FILENO);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

}  // namespace

bool StartEngine(EngineProcess& e, const std::string& program, const std::string& folder) {
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0) return false;
    if (pipe(out_pipe) != 0) {
        close(in_pipe[0]);
        close(in_pipe[1]);
        return false;
    }
    const int pid = fork();
    if (pid == 0) {
        close(in_pipe[1]);
        close(out_pipe[0]);
        ExecEngine(in_pipe[0], out_pipe[1], program, folder);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    if (pid < 0) {
        close(in_pipe[1]);
        close(out_pipe[0]);
        return false;
    }
    // Our own children must not inherit these ends, or an engine never sees its input close.
    fcntl(in_pipe[1], F_SETFD, FD_CLOEXEC);
    fcntl(out_pipe[0], F_SETFD, FD_CLOEXEC);
    e = EngineProcess{pid, in_pipe[1], out_pipe[0], {}, e.silence_ms, false};
    return true;
}

bool SendLine(EngineProcess& e, const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(e.to_engine, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

bool ReadLine(EngineProcess& e, std::string& line) {
    for (;;) {
        const std::size_t end = e.pending.find('\n');
        if (end != std::string::npos) {
            line = e.pending.substr(0, end);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            e.pending.erase(0, end + 1);
            return true;
        }
        pollfd wait{e.from_engine, POLLIN, 0};
        const int ready = poll(&wait, 1, e.silence_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) e.timed_out = true;
        if (ready <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(e.from_engine, buffer, sizeof buffer);
        if (n <= 0) return false;
        e.pending.append(buffer, std::size_t(n));
    }
}

bool WaitFor(EngineProcess& e, const std::string& prefix, std::string& line) {
    while (ReadLine(e, line))
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

void StopEngine(EngineProcess& e) {
    if (e.pid < 0) return;
    if (e.timed_out) kill(e.pid, SIGKILL);
    SendLine(e, "quit");
    close(e.to_engine);
    close(e.from_engine);
    int status = 0;
    waitpid(e.pid, &status, 0);
    e = EngineProcess{};
}
