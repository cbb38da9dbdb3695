// An engine in a child process, spoken to over its standard input and output, line by line.
#pragma once
#include <string>

struct EngineProcess {
    int pid = -1;
    int to_engine = -1;      // write end of the engine's standard input
    int from_engine = -1;    // read end of the engine's standard output
    std::string pending;     // bytes read past the last line returned
    int silence_ms = 60000;  // the longest ReadLine waits for output
    bool timed_out = false;  // the engine stayed silent longer than that
};

// Starts the program in `folder` (where it finds its ini and book); false when it cannot start.
bool StartEngine(EngineProcess& e, const std::string& program, const std::string& folder);
bool SendLine(EngineProcess& e, const std::string& line);
// The next line without its newline; false when the engine has closed its output or stayed
// silent for silence_ms (then timed_out is set).
bool ReadLine(EngineProcess& e, std::string& line);
// Reads lines until one starts with `prefix`; false when the output ends first.
bool WaitFor(EngineProcess& e, const std::string& prefix, std::string& line);
// Sends quit, closes the pipes and waits for the process (killing it first when it timed out).
void StopEngine(EngineProcess& e);
