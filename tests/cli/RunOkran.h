#pragma once
// Runs the real okran binary with its output captured; every run is bounded in time.

#include <string>
#include <vector>

namespace okran::test {

struct RunResult {
    int exitCode = -1; // -1: killed or not started
    std::string out;
    std::string err;
};

// Runs okran with `args` in the folder `workDir`, stdin from /dev/null.
RunResult runOkran(const std::vector<std::string>& args, const std::string& workDir);

} // namespace okran::test
