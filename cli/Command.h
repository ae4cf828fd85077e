#pragma once
// The okran tool's commands: each has a name, its usage line and a handler. A handler returns
// the exit code on success and throws UsageError or Failure otherwise.

#include <stdexcept>
#include <string>
#include <vector>

namespace okran::cli {

using Arguments = std::vector<std::string>;
using Handler = int (*)(const Arguments& args);

struct Command {
    const char* name;
    const char* usage; // the arguments after the command's name
    const char* summary;
    Handler run;
};

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Arguments the command cannot take: exit 2 with the command's usage.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A well-formed command that could not be carried out: exit 1 with this message.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Commands on data files and images (ModelCommands.cpp, ReportCommands.cpp).
int runNew(const Arguments& args);
int runDecode(const Arguments& args);
int runEncode(const Arguments& args);
int runShow(const Arguments& args);
int runConvert(const Arguments& args);
int runMerge(const Arguments& args);
int runReport(const Arguments& args);
int runFillCodes(const Arguments& args);

// Questions about data files and images (TableCommands.cpp).
int runFind(const Arguments& args);
int runDiff(const Arguments& args);
int runExport(const Arguments& args);
int runImport(const Arguments& args);

// The built page served on 127.0.0.1 (WebCommand.cpp).
int runWeb(const Arguments& args);

} // namespace okran::cli
