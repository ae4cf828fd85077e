#pragma once
// Commands through the KX21 adapter: read a chip into an image file, write an image file to a
// chip, copy a chip onto another of the same kind. The port is OKRAN_KX21_PORT or the first
// USB serial device; every transfer keeps the rules of the programmer application.

#include "Command.h"

namespace okran::cli {

// Polls the adapter on the 100 ms tick alone instead of right after each send, as
// --classic-timing or OKRAN_PACING=classic ask.
void useClassicTiming();

int runRead(const Arguments& args);
int runWrite(const Arguments& args);
int runCopy(const Arguments& args);
// Lists the chips' backups taken before writes, newest first.
int runBackups(const Arguments& args);

} // namespace okran::cli
