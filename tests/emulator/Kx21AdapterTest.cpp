// The adapter state machine: which block each command serves, what writes store, the
// faults, packet framing, the reader modes and the line-rate delays.

#include "Kx21Adapter.h"

#include <gtest/gtest.h>

#include <numeric>

namespace okran::emu {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using Bytes = std::vector<std::uint8_t>;

// Command codes as these tests use them: check, end, start of the touch-memory reader, and start
// of the RFID reader.
constexpr std::uint8_t kCheck = 11, kEnd = 12, kStartTm = 9, kStartRfid = 10;

// Fills the chip so every 128-byte block differs. Byte i is i*7 plus its block number, so byte 0
// is 0 while byte 128 is (896 + 1) mod 256 = 129. A reply served from the wrong block therefore
// fails the comparison.
Chip countingChip(ChipKind kind) {
    Bytes bytes(chipKindInfo(kind).size);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 128);
    return Chip{kind, bytes};
}

// Sum of the first count bytes, cut to 8 bits, the form in which the adapter's sums are compared.
std::uint8_t sum(const Bytes& bytes, std::size_t count) {
    return static_cast<std::uint8_t>(
        std::accumulate(bytes.begin(), bytes.begin() + static_cast<long>(count), 0u));
}

// All reply bytes of one receive, delays ignored.
Bytes send(Kx21Adapter& adapter, const Bytes& packet) {
    Bytes out;
    // One reply may come as several Outputs, as a split reply does; they are joined here.
    for (const Output& o : adapter.receive(packet.data(), packet.size()))
        out.insert(out.end(), o.bytes.begin(), o.bytes.end());
    return out;
}

// A write packet is the code, then count data bytes counting up from seed, then one trailing byte.
// writePacket(5, 16, 1) is {5, 1, 2, …, 16, 0}, 18 bytes.
Bytes writePacket(std::uint8_t code, std::size_t count, std::uint8_t seed,
                  std::uint8_t trailing = 0) {
    Bytes packet{code};
    for (std::size_t i = 0; i < count; ++i)
        packet.push_back(static_cast<std::uint8_t>(seed + i));
    packet.push_back(trailing);
    return packet;
}

// The range from..from+count must lie within the chip.
Bytes slice(const Chip& chip, std::size_t from, std::size_t count) {
    return Bytes(chip.bytes.begin() + static_cast<long>(from),
                 chip.bytes.begin() + static_cast<long>(from + count));
}

// ---- which block a command serves -----------------------------------------------------------

enum class Step { Check, End, Read, Write, StartReader };

struct PointerCase {
    const char* label;
    std::vector<Step> steps;
    // Each case is a named series of commands and the address the last block command must have
    // used.
    std::size_t address; // where the last block command read or wrote
};

class BlockPointer : public testing::TestWithParam<PointerCase> {};

TEST_P(BlockPointer, FollowsTheTransfer) {
    Kx21Adapter adapter;
    adapter.insertChip(countingChip(ChipKind::C24C16));
    Bytes lastRead;
    Chip chipAtRead;
    std::uint8_t seed = 0;
    // Each step sends one command. Afterwards the last block read or write is compared with the
    // chip at the expected address.
    for (Step step : GetParam().steps) {
        switch (step) {
        case Step::Check:
            ASSERT_EQ(send(adapter, {kCheck}), Bytes{0x80});
            break;
        case Step::End:
            EXPECT_TRUE(send(adapter, {kEnd}).empty());
            break;
        case Step::StartReader:
            send(adapter, {kStartTm});
            break;
        case Step::Read:
            // The chip is copied before the read, so the comparison sees what the read was served
            // from.
            chipAtRead = *adapter.chip();
            lastRead = send(adapter, {1});
            // Drops the checksum byte, keeping the 128 data bytes.
            lastRead.resize(128);
            break;
        case Step::Write:
            // seed grows, so each write carries different data. Clearing lastRead makes the final
            // check look at stored data instead.
            send(adapter, writePacket(5, 16, ++seed));
            lastRead.clear();
            break;
        }
    }
    const std::size_t at = GetParam().address;
    if (!lastRead.empty()) {
        EXPECT_EQ(lastRead, slice(chipAtRead, at, 128));
    } else {
        // Offset 1 in a chip holding the packet skips the code byte, leaving the 16 data bytes of
        // the last write.
        EXPECT_EQ(slice(*adapter.chip(), at, 16),
                  slice(Chip{ChipKind::C24C16, writePacket(5, 16, seed)}, 1, 16));
    }
}

