// The xboard protocol driver. It never returns: the program ends with quit or at the end of input.
#pragma once

[[noreturn]] void XboardLoop();

// Ends the run with the status; the exit hooks run. A harness that drives the engine in-process
// may install its own way out, which must not return.
extern void (*quit_hook)(int status);
[[noreturn]] void QuitEngine(int status);
