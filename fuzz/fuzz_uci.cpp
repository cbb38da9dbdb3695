// Lines from a UCI interface: the driver entered the way the console enters it, with positions,
// searches on their own thread (cut short by stop, by the next command or by the end of input),
// options, books of both formats and perft, left through quit or the end of its input.
#include "fuzz/session.h"

// A position line with a long game is a few kilobytes; a session is a few dozen lines.
KH_FUZZ_MAX_LEN(8192)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartUp();
    static const bool book_loaded = (fuzz::LoadSmallBook(), true);
    (void)book_loaded;
    fuzz::RestoreSmallTable();
    fuzz::Reset();
    const fuzz::SessionEnd end =
        fuzz::RunSession("uci\n" + std::string(reinterpret_cast<const char*>(data), size), fuzz::Names::UCI);
    if (!end.quit) fuzz::Fail("the UCI driver returned");
    fuzz::CheckSessionEnd(end);
    fuzz::CheckStrongTableSize();
    return 0;
}