// Reads move the pointer by 128 and 16-byte writes by 16, so three reads end at 256. Reads without
// a check start at 0, so two of them end at 128. A check, an end, or turning between reading and
// writing puts it back at 0.
INSTANTIATE_TEST_SUITE_P(
    Transfers, BlockPointer,
    testing::Values(
        PointerCase{"reads_in_order", {Step::Check, Step::Read, Step::Read, Step::Read}, 256},
        PointerCase{"check_restarts", {Step::Check, Step::Read, Step::Check, Step::Read}, 0},
        PointerCase{
            "end_restarts", {Step::Check, Step::Read, Step::Read, Step::End, Step::Read}, 0},
        PointerCase{"reader_start_then_check_restarts",
                    {Step::Read, Step::StartReader, Step::Check, Step::Read},
                    0},
        PointerCase{"writes_in_order", {Step::Check, Step::Write, Step::Write}, 16},
        PointerCase{
            "turning_to_writing_restarts", {Step::Check, Step::Read, Step::Read, Step::Write}, 0},
        PointerCase{
            "turning_to_reading_restarts", {Step::Check, Step::Write, Step::Write, Step::Read}, 0},
        PointerCase{"first_read_without_check", {Step::Read, Step::Read}, 128}),
    [](const testing::TestParamInfo<PointerCase>& info) { return info.param.label; });

// The C24C16 holds 2048 bytes, 16 blocks of 128, so the 17th read (b = 16) wraps to block 0. Each
// reply is 128 data bytes plus their sum.
TEST(BlockRead, ReplyIsTheBlockAndItsSumAndWrapsAtTheChipEnd) {
    Kx21Adapter adapter;
    adapter.insertChip(countingChip(ChipKind::C24C16));
    send(adapter, {kCheck});
    for (std::size_t b = 0; b < 17; ++b) {
        const Bytes reply = send(adapter, {1});
        ASSERT_EQ(reply.size(), 129u);
        EXPECT_EQ(reply[128], sum(reply, 128));
        EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 128),
                  slice(countingChip(ChipKind::C24C16), (b % 16) * 128, 128));
    }
}

TEST(BlockWrite, StoresTheDataEchoesItsSumAndIgnoresTheTrailingByte) {
    Kx21Adapter adapter;
    adapter.insertChip(blankChip(ChipKind::C24C64));
    send(adapter, {kCheck});
    const Bytes packet = writePacket(7, 32, 0x40, 0xEE);
    // The reply is a single byte, the sum of the 32 data bytes. The trailing 0xEE stays out of the
    // sum and the stored data but is kept in the packet log, and byte 32 keeps the blank 0xFF.
    EXPECT_EQ(send(adapter, packet), Bytes{sum(Bytes(packet.begin() + 1, packet.end()), 32)});
    EXPECT_EQ(slice(*adapter.chip(), 0, 32), Bytes(packet.begin() + 1, packet.begin() + 33));
    EXPECT_EQ(adapter.chip()->bytes[32], 0xFF);
    EXPECT_EQ(adapter.packets().back().params.back(), 0xEE);
}

struct ChipFitCase {
    const char* label;
    std::optional<ChipKind> chip;
    std::uint8_t code;
    bool answered;
};

class ChipFit : public testing::TestWithParam<ChipFitCase> {};

TEST_P(ChipFit, BlockCommandsNeedAChipOnTheirBus) {
    const ChipFitCase& c = GetParam();
    Kx21Adapter adapter;
    if (c.chip) adapter.insertChip(blankChip(*c.chip));
    // Codes from 5 up are writes: 5 carries 16 bytes and the others 32. Lower codes are one-byte
    // reads.
    const Bytes packet =
        c.code >= 5 ? writePacket(c.code, c.code == 5 ? 16 : 32, 0) : Bytes{c.code};
    EXPECT_EQ(!send(adapter, packet).empty(), c.answered);
    EXPECT_EQ(send(adapter, {kCheck}), Bytes{0x80}); // the check answers with any chip or none
}

INSTANTIATE_TEST_SUITE_P(
    Chips, ChipFit,
    testing::Values(ChipFitCase{"eeprom_read", ChipKind::C24C16, 1, true},
                    ChipFitCase{"eeprom_32_read", ChipKind::C24C32, 2, true},
                    ChipFitCase{"eeprom_write", ChipKind::C24C64, 7, true},
                    ChipFitCase{"ibutton_read", ChipKind::DS1995, 4, true},
                    ChipFitCase{"ibutton_write", ChipKind::DS1996, 8, true},
                    ChipFitCase{"ibutton_code_on_eeprom", ChipKind::C24C16, 4, false},
                    ChipFitCase{"eeprom_code_on_ibutton", ChipKind::DS1996, 3, false},
                    ChipFitCase{"eeprom_write_on_ibutton", ChipKind::DS1996, 6, false},
                    ChipFitCase{"no_chip_read", std::nullopt, 1, false},
                    ChipFitCase{"no_chip_write", std::nullopt, 8, false}),
    [](const testing::TestParamInfo<ChipFitCase>& info) { return info.param.label; });

