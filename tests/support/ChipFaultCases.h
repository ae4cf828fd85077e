#pragma once
// The fault matrix of the chip commands, shared by okran's and the programmer window's tests:
// every read, write and copy against every way the adapter can fail it (pulled at the first,
// a middle and the last block, silent, a reply split by a gap, a wrong checksum, a wrong echo,
// a stop signal), the outcome each must end with, and the emulator armed for each fault.

#include "ControllerTypes.h"
#include "PtyEmulator.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace okran::testing {

enum class ChipCommand { Read, Write, Copy };
enum class ChipFault {
    UnplugFirst,
    UnplugMiddle,
    UnplugLast,
    Silence,
    Split,
    Checksum,
    Echo,
    Interrupt, // SIGINT while the transfer waits
};
enum class FaultEnd { Succeeded, Failed, Interrupted };

struct FaultCase {
    ChipCommand command;
    ChipKind kind;
    ChipFault fault;
    FaultEnd end;
    const char* message;  // English text the user is shown ("" for a silent success)
    const char* fileLeft; // the working file the failure leaves behind, nullptr for none
};

// Every cell that applies (no checksum in a write, no echo in a read).
std::vector<FaultCase> chipFaultCases();

const char* workingFileOf(ChipCommand command, ChipKind kind);
// "Read24C16UnplugFirst".
std::string faultCaseName(const FaultCase& c);
void PrintTo(const FaultCase& c, std::ostream* out);

// How a case's fault strikes. Pulls and signals come while the transfer waits for a reply the
// emulator holds back, so the moment is exact: once the adapter has taken `packets` packets.
struct FaultTrigger {
    bool stall = false;
    std::size_t packets = 0;
};
// Injects the case's fault into `emulator` (with its chips already inserted).
FaultTrigger armFault(emu::PtyEmulator& emulator, const FaultCase& c);

} // namespace okran::testing
