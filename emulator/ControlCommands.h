#pragma once
// The text commands of kx21-emu, read from its standard input and its control socket, one
// command a line. Each command gives one answer line: "ok ..." or "error: ...".

#include <string>
#include <string_view>

namespace okran::emu {

class PtyEmulator;

// Runs one command line against `emulator`; blank lines and "#" comments answer "".
std::string runControlCommand(PtyEmulator& emulator, std::string_view line);

// The command list for --help and the "help" command.
const char* controlCommandHelp();

} // namespace okran::emu
