#pragma once
// Commands through the KX21 adapter: read a chip into an image file, write an image file to a
// chip, copy a chip onto another of the same kind. The port is OKRAN_KX21_PORT or the first
// USB serial device; every transfer keeps the rules of the programmer application.

#include "Command.h"

namespace okran::cli {

int runRead(const Arguments& args);
int runWrite(const Arguments& args);
int runCopy(const Arguments& args);

} // namespace okran::cli
