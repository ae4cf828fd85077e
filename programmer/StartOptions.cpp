/*
 * Turns the command line and the environment into start options: classic pacing stops the poll
 * after each send, and adapter lookup is kept as a function to be run later.
 */
#include "StartOptions.h"

#include <cstdlib>

namespace okran {

StartOptions startOptionsFrom(const QStringList& arguments) {
    StartOptions options;
    if (arguments.contains(QStringLiteral("--classic-timing")) || classicPacingRequested())
        options.timing.pollAfterSend = false;
    options.offline = arguments.contains(QStringLiteral("--offline"));
    options.findAdapter = [] { return FindAdapterPort(programDiscoverySources()); };
    return options;
}

DiscoverySources programDiscoverySources() {
    DiscoverySources sources = systemDiscoverySources();
    if (const char* dir = std::getenv("OKRAN_KX21_TTY_DIR")) sources.sysfsTtyDir = dir;
    return sources;
}

} // namespace okran
