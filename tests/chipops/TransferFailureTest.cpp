// How each transfer ends when the adapter misbehaves: which time-outs it survives, what a bad
// checksum or a wrong echo does, when the end command goes out, what the user is told, and
// which image file is left behind.

#include "TransferHarness.h"

namespace okran::testing {
namespace {

using emu::Fault;
using emu::FaultKind;

// The emulator drops the reply to `block` `times` times in a row; dropReply(4, 2) makes block 4
// time out again after the read starts over.
Fault dropReply(int block, int times = 1) {
    return {FaultKind::DropBlockReply, block, times};
}
// The reply to `block` carries a checksum that does not match its bytes.
Fault badChecksum(int block) {
    return {FaultKind::WrongBlockChecksum, block};
}
// The echo for the written `block` is not the block's sum.
Fault wrongEcho(int block) {
    return {FaultKind::WrongWriteEcho, block};
}
// The adapter answers nothing at all, for every block, for as long as the run lasts, including the
// adapter check.
Fault silence() {
    return {FaultKind::Silence, emu::kAnyBlock, emu::kForever};
}
// The reply to `block` comes in two pieces too far apart to make one reply; the adapter has
// still sent the whole block and moved on.
Fault splitReply(int block) {
    Fault f{FaultKind::SplitReply, block};
    // Splits the reply after its first 64 bytes.
    f.splitAt = 64;
    return f;
}
// Answers the adapter check once with `value` in place of the expected answer.
Fault checkReply(std::uint8_t value) {
    return {FaultKind::CheckReply, emu::kAnyBlock, 1, value};
}

// The codes of the check and end packets as they appear in the expected packet runs; the other
// codes in the table are the block commands of each chip kind.
constexpr std::uint8_t kCheck = 11;
constexpr std::uint8_t kEnd = 12;
// A case with kNoFile must leave the image folder empty.
constexpr auto kNoFile = std::nullopt;

// One transfer under faults: the status run() must return, the exact messages in order, the
// packets grouped into runs, and what remains in the image folder.
struct FailureCase {
    const char* name;
    Operation op;
    ChipKind kind;
    std::vector<Fault> faults;       // in force from the start
    std::vector<Fault> targetFaults; // copies: in force once the target chip is in
    TransferStatus status;
    std::vector<std::string> messages;
    std::vector<PacketRun> packets;
    std::optional<std::size_t> fileLeft; // size of the image file left behind
};

// gtest prints a parameter through this; only the name is shown, so failure output stays short.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// Becomes the suffix of each test's name, so each name in kCases must be unique and a valid gtest
// name.
std::string nameOf(const ::testing::TestParamInfo<FailureCase>& info) {
    return info.param.name;
}

// Short names that keep the case table readable.
const TransferStatus kOk = TransferStatus::Succeeded;
const TransferStatus kFailed = TransferStatus::Failed;

// For example, Read24C16FailsAtSecondTimeoutAnywhere drops block 2, so the run is a check and
// three read packets (blocks 0 to 2); after a new check the read starts over and block 9 times
// out, giving ten packets, and the second time-out ends it with the end command.
const FailureCase kCases[] = {
    // Reads: one time-out in the whole 24C16 read is forgiven, none in the others. The read
    // then starts over after a check, since the adapter may have moved on to the next block.
    {"Read24C16SurvivesOneTimeout",
     Operation::Read,
     ChipKind::C24C16,
     {dropReply(5)},
     {},
     kOk,
     {},
     {{kCheck, 0, 1}, {1, 0, 6}, {kCheck, 0, 1}, {1, 0, 16}},
     2048},
    {"Read24C16SurvivesAReplyInPiecesWithoutShifting",
     Operation::Read,
     ChipKind::C24C16,
     {splitReply(5)},
     {},
     kOk,
     {},
     {{kCheck, 0, 1}, {1, 0, 6}, {kCheck, 0, 1}, {1, 0, 16}},
     2048},
    {"Read24C16FailsAtSecondTimeoutAnywhere",
     Operation::Read,
     ChipKind::C24C16,
     {dropReply(2), dropReply(9)},
     {},
     kFailed,
     {"chip.read-failed"},
     {{kCheck, 0, 1}, {1, 0, 3}, {kCheck, 0, 1}, {1, 0, 10}, {kEnd, 0, 1}},
     kNoFile},
    {"Read24C16FailsWhenOneBlockTimesOutTwice",
     Operation::Read,
     ChipKind::C24C16,
     {dropReply(4, 2)},
     {},
     kFailed,
     {"chip.read-failed"},
     {{kCheck, 0, 1}, {1, 0, 5}, {kCheck, 0, 1}, {1, 0, 5}, {kEnd, 0, 1}},
     kNoFile},
    {"Read24C64FailsAtFirstTimeout",
     Operation::Read,
     ChipKind::C24C64,
     {dropReply(5)},
     {},
     kFailed,
     {"chip.read-failed"},
     {{kCheck, 0, 1}, {3, 0, 6}, {kEnd, 0, 1}},
     kNoFile},
    {"ReadDS1995FailsAtFirstTimeout",
     Operation::Read,
     ChipKind::DS1995,
     {dropReply(0)},
     {},
     kFailed,
     {"chip.read-failed"},
     {{kCheck, 0, 1}, {4, 0, 1}, {kEnd, 0, 1}},
     kNoFile},
    {"ReadDS1996SaysNoAnswerAtFirstTimeout",
     Operation::Read,
     ChipKind::DS1996,
     {dropReply(3)},
     {},
     kFailed,
     {"chip.no-answer"},
     {{kCheck, 0, 1}, {4, 0, 4}, {kEnd, 0, 1}},
     kNoFile},
    // A wrong checksum fails at once, without asking for the block again.
    {"Read24C16BadChecksum",
     Operation::Read,
     ChipKind::C24C16,
     {badChecksum(3)},
     {},
     kFailed,
     {"chip.read-failed"},
     {{kCheck, 0, 1}, {1, 0, 4}, {kEnd, 0, 1}},
     kNoFile},
    {"Read24C64BadChecksum",
     Operation::Read,
     ChipKind::C24C64,
     {badChecksum(3)},
     {},
     kFailed,
     {"chip.read-failed"},
     {{kCheck, 0, 1}, {3, 0, 4}, {kEnd, 0, 1}},
     kNoFile},
    {"ReadDS1995BadChecksum",
     Operation::Read,
     ChipKind::DS1995,
     {badChecksum(3)},
     {},
     kFailed,
     {"chip.read-failed"},
     {{kCheck, 0, 1}, {4, 0, 4}, {kEnd, 0, 1}},
     kNoFile},
    {"ReadDS1996BadChecksum",
     Operation::Read,
     ChipKind::DS1996,
     {badChecksum(3)},
     {},
     kFailed,
     {"chip.read-failed-ds1996"},
     {{kCheck, 0, 1}, {4, 0, 4}, {kEnd, 0, 1}},
     kNoFile},

    // Writes: the echo must be the block's sum; the EEPROM writes keep their file for a retry.
    {"Write24C16WrongEcho",
     Operation::Write,
     ChipKind::C24C16,
     {wrongEcho(7)},
     {},
     kFailed,
     {"chip.write-failed"},
     {{kCheck, 0, 1}, {5, 17, 8}, {kEnd, 0, 1}},
     2048},
    {"Write24C64WrongEcho",
     Operation::Write,
     ChipKind::C24C64,
     {wrongEcho(7)},
     {},
     kFailed,
     {"chip.write-failed"},
     {{kCheck, 0, 1}, {7, 33, 8}, {kEnd, 0, 1}},
     8192},
    {"WriteDS1996WrongEcho",
     Operation::Write,
     ChipKind::DS1996,
     {wrongEcho(7)},
     {},
     kFailed,
     {"chip.write-failed"},
     {{kCheck, 0, 1}, {8, 33, 8}, {kEnd, 0, 1}},
     kNoFile},
    {"Write24C16NoAnswer",
     Operation::Write,
     ChipKind::C24C16,
     {dropReply(7)},
     {},
     kFailed,
     {"chip.no-answer"},
     {{kCheck, 0, 1}, {5, 17, 8}, {kEnd, 0, 1}},
     2048},
    {"WriteDS1996NoAnswer",
     Operation::Write,
     ChipKind::DS1996,
     {dropReply(7)},
     {},
     kFailed,
     {"chip.no-answer"},
     {{kCheck, 0, 1}, {8, 33, 8}, {kEnd, 0, 1}},
     kNoFile},

    // Copies: EEPROM copies take any echo byte and never send the end command; the DS1996
    // copy compares the echo, forgives one source time-out and ends every phase.
    {"Copy24C16IgnoresWrongEcho",
     Operation::Copy,
     ChipKind::C24C16,
     {},
     {wrongEcho(7)},
     kOk,
     {"chip.copy-succeeded"},
     {{kCheck, 0, 1}, {1, 0, 16}, {5, 17, 128}},
     kNoFile},
    {"Copy24C32IgnoresWrongEcho",
     Operation::Copy,
     ChipKind::C24C32,
     {},
     {wrongEcho(7)},
     kOk,
     {"chip.copy-succeeded-24c32"},
     {{kCheck, 0, 1}, {2, 0, 32}, {6, 33, 128}},
     kNoFile},
    {"Copy24C64IgnoresWrongEcho",
     Operation::Copy,
     ChipKind::C24C64,
     {},
     {wrongEcho(7)},
     kOk,
     {"chip.copy-succeeded"},
     {{kCheck, 0, 1}, {3, 0, 64}, {7, 33, 256}},
     kNoFile},
    {"CopyDS1996WrongEcho",
     Operation::Copy,
     ChipKind::DS1996,
     {},
     {wrongEcho(7)},
     kFailed,
     {"chip.write-failed"},
     {{kCheck, 0, 1}, {4, 0, 64}, {kEnd, 0, 1}, {8, 33, 8}, {kEnd, 0, 1}},
     kNoFile},
    {"Copy24C16TargetSilent",
     Operation::Copy,
     ChipKind::C24C16,
     {},
     {dropReply(7)},
     kFailed,
     {"chip.write-failed"},
     {{kCheck, 0, 1}, {1, 0, 16}, {5, 17, 8}},
     kNoFile},
    {"Copy24C32TargetSilent",
     Operation::Copy,
     ChipKind::C24C32,
     {},
     {dropReply(7)},
     kFailed,
     {"chip.write-failed-copy-24c32"},
     {{kCheck, 0, 1}, {2, 0, 32}, {6, 33, 8}},
     kNoFile},
    {"CopyDS1996TargetSilent",
     Operation::Copy,
     ChipKind::DS1996,
     {},
     {dropReply(7)},
     kFailed,
     {"chip.write-failed"},
     {{kCheck, 0, 1}, {4, 0, 64}, {kEnd, 0, 1}, {8, 33, 8}, {kEnd, 0, 1}},
     kNoFile},
    {"Copy24C16SourceTimeout",
     Operation::Copy,
     ChipKind::C24C16,
     {dropReply(3)},
     {},
     kFailed,
     {"chip.read-failed"},
     {{kCheck, 0, 1}, {1, 0, 4}},
     kNoFile},
    {"Copy24C64SourceBadChecksum",
     Operation::Copy,
     ChipKind::C24C64,
     {badChecksum(3)},
     {},
     kFailed,
     {"chip.read-failed"},
     {{kCheck, 0, 1}, {3, 0, 4}},
     kNoFile},
    {"CopyDS1996SurvivesOneSourceTimeout",
     Operation::Copy,
     ChipKind::DS1996,
     {dropReply(3)},
     {},
     kOk,
     {"chip.copy-succeeded"},
     {{kCheck, 0, 1},
      {4, 0, 4},
      {kCheck, 0, 1},
      {4, 0, 64},
      {kEnd, 0, 1},
      {8, 33, 256},
      {kEnd, 0, 1}},
     kNoFile},
    {"CopyDS1996FailsAtSecondSourceTimeout",
     Operation::Copy,
     ChipKind::DS1996,
     {dropReply(3), dropReply(10)},
     {},
     kFailed,
     {"chip.read-failed"},
     {{kCheck, 0, 1}, {4, 0, 4}, {kCheck, 0, 1}, {4, 0, 11}, {kEnd, 0, 1}},
     kNoFile},

    // The adapter check: a wrong or missing answer stops before any block.
    {"Read24C16WrongCheckReply",
     Operation::Read,
     ChipKind::C24C16,
     {checkReply(0x81)},
     {},
     kFailed,
     {"link.adapter-check-failed"},
     {{kCheck, 0, 1}},
     kNoFile},
    {"ReadDS1996SilentAdapter",
     Operation::Read,
     ChipKind::DS1996,
     {silence()},
     {},
     kFailed,
     {"link.adapter-check-failed"},
     {{kCheck, 0, 1}},
     kNoFile},
    {"Write24C16SilentAdapter",
     Operation::Write,
     ChipKind::C24C16,
     {silence()},
     {},
     kFailed,
     {"link.adapter-check-failed"},
     {{kCheck, 0, 1}},
     kNoFile},
    {"Copy24C16SilentAdapterLeavesEmptyFile",
     Operation::Copy,
     ChipKind::C24C16,
     {silence()},
     {},
     kFailed,
     {"link.adapter-check-failed"},
     {{kCheck, 0, 1}},
     0},
    {"CopyDS1996SilentAdapter",
     Operation::Copy,
     ChipKind::DS1996,
     {silence()},
     {},
     kFailed,
     {"link.adapter-check-failed"},
     {{kCheck, 0, 1}},
     kNoFile},
};

// Fixture for the table: TransferTest provides the emulator, the ui recorder and the link, and
// each run takes one FailureCase.
class FailureTest : public TransferTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, EndsAsTheTransferRequires) {
    const FailureCase& c = GetParam();
    const std::size_t size = chipKindInfo(c.kind).size;
    // The same pattern image is the source for every case, so a read, copy or write can be
    // compared byte for byte against it.
    const ChipImage source = patternImage(size, 3);
    // The image run() is given for this operation and chip kind; it is passed as is.
    const std::optional<ChipImage> image = prepareSource(c.op, c.kind, source);
    for (const Fault& f : c.faults)
        emulator.injectFault(f);
    // Question 1 is the second question of a copy, when the target chip goes in. The source's
    // faults are cleared first, so that, for example, dropReply(3) cannot strike block 3 of the
    // target's write, and only `targetFaults` apply from then on.
    ui.onQuestion = [&](std::size_t question) {
        if (question != 1) return;
        emulator.insertChip(emu::blankChip(c.kind));
        emulator.clearFaults();
        for (const Fault& f : c.targetFaults)
            emulator.injectFault(f);
    };

