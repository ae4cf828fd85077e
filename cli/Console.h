#pragma once
// The standard streams and the command line as the platform gives them. On Linux they are
// UTF-8 bytes already. On Windows the arguments come from the wide command line, and the
// streams are made binary (an image written to stdout keeps every 0x0A as it is, and the
// output is the same bytes as on Linux) with the console taking UTF-8.

#include <string>
#include <vector>

namespace okran::cli {

void prepareStandardStreams();

// The arguments in UTF-8, the program's name first.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// True when standard error is a terminal (a console window on Windows), where a progress bar
// may be drawn.
bool stderrIsTerminal();

} // namespace okran::cli
