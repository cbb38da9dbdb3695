// Lines to a UCI interface. The search thread and the command loop both write; each line goes
// out whole and at once.
#pragma once

[[gnu::format(printf, 1, 2)]] void UciSend(const char* format, ...);
