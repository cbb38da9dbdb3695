// Running the real engine binary for the tests: a fresh scratch folder, the session on standard
// input, standard output, standard error and the exit status read back.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kh_test {

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text as one shell word.
inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A fresh, empty folder of its own for every call; empty when none can be made.
inline std::filesystem::path ScratchDir(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("kh-" + name + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) return {};
    return std::filesystem::path(buf.data());
}

struct EngineRun {
    std::string out, err;
    int status = -1;  // the exit status; -1 when the engine did not exit normally
};

// Runs the engine inside `dir` on `input`. `prefix` is shell text run just before it in the same
// shell (a ulimit, a trap). The engine runs under timeout, so that one that blocks fails the test
// instead of hanging it.
inline EngineRun RunEngineIn(const std::filesystem::path& dir, const std::string& input,
                             const std::string& prefix = "") {
    std::ofstream(dir / "session.in", std::ios::binary) << input;
    const std::string script = "cd " + Quote(dir.string()) + " && " + prefix + " exec timeout 120 " + Quote(KH_ENGINE) +
                               " < session.in > stdout.txt 2> stderr.txt";
    std::ofstream(dir / "run.sh") << script << "\n";
    const int raw = std::system(("bash " + Quote((dir / "run.sh").string())).c_str());
    EngineRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadAll(dir / "stdout.txt");
    run.err = ReadAll(dir / "stderr.txt");
    return run;
}

}  // namespace kh_test
