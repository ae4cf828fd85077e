#pragma once
// The fault matrix of the chip commands, shared by okran's and the programmer window's tests:
// every read, write and copy against every way the adapter can fail it (pulled at the first,
// a middle and the last block, silent, a reply split by a gap, a wrong checksum, a wrong echo,
// a stop signal), the outcome each must end with, and the emulator armed for each fault.

#include "ControllerTypes.h"
#include "PtyEmulator.h"

#include <cstddef>
#include <cstdint>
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
    const char* message; // English text the user is shown ("" for a silent success)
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

// The failure report of writes and copies with their backup and read-back on: a fault that
// strikes the write phase (or the adapter from the start), the chip's state the report must
// name, and whether the backup it names can be written back.
enum class ReportFault { Silence, DropAtBlock, Unplug, Sigint, Sigterm, StuckByte, WrongEcho };
struct ReportCase {
    ChipCommand command; // Write or Copy
    ChipKind kind;
    ReportFault fault;
};
std::vector<ReportCase> reportFaultCases();
std::string reportCaseName(const ReportCase& c);
void PrintTo(const ReportCase& c, std::ostream* out);

// The block of the write phase the fault strikes (past the blocks of the backup read), and
// the stuck byte's address.
int faultBlockOf(const ReportCase& c);
std::size_t stuckAddressOf(const ReportCase& c);
// The English state line the report must hold ("The chip is partly written: blocks 0–80 of
// 128 are new.").
std::string expectedState(const ReportCase& c);
// Whether the case ends with the chip changed and its backup named (all but Silence).
bool chipChanged(const ReportCase& c);
// Arms the emulator; a case that stalls (drop, pull, signals) holds block faultBlockOf(c)'s
// reply back, and the test acts once writeBlocksTaken() reaches faultBlockOf(c) + 1.
void armReportFault(emu::PtyEmulator& emulator, const ReportCase& c);
bool stallsAtBlock(const ReportCase& c);
// The write blocks of the case's chip the adapter has taken so far.
std::size_t writeBlocksTaken(const emu::PtyEmulator& emulator, const ReportCase& c);

} // namespace okran::testing