TEST(Chips, AreFittedToTheirKind) {
    // makeChip pads short data with 0xFF and cuts long data to the kind's size. DS1995 and C24C16
    // hold 2048 bytes, C24C32 4096.
    EXPECT_EQ(makeChip(ChipKind::DS1995, Bytes(10, 0)).bytes.size(), 2048u);
    EXPECT_EQ(makeChip(ChipKind::DS1995, Bytes(10, 0)).bytes[10], 0xFF);
    EXPECT_EQ(makeChip(ChipKind::C24C16, Bytes(5000, 1)).bytes.size(), 2048u);
    EXPECT_EQ(blankChip(ChipKind::C24C32).bytes, Bytes(4096, 0xFF));
}

// ---- faults ---------------------------------------------------------------------------------

struct FaultCase {
    const char* label;
    Fault fault;
    std::vector<Bytes> packets;            // sent after a check, in order
    std::vector<std::size_t> replyLengths; // expected reply length of each
};

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, SpoilExactlyTheRepliesTheyName) {
    const FaultCase& c = GetParam();
    Kx21Adapter adapter;
    adapter.insertChip(countingChip(ChipKind::C24C64));
    send(adapter, {kCheck});
    // The fault goes in after the check, so the check is not among the replies it spoils.
    adapter.injectFault(c.fault);
    ASSERT_EQ(c.packets.size(), c.replyLengths.size());
    for (std::size_t i = 0; i < c.packets.size(); ++i)
        EXPECT_EQ(send(adapter, c.packets[i]).size(), c.replyLengths[i]) << "packet " << i;
}

// Code 3, a read the C24C64 answers with 129 bytes.
const Bytes kRead{3};
const Bytes kCheckPacket{kCheck};

// drop_block_1_once spoils only block 1: the second read gets nothing and the third serves block 1
// again. A count of 2 spoils two replies, and Silence counts the check among its commands. A split
// reply still totals 129 bytes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Faults,
    testing::Values(FaultCase{"drop_block_1_once",
                              {FaultKind::DropBlockReply, 1},
                              {kRead, kRead, kRead, kRead},
                              {129, 0, 129, 129}},
                    FaultCase{"drop_any_block_twice",
                              {FaultKind::DropBlockReply, kAnyBlock, 2},
                              {kRead, kRead, kRead},
                              {0, 0, 129}},
                    FaultCase{"drop_forever",
                              {FaultKind::DropBlockReply, 0, kForever},
                              {kRead, kRead, kRead},
                              {0, 0, 0}},
                    FaultCase{"silence_two_commands",
                              {FaultKind::Silence, kAnyBlock, 2},
                              {kCheckPacket, kRead, kRead},
                              {0, 0, 129}},
                    FaultCase{"split_is_still_whole",
                              {FaultKind::SplitReply, 0, 1, 0, 100, milliseconds(5)},
                              {kRead},
                              {129}}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.label; });

TEST(FaultEffects, DroppedBlockIsServedAgainOnTheNextCommand) {
    Kx21Adapter adapter;
    adapter.insertChip(countingChip(ChipKind::C24C16));
    send(adapter, {kCheck});
    // The first read serves block 0 and the second is silent. The third must serve block 1 at
    // address 128, so the dropped reply did not move the pointer.
    adapter.injectFault({FaultKind::DropBlockReply, 1});
    send(adapter, {1});
    EXPECT_TRUE(send(adapter, {1}).empty());
    const Bytes again = send(adapter, {1});
    EXPECT_EQ(Bytes(again.begin(), again.begin() + 128),
              slice(countingChip(ChipKind::C24C16), 128, 128));
}

