#pragma once
// Runs the real okran binary with its output captured; every run is bounded in time.

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace okran::test {

struct RunResult {
    int exitCode = -1; // -1: killed or not started
    int signal = 0;    // the signal that ended it, when one did
    std::string out;
    std::string err;
};

// Environment variables set for one run, over those of the test process.
using Environment = std::vector<std::pair<std::string, std::string>>;

struct RunOptions {
    Environment environment;
    bool inputPipe = false;  // standard input a pipe the test writes to; /dev/null otherwise
    long fileSizeLimit = -1; // RLIMIT_FSIZE in bytes, when not negative
    int userId = -1;         // run as this user (and group) when not negative; needs root
};

// An okran started and not yet waited for.
class RunningOkran {
public:
    RunningOkran(const std::vector<std::string>& args, const std::string& workDir,
                 const RunOptions& options = {});
    ~RunningOkran(); // kills it if it still runs
    RunningOkran(const RunningOkran&) = delete;
    RunningOkran& operator=(const RunningOkran&) = delete;

    pid_t pid() const { return pid_; }
    // What it has written to standard output, and to standard error, so far.
    std::string outputSoFar() const;
    std::string errorsSoFar() const;
    // Waits (bounded) until standard output, or standard error, holds `text`; false when it
    // never came.
    bool waitForOutput(const std::string& text) const;
    bool waitForError(const std::string& text) const;
    void type(const std::string& text) const;
    void signal(int number) const;
    // Waits for the end (killing it after the time limit) and collects its output.
    RunResult finish();

private:
    pid_t pid_ = -1;
    int input_ = -1;
    std::string outPath_, errPath_;
    bool finished_ = false;
};

// Runs okran with `args` in the folder `workDir`, stdin from /dev/null.
RunResult runOkran(const std::vector<std::string>& args, const std::string& workDir,
                   const Environment& environment = {});
RunResult runOkranWith(const std::vector<std::string>& args, const std::string& workDir,
                       const RunOptions& options);

} // namespace okran::test
