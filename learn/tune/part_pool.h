// Threads kept for the whole run, each working on its own part of the samples at every step:
// starting threads anew each epoch costs more than an epoch on a busy machine.
#pragma once
#include <barrier>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

class PartPool {
public:
    explicit PartPool(int parts);
    ~PartPool();
    PartPool(const PartPool&) = delete;
    PartPool& operator=(const PartPool&) = delete;

    std::size_t parts() const { return threads_.size() + 1; }
    // Runs job(part) for every part at once, the calling thread taking part 0; returns when all
    // have finished.
    void Run(const std::function<void(std::size_t part)>& job);

private:
    void Serve(std::size_t part);

    std::barrier<> start_, finish_;
    const std::function<void(std::size_t)>* job_ = nullptr;
    bool quit_ = false;
    std::vector<std::thread> threads_;
};
