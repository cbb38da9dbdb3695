// Lines from a graphical interface: the protocol driver, entered the way an interface enters
// it, playing from the book when it can, and left through quit or the end of its input.
#include "fuzz/session.h"

// A line is at most 255 characters; a few dozen lines make a game.
KH_FUZZ_MAX_LEN(4096)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartUp();
    static const bool book_loaded = (fuzz::LoadSmallBook(), true);
    (void)book_loaded;
    fuzz::Reset();
    // The driver never hands control back: it ends through quit, also at the end of its input.
    const fuzz::SessionEnd end =
        fuzz::RunSession("xboard\n" + std::string(reinterpret_cast<const char*>(data), size), fuzz::Names::AS_GIVEN);
    if (!end.quit) fuzz::Fail("the protocol driver returned");
    fuzz::CheckSessionEnd(end);
    return 0;
}