TEST(FaultEffects, ChecksumEchoAndCheckRepliesAreOffAsAsked) {
    Kx21Adapter adapter;
    adapter.insertChip(countingChip(ChipKind::C24C16));
    // One check answers 0x00 instead of 0x80, and block 1's checksum comes out one too high. Block
    // 0, read first, stays right.
    adapter.injectFault({FaultKind::CheckReply, kAnyBlock, 1, 0x00});
    adapter.injectFault({FaultKind::WrongBlockChecksum, 1});
    EXPECT_EQ(send(adapter, {kCheck}), Bytes{0x00});
    EXPECT_EQ(send(adapter, {kCheck}), Bytes{0x80});
    const Bytes good = send(adapter, {1});
    const Bytes bad = send(adapter, {1});
    EXPECT_EQ(good[128], sum(good, 128));
    EXPECT_EQ(bad[128], static_cast<std::uint8_t>(sum(bad, 128) + 1));

    // The echo is off by one, yet the data is still stored. It lands at address 0 because turning
    // from reading to writing restarts the pointer.
    adapter.injectFault({FaultKind::WrongWriteEcho, 0});
    const Bytes packet = writePacket(5, 16, 9);
    const std::uint8_t right = sum(Bytes(packet.begin() + 1, packet.end()), 16);
    EXPECT_EQ(send(adapter, packet), Bytes{static_cast<std::uint8_t>(right + 1)});
    EXPECT_EQ(slice(*adapter.chip(), 0, 16), Bytes(packet.begin() + 1, packet.begin() + 17));
}

TEST(FaultEffects, SplitReplyComesInTwoPartsWithTheGap) {
    Kx21Adapter adapter;
    adapter.insertChip(countingChip(ChipKind::C24C16));
    // Splitting the 129-byte block reply after 128 bytes gives parts of 128 and 1, the second
    // waiting 40 ms.
    adapter.injectFault({FaultKind::SplitReply, 0, 1, 0, 128, milliseconds(40)});
    const Bytes packet{1};
    const std::vector<Output> out = adapter.receive(packet.data(), 1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].bytes.size(), 128u);
    EXPECT_EQ(out[1].bytes.size(), 1u);
    EXPECT_EQ(out[1].delay, milliseconds(40));
}

TEST(FaultEffects, ClearRemovesEveryFault) {
    Kx21Adapter adapter;
    adapter.insertChip(countingChip(ChipKind::C24C16));
    adapter.injectFault({FaultKind::Silence, kAnyBlock, kForever});
    EXPECT_TRUE(send(adapter, {kCheck}).empty());
    adapter.clearFaults();
    EXPECT_EQ(send(adapter, {kCheck}), Bytes{0x80});
}

// ---- framing ------------------------------------------------------------------------------------

TEST(Framing, PacketsMayArriveInPiecesOrSeveralAtOnce) {
    Kx21Adapter adapter;
    adapter.insertChip(blankChip(ChipKind::C24C64));
    // The stream is a check, a 34-byte C24C64 write (code, 32 data bytes, trailing byte) and a
    // code-3 read. The replies are 0x80, one echo byte and 129 bytes, 131 in all, whether fed byte
    // by byte or at once.
    Bytes stream{kCheck};
    const Bytes write = writePacket(7, 32, 1);
    stream.insert(stream.end(), write.begin(), write.end());
    stream.push_back(3);

    Bytes replies;
    for (std::uint8_t b : stream) { // one byte at a time
        for (const Output& o : adapter.receive(&b, 1))
            replies.insert(replies.end(), o.bytes.begin(), o.bytes.end());
    }
    EXPECT_EQ(replies.size(), 1u + 1u + 129u);
    EXPECT_EQ(adapter.packets().size(), 3u);

    Kx21Adapter whole;
    whole.insertChip(blankChip(ChipKind::C24C64));
    EXPECT_EQ(send(whole, stream).size(), replies.size());
}

TEST(Framing, UnknownCodesAndAbandonedPacketsAreLoggedAndSkipped) {
    Kx21Adapter adapter;
    adapter.insertChip(blankChip(ChipKind::C24C16));
    // Passing the time to receive lets the idle limit be crossed without sleeping.
    const auto t0 = Kx21Adapter::Clock::now();
    const Bytes junk{0x00, 0x42, 0xFF};
    // Each unknown byte is logged as a packet of its own and answered with nothing.
    EXPECT_TRUE(adapter.receive(junk.data(), junk.size(), t0).empty());
    // Half a write packet, then nothing for longer than the idle limit: the next byte starts
    // a new packet instead of being taken as data.
    const Bytes half{5, 1, 2, 3};
    adapter.receive(half.data(), half.size(), t0);
    const Bytes check{kCheck};
    const auto out = adapter.receive(check.data(), 1, t0 + kPacketIdleLimit + milliseconds(1));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, Bytes{0x80});

    const auto& packets = adapter.packets();
    // The log holds three junk packets, the abandoned write with its three data bytes, and the
    // check.
    ASSERT_EQ(packets.size(), 5u);
    EXPECT_FALSE(packets[0].known);
    EXPECT_FALSE(packets[2].known);
    EXPECT_FALSE(packets[3].complete);
    EXPECT_EQ(packets[3].params.size(), 3u);
    EXPECT_EQ(packets[4].code, kCheck);
}

