#include "search/network_choice.h"

namespace {

bool NoLoader(const std::string&, std::string& why) {
    why = "no searcher of this program evaluates with a network";
    return false;
}

}  // namespace

bool (*load_network_file)(const std::string& path, std::string& why) = NoLoader;

std::string (*network_in_use)() = [] { return std::string(); };
