// End-to-end transcripts: the real engine binary is fed NAME.in on standard input in a fresh
// folder holding the files of NAME.files/, and what it prints must equal NAME.out byte for byte,
// after the parts that change from run to run (times, rates) are replaced on both sides.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/engine_run.h"

namespace fs = std::filesystem;

namespace {

using kh_test::Quote;
using kh_test::ReadAll;
using kh_test::ScratchDir;

const fs::path kTranscripts = fs::path(KH_SOURCE_DIR) / "tests" / "transcripts";

// The value goes into the shell command unquoted, so it may carry its own arguments: a value of
// "valgrind -q" gives "exec valgrind -q" followed by the quoted engine path. The added space keeps
// the two apart. Unset, it adds nothing.
std::string Wrapper() {
    const char* w = std::getenv("KH_ENGINE_WRAPPER");
    return w ? std::string(w) + " " : std::string();
}

// The replacement is a std::regex_replace format, where $1 and $2 put back the captured text that
// must still match between the two sides.
struct Mask {
    std::regex pattern;
    const char* replacement;
};

// Everything here depends on the clock; node counts, scores and moves do not.
const std::vector<Mask>& Masks() {
    // Static, so the patterns are compiled once and not for every line. They run in this order,
    // each on the result of the one before.
    static const std::vector<Mask> masks = {
        // Console thinking line: "%2d  %5.2g%9d%9d  %9d %5d  " and the moves.
        {std::regex(R"(^([ 0-9][0-9]  ).{5}(( *[0-9]+){2}  +[0-9]+ +-?[0-9]+  .*)$)"), "$1<sec>$2"},
        // The book line follows whatever prompts stood on the same output line.
        {std::regex(R"((^|> )Book .*$)"), "$1Book <sec>"},
        {std::regex(R"(^Execution time: .* seconds, .* nodes per second$)"),
         "Execution time: <sec> seconds, <rate> nodes per second"},
        // Protocol thinking line: depth, score, centiseconds, nodes, moves.
        {std::regex(R"(^([0-9]+ -?[0-9]+ )[0-9]+( [0-9]+( [a-h][1-8][a-h][1-8][nbrq]?)*)$)"), "$1<cs>$2"},
        {std::regex(R"(^(Total: [0-9]+ leaves in ).* seconds, .* leaves per second$)"),
         "$1<sec> seconds, <rate> leaves per second"},
        {std::regex(R"(in [-+.0-9e]+ seconds)"), "in <sec> seconds"},
    };
    return masks;
}

// Masks line by line so that ^ and $ in the patterns mean the ends of one output line. A line no
// pattern matches passes through unchanged.
std::string MaskText(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool has_end = end != std::string::npos;
        std::string line = text.substr(start, has_end ? end - start : std::string::npos);
        for (const Mask& m : Masks()) line = std::regex_replace(line, m.pattern, m.replacement);
        out += line;
        // A last line without a newline stays without one, so the comparison still notices a
        // missing line end.
        if (has_end) out += '\n';
        start = has_end ? end + 1 : text.size();
    }
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // getline gives the same lines for "a\nb" and "a\nb\n", so the missing newline is written into
    // the last line, here as "b<no line end>". Without it Difference could find no differing line.
    // Text that isn't empty yields at least one line, so back() is valid.
    if (!text.empty() && text.back() != '\n') lines.back() += "<no line end>";
    return lines;
}

// Tabs and carriage returns would make two different lines look alike in a failure message.
std::string Visible(const std::string& line) {
    std::string out;
    for (char c : line) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// The first differing line with a few lines around it, both sides.
std::string Difference(const std::string& expected, const std::string& actual) {
    const auto e = Lines(expected), a = Lines(actual);
    std::size_t i = 0;
    while (i < e.size() && i < a.size() && e[i] == a[i]) ++i;
    std::ostringstream out;
    out << "first difference at line " << i + 1 << "\n";
    const std::size_t from = i >= 3 ? i - 3 : 0;
    out << "--- expected\n";
    for (std::size_t k = from; k < std::min(e.size(), i + 4); ++k)
        out << (k == i ? "-" : " ") << k + 1 << ": " << Visible(e[k]) << "\n";
    // When one side is just the beginning of the other, i lies past its last line and the loop
    // above marks nothing, so the end itself is shown as the difference.
    if (i >= e.size()) out << "-" << i + 1 << ": <end of output>\n";
    out << "+++ actual\n";
    for (std::size_t k = from; k < std::min(a.size(), i + 4); ++k)
        out << (k == i ? "+" : " ") << k + 1 << ": " << Visible(a[k]) << "\n";
    if (i >= a.size()) out << "+" << i + 1 << ": <end of output>\n";
    return out.str();
}

std::vector<std::string> TranscriptNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // The error code form makes a folder that can't be opened give an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(kTranscripts, ec))
        if (entry.path().extension() == ".in") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the test order stable.
    std::sort(names.begin(), names.end());
    return names;
}

class Transcript : public testing::TestWithParam<std::string> {};

