// Managing the transposition table while the engine runs: resizing without start-up's
// messages or its exit on failure, and how full the table is.
#pragma once

// A table of `megabytes` (1,000,000 bytes each), empty. On failure the old table stays and
// false is returned.
bool ResizeTT(int megabytes);
// Used slots per thousand, from a sample at the start of the table.
int HashFull();
