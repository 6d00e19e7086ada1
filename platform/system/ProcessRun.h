// Running a program to its end: an argument vector (no shell), a time limit, and what it wrote.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ProcessResult {
    bool started = false;   // false: the program could not be started (reason in LastFileError())
    bool finished = false;  // it exited by itself, neither killed at the time limit nor ended by a signal
    int exitCode = -1;      // its exit status when finished
    std::string output;     // what it wrote to standard output, up to the cap
    std::string errors;     // what it wrote to standard error, up to the cap

    bool Succeeded() const { return finished && exitCode == 0; }
};

// Starts argv[0] (looked up on PATH when it holds no '/') with the arguments as they are, standard input from
// /dev/null, and waits at most `timeoutMs` milliseconds (a negative limit waits as long as it takes); a
// program still running at the limit is killed with its process group. Output past `outputCap` bytes is read
// and dropped, so the program never blocks on a full pipe.
ProcessResult RunAndWait(const std::vector<std::string>& argv, int timeoutMs, std::size_t outputCap = 65536);

// Tests replace the runner to see what would be run and to give the answers; an empty function restores it.
using ProcessRunner = std::function<ProcessResult(const std::vector<std::string>& argv, int timeoutMs)>;
void SetProcessRunner(ProcessRunner runner);

}  // namespace platform
