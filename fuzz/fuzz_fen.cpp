// Position files for the console's load, and the position they leave for everything after it.
#include "eval/eval.h"
#include "frontend/fen.h"
#include "fuzz/harness.h"
#include "search/result.h"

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
    if (PrintResult() || !fuzz::Plausible()) return 0;
    fuzz::CheckPosition();
    Think(THINK_QUIET);
    fuzz::CheckPosition();
    // The search's choice must be playable, and so must the game after it.
    if (pv[0][0] != 0) {
        if (!MakeMove(MoveFromId(pv[0][0]))) fuzz::Fail("the search chose a move MakeMove refuses");
        ply = 0;
        fuzz::CheckPosition();
        (void)PrintResult();
        fuzz::ExerciseMoves();
        TakeBack();
        ply = 0;
        fuzz::CheckPosition();
    }
    // Take-back may never go below the loaded position.
    const int floor = hist_floor;
    TakeBack();
    ply = 0;
    if (hply < floor) fuzz::Fail("take-back below the set-up");
    fuzz::CheckPosition();
    return 0;
}
