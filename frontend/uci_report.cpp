#include "frontend/uci_report.h"

#include "board/notation.h"
#include "frontend/uci_io.h"
#include "search/score.h"

std::string UciScore(int score) {
    // UCI counts mates in moves: the mating side's moves, or the mated side's, negative.
    if (!IsMate(score)) return "cp " + std::to_string(score);
    const int plies = MateDistance(score);
    return "mate " + std::to_string(score > 0 ? (plies + 1) / 2 : -(plies / 2));
}

void SendIteration(const IterationReport& r) {
    std::string line;
    for (int i = 0; i < r.pv_length; ++i) line += std::string(" ") + MoveToText(r.pv[i]);
    const std::uint64_t nps = r.nodes * 1000 / (r.ms ? r.ms : 1);
    // The rank is said only when several lines are sought, so a single line reads as it always did.
    const std::string rank = r.multipv > 0 ? " multipv " + std::to_string(r.multipv) : "";
    UciSend("info depth %d seldepth %d%s score %s nodes %llu nps %llu time %u hashfull %d pv%s", r.depth,
            r.seldepth > r.depth ? r.seldepth : r.depth, rank.c_str(), UciScore(r.score).c_str(),
            static_cast<unsigned long long>(r.nodes), static_cast<unsigned long long>(nps), r.ms,
            ActiveSearcher().hashfull(), line.c_str());
}

void SendRootMove(std::uint32_t move, int number) {
    UciSend("info currmove %s currmovenumber %d", MoveToText(move), number);
}

void SendNoMove(bool in_check) { UciSend("info depth 0 score %s", in_check ? "mate 0" : "cp 0"); }

void SendBestMove(const SearchOutcome& out) {
    // MoveToText reuses one buffer, so the two moves are copied one after the other.
    const std::string best = out.best ? MoveToText(out.best) : "0000";
    const std::string ponder = out.ponder ? std::string(" ponder ") + MoveToText(out.ponder) : "";
    UciSend("bestmove %s%s", best.c_str(), ponder.c_str());
}
