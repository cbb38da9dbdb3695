// The driver's input on a thread of its own, one line at a time, so that the driver can wait
// for a line and for something else (a search's end) at once: a command that must wait for
// the search does not stop the driver from hearing stop, isready or quit meanwhile.
#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class LineReader {
public:
    enum Got { LINE, END, NOTHING };  // a line; the end of input; `until` came first

    // Starts reading the input stream (frontend/input.h's) on its own thread; false when the
    // system refuses the thread, and then Wait reads the line itself, deaf to `until`.
    bool Start();
    // Asks for the next line, unless one is asked for already, and waits until it has come or
    // `until()` holds. The line read ahead stays for the next call when `until()` came first.
    Got Wait(std::string& line, bool (*until)());
    // Wakes a Wait whose `until()` may now hold.
    void Notify();
    // Ends the thread. A line still asked for is waited for only if it can come: a session on a
    // finite input always has it, a real program at its end leaves the thread to the exit.
    void Stop();

private:
    void Run();

    std::mutex lock_;
    std::condition_variable changed_;
    std::thread thread_;
    std::string line_;
    bool asked_ = false, has_line_ = false, ended_ = false, stopping_ = false;
};
