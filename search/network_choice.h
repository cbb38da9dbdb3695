// The strong evaluation's network as the drivers choose it: UCI's UseNetwork writes
// settings.use_network, which the strong searcher reads as it evaluates, and EvalFile loads a
// network file through here, so that the drivers need not know the strong searcher.
#pragma once
#include <string>

#include "settings/settings.h"

// Makes the network of a file (or BUILT_IN_NETWORK) the one the strong evaluation uses; false,
// with why, when the file is refused, and the network in use stays. Set before main by the
// searcher table (search/registry) to the strong searcher's loader.
extern bool (*load_network_file)(const std::string& path, std::string& why);
// The network the strong evaluation uses, for the drivers to name: its file's name or "built
// in", and a short hash of its bytes; "" in a program without the strong searcher.
extern std::string (*network_in_use)();
