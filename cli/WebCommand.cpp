// okran web: the built page served on this computer until Ctrl-C.
#include "Args.h"
#include "Command.h"
#include "WebServer.h"

#include "Interruption.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace okran::cli {
namespace {

// Used when --port is not given.
constexpr std::uint16_t kDefaultPort = 8020;

// The installed page: <prefix>/share/okran/web beside <prefix>/bin/okran.
std::string installedPageFolder() {
    // readlink does not add a terminator and returns the byte count, so the string is built from
    // n. If it fails, the path falls back to /usr/bin/okran.
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string binary = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : "/usr/bin/okran";
    // Two directory levels are cut off: /opt/okran/bin/okran gives the prefix /opt/okran, so the
    // page folder becomes /opt/okran/share/okran/web.
    const std::string bin = binary.substr(0, binary.rfind('/'));
    const std::string prefix = bin.substr(0, bin.rfind('/'));
    return prefix + "/share/okran/web";
}

std::uint16_t parsePort(const std::string& text) {
    unsigned number = 0;
    // Empty text, trailing characters (e.g. "80x") and values above 65535 are all refused.
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || status != std::errc() || end != text.data() + text.size() || number > 65535)
        throw UsageError("--port takes a number from 0 to 65535 (0: any free port), not '" + text +
                         "'");
    return static_cast<std::uint16_t>(number);
}

} // namespace

int runWeb(const Arguments& args) {
    const ParsedArgs parsed(args, {{"--port", true}, {"--dir", true}});
    parsed.expectPositionals(0);
    const std::uint16_t port =
        parsePort(parsed.value("--port").value_or(std::to_string(kDefaultPort)));
    const std::optional<std::string> given = parsed.value("--dir");
    const std::string folder = given.value_or(installedPageFolder());
    // Only the derived folder is checked for existence; a --dir value goes to WebServer unchecked.
    if (!given && ::access(folder.c_str(), F_OK) != 0)
        throw Failure("the page is not installed at " + folder +
                      ": give the folder of a built page with --dir (a build's is "
                      "build-wasm/web/site)");
    WebServer server(folder, port);
    std::cout << "Serving " << server.folder() << " at http://127.0.0.1:" << server.port()
              << "/ (this computer only); Ctrl-C stops." << std::endl;
    server.run();
    // Ctrl-C or SIGTERM is how the server is meant to end.
    clearInterrupt();
    return kExitSuccess;
}

} // namespace okran::cli
