// Every chip command of okran against every way the adapter can fail it: pulled at the first,
// a middle and the last block, silent, a reply split by a gap, a wrong checksum, a wrong echo,
// and Ctrl-C. Each ends with its message and exit status, the user's files as they were, the
// working file left only where a failure leaves it, and the adapter free for the next command.

#include "AdapterCommandsFixture.h"

#include "TransferPlans.h"

#include <csignal>
#include <sstream>
#include <thread>

namespace okran::testing {
namespace {

using namespace std::chrono_literals;

enum class Command { Read, Write, Copy };
enum class Fault { UnplugFirst, UnplugMiddle, UnplugLast, Silence, Split, Checksum, Echo, Sigint };

constexpr const char* kReadFailed = "Cannot read the chip: connection failed";
constexpr const char* kNoAnswer = "Adapter does not respond";
constexpr const char* kWriteFailed = "Cannot write the chip: connection failed";
constexpr const char* kCheckFailed = "Connection to adapter failed(0)";
constexpr const char* kCopied = "Copying the chip succeeded";
constexpr const char* kNone = nullptr;

struct MatrixCase {
    Command command;
    ChipKind kind;
    Fault fault;
    int exitCode;
    const char* message;
    const char* fileLeft; // the working file a failure leaves behind, if any
};

const char* workingFile(Command command, ChipKind kind) {
    switch (command) {
    case Command::Read:
        return imageFileName(readPlan(kind)->file);
    case Command::Write:
        return imageFileName(writePlan(kind)->file);
    case Command::Copy:
        return imageFileName(copyPlan(kind)->file);
    }
    return "";
}

// Rows of one command and chip: the outcome of each fault, in the order of Fault. A null
// message marks a fault that does not apply (no checksum in a write, no echo in a read).
struct Row {
    Command command;
    ChipKind kind;
    struct Outcome {
        int exitCode;
        const char* message;
        bool fileLeft;
    } outcomes[8];
};

constexpr Row::Outcome kNotApplicable{0, nullptr, false};
constexpr Row::Outcome failed(const char* message, bool fileLeft = false) {
    return {1, message, fileLeft};
}
constexpr Row::Outcome interrupted(const char* message, bool fileLeft = false) {
    return {130, message, fileLeft};
}
constexpr Row::Outcome succeeded(const char* message = "") {
    return {0, message, false};
}

const Row kRows[] = {
    // Unplug first, middle, last; silence; split; checksum; echo; Ctrl-C.
    {Command::Read,
     ChipKind::C24C16,
     {failed(kReadFailed), failed(kReadFailed), failed(kReadFailed), failed(kCheckFailed),
      succeeded(), // one reply in pieces is forgiven: the read starts over
      failed(kReadFailed), kNotApplicable, interrupted(kReadFailed)}},
    {Command::Read,
     ChipKind::C24C64,
     {failed(kReadFailed), failed(kReadFailed), failed(kReadFailed), failed(kCheckFailed),
      failed(kReadFailed), failed(kReadFailed), kNotApplicable, interrupted(kReadFailed)}},
    {Command::Read,
     ChipKind::DS1995,
     {failed(kReadFailed), failed(kReadFailed), failed(kReadFailed), failed(kCheckFailed),
      failed(kReadFailed), failed(kReadFailed), kNotApplicable, interrupted(kReadFailed)}},
    {Command::Read,
     ChipKind::DS1996,
     // A reply that does not complete says "no answer" when the last poll got nothing.
     {failed(kNoAnswer), failed(kNoAnswer), failed(kNoAnswer), failed(kCheckFailed),
      failed(kNoAnswer), failed(kReadFailed), kNotApplicable, interrupted(kNoAnswer)}},
    // The EEPROM writes keep the working file for another attempt; the check failing does not.
    {Command::Write,
     ChipKind::C24C16,
     {failed(kNoAnswer, true), failed(kNoAnswer, true), failed(kNoAnswer, true),
      failed(kCheckFailed), kNotApplicable, kNotApplicable, failed(kWriteFailed, true),
      interrupted(kNoAnswer, true)}},
    {Command::Write,
     ChipKind::C24C64,
     {failed(kNoAnswer, true), failed(kNoAnswer, true), failed(kNoAnswer, true),
      failed(kCheckFailed), kNotApplicable, kNotApplicable, failed(kWriteFailed, true),
      interrupted(kNoAnswer, true)}},
    {Command::Write,
     ChipKind::DS1996,
     {failed(kNoAnswer), failed(kNoAnswer), failed(kNoAnswer), failed(kCheckFailed), kNotApplicable,
      kNotApplicable, failed(kWriteFailed), interrupted(kNoAnswer)}},
    // Copies: first and middle block of the source, last block of the target. EEPROM copies
    // take any echo and leave the empty working file when the check fails.
    {Command::Copy,
     ChipKind::C24C16,
     {failed(kReadFailed), failed(kReadFailed), failed(kWriteFailed), failed(kCheckFailed, true),
      failed(kReadFailed), failed(kReadFailed), succeeded(kCopied), interrupted(kReadFailed)}},
    {Command::Copy,
     ChipKind::C24C32,
     {failed(kReadFailed), failed(kReadFailed), failed(kWriteFailed), failed(kCheckFailed, true),
      failed(kReadFailed), failed(kReadFailed), succeeded(kCopied), interrupted(kReadFailed)}},
    {Command::Copy,
     ChipKind::C24C64,
     {failed(kReadFailed), failed(kReadFailed), failed(kWriteFailed), failed(kCheckFailed, true),
      failed(kReadFailed), failed(kReadFailed), succeeded(kCopied), interrupted(kReadFailed)}},
    // The iButton copy forgives one source time-out, so a reply in pieces passes.
    {Command::Copy,
     ChipKind::DS1996,
     {failed(kReadFailed), failed(kReadFailed), failed(kWriteFailed), failed(kCheckFailed),
      succeeded(kCopied), failed(kReadFailed), failed(kWriteFailed), interrupted(kReadFailed)}},
};

std::vector<MatrixCase> allCases() {
    std::vector<MatrixCase> cases;
    for (const Row& row : kRows)
        for (int f = 0; f < 8; ++f) {
            const Row::Outcome& o = row.outcomes[f];
            if (o.message == nullptr) continue;
            cases.push_back({row.command, row.kind, static_cast<Fault>(f), o.exitCode, o.message,
                             o.fileLeft ? workingFile(row.command, row.kind) : kNone});
        }
    return cases;
}

const char* commandName(Command c) {
    return c == Command::Read ? "Read" : c == Command::Write ? "Write" : "Copy";
}
const char* faultName(Fault f) {
    const char* names[] = {"UnplugFirst", "UnplugMiddle", "UnplugLast", "Silence",
                           "Split",       "Checksum",     "Echo",       "Sigint"};
    return names[static_cast<int>(f)];
}

void PrintTo(const MatrixCase& c, std::ostream* out) {
    *out << commandName(c.command) << chipKindInfo(c.kind).caption << faultName(c.fault);
}

// Blocks of the phase a fault hits, and the packets the adapter has taken once the transfer
// waits for block `block` of that phase.
struct Phase {
    int blocks;
    std::size_t packetsBefore;
};

Phase readPhaseOf(Command command, ChipKind kind) {
    if (command == Command::Read) return {readPlan(kind)->blocks, 1};
    if (command == Command::Write) return {writePlan(kind)->blocks, 1};
    return {copyPlan(kind)->readBlocks, 1};
}

// The target phase of a copy: after the check and the source blocks (and the end command of
// an iButton copy).
Phase writePhaseOfCopy(ChipKind kind) {
    const CopyPlan& plan = *copyPlan(kind);
    return {plan.writeBlocks,
            1 + static_cast<std::size_t>(plan.readBlocks) + (plan.iButton ? 1 : 0)};
}

class FaultMatrix : public AdapterCommandsTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(FaultMatrix, EndsWithItsMessageAndLeavesTheFilesAsAFailureMust) {
    const MatrixCase& c = GetParam();
    const auto& info = chipKindInfo(c.kind);
    const std::vector<std::uint8_t> userBytes(info.size, 0x3C);
    emulator.insertChip(emu::makeChip(c.kind, pattern(info.size)));

