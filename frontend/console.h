// The console: the prompt, its command table and move entry.
#pragma once

// Runs until exit (returns) or the end of input (returns as well); xboard never comes back.
void ConsoleLoop();