// ---- reader modes -----------------------------------------------------------------------------

TEST(ReaderMode, KeysGoOutOnlyWhileTheirReaderRuns) {
    Kx21Adapter adapter;
    const std::array<std::uint8_t, 3> key{0x01, 0x02, 0x03};
    EXPECT_TRUE(adapter.presentKey(KeyReader::TouchMemory, key).empty());

    // Starting the touch-memory reader sends no reply of its own.
    EXPECT_TRUE(send(adapter, {kStartTm}).empty());
    const auto out = adapter.presentKey(KeyReader::TouchMemory, key);
    ASSERT_EQ(out.size(), 1u);
    // The key goes out followed by 0x06, which here equals 1 + 2 + 3.
    EXPECT_EQ(out[0].bytes, (Bytes{0x01, 0x02, 0x03, 0x06}));
    EXPECT_TRUE(adapter.presentKey(KeyReader::Rfid, key).empty());

    send(adapter, {kStartRfid});
    EXPECT_EQ(adapter.readerMode(), KeyReader::Rfid);
    // The check still answers and ends reader mode, after which no key goes out.
    EXPECT_EQ(send(adapter, {kCheck}), Bytes{0x80});
    EXPECT_FALSE(adapter.readerMode().has_value());
    EXPECT_TRUE(adapter.presentKey(KeyReader::Rfid, key).empty());
}

// ---- line-rate timing ---------------------------------------------------------------------------

TEST(LineRate, RepliesWaitForTheLineAndTheChip) {
    // 256000 bytes of 11 bits taking 11 s means the line carries 256000 bits a second.
    EXPECT_EQ(lineTime(256000), std::chrono::seconds(11)); // 11 bits a byte
    struct Case {
        ChipKind kind;
        Bytes packet;
        microseconds atLeast;
    };
    // Bytes cross the line both ways: check 1 + 1, block read 1 + 129, C24C64 write 34 + 1 plus 5
    // ms, and DS1996 read 1 + 129 plus 60 ms.
    const Case cases[] = {
        {ChipKind::C24C16, {kCheck}, lineTime(2)},
        {ChipKind::C24C16, {1}, lineTime(130)},
        {ChipKind::C24C64, writePacket(7, 32, 0), lineTime(35) + milliseconds(5)},
        {ChipKind::DS1996, {4}, lineTime(130) + milliseconds(60)},
    };
    for (const Case& c : cases) {
        Kx21Adapter adapter;
        adapter.insertChip(blankChip(c.kind));
        adapter.setLineRate(true);
        auto out = adapter.receive(c.packet.data(), c.packet.size());
        ASSERT_EQ(out.size(), 1u);
        EXPECT_GE(out[0].delay + microseconds(2), c.atLeast); // each part rounds down
        // The upper bound leaves 40 ms of slack above the expected delay.
        EXPECT_LT(out[0].delay, c.atLeast + milliseconds(40));

        adapter.setLineRate(false);
        out = adapter.receive(c.packet.data(), c.packet.size());
        ASSERT_EQ(out.size(), 1u);
        // With the line rate off, replies carry no delay.
        EXPECT_EQ(out[0].delay, microseconds(0));
    }
}

// A flood on the line costs neither memory nor time: the log keeps the latest packets and
// counts them all, and the adapter still answers afterwards.
TEST(Framing, AFloodKeepsTheLogBounded) {
    Kx21Adapter adapter;
    adapter.insertChip(blankChip(ChipKind::C24C16));
    // 1 << 20 = 1048576 bytes, and each is logged as a packet.
    const Bytes junk(1 << 20, 0x42); // an unknown code, one packet a byte
    adapter.receive(junk.data(), junk.size());
    EXPECT_EQ(adapter.packetCount(), junk.size());
    EXPECT_LE(adapter.packets().size(), kPacketLogLimit);
    // packetCount counts every packet, while the log keeps between half of kPacketLogLimit and all
    // of it.
    EXPECT_GE(adapter.packets().size(), kPacketLogLimit / 2);

    const Bytes check{kCheck};
    const auto out = adapter.receive(check.data(), 1);
    ASSERT_EQ(out.size(), 1u);
    // After the flood the adapter still answers a check, and the check is logged last.
    EXPECT_EQ(adapter.packets().back().code, kCheck);
    EXPECT_EQ(adapter.packetCount(), junk.size() + 1);
}

} // namespace
} // namespace okran::emu