// NAME.out is required. NAME.files and NAME.status are optional: without them the folder starts
// with no fixtures and the exit status must be 0.
TEST_P(Transcript, MatchesExpectedOutput) {
    const std::string name = GetParam();
    const fs::path in = kTranscripts / (name + ".in");
    const fs::path expected_path = kTranscripts / (name + ".out");
    ASSERT_TRUE(fs::exists(expected_path)) << expected_path;

    const fs::path dir = ScratchDir(name);
    ASSERT_FALSE(dir.empty()) << "no scratch folder: " << std::strerror(errno);
    const fs::path fixtures = kTranscripts / (name + ".files");
    if (fs::is_directory(fixtures)) fs::copy(fixtures, dir, fs::copy_options::recursive);

    const fs::path actual_path = dir / "stdout.txt";
    const fs::path errors_path = dir / "stderr.txt";
    // exec replaces the shell, so a signal that kills the engine shows in the wait status. A shell
    // left in between would report it as an ordinary exit code above 128.
    const std::string command = "cd " + Quote(dir.string()) + " && exec " + Wrapper() + Quote(KH_ENGINE) + " < " +
                                Quote(in.string()) + " > " + Quote(actual_path.string()) + " 2> " +
                                Quote(errors_path.string());
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << "engine did not exit normally: " << raw;
    const int status = WEXITSTATUS(raw);

    int expected_status = 0;
    const fs::path status_path = kTranscripts / (name + ".status");
    if (fs::exists(status_path)) std::istringstream(ReadAll(status_path)) >> expected_status;

    const std::string actual = MaskText(ReadAll(actual_path));
    const std::string expected = MaskText(ReadAll(expected_path));
    const std::string errors = ReadAll(errors_path);
    EXPECT_EQ(status, expected_status) << "stderr:\n" << errors;
    // Compared as a bool so that a failure prints the short difference and not both whole
    // transcripts.
    EXPECT_TRUE(actual == expected) << Difference(expected, actual) << "output kept in " << dir;
    // The folder stays after a mismatch so that its output files can be examined.
    if (actual == expected && status == expected_status) fs::remove_all(dir);
}

// googletest accepts only letters, digits and underscores here, so "a-b" becomes "a_b". Names must
// stay unique after this, so a transcript "a_b" beside it would clash.
std::string TestName(const testing::TestParamInfo<std::string>& info) {
    std::string out;
    for (char c : info.param) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

INSTANTIATE_TEST_SUITE_P(Transcript, Transcript, testing::ValuesIn(TranscriptNames()), TestName);
// With no transcripts the suite has no instances, which googletest would otherwise report as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Transcript);

// Reads from the engine until `marker` has arrived; false when its output ends first.
bool ReadUntil(int fd, std::string& seen, const std::string& marker) {
    char buf[4096];
    // Searches all the text so far, so a marker split between two reads is found, and one that
    // arrived earlier returns at once without reading.
    while (seen.find(marker) == std::string::npos) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        seen.append(buf, std::size_t(n));
    }
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A pipe may take only part of the text; the loop goes on from the first byte not yet
        // written.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// An interface may send SIGINT to a thinking engine; once the driver runs it must shrug it off.
TEST(TranscriptSignal, InterruptIsIgnoredUnderTheProtocol) {
    const fs::path dir = ScratchDir("sigint");
    ASSERT_FALSE(dir.empty());
    int to_engine[2], from_engine[2];
    ASSERT_EQ(pipe(to_engine), 0);
    ASSERT_EQ(pipe(from_engine), 0);
    // Writing to an engine that has already ended then fails with an error the test can report,
    // where the default action would kill the test program.
    signal(SIGPIPE, SIG_IGN);
    // Thanks to exec the engine keeps the forked process id, so the SIGINT below reaches it and
    // not a shell.
    const std::string command = "cd " + Quote(dir.string()) + " && exec " + Wrapper() + Quote(KH_ENGINE);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(to_engine[0], 0);
        dup2(from_engine[1], 1);
        close(to_engine[0]);
        // If the child kept this write end, its own input would never reach an end.
        close(to_engine[1]);
        close(from_engine[0]);
        close(from_engine[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the forked copy without running the test
        // program's exit handlers or flushing its buffers a second time.
        _exit(127);
    }
    close(to_engine[0]);
    // The parent's copy of the write end must go, or ReadUntil would block for ever after the
    // engine has ended.
    close(from_engine[1]);

    std::string seen;
    EXPECT_TRUE(WriteAll(to_engine[1], "xboard\nprotover 2\n"));
    // The signal must wait for this line, which shows that the driver is answering; sent earlier,
    // it could arrive during start-up.
    EXPECT_TRUE(ReadUntil(from_engine[0], seen, "feature done=1\n")) << seen;
    EXPECT_EQ(kill(pid, SIGINT), 0);
    EXPECT_TRUE(WriteAll(to_engine[1], "new\nsd 1\ngo\n"));
    const bool moved = ReadUntil(from_engine[0], seen, "move ");
    EXPECT_TRUE(moved) << seen;
    if (moved) {
        EXPECT_TRUE(ReadUntil(from_engine[0], seen, "\n")) << seen;
    }
    WriteAll(to_engine[1], "quit\n");
    close(to_engine[1]);
    // Reads the closing output before the pipe is closed, so the engine can finish writing. The
    // result is unused because the checks on the collected text below cover it.
    ReadUntil(from_engine[0], seen, "Transposition table memory freed.\n");
    close(from_engine[0]);

    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // An engine killed by the interrupt would fail here, with the signal's number in the message.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_NE(seen.find("tellics say Thanks for playing me!\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\nmove "), std::string::npos) << seen;
    EXPECT_NE(seen.find("Book memory freed.\nTransposition table memory freed.\n"), std::string::npos) << seen;
    fs::remove_all(dir);
}

}  // namespace
