// The thread the engine thinks on under xboard, so that the driver goes on reading lines while
// it thinks: "?" can then cut the engine's own search short, and pondering and analysis can run
// until the interface's next line. Only that thread touches the position while it runs; the
// driver waits for it (StopThinking) before it handles any line but "?" and ".".
#pragma once
#include <functional>

#include "search/searcher.h"

// Runs `move` (the engine's own search and move; may be empty) and then, unless a line has
// arrived meanwhile or `may_go_on` says no, `background`: a search without limits that the
// next line ends. The previous thinking must have been stopped.
void StartThinking(std::function<void()> move, std::function<bool()> may_go_on, std::function<void()> background);
// Makes the engine's own search return its best move at once. False when the engine is not
// searching for its own move (idle, pondering or analysing).
bool MoveNow();
// Lets the engine's own search end as its limits say and ends a background search at once;
// returns when the thread has finished.
void StopThinking();

// The thinking line of a background search ("depth score centiseconds nodes pv"), sent whole in
// one write so that it never mixes with a status line.
void SendThinkingLine(const IterationReport& r);
// The analysis status xboard asks for with ".": "stat01: time nodes depth moves-left
// moves-total" of the last finished iteration, the time counted to now. `legal_moves` is the
// number of root moves.
void SendStatus(int legal_moves);
