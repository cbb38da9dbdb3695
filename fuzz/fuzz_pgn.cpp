// Game collections through the book compiler, with the file names a user may give it: a new
// output, an existing one, the input itself under another name, a folder, a path that cannot
// be written and a disk that fills up part-way. A book it writes must be well formed and
// replay: every record's key is the position reached so far and its move is legal there.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "book/own/fileio.h"
#include "book/own/probe.h"
#include "fuzz/harness.h"

// Game collections are long; this holds a few dozen games, enough to reach the history's end.
KH_FUZZ_MAX_LEN(65536)

namespace {

// How the compiler is pointed at its files. The first input byte picks one and the ply limit.
enum class Names {
    NEW,
    EXISTING,
    SAME,
    DOT_SAME,
    HARD_LINK,
    SYMLINK,
    NOT_A_FOLDER,
    NO_FOLDER,
    FOLDER_OUT,
    FOLDER_IN,
    DISK_FULL,
    COUNT
};

constexpr int LIMITS[] = {20, 0, 2, 40, 799, 800, 1000, -5};

// The old book an existing output holds, to tell whether a failed compilation kept it.
const std::string& OldBook() {
    static const std::string bytes = std::string("[Book IO Version: 3.00]") + std::string(2 * BOOK_ENTRY_SIZE, 'o');
    return bytes;
}

void ReplayBook(int records) {
    NewGame(0);
    const std::uint64_t initial = hash;
    for (int i = 0; i < records; ++i) {
        const BookEntry& e = book[i];
        if (e.move == 0) fuzz::Fail("record with move 0");
        if (e.reserved != 0) fuzz::Fail("reserved word not 0");
        // Every game starts from the initial position; a game may also come back to it.
        if (e.key == initial) NewGame(0);
        if (e.key != hash) fuzz::Fail("record key is not the replayed position");
        if (!IsLegalMove(e.move)) fuzz::Fail("record holds an illegal move");
        MakeMove(MoveFromId(e.move));
        ply = 0;
    }
    NewGame(0);
}

// A compiled book: the right length, and every record replays.
void CheckBook(const std::string& path) {
    std::string bytes;
    if (!fuzz::ReadFile(path, bytes)) fuzz::Fail("the compiled book cannot be read");
    const long length = long(bytes.size());
    if (length < BOOK_HEADER_SIZE || (length - BOOK_HEADER_SIZE) % BOOK_ENTRY_SIZE != 0) fuzz::Fail("book length");
    const int records = int((length - BOOK_HEADER_SIZE) / BOOK_ENTRY_SIZE);
    AllocBook(path.c_str());
    if (book_size != records) fuzz::Fail("book size differs from the records written");
    if (!LoadBook(path.c_str())) fuzz::Fail("the compiler's book does not load");
    ReplayBook(records);
    AllocBook("no-such-book.khv");
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Nothing but what the run put there on purpose: no temporary file outlives the compiler.
void CheckNoLeftovers(const fuzz::FreshDir& dir, std::initializer_list<const char*> expected) {
    std::error_code ec;
    for (const auto& f : fuzz::fs::directory_iterator(dir.Path(), ec)) {
        const std::string name = f.path().filename().string();
        bool known = false;
        for (const char* e : expected) known = known || name == e;
        if (!known) fuzz::Fail("the compiler left a file behind");
    }
}

// Compiles under a file-size limit, as on a disk with that much room left.
int CompileWithRoom(const char* in, const char* out, int max_ply, rlim_t room) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = room;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const int ok = MakeBookFromPgn(in, out, max_ply);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartUp();
    fuzz::Reset();
    int max_ply = 20;
    Names names = Names::NEW;
    if (size > 0) {
        max_ply = LIMITS[data[0] % 8];
        names = Names((data[0] / 8) % int(Names::COUNT));
        ++data;
        --size;
    }
    const std::string pgn(reinterpret_cast<const char*>(data), size);
    fuzz::FreshDir dir;
    const std::string in = dir.File("in.pgn"), out = dir.File("out.khv");
    if (!fuzz::WriteText(in, pgn)) return 0;
    int ok = 0;
    switch (names) {
        case Names::NEW:
            if (MakeBookFromPgn(in.c_str(), out.c_str(), max_ply) != 1) fuzz::Fail("compiler failed on good names");
            CheckBook(out);
            CheckNoLeftovers(dir, {"in.pgn", "out.khv"});
            break;
        case Names::EXISTING:
            fuzz::WriteText(out, OldBook());
            if (MakeBookFromPgn(in.c_str(), out.c_str(), max_ply) != 1) fuzz::Fail("compiler failed over an old book");
            CheckBook(out);
            CheckNoLeftovers(dir, {"in.pgn", "out.khv"});
            break;
        case Names::SAME:
        case Names::DOT_SAME:
        case Names::HARD_LINK:
        case Names::SYMLINK: {
            std::string alias = in;
            if (names == Names::DOT_SAME) alias = dir.Path() + "/./in.pgn";
            if (names == Names::HARD_LINK && link(in.c_str(), out.c_str()) == 0) alias = out;
            if (names == Names::SYMLINK && symlink("in.pgn", out.c_str()) == 0) alias = out;
            ok = MakeBookFromPgn(in.c_str(), alias.c_str(), max_ply);
            std::string after;
            if (ok || !fuzz::ReadFile(in, after) || after != pgn) fuzz::Fail("the compiler wrote over its input");
            break;
        }
        case Names::NOT_A_FOLDER:
        case Names::NO_FOLDER: {
            const std::string bad = names == Names::NOT_A_FOLDER ? dir.File("in.pgn/out.khv") : dir.File("no/out.khv");
            if (MakeBookFromPgn(in.c_str(), bad.c_str(), max_ply) != 0)
                fuzz::Fail("compiled to a path that cannot exist");
            CheckNoLeftovers(dir, {"in.pgn"});
            break;
        }
        case Names::FOLDER_OUT:
            fuzz::fs::create_directory(out);
            if (MakeBookFromPgn(in.c_str(), out.c_str(), max_ply) != 0) fuzz::Fail("compiled over a folder");
            if (!IsFolder(out)) fuzz::Fail("the folder named as output is gone");
            CheckNoLeftovers(dir, {"in.pgn", "out.khv"});
            break;
        case Names::FOLDER_IN:
            fuzz::fs::create_directory(dir.File("games"));
            fuzz::WriteText(out, OldBook());
            if (MakeBookFromPgn(dir.File("games").c_str(), out.c_str(), max_ply) != 0) fuzz::Fail("compiled a folder");
            {
                std::string after;
                if (!fuzz::ReadFile(out, after) || after != OldBook())
                    fuzz::Fail("a failed compilation lost the old book");
            }
            break;
        case Names::DISK_FULL: {
            // Room for the header and a few records, or for all the input could give.
            fuzz::WriteText(out, OldBook());
            const rlim_t room = rlim_t(BOOK_HEADER_SIZE + BOOK_ENTRY_SIZE * (size % 64));
            ok = CompileWithRoom(in.c_str(), out.c_str(), max_ply, room);
            if (ok) {
                CheckBook(out);
            } else {
                std::string after;
                if (!fuzz::ReadFile(out, after) || after != OldBook())
                    fuzz::Fail("a failed compilation lost the old book");
            }
            CheckNoLeftovers(dir, {"in.pgn", "out.khv"});
            break;
        }
        case Names::COUNT: break;
    }
    fuzz::CheckPosition();
    return 0;
}
