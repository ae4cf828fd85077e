#include "ChipFaultCases.h"

#include "ImageFiles.h"
#include "TransferPlans.h"

#include <chrono>

namespace okran::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kReadFailed = "Cannot read the chip: connection failed";
constexpr const char* kNoAnswer = "Adapter does not respond";
constexpr const char* kWriteFailed = "Cannot write the chip: connection failed";
constexpr const char* kCheckFailed = "Connection to adapter failed(0)";
constexpr const char* kCopied = "Copying the chip succeeded";

constexpr int kFaults = 8;

// Rows of one command and chip: the outcome of each fault, in the order of ChipFault. A null
// message marks a fault that does not apply.
struct Outcome {
    FaultEnd end;
    const char* message;
    bool fileLeft;
};
struct Row {
    ChipCommand command;
    ChipKind kind;
    Outcome outcomes[kFaults];
};

constexpr Outcome kNotApplicable{FaultEnd::Failed, nullptr, false};
constexpr Outcome failed(const char* message, bool fileLeft = false) {
    return {FaultEnd::Failed, message, fileLeft};
}
constexpr Outcome interrupted(const char* message, bool fileLeft = false) {
    return {FaultEnd::Interrupted, message, fileLeft};
}
constexpr Outcome succeeded(const char* message = "") {
    return {FaultEnd::Succeeded, message, false};
}

const Row kRows[] = {
    // Unplug first, middle, last; silence; split; checksum; echo; SIGINT.
    {ChipCommand::Read,
     ChipKind::C24C16,
     {failed(kReadFailed), failed(kReadFailed), failed(kReadFailed), failed(kCheckFailed),
      succeeded(), // one reply in pieces is forgiven: the read starts over
      failed(kReadFailed), kNotApplicable, interrupted(kReadFailed)}},
    {ChipCommand::Read,
     ChipKind::C24C64,
     {failed(kReadFailed), failed(kReadFailed), failed(kReadFailed), failed(kCheckFailed),
      failed(kReadFailed), failed(kReadFailed), kNotApplicable, interrupted(kReadFailed)}},
    {ChipCommand::Read,
     ChipKind::DS1995,
     {failed(kReadFailed), failed(kReadFailed), failed(kReadFailed), failed(kCheckFailed),
      failed(kReadFailed), failed(kReadFailed), kNotApplicable, interrupted(kReadFailed)}},
    {ChipCommand::Read,
     ChipKind::DS1996,
     // A reply that does not complete says "no answer" when the last poll got nothing.
     {failed(kNoAnswer), failed(kNoAnswer), failed(kNoAnswer), failed(kCheckFailed),
      failed(kNoAnswer), failed(kReadFailed), kNotApplicable, interrupted(kNoAnswer)}},
    // The EEPROM writes keep the working file for another attempt; the check failing does not.
    {ChipCommand::Write,
     ChipKind::C24C16,
     {failed(kNoAnswer, true), failed(kNoAnswer, true), failed(kNoAnswer, true),
      failed(kCheckFailed), kNotApplicable, kNotApplicable, failed(kWriteFailed, true),
      interrupted(kNoAnswer, true)}},
    {ChipCommand::Write,
     ChipKind::C24C64,
     {failed(kNoAnswer, true), failed(kNoAnswer, true), failed(kNoAnswer, true),
      failed(kCheckFailed), kNotApplicable, kNotApplicable, failed(kWriteFailed, true),
      interrupted(kNoAnswer, true)}},
    {ChipCommand::Write,
     ChipKind::DS1996,
     {failed(kNoAnswer), failed(kNoAnswer), failed(kNoAnswer), failed(kCheckFailed), kNotApplicable,
      kNotApplicable, failed(kWriteFailed), interrupted(kNoAnswer)}},
    // Copies: first and middle block of the source, last block of the target. EEPROM copies
    // take any echo and leave the empty working file when the check fails.
    {ChipCommand::Copy,
     ChipKind::C24C16,
     {failed(kReadFailed), failed(kReadFailed), failed(kWriteFailed), failed(kCheckFailed, true),
      failed(kReadFailed), failed(kReadFailed), succeeded(kCopied), interrupted(kReadFailed)}},
    {ChipCommand::Copy,
     ChipKind::C24C32,
     {failed(kReadFailed), failed(kReadFailed), failed(kWriteFailed), failed(kCheckFailed, true),
      failed(kReadFailed), failed(kReadFailed), succeeded(kCopied), interrupted(kReadFailed)}},
    {ChipCommand::Copy,
     ChipKind::C24C64,
     {failed(kReadFailed), failed(kReadFailed), failed(kWriteFailed), failed(kCheckFailed, true),
      failed(kReadFailed), failed(kReadFailed), succeeded(kCopied), interrupted(kReadFailed)}},
    // The iButton copy forgives one source time-out, so a reply in pieces passes.
    {ChipCommand::Copy,
     ChipKind::DS1996,
     {failed(kReadFailed), failed(kReadFailed), failed(kWriteFailed), failed(kCheckFailed),
      succeeded(kCopied), failed(kReadFailed), failed(kWriteFailed), interrupted(kReadFailed)}},
};

