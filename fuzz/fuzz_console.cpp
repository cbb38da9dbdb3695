// Words typed at the console prompt, including everything the console can reach from there:
// position loading, drops, perft, the book compiler, the book in play and, through "xboard"
// and "uci", the protocol drivers.
#include "fuzz/session.h"

// A word is at most 255 characters; a session of a few dozen words says all it needs to.
KH_FUZZ_MAX_LEN(4096)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartUp();
    static const bool book_loaded = (fuzz::LoadSmallBook(), true);
    (void)book_loaded;
    fuzz::RestoreSmallTable();
    fuzz::Reset();
    fuzz::CheckSessionEnd(fuzz::RunSession(std::string(reinterpret_cast<const char*>(data), size), fuzz::Names::LOCAL));
    fuzz::CheckStrongTableSize();
    return 0;
}
