// The UCI driver. It never returns: the program ends with quit or at the end of input.
#pragma once

[[noreturn]] void UciLoop();
