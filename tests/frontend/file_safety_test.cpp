// Files that are not what they should be, through the real binary: odd files named as the ini,
// the book or a FEN file; compilations that must refuse or fail without touching any book; a
// write cut short by a file-size limit. Each case starts the engine in a scratch folder of its
// own, prepared by a shell line, and checks standard output, standard error and the folder. A
// FIFO that blocked the engine would end in the runner's timeout and fail the case.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/engine_run.h"

namespace fs = std::filesystem;

namespace {

using kh_test::ReadAll;

// A fresh folder prepared by `setup` (a shell line run inside it), with the engine then run there.
kh_test::EngineRun RunEngine(const fs::path& dir, const std::string& setup, const std::string& limits,
                             const std::string& input) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string prepare = "cd " + kh_test::Quote(dir.string()) + " && " + setup;
    if (std::system(("bash -c " + kh_test::Quote(prepare)).c_str()) != 0) ADD_FAILURE() << "setup failed: " << setup;
    return kh_test::RunEngineIn(dir, input, limits);
}

// The folder's names, apart from the runner's own files.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != "session.in" && name != "run.sh" && name != "stdout.txt" && name != "stderr.txt")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

fs::path Scratch(const char* name) {
    return fs::temp_directory_path() / ("kh-files-" + std::to_string(getpid())) / name;
}

const std::string kOldBook = "[Book IO Version: 3.00]old book, 32 bytes.....";
const std::string kGame = "[Event \"x\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n";

struct Case {
    const char* name;
    std::string setup;                 // shell line run in the empty folder
    std::string input;                 // the console session
    std::vector<std::string> out_has;  // lines standard output must hold
    std::vector<std::string> err_has;  // texts standard error must hold
    std::vector<std::string> files;    // the folder afterwards, sorted
};

std::string WriteFile(const std::string& name, const std::string& text) {
    return "printf '%s' '" + text + "' > " + name;
}

std::string Compile(const std::string& in, const std::string& out) {
    return "makebookpgn\n" + in + "\n" + out + "\n20\nexit\n";
}

class FileSafety : public testing::Test {
protected:
    void TearDown() override { fs::remove_all(Scratch("").parent_path()); }

    void Check(const Case& c, const kh_test::EngineRun& run, const fs::path& dir) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run.status, 0) << run.err;
        for (const std::string& line : c.out_has)
            EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << "no \"" << line << "\" in\n" << run.out;
        for (const std::string& text : c.err_has)
            EXPECT_NE(run.err.find(text), std::string::npos) << "no \"" << text << "\" in\n" << run.err;
        if (!c.files.empty()) {
            EXPECT_EQ(Listing(dir), c.files);
        }
    }
};

// The engine's own files: what is not a regular file counts as not there, with the reason on
// standard error, and nothing blocks start-up.
TEST_F(FileSafety, OddFilesNamedAsIniBookOrFenAreNotFound) {
    const Case cases[] = {
        {"FIFO as book",
         "mkfifo iccf10k.khv",
         "exit\n",
         {"Book size: 1\tBook memory footprint: 0.00 MB", "Book file iccf10k.khv not found."},
         {"Cannot read iccf10k.khv: it is a FIFO"},
         {}},
        {"folder as book",
         "mkdir iccf10k.khv",
         "exit\n",
         {"Book size: 1\tBook memory footprint: 0.00 MB", "Book file iccf10k.khv not found."},
         {"Cannot read iccf10k.khv: it is a folder"},
         {}},
        {"FIFO as ini",
         "mkfifo kestrelhaven_5_00.ini",
         "exit\n",
         {"No kestrelhaven_5_00.ini file found - setting INI keys to default values."},
         {"Cannot read kestrelhaven_5_00.ini: it is a FIFO"},
         {}},
        {"folder as ini",
         "mkdir kestrelhaven_5_00.ini",
         "exit\n",
         {"No kestrelhaven_5_00.ini file found - setting INI keys to default values."},
         {"Cannot read kestrelhaven_5_00.ini: it is a folder"},
         {}},
        {"folder as FEN file",
         "mkdir pos.fen",
         "load\npos.fen\nexit\n",
         {"File Error!"},
         {"Cannot read pos.fen: it is a folder"},
         {}},
        {"FIFO as FEN file",
         "mkfifo pos.fen",
         "load\npos.fen\nexit\n",
         {"File Error!"},
         {"Cannot read pos.fen: it is a FIFO"},
         {}},
    };
    for (const Case& c : cases) {
        const fs::path dir = Scratch("odd");
        Check(c, RunEngine(dir, c.setup, "", c.input), dir);
    }
}

