// The strong search's margins through the real binary. A tuning build lists them for an SPSA
// tuner and takes them as UCI options: a change reaches the search (the reduction table, made
// once from two of them, included), and the defaults give the strong bench signature again. A
// normal build offers none of them.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "search/strong/search_params.h"
#include "tests/support/engine_run.h"
#include "tests/support/strong_signature.h"

namespace kh_test {
namespace {

// The totals of the session's benches, in order.
std::vector<long long> BenchTotals(const std::string& out) {
    const std::regex total("^([0-9]+) nodes [0-9]+ nps$");
    std::vector<long long> totals;
    std::istringstream lines(out);
    std::smatch m;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_match(line, m, total)) totals.push_back(std::stoll(m[1].str()));
    return totals;
}

// `kestrelhaven tune-params` in a scratch folder: its standard output, standard error, status.
EngineRun TuneParams(const std::filesystem::path& dir) {
    const std::string script = "cd " + Quote(dir.string()) + " && timeout 60 " + Quote(KH_ENGINE) +
                               " tune-params < /dev/null > out.txt 2> err.txt";
    const int raw = std::system(script.c_str());
    EngineRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadAll(dir / "out.txt");
    run.err = ReadAll(dir / "err.txt");
    return run;
}

#ifdef KH_TUNING

TEST(Tunables, ListedForTheTunerAsTheHeaderNamesThem) {
    const std::filesystem::path dir = ScratchDir("tune-params");
    ASSERT_FALSE(dir.empty());
    const EngineRun run = TuneParams(dir);
    EXPECT_EQ(run.status, 0) << run.err;
#define TUNER_LINE(name, value, min, max, step) #name ", int, " #value ", " #min ", " #max ", " #step ", 0.002\n"
    EXPECT_EQ(run.out, std::string(STRONG_SEARCH_PARAMS(TUNER_LINE)));
#undef TUNER_LINE
    std::filesystem::remove_all(dir);
}

// Each change moves the benchmark's node count, and its default brings the signature back:
// the search reads the value set, and whatever is derived from it follows both ways.
TEST(Tunables, ASettingReachesTheSearchAndTheDefaultRestoresIt) {
    struct Case {
        const char* set;      // a setoption line changing one constant
        const char* restore;  // the one putting its default back
    };
    const Case cases[] = {
        {"setoption name LMR_BASE value 150", "setoption name LMR_BASE value 80"},         // the reduction table
        {"setoption name lmr_divisor value 150", "setoption name LMR_DIVISOR value 230"},  // names in any case
        {"setoption name RFP_MARGIN value 40", "setoption name RFP_MARGIN value 85"},
        {"setoption name NMP_BASE value 4", "setoption name NMP_BASE value 3"},
        {"setoption name DELTA_MARGIN value 0", "setoption name DELTA_MARGIN value 200"},
        {"setoption name ASP_WINDOW value 6", "setoption name ASP_WINDOW value 20"},
    };
    std::string session = "uci\nbench\n";
    for (const Case& c : cases) session += std::string(c.set) + "\nbench\n" + c.restore + "\nbench\n";
    // Out of range or not a number: refused, and the search stays as it was.
    session += "setoption name RFP_MARGIN value 500\nsetoption name ASP_WINDOW value wide\nbench\nquit\n";

    const std::filesystem::path dir = ScratchDir("tunables");
    ASSERT_FALSE(dir.empty());
    const EngineRun run = RunEngineIn(dir, session);
    const std::vector<long long> totals = BenchTotals(run.out);
    const long long signature = StrongBenchSignature();
    ASSERT_EQ(totals.size(), 2 * std::size(cases) + 2) << run.out;
    EXPECT_EQ(totals.front(), signature);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].set);
        EXPECT_NE(totals[1 + 2 * i], signature);
        EXPECT_EQ(totals[2 + 2 * i], signature);
    }
    EXPECT_EQ(totals.back(), signature);
    EXPECT_NE(run.out.find("info string RFP_MARGIN not set: the value must lie between 20 and 200"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("info string ASP_WINDOW not set: \"wide\" is not a number"), std::string::npos) << run.out;
    std::filesystem::remove_all(dir);
}

#else

// The normal build folds the constants in: nothing to list and nothing to set.
TEST(Tunables, NoneInANormalBuild) {
    const std::filesystem::path dir = ScratchDir("tune-params");
    ASSERT_FALSE(dir.empty());
    const EngineRun list = TuneParams(dir);
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(list.out, "");
    EXPECT_NE(list.err.find("-DKH_TUNING=ON"), std::string::npos) << list.err;

    const EngineRun uci = RunEngineIn(dir, "uci\nsetoption name RFP_MARGIN value 40\nbench\nquit\n");
    EXPECT_EQ(uci.out.find("option name RFP_MARGIN"), std::string::npos) << uci.out;
    EXPECT_NE(uci.out.find("info string no option is called RFP_MARGIN"), std::string::npos) << uci.out;
    EXPECT_EQ(BenchTotals(uci.out), std::vector<long long>{StrongBenchSignature()}) << uci.out;
    std::filesystem::remove_all(dir);
}

#endif

}  // namespace
}  // namespace kh_test
