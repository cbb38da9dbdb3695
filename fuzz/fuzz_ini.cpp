// The configuration file read at start-up.
#include <cstring>

#include "frontend/init.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartUp();
    const std::string name = fuzz::ScratchFile("fuzz.ini");
    if (!fuzz::WriteFile(name, data, size)) return 0;
    ReadIniFile(name.c_str());
    if (std::memchr(book_file_name.data(), 0, book_file_name.size()) == nullptr) fuzz::Fail("book name unterminated");
    // Only small tables are allocated here; the rest is what the size arithmetic must survive.
    if (tt_memory_mb <= 8) {
        FreeTT();
        AllocTT();
        if (tt_size < 1 || tt_memory_mb < 1) fuzz::Fail("transposition table without a slot");
        FreeTT();
        tt_memory_mb = 1;
        AllocTT();
    }
    // A book name from the file is probed the way start-up probes it.
    if (std::strchr(book_file_name.data(), '/') == nullptr) (void)BookFileEntries(book_file_name.data());
    tt_memory_mb = 1;
    return 0;
}
