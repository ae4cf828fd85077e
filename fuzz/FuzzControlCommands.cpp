// kx21-emu's control commands, one a line, on an emulator that serves no port. Lines that
// would read or write a file the fuzzer names are left out: files are not what is tested.

#include "ControlCommands.h"
#include "PtyEmulator.h"

#include <sstream>
#include <string>

using namespace okran::emu;

namespace {

bool touchesFiles(const std::string& line) {
    std::istringstream in(line);
    std::string command, kind, file;
    in >> command >> kind >> file;
    return command == "save" || ((command == "insert" || command == "swap") && !file.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PtyEmulator emulator;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (touchesFiles(line)) continue;
        (void)runControlCommand(emulator, line);
    }
    return 0;
}
