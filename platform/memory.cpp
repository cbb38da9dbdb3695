#include "platform/memory.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {

#if defined(__linux__)

namespace {

// The first number of a one-line file ("max" and anything unreadable give UNKNOWN_MEMORY).
std::uint64_t NumberIn(const std::string& path) {
    std::ifstream in(path);
    unsigned long long v = 0;
    if (!(in >> v)) return UNKNOWN_MEMORY;
    return v;
}

// /proc/meminfo's MemAvailable and SwapFree, given in kB.
std::uint64_t SystemRoom() {
    std::ifstream in("/proc/meminfo");
    std::uint64_t available = UNKNOWN_MEMORY, swap = 0;
    for (std::string key; in >> key;) {
        unsigned long long kb = 0;
        if (!(in >> kb)) break;
        if (key == "MemAvailable:") available = kb * 1024;
        if (key == "SwapFree:") swap = kb * 1024;
        in.ignore(1 << 20, '\n');
    }
    return available == UNKNOWN_MEMORY ? UNKNOWN_MEMORY : available + swap;
}

// What the limits of the group at `path` under `root` and of every group above it leave.
std::uint64_t GroupRoom(const std::string& root, std::string path, const char* limit_file, const char* usage_file) {
    std::uint64_t room = UNKNOWN_MEMORY;
    for (;;) {
        const std::string dir = root + path;
        const std::uint64_t limit = NumberIn(dir + "/" + limit_file);
        const std::uint64_t usage = NumberIn(dir + "/" + usage_file);
        if (limit != UNKNOWN_MEMORY && usage != UNKNOWN_MEMORY)
            room = std::min(room, limit > usage ? limit - usage : 0);
        if (path.empty() || path == "/") break;
        const std::size_t slash = path.find_last_of('/');
        path = slash == std::string::npos ? "" : path.substr(0, slash);
    }
    return room;
}

// The groups named in /proc/self/cgroup: "0::/path" for version 2, "N:...memory...:/path" for
// version 1's memory controller.
std::uint64_t ControlGroupRoom() {
    std::ifstream in("/proc/self/cgroup");
    std::uint64_t room = UNKNOWN_MEMORY;
    for (std::string line; std::getline(in, line);) {
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        std::istringstream names(controllers);
        bool memory = false;
        for (std::string name; std::getline(names, name, ',');) memory = memory || name == "memory";
        if (controllers.empty()) {
            room = std::min(room, GroupRoom("/sys/fs/cgroup", path, "memory.max", "memory.current"));
        } else if (memory) {
            room = std::min(room,
                            GroupRoom("/sys/fs/cgroup/memory", path, "memory.limit_in_bytes", "memory.usage_in_bytes"));
        }
    }
    return room;
}

}  // namespace

std::uint64_t AvailableMemory() { return std::min(SystemRoom(), ControlGroupRoom()); }

#else

std::uint64_t AvailableMemory() { return UNKNOWN_MEMORY; }

#endif

}  // namespace platform