    // The whole transfer runs here, including the fault triggers and the target swap.
    EXPECT_EQ(run(c.op, c.kind, image), c.status);

    // packetCount sums the expected runs; the packets seen, once settled, are grouped back into
    // runs and must match both in order and in count.
    EXPECT_EQ(packetRuns(settledPackets(packetCount(c.packets))), c.packets);
    // The exact list, not a search: a case that expects no message fails if any message appears.
    EXPECT_EQ(ui.messages, c.messages);
    // Whatever the ending, the progress display is hidden, the port is closed and no adapter
    // operation stays marked as running.
    EXPECT_FALSE(ui.progressVisible);
    EXPECT_EQ(link->PortHandle, kNoPort);
    EXPECT_EQ(link->CurrentOperation(), AdapterOperation::None);

    // A write or a surviving 24C16 read keeps its file, and the silent copy leaves one with 0
    // bytes; every other case must leave the folder empty.
    const auto left = fileBytes(imageFileOf(c.op, c.kind));
    if (c.fileLeft) {
        ASSERT_TRUE(left) << "the image file is kept";
        EXPECT_EQ(left->size(), *c.fileLeft);
    } else {
        EXPECT_TRUE(folderIsEmpty());
    }
    // A failed read hands back no partial image.
    if (c.op == Operation::Read && c.status == kFailed) {
        EXPECT_TRUE(lastRead.image.empty());
    }
    // After a dropped or split reply the read starts over, and the image must still hold every
    // block at its own place.
    if (c.op == Operation::Read && c.status == kOk) {
        EXPECT_EQ(lastRead.image, source) << "the image holds every block in its place";
    }
    // A successful copy has written the whole source onto the blank target, whatever echoes came
    // back.
    if (c.op == Operation::Copy && c.status == kOk) {
        EXPECT_EQ(emulator.chip()->bytes, source);
    }
}

// Each row of kCases becomes one test, named by nameOf.
INSTANTIATE_TEST_SUITE_P(Transfers, FailureTest, ::testing::ValuesIn(kCases), nameOf);

} // namespace
} // namespace okran::testing