    std::vector<std::string> args;
    std::vector<std::string> userFiles;
    switch (c.command) {
    case Command::Read:
        put("out.bin", userBytes); // an older image the failed read must not touch
        args = {"read", "--chip", info.name, "out.bin"};
        userFiles = {"out.bin"};
        break;
    case Command::Write:
        put("in.bin", userBytes);
        args = {"write", "--chip", info.name, "in.bin"};
        userFiles = {"in.bin"};
        break;
    case Command::Copy:
        args = {"copy", "--chip", info.name, "--yes"};
        break;
    }

    // Where the fault strikes: pulls and Ctrl-C while the transfer waits for a reply that never
    // comes, so the moment is exact.
    const bool lastOfCopy = c.command == Command::Copy && c.fault == Fault::UnplugLast;
    const Phase phase = lastOfCopy ? writePhaseOfCopy(c.kind) : readPhaseOf(c.command, c.kind);
    int block = phase.blocks / 2;
    if (c.fault == Fault::UnplugFirst) block = 0;
    if (c.fault == Fault::UnplugLast) block = phase.blocks - 1;
    const bool stall = c.fault == Fault::UnplugFirst || c.fault == Fault::UnplugMiddle ||
                       c.fault == Fault::UnplugLast || c.fault == Fault::Sigint;
    switch (c.fault) {
    case Fault::Silence:
        emulator.injectFault({emu::FaultKind::Silence, emu::kAnyBlock, emu::kForever});
        break;
    case Fault::Split: {
        emu::Fault split{emu::FaultKind::SplitReply, block};
        split.splitAt = 64;
        split.gap = 300ms;
        emulator.injectFault(split);
        break;
    }
    case Fault::Checksum:
        emulator.injectFault({emu::FaultKind::WrongBlockChecksum, block});
        break;
    case Fault::Echo:
        emulator.injectFault({emu::FaultKind::WrongWriteEcho, block});
        break;
    default:
        emulator.injectFault({emu::FaultKind::DropBlockReply, block, emu::kForever});
        break;
    }

