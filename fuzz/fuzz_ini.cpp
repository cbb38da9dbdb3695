// The configuration file, read and acted on in start-up's own order: the file, the table, the
// book's size, the move tables and keys, a new game, the book's records.
#include <sys/stat.h>

#include <cstring>

#include "book/opening_book.h"
#include "book/own/probe.h"
#include "frontend/init.h"
#include "fuzz/harness.h"

// The reader stops at 40-character keys and 256-character values; a few of each say it all.
KH_FUZZ_MAX_LEN(2048)

namespace {

// Tables up to this size are allocated and cleared for real, as start-up does; a larger size
// is checked through the same slot arithmetic without taking the memory.
constexpr int ALLOCATED_MB = 16;
int table_mb = 1;  // the size of the table held now; StartUp allocates the smallest

// Books the file may name: those of the ini transcripts, one too short to size, a polyglot
// book of one entry, and a pipe and a folder, which are not books at all.
void SeedBooks(const fuzz::FreshDir& dir) {
    static const fuzz::NamedFiles files = fuzz::ReadTranscriptFiles("ini_");
    for (const auto& [name, bytes] : files)
        if (name != INI_FILE_NAME) fuzz::WriteText(dir.File(name.c_str()), bytes);
    fuzz::WriteText(dir.File("short.khv"), "[Book IO");
    fuzz::WriteFile(dir.File("one.bin"), fuzz::ONE_POLYGLOT_ENTRY, sizeof fuzz::ONE_POLYGLOT_ENTRY);
    mkfifo(dir.File("pipe.khv").c_str(), 0600);
    mkdir(dir.File("folder.khv").c_str(), 0700);
}

void CheckTableSize() {
    const int slots = TTSlotsFor(settings.table_mb);
    if (slots < 0) fuzz::Fail("negative slot count");
    if (settings.table_mb > 0 && slots > 0 && double(slots) * sizeof(TTEntry) > double(settings.table_mb) * 1e6)
        fuzz::Fail("more slots than the memory holds");
    if (settings.table_mb > 0 && settings.table_mb <= ALLOCATED_MB && slots == 0)
        fuzz::Fail("a small table without a slot");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartUp();
    fuzz::Reset();
    // Start-up only reads: the books stay in a kept folder, seeded once, beside the ini.
    fuzz::FreshDir dir(fuzz::FreshDir::KEPT, "kept");
    static const bool seeded = (SeedBooks(dir), true);
    (void)seeded;
    if (!fuzz::WriteFile(dir.File("fuzz.ini"), data, size)) return 0;
    ReadIniFile("fuzz.ini");
    if (settings.book_file.find('\0') != std::string::npos) fuzz::Fail("book name holds a NUL");
    CheckTableSize();
    // A table of the size already held would be the same table: only a new size is allocated.
    const int held_mb = table_mb;
    if (settings.table_mb <= ALLOCATED_MB && (settings.table_mb > 0 ? settings.table_mb : TT_DEFAULT_MB) != held_mb) {
        FreeTT();
        AllocTT();
        if (tt_size < 1 || settings.table_mb < 1) fuzz::Fail("transposition table without a slot");
        if (tt_size != TTSlotsFor(settings.table_mb)) fuzz::Fail("the table has other than its slot count");
        table_mb = settings.table_mb;
        // Only the first slots are cleared by each new game from here on, as in the other targets.
        tt_size = fuzz::FUZZ_TT_SLOTS;
    }
    // Only names inside the folder, where the pipe and the folder stand for the odd files.
    const char* name = settings.book_file.c_str();
    if (std::strchr(name, '/') == nullptr && BookFileEntries(name) >= 0) {
        AllocOpeningBook(name);
        // Start-up builds the move tables and keys here; they depend on nothing in the file,
        // and StartUp has built them already.
        NewGame(1);
        (void)LoadOpeningBook(name);
        const std::uint32_t move = ProbeOpeningBook();
        if (move != 0) (void)IsLegalMove(move);
        fuzz::CheckPosition();
    }
    AllocBook("no-such-book.khv");
    return 0;
}
