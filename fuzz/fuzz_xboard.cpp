// Lines from a graphical interface: the protocol driver, entered the way an interface enters
// it, and left through quit or the end of its input.
#include <cstdio>
#include <vector>

#include "frontend/console.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartUp();
    fuzz::Reset();
    static const char prefix[] = "xboard\n";
    std::vector<char> text(prefix, prefix + sizeof prefix - 1);
    text.insert(text.end(), data, data + size);
    std::FILE* in = fmemopen(text.data(), text.size(), "r");
    if (!in) return 0;
    SetInputStream(in);
    bool quit = false;
    try {
        fuzz::InScratchDir here;
        ConsoleLoop();
    } catch (const fuzz::Quit&) {
        quit = true;
    }
    SetInputStream(nullptr);
    std::fclose(in);
    // The driver never hands control back: it ends through quit, also at the end of its input.
    if (!quit) fuzz::Fail("the protocol driver returned");
    fuzz::CheckPosition();
    return 0;
}
