#include "search/threads.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

std::atomic<int> threads_setting{1};  // a driver may set it while a search runs

}  // namespace

int MaxSearchThreads() { return std::max(1, int(std::thread::hardware_concurrency())); }
void SetSearchThreads(int threads) { threads_setting.store(std::clamp(threads, 1, MaxSearchThreads())); }
int SearchThreads() { return threads_setting.load(); }