// Blocks of the phase a fault hits, and the packets the adapter has taken once the transfer
// waits for block 0 of that phase.
struct Phase {
    int blocks;
    std::size_t packetsBefore;
};

Phase firstPhaseOf(ChipCommand command, ChipKind kind) {
    if (command == ChipCommand::Read) return {readPlan(kind)->blocks, 1};
    if (command == ChipCommand::Write) return {writePlan(kind)->blocks, 1};
    return {copyPlan(kind)->readBlocks, 1};
}

// The target phase of a copy: after the check and the source blocks (and the end command of
// an iButton copy).
Phase writePhaseOfCopy(ChipKind kind) {
    const CopyPlan& plan = *copyPlan(kind);
    return {plan.writeBlocks,
            1 + static_cast<std::size_t>(plan.readBlocks) + (plan.iButton ? 1 : 0)};
}

} // namespace

std::vector<FaultCase> chipFaultCases() {
    std::vector<FaultCase> cases;
    for (const Row& row : kRows)
        for (int f = 0; f < kFaults; ++f) {
            const Outcome& o = row.outcomes[f];
            if (o.message == nullptr) continue;
            cases.push_back({row.command, row.kind, static_cast<ChipFault>(f), o.end, o.message,
                             o.fileLeft ? workingFileOf(row.command, row.kind) : nullptr});
        }
    return cases;
}

const char* workingFileOf(ChipCommand command, ChipKind kind) {
    switch (command) {
    case ChipCommand::Read:
        return imageFileName(readPlan(kind)->file);
    case ChipCommand::Write:
        return imageFileName(writePlan(kind)->file);
    case ChipCommand::Copy:
        return imageFileName(copyPlan(kind)->file);
    }
    return "";
}

std::string faultCaseName(const FaultCase& c) {
    static const char* const commands[] = {"Read", "Write", "Copy"};
    static const char* const faults[kFaults] = {"UnplugFirst", "UnplugMiddle", "UnplugLast",
                                                "Silence",     "Split",        "Checksum",
                                                "Echo",        "Sigint"};
    return std::string(commands[static_cast<int>(c.command)]) + chipKindInfo(c.kind).caption +
           faults[static_cast<int>(c.fault)];
}

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << faultCaseName(c);
}

FaultTrigger armFault(emu::PtyEmulator& emulator, const FaultCase& c) {
    const bool lastOfCopy = c.command == ChipCommand::Copy && c.fault == ChipFault::UnplugLast;
    const Phase phase = lastOfCopy ? writePhaseOfCopy(c.kind) : firstPhaseOf(c.command, c.kind);
    int block = phase.blocks / 2;
    if (c.fault == ChipFault::UnplugFirst) block = 0;
    if (c.fault == ChipFault::UnplugLast) block = phase.blocks - 1;

    FaultTrigger trigger;
    switch (c.fault) {
    case ChipFault::Silence:
        emulator.injectFault({emu::FaultKind::Silence, emu::kAnyBlock, emu::kForever});
        break;
    case ChipFault::Split: {
        emu::Fault split{emu::FaultKind::SplitReply, block};
        split.splitAt = 64;
        split.gap = 300ms;
        emulator.injectFault(split);
        break;
    }
    case ChipFault::Checksum:
        emulator.injectFault({emu::FaultKind::WrongBlockChecksum, block});
        break;
    case ChipFault::Echo:
        emulator.injectFault({emu::FaultKind::WrongWriteEcho, block});
        break;
    case ChipFault::UnplugFirst:
    case ChipFault::UnplugMiddle:
    case ChipFault::UnplugLast:
    case ChipFault::Interrupt:
        emulator.injectFault({emu::FaultKind::DropBlockReply, block, emu::kForever});
        trigger.stall = true;
        trigger.packets = phase.packetsBefore + static_cast<std::size_t>(block) + 1;
        break;
    }
    return trigger;
}

} // namespace okran::testing
