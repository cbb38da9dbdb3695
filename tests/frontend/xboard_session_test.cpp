// xboard sessions with the real engine binary over pipes, for what the driver does while the
// engine thinks: "?" (move now), pondering after hard, and analysis with its status lines. Each
// runs under both searchers, the strong one chosen by the ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/engine_pipe.h"

namespace {

using kh_test::Clock;
using kh_test::MsSince;

class XboardEngine : public kh_test::EnginePipe {
public:
    // `book`, when given, is the ini's book and lies beside it.
    explicit XboardEngine(const std::string& mode, const File& book = {}) : EnginePipe("xboard", Files(mode, book)) {
        Send("xboard");
        Send("protover 2");
        Until("feature done=1");
    }

private:
    static std::vector<File> Files(const std::string& mode, const File& book) {
        File ini{"kestrelhaven_5_00.ini", "#SEARCH_MODE " + mode + "\n"};
        if (book.name.empty()) return {ini};
        ini.text += "#OPENING_BOOK_FILENAME " + book.name + "\n";
        return {ini, book};
    }
};

// The default book as the play folder has it, for sessions that need the engine in book.
kh_test::EnginePipe::File DefaultBook() {
    const std::filesystem::path book = std::filesystem::path(KH_PLAY_ENGINE).parent_path() / "iccf10k.khv";
    std::ifstream in(book, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return {"iccf10k.khv", text.str()};
}

bool IsThinkingLine(const std::string& line) {
    static const std::regex thinking(R"(^[0-9]+ -?[0-9]+ [0-9]+ [0-9]+( [a-h][1-8][a-h][1-8][nbrq]?)+$)");
    return std::regex_match(line, thinking);
}

int ThinkingLines(const std::vector<std::string>& lines) {
    int n = 0;
    for (const auto& l : lines) n += IsThinkingLine(l);
    return n;
}

std::vector<std::string> PvMoves(const std::string& line) {
    std::vector<std::string> moves;
    static const std::regex move(R"( ([a-h][1-8][a-h][1-8][nbrq]?))");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), move); it != std::sregex_iterator(); ++it)
        moves.push_back((*it)[1].str());
    return moves;
}

// The last thinking line among `lines`, "" when there is none.
std::string LastThinking(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (IsThinkingLine(*it)) return *it;
    return "";
}

class XboardSession : public testing::TestWithParam<const char*> {};