// A compilation that cannot be done writes nothing and leaves every file as it was; the console
// says "Error in compilation!" and standard error says why.
TEST_F(FileSafety, RefusedOrFailedCompilationsLeaveEveryFileAsItWas) {
    const std::string old = WriteFile("old.khv", kOldBook);
    const std::string pgn = WriteFile("in.pgn", kGame);
    const Case cases[] = {
        {"output is the input",
         pgn,
         Compile("in.pgn", "in.pgn"),
         {"Error in compilation!"},
         {"Cannot write the book to in.pgn: it is the input file in.pgn"},
         {"in.pgn"}},
        {"output names the input by another path",
         pgn + " && mkdir d",
         Compile("in.pgn", "d/../in.pgn"),
         {"Error in compilation!"},
         {"it is the input file"},
         {"d", "in.pgn"}},
        {"output is a symlink to the input",
         pgn + " && ln -s in.pgn link.khv",
         Compile("in.pgn", "link.khv"),
         {"Error in compilation!"},
         {"it is the input file"},
         {"in.pgn", "link.khv"}},
        {"output is a hard link to the input",
         pgn + " && ln in.pgn hard.khv",
         Compile("in.pgn", "hard.khv"),
         {"Error in compilation!"},
         {"it is the input file"},
         {"hard.khv", "in.pgn"}},
        {"input is a folder",
         old + " && mkdir in.pgn",
         Compile("in.pgn", "old.khv"),
         {"Error in compilation!"},
         {"Cannot read in.pgn: it is a folder"},
         {"in.pgn", "old.khv"}},
        {"input is missing",
         old,
         Compile("in.pgn", "old.khv"),
         {"Error in compilation!"},
         {"Cannot read in.pgn: No such file or directory"},
         {"old.khv"}},
        {"output is a folder",
         pgn + " && mkdir out.khv",
         Compile("in.pgn", "out.khv"),
         {"Error in compilation!"},
         {"Cannot write out.khv: it is a folder"},
         {"in.pgn", "out.khv"}},
        {"output folder is missing",
         pgn,
         Compile("in.pgn", "no/out.khv"),
         {"Error in compilation!"},
         {"Cannot write no/out.khv: No such file or directory"},
         {"in.pgn"}},
    };
    for (const Case& c : cases) {
        const fs::path dir = Scratch("compile");
        const kh_test::EngineRun run = RunEngine(dir, c.setup, "", c.input);
        Check(c, run, dir);
        // Whatever of the two files the case has keeps its bytes.
        if (fs::is_regular_file(dir / "in.pgn")) {
            EXPECT_EQ(ReadAll(dir / "in.pgn"), kGame) << c.name;
        }
        if (fs::exists(dir / "old.khv")) {
            EXPECT_EQ(ReadAll(dir / "old.khv"), kOldBook) << c.name;
        }
    }
}

// A full disk, as a file-size limit with SIGXFSZ ignored: the write fails part-way through the
// World Championship games, the old book survives byte for byte and no temporary file is left.
TEST_F(FileSafety, WriteCutShortLeavesTheOldBook) {
    const fs::path dir = Scratch("limit");
    const std::string pgn = std::string(KH_SOURCE_DIR) + "/data/book/wcc-1886-1985.pgn";
    const std::string setup = WriteFile("old.khv", kOldBook) + " && cp '" + pgn + "' in.pgn";
    // ulimit -f counts 1024-byte blocks: 64 KiB, far less than this book needs.
    const kh_test::EngineRun run = RunEngine(dir, setup, "trap '' XFSZ; ulimit -f 64;", Compile("in.pgn", "old.khv"));
    Check({"size limit",
           "",
           "",
           {"Cannot write book file old.khv.", "Error in compilation!"},
           {"Cannot write old.khv: File too large"},
           {"in.pgn", "old.khv"}},
          run, dir);
    EXPECT_EQ(ReadAll(dir / "old.khv"), kOldBook);
    EXPECT_EQ(run.out.find("Successfully parsed"), std::string::npos);
}

// A compilation that succeeds replaces the book through a symlink, keeping the link, and keeps
// the old file's permissions.
TEST_F(FileSafety, CompiledBookReplacesTheFileALinkNames) {
    const fs::path dir = Scratch("replace");
    const std::string setup = WriteFile("in.pgn", kGame) + " && " + WriteFile("real.khv", kOldBook) +
                              " && chmod 640 real.khv && ln -s real.khv link.khv";
    const kh_test::EngineRun run = RunEngine(dir, setup, "", Compile("in.pgn", "link.khv"));
    Check({"through a link", "", "", {"Finished!"}, {}, {"in.pgn", "link.khv", "real.khv"}}, run, dir);
    EXPECT_TRUE(fs::is_symlink(dir / "link.khv"));
    EXPECT_EQ(fs::file_size(dir / "real.khv"), 23u + 4 * 16);
    EXPECT_EQ(fs::status(dir / "real.khv").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
