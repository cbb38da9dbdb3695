#include "learn/tune/part_pool.h"

namespace {

std::ptrdiff_t Parts(int parts) { return parts < 1 ? 1 : parts; }

}  // namespace

PartPool::PartPool(int parts) : start_(Parts(parts)), finish_(Parts(parts)) {
    for (std::size_t p = 1; p < std::size_t(Parts(parts)); ++p) threads_.emplace_back([this, p] { Serve(p); });
}

PartPool::~PartPool() {
    quit_ = true;
    start_.arrive_and_wait();
    for (std::thread& t : threads_) t.join();
}

void PartPool::Run(const std::function<void(std::size_t part)>& job) {
    job_ = &job;
    start_.arrive_and_wait();
    job(0);
    finish_.arrive_and_wait();
}

void PartPool::Serve(std::size_t part) {
    for (;;) {
        start_.arrive_and_wait();
        if (quit_) return;
        (*job_)(part);
        finish_.arrive_and_wait();
    }
}
