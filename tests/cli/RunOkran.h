#pragma once
// Runs the real okran binary with its output captured; every run is bounded in time.

#include <string>
#include <utility>
#include <vector>

namespace okran::test {

struct RunResult {
    int exitCode = -1; // -1: killed or not started
    std::string out;
    std::string err;
};

// Environment variables set for one run, over those of the test process.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs okran with `args` in the folder `workDir`, stdin from /dev/null.
RunResult runOkran(const std::vector<std::string>& args, const std::string& workDir,
                   const Environment& environment = {});

} // namespace okran::test