    test::RunningOkran running(args, dir.string());
    if (stall) {
        ASSERT_TRUE(emulator.waitForPackets(phase.packetsBefore + block + 1, 10s));
        if (c.fault == Fault::Sigint)
            running.signal(SIGINT);
        else
            emulator.unplug();
    }
    const auto r = running.finish();

    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    std::vector<std::string> expectedFiles = userFiles;
    if (c.fileLeft) expectedFiles.push_back(c.fileLeft);
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(files(), expectedFiles);
    if (c.command == Command::Write) {
        EXPECT_EQ(fileAt("in.bin"), userBytes);
    }
    if (c.command == Command::Read) {
        EXPECT_EQ(fileAt("out.bin"), c.exitCode == 0 ? pattern(info.size) : userBytes);
    }

    // The port was given back: the adapter serves the next command.
    if (!emulator.plugged()) return;
    emulator.clearFaults();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    const auto next = readPlan(c.kind)
                          ? runOkran({"read", "--chip", info.name, "again.bin"}, dir.string())
                          : runOkran({"copy", "--chip", info.name, "--yes"}, dir.string());
    EXPECT_EQ(next.exitCode, 0) << next.err;
}

std::string caseName(const ::testing::TestParamInfo<MatrixCase>& info) {
    std::ostringstream name;
    PrintTo(info.param, &name);
    return name.str();
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, FaultMatrix, ::testing::ValuesIn(allCases()), caseName);

} // namespace
} // namespace okran::testing
