// Position files for the console's load, and the position they leave for everything after it.
#include "eval/eval.h"
#include "frontend/fen.h"
#include "fuzz/harness.h"
#include "search/result.h"

// The reader takes the first 256 bytes of the file.
KH_FUZZ_MAX_LEN(256)

namespace {

void PlayFirstMove() {
    ply = 0;
    GenMoves();
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        if (!MakeMove(move_stack[i].move)) continue;
        ply = 0;
        fuzz::CheckPosition();
        (void)PrintResult();
        fuzz::ExerciseMoves();
        TakeBack();
        ply = 0;
        fuzz::CheckPosition();
        return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartUp();
    fuzz::Reset();
    const std::string name = fuzz::ScratchFile("fuzz.fen");
    if (!fuzz::WriteFile(name, data, size)) return 0;
    if (!LoadFen(name.c_str())) fuzz::Fail("LoadFen could not read its file");
    fuzz::CheckPosition();
    fuzz::ExerciseMoves();
    (void)Evaluate();
    fuzz::CheckPosition();
    // The search of a loaded position has a target of its own; here the first legal move is
    // played, and the game must go on from there.
    if (!PrintResult()) PlayFirstMove();
    // Take-back may never go below the loaded position.
    const int floor = hist_floor;
    TakeBack();
    ply = 0;
    if (hply < floor) fuzz::Fail("take-back below the set-up");
    fuzz::CheckPosition();
    return 0;
}