// Under st 60 the engine would think a minute; "?" makes it move at once, without a reply of
// its own.
TEST_P(XboardSession, QuestionMarkMovesNow) {
    XboardEngine e(GetParam());
    e.Send("new");
    e.Send("force");
    e.Send("setboard r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    e.Send("st 60");
    e.Send("go");
    usleep(500000);
    const auto start = Clock::now();
    e.Send("?");
    const auto lines = e.Until("move ", 3000);
    EXPECT_LT(MsSince(start), 3000);
    for (const auto& l : lines) EXPECT_NE(l.rfind("Error", 0), 0u) << l;
    e.Send("quit");
    EXPECT_EQ(e.WaitExit(3000), 0);
}

// After hard, the engine thinks on the reply its search expected while the opponent is to
// move, and answers the opponent's move within its time whether the guess was right or not;
// after easy it waits in silence.
TEST_P(XboardSession, PondersOnTheExpectedReplyAfterHard) {
    XboardEngine e(GetParam());
    e.Send("hard");
    e.Send("new");
    e.Send("st 1");
    e.Send("e2e4");
    const auto first = e.Until("move ", 5000);
    EXPECT_GT(ThinkingLines(e.During(700)), 0) << "no thinking while the opponent is to move";
    // The reply expected when the move played is that of the last thinking line (the classic
    // search may play the better move of an unfinished iteration); d2d4 is legal after any
    // first move of Black's.
    const std::vector<std::string> pv = PvMoves(LastThinking(first));
    const bool known = pv.size() >= 2 && "move " + pv[0] == first.back();
    const std::string reply = known ? pv[1] : "d2d4";
    auto start = Clock::now();
    e.Send(reply);
    e.Until("move ", 4000);
    EXPECT_LT(MsSince(start), 4000);

    e.Send("easy");
    // c2c3 is legal, and answers any check Black can give, unless White's reply moved the c-pawn
    // or went to c3; then the d-pawn is home, no check can come on the a5-e1 diagonal, and a2a3
    // is legal.
    const bool c_file_taken = reply.substr(0, 2) == "c2" || reply.substr(2, 2) == "c3";
    e.Send(c_file_taken ? "a2a3" : "c2c3");
    e.Until("move ", 5000);
    EXPECT_EQ(ThinkingLines(e.During(700)), 0) << "thinking after easy";
    e.Send("quit");
    EXPECT_EQ(e.WaitExit(3000), 0);
}

// A book move leaves no expected reply; after hard the engine still thinks while the
// opponent is to move, on the opponent's position, and answers its move on time.
TEST_P(XboardSession, PondersAfterABookMove) {
    const auto book = DefaultBook();
    ASSERT_GT(book.text.size(), 1000u) << "no default book beside " << KH_PLAY_ENGINE;
    XboardEngine e(GetParam(), book);
    e.Send("hard");
    e.Send("new");
    e.Send("st 1");
    e.Send("e2e4");
    const auto first = e.Until("move ", 5000);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(ThinkingLines(first), 0) << "the first move was searched, not taken from the book";
    EXPECT_GT(ThinkingLines(e.During(700)), 0) << "no thinking while the opponent is to move after a book move";
    const auto start = Clock::now();
    e.Send("d2d4");  // legal after any first move of Black's
    e.Until("move ", 4000);
    EXPECT_LT(MsSince(start), 4000);
    e.Send("quit");
    EXPECT_EQ(e.WaitExit(3000), 0);
}

// analyze searches the position until the next line, never moves, answers "." with a status
// line, follows the moves and takebacks it is sent, and exit ends it.
TEST_P(XboardSession, AnalysisFollowsThePositionUntilExit) {
    XboardEngine e(GetParam());
    e.Send("new");
    e.Send("force");
    e.Send("analyze");
    EXPECT_GT(ThinkingLines(e.During(600)), 0);
    e.Send(".");
    const std::string status = e.Last("stat01: ", 2000);
    EXPECT_TRUE(std::regex_match(status, std::regex(R"(stat01: [0-9]+ [0-9]+ [0-9]+ 0 20)"))) << status;
    e.Send("e2e4");
    const auto after = e.During(600);
    ASSERT_GT(ThinkingLines(after), 0);
    // A new search of the new position (lines of the old one may still be on their way): a
    // first iteration whose move is Black's.
    std::size_t i = 0;
    while (i < after.size() && !(IsThinkingLine(after[i]) && after[i].rfind("1 ", 0) == 0)) ++i;
    ASSERT_LT(i, after.size()) << "no new search after e2e4";
    const std::string black_move = PvMoves(after[i]).front();
    EXPECT_TRUE(black_move[1] == '7' || black_move[1] == '8') << after[i];
    e.Send("undo");
    e.Send("exit");
    e.Send("ping 1");  // no command of this engine: its error line marks where exit was done
    e.Until("Error (unknown command): ping", 2000);
    EXPECT_EQ(ThinkingLines(e.During(500)), 0) << "analysis went on after exit";
    for (const auto& l : e.Seen()) EXPECT_EQ(l.rfind("move ", 0), std::string::npos) << "moved in analysis: " << l;
    // Back in force mode on the start position: go plays White's first move.
    e.Send("sd 2");
    e.Send("go");
    e.Until("move ", 3000);
    e.Send("quit");
    EXPECT_EQ(e.WaitExit(3000), 0);
}

// The status line counts the nodes searched until now, the running iteration's included, never
// fewer than the last thinking line's, and more once an iteration runs long: xboard divides
// them by the status's time for the speed it shows.
TEST_P(XboardSession, AnalysisStatusCountsTheRunningIteration) {
    XboardEngine e(GetParam());
    e.Send("new");
    e.Send("force");
    e.Send("analyze");
    unsigned long long last_line = 0, last_status = 0;
    int ahead = 0;
    static const std::regex status(R"(^stat01: [0-9]+ ([0-9]+) [0-9]+ 0 20$)");
    auto read = [&](const std::vector<std::string>& lines) {
        for (const auto& l : lines) {
            std::smatch m;
            if (IsThinkingLine(l)) {
                std::istringstream fields(l);
                int depth, score, centiseconds;
                fields >> depth >> score >> centiseconds >> last_line;
            } else if (std::regex_match(l, m, status)) {
                const unsigned long long nodes = std::stoull(m[1].str());
                EXPECT_GE(nodes, last_line) << l;
                EXPECT_GE(nodes, last_status) << l;
                ahead += nodes > last_line;
                last_status = nodes;
            }
        }
    };
    for (int ask = 0; ask < 12; ++ask) {
        e.Send(".");
        read(e.Until("stat01: ", 2000));
        read(e.During(250));
    }
    EXPECT_GT(ahead, 0) << "the status never counted past the last finished iteration";
    e.Send("exit");
    e.Send("quit");
    EXPECT_EQ(e.WaitExit(3000), 0);
}

INSTANTIATE_TEST_SUITE_P(Searchers, XboardSession, testing::Values("classic", "strong"));

}  // namespace
