#include "frontend/line_reader.h"

#include <system_error>

#include "frontend/input.h"

bool LineReader::Start() {
    asked_ = has_line_ = ended_ = stopping_ = false;
    line_.clear();
    try {
        thread_ = std::thread(&LineReader::Run, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

// One line per request: between requests the thread waits, so that at quit (a line just
// handed over) it is never inside a read, and ends at once.
void LineReader::Run() {
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [this] { return asked_ || stopping_; });
            if (stopping_) return;
        }
        std::string raw;
        const bool read = ReadFullLine(raw);
        {
            const std::lock_guard<std::mutex> hold(lock_);
            asked_ = false;
            if (read) {
                line_ = std::move(raw);
                has_line_ = true;
            } else {
                ended_ = true;
            }
        }
        changed_.notify_all();
        if (!read) return;
    }
}

LineReader::Got LineReader::Wait(std::string& line, bool (*until)()) {
    // Without a thread of its own (the system refused it) the line is read here.
    if (!thread_.joinable()) return ReadFullLine(line) ? LINE : END;
    std::unique_lock<std::mutex> hold(lock_);
    if (!has_line_ && !ended_ && !asked_) {
        asked_ = true;
        changed_.notify_all();
    }
    changed_.wait(hold, [&] { return has_line_ || ended_ || until(); });
    if (has_line_) {
        has_line_ = false;
        line = std::move(line_);
        return LINE;
    }
    return ended_ ? END : NOTHING;
}

void LineReader::Notify() {
    { const std::lock_guard<std::mutex> hold(lock_); }
    changed_.notify_all();
}

void LineReader::Stop() {
    if (!thread_.joinable()) return;
    bool reading;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        reading = asked_;
    }
    changed_.notify_all();
    if (reading) {
        thread_.detach();
    } else {
        thread_.join();
    }
}
