#include "frontend/uci_report.h"

#include "board/board.h"
#include "board/notation.h"
#include "frontend/uci_io.h"
#include "search/score.h"
#include "search/wdl.h"

namespace {

int reported_material = 0;      // written by SetReportedPosition before each search
std::string announced_network;  // written by AnnounceNetwork

// The chances are fitted to centipawns; a searcher whose pawn is worth other than 100 has its
// scores put in centipawns first.
constexpr int WDL_PAWN = 100;
constexpr int TB_SHOWN_CP = 20000;

std::string WdlText(int score) {
    if (!settings.show_wdl) return "";
    const int pawn = ActiveSearcher().pawn_value;
    if (!IsMate(score) && pawn != WDL_PAWN) score = score * WDL_PAWN / pawn;
    const Wdl w = ScoreToWdl(score, reported_material);
    return " wdl " + std::to_string(w.win) + " " + std::to_string(w.draw) + " " + std::to_string(w.loss);
}

}  // namespace

void SetReportedPosition() { reported_material = WdlMaterial(board); }

std::string UciScore(int score) {
    // UCI counts mates in moves: the mating side's moves, or the mated side's, negative.
    // A table win shows 20000 less the plies to the position the tables proved it in: above any
    // evaluation, and not a mate.
    if (IsTablebaseScore(score)) {
        const int shown = TB_SHOWN_CP - (TB_WIN_SCORE - (score > 0 ? score : -score));
        return "cp " + std::to_string(score > 0 ? shown : -shown);
    }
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
    const char* bound = r.bound == Bound::LOWER ? " lowerbound" : r.bound == Bound::UPPER ? " upperbound" : "";
    // Probes are counted only while tables are in use, so a search without them reads as always.
    const std::string tbhits = r.tbhits >= 0 ? " tbhits " + std::to_string(r.tbhits) : "";
    UciSend("info depth %d seldepth %d%s score %s%s%s nodes %llu nps %llu time %u hashfull %d%s pv%s", r.depth,
            r.seldepth > r.depth ? r.seldepth : r.depth, rank.c_str(), UciScore(r.score).c_str(),
            WdlText(r.score).c_str(), bound, static_cast<unsigned long long>(r.nodes),
            static_cast<unsigned long long>(nps), r.ms, ActiveSearcher().hashfull(), tbhits.c_str(), line.c_str());
}

void SendRootMove(std::uint32_t move, int number) {
    UciSend("info currmove %s currmovenumber %d", MoveToText(move), number);
}

// Mated is lost and stalemate drawn for certain.
void SendNoMove(bool in_check) {
    const char* wdl = !settings.show_wdl ? "" : in_check ? " wdl 0 0 1000" : " wdl 0 1000 0";
    UciSend("info depth 0 score %s%s", in_check ? "mate 0" : "cp 0", wdl);
}

void SendBestMove(const SearchOutcome& out) {
    // A table that turned out damaged at its first probe is told of once, before the move.
    for (const std::string& complaint : take_table_complaints()) UciSend("info string %s", complaint.c_str());
    // MoveToText reuses one buffer, so the two moves are copied one after the other.
    const std::string best = out.best ? MoveToText(out.best) : "0000";
    const std::string ponder = out.ponder ? std::string(" ponder ") + MoveToText(out.ponder) : "";
    UciSend("bestmove %s%s", best.c_str(), ponder.c_str());
}

void AnnounceNetwork() {
    const std::string name = network_in_use();
    if (name.empty() || name == announced_network) return;
    announced_network = name;
    UciSend("info string network %s", name.c_str());
}
