// What a search says to a UCI interface: one info line per completed iteration, and its move.
#pragma once
#include <string>

#include "search/searcher.h"

// "cp X", or "mate N" in moves, negative when the side to move is mated.
std::string UciScore(int score);
// The position a search is about to search, for what its lines say of it (the chances of
// UCI_ShowWDL depend on its material); called before the search starts.
void SetReportedPosition();
void SendIteration(const IterationReport& r);
// For a side to move without a legal move: mated or stalemated, and no move.
void SendNoMove(bool in_check);
// The root move a long search is on, and its number among the root's moves.
void SendRootMove(std::uint32_t move, int number);
void SendBestMove(const SearchOutcome& out);
// Names the strong evaluation's network in an info string, the first time a search or eval
// uses it and whenever another one is loaded; nothing while the one named last is in use.
void AnnounceNetwork();
