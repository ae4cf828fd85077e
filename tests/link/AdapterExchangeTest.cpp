// The command and reply exchanges of the real link code against the emulated adapter over a
// pseudo-terminal: the check, block reads and writes, the packets on the line, time-outs.

#include "LinkFixture.h"
#include "TermiosPort.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace okran {
namespace {

using emu::FaultKind;
using test::idOf;
using test::LinkOnEmulator;

// Fills `count` bytes with `seed + i * 13`, cut to 8 bits, so blocks from different seeds differ.
// For example, seed 0xF0 gives 0xF0, 0xFD, then 0x0A once the sum passes 0xFF.
std::vector<std::uint8_t> block(std::size_t count, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
    return bytes;
}

using CheckAdapterTest = LinkOnEmulator;

// With no fault injected, the check succeeds, the port stays open and the user is shown nothing.
TEST_F(CheckAdapterTest, ReadyAdapterPasses) {
    open();
    EXPECT_TRUE(link.CheckAdapter());
    EXPECT_NE(link.PortHandle, kNoPort);
    EXPECT_TRUE(sink.notices.empty());
}

// The label becomes the test name through the instantiation's name generator. The fault is
// injected before the port is opened.
struct CheckFailureCase {
    const char* label;
    emu::Fault fault;
};

class CheckAdapterFailures : public LinkOnEmulator,
                             public testing::WithParamInterface<CheckFailureCase> {
protected:
    // Passes a 20 ms read constant instead of the default 100 ms, so the eleven polls of the
    // silent case end sooner.
    CheckAdapterFailures() : LinkOnEmulator(test::fastTiming(std::chrono::milliseconds(20))) {}
};

// Every fault must end the same way: the check fails, the port is closed, and exactly one
// AdapterCheckFailed notice is shown with these texts, caption and icon.
TEST_P(CheckAdapterFailures, CloseThePortAndReport) {
    emulator.injectFault(GetParam().fault);
    open();
    EXPECT_FALSE(link.CheckAdapter());
    EXPECT_EQ(link.PortHandle, kNoPort);
    // This is an ASSERT so that `notices[0]` below is known to exist.
    ASSERT_EQ(sink.ids(), std::vector<std::string>{idOf(LinkMessage::AdapterCheckFailed)});
    EXPECT_EQ(sink.notices[0].text(Language::Russian), "Ошибка (0) связи с адаптером");
    EXPECT_EQ(sink.notices[0].text(Language::English), "Connection to adapter failed(0)");
    EXPECT_EQ(sink.notices[0].caption(Language::Russian), "ОШИБКА");
    EXPECT_EQ(sink.notices[0].icon(), MessageIcon::Error);
}

// Three ways to fail the check: no answer at all, or a single reply byte of 0x00 or 0x81. Both
// bytes differ from the 0x80 that StaleBytesAreNotTakenForTheNextReply sends as a ready byte.
INSTANTIATE_TEST_SUITE_P(
    Faults, CheckAdapterFailures,
    testing::Values(
        CheckFailureCase{"silent", {FaultKind::Silence, emu::kAnyBlock, emu::kForever}},
        CheckFailureCase{"answers_00", {FaultKind::CheckReply, emu::kAnyBlock, 1, 0x00}},
        CheckFailureCase{"answers_81", {FaultKind::CheckReply, emu::kAnyBlock, 1, 0x81}}),
    [](const testing::TestParamInfo<CheckFailureCase>& info) { return info.param.label; });

// Fills the command fields by hand (code 11, no parameters, one reply byte) and calls WaitForReply
// directly. Against a silent adapter, the wait stops after eleven ticks with nothing read and
// Waiting cleared.
TEST_F(CheckAdapterTest, SilentAdapterGivesUpAfterElevenPolls) {
    emulator.injectFault({FaultKind::Silence, emu::kAnyBlock, emu::kForever});
    open();
    link.ParamCount = 0;
    link.ExpectedLength = 1;
    link.CommandBuffer[0] = 11;
    link.WaitForReply();
    EXPECT_FALSE(link.ReplyComplete);
    EXPECT_FALSE(link.Waiting);
    EXPECT_EQ(link.TickCount, 11u);
    EXPECT_EQ(link.BytesRead, 0u);
}

// With an expected length of 0, the reply counts as complete at the first poll, so TickCount is 1.
// Code 12 is the code that EndTransfer sends in EveryPacketIsCodeAndParametersOnly.
TEST_F(CheckAdapterTest, ZeroLengthReplyCompletesAtTheFirstPoll) {
    open();
    link.ParamCount = 0;
    link.ExpectedLength = 0;
    link.CommandBuffer[0] = 12;
    link.WaitForReply();
    EXPECT_TRUE(link.ReplyComplete);
    EXPECT_EQ(link.TickCount, 1u);
}

using BlockReadTest = LinkOnEmulator;

// Each read returns 129 bytes: 128 data bytes followed by one checksum byte. Reads take
// consecutive blocks from addresses 0, 128 and 256. countingChip makes every block different, so a
// repeated or skipped block fails the comparison.
TEST_F(BlockReadTest, BlocksComeInOrderWithTheirChecksums) {
    open();
    ASSERT_TRUE(link.CheckAdapter());
    for (std::size_t b = 0; b < 3; ++b) {
        const ReadBlockResult r = link.ReadBlock(AdapterCommand::ReadBlock24C16);
        ASSERT_TRUE(r.good) << "block " << b;
        EXPECT_TRUE(r.replyComplete);
        EXPECT_EQ(r.bytesRead, 129u);
        EXPECT_EQ(std::vector<std::uint8_t>(r.data.begin(), r.data.end()), chipBytes(b * 128, 128));
    }
    // A new check starts the next transfer at the first block again.
    ASSERT_TRUE(link.CheckAdapter());
    // The block after a fresh check must come from address 0 again.
    const ReadBlockResult again = link.ReadBlock(AdapterCommand::ReadBlock24C16);
    EXPECT_EQ(std::vector<std::uint8_t>(again.data.begin(), again.data.end()), chipBytes(0, 128));
}

// The fault to inject, and what ReadBlock must report after it.
struct BadReadCase {
    const char* label;
    emu::Fault fault;
    bool replyComplete;
    bool lastPollHadBytes; // tells "no answer" from "bad answer" to the caller
};

class BadBlockReads : public LinkOnEmulator, public testing::WithParamInterface<BadReadCase> {};

// Every fault makes the result not good. The two flags show whether a whole reply arrived and
// whether the final poll read any bytes.
TEST_P(BadBlockReads, AreNotGood) {
    const BadReadCase& c = GetParam();
    emulator.injectFault(c.fault);
    open();
    ASSERT_TRUE(link.CheckAdapter());
    const ReadBlockResult r = link.ReadBlock(AdapterCommand::ReadBlock24C16);
    EXPECT_FALSE(r.good);
    EXPECT_EQ(r.replyComplete, c.replyComplete);
    EXPECT_EQ(r.bytesRead != 0, c.lastPollHadBytes);
}

// With a wrong checksum, the whole reply does arrive (complete, bytes read), yet it is still not
// good. A dropped reply leaves both flags false.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadBlockReads,
    testing::Values(
        BadReadCase{"checksum_off_by_one", {FaultKind::WrongBlockChecksum, 0}, true, true},
        BadReadCase{"no_reply", {FaultKind::DropBlockReply, 0}, false, false},
        // 128 bytes in one poll and the last one in the next: each poll reads from byte 0
        // again, so the reply never completes; the last poll of the wait finds nothing.
        BadReadCase{"split_128_then_1",
                    {FaultKind::SplitReply, 0, 1, 0, 128, std::chrono::milliseconds(40)},
                    false,
                    false}),
    [](const testing::TestParamInfo<BadReadCase>& info) { return info.param.label; });

// A DS1996 chip answers the iButton read but not the 24C16 read. The emulator answers only the
// command that matches the inserted chip.
TEST_F(BlockReadTest, WrongChipForTheCommandGetsNoReply) {
    emulator.insertChip(emu::blankChip(ChipKind::DS1996));
    open();
    ASSERT_TRUE(link.CheckAdapter());
    const ReadBlockResult r = link.ReadBlock(AdapterCommand::ReadBlock24C16);
    EXPECT_FALSE(r.replyComplete);
    EXPECT_TRUE(link.ReadBlock(AdapterCommand::ReadBlockIButton).good);
}

using BlockWriteTest = LinkOnEmulator;

// Two 16-byte writes to the default 24C16 chip. The echoed byte is the additive sum of the data
// sent, and the chip keeps the blocks at addresses 0 and 16 in order.
TEST_F(BlockWriteTest, EchoIsTheSumAndTheChipTakesTheData) {
    open();
    ASSERT_TRUE(link.CheckAdapter());
    const auto first = block(16, 0x10);
    const auto second = block(16, 0xF0);
    const WriteBlockResult a = link.WriteBlock(AdapterCommand::WriteBlock24C16, first.data(), 16);
    const WriteBlockResult b = link.WriteBlock(AdapterCommand::WriteBlock24C16, second.data(), 16);
    EXPECT_TRUE(a.good && a.answered);
    EXPECT_TRUE(b.good);
    EXPECT_EQ(a.echo, additiveSum(first.data(), 16));
    EXPECT_EQ(chipBytes(0, 16), first);
    EXPECT_EQ(chipBytes(16, 16), second);
}

// The fault at index 0 hits the first write and the fault at index 1 hits the second. The first
// write is answered, but its echo is one more than the sum. The second gets no echo at all.
TEST_F(BlockWriteTest, WrongEchoAndMissingEchoAreTold) {
    emulator.injectFault({FaultKind::WrongWriteEcho, 0});
    emulator.injectFault({FaultKind::DropBlockReply, 1});
    open();
    ASSERT_TRUE(link.CheckAdapter());
    const auto data = block(16, 1);
    const WriteBlockResult wrong =
        link.WriteBlock(AdapterCommand::WriteBlock24C16, data.data(), 16);
    EXPECT_TRUE(wrong.answered);
    EXPECT_FALSE(wrong.good);
    // The cast keeps the comparison in 8 bits: a sum of 0xFF expects an echo of 0x00.
    EXPECT_EQ(wrong.echo, static_cast<std::uint8_t>(wrong.sum + 1));
    const WriteBlockResult missing =
        link.WriteBlock(AdapterCommand::WriteBlock24C16, data.data(), 16);
    EXPECT_FALSE(missing.answered);
    EXPECT_FALSE(missing.good);
}

// A 24C16 write takes 16 bytes and a 24C64 write takes 32. A non-write code is refused by
// WriteBlock, and a write code is refused by ReadBlock. Each throws before anything is sent, so
// the emulator records no packet.
TEST_F(BlockWriteTest, MismatchedCodeAndBlockSizeIsRefusedBeforeSending) {
    open();
    const auto data = block(32, 0);
    EXPECT_THROW(link.WriteBlock(AdapterCommand::WriteBlock24C16, data.data(), 32),
                 std::invalid_argument);
    EXPECT_THROW(link.WriteBlock(AdapterCommand::WriteBlock24C64, data.data(), 16),
                 std::invalid_argument);
    EXPECT_THROW(link.WriteBlock(AdapterCommand::CheckAdapter, data.data(), 0),
                 std::invalid_argument);
    EXPECT_THROW(link.ReadBlock(AdapterCommand::WriteBlock24C16), std::invalid_argument);
    EXPECT_TRUE(emulator.packets().empty());
}

using PacketTest = LinkOnEmulator;

// Expected sequence: check (11, no parameters); 24C64 write (7, 32 data bytes plus trailing byte =
// 33); 24C16 write (5, 16 + 1 = 17); 24C64 read (3); end transfer (12).
TEST_F(PacketTest, EveryPacketIsCodeAndParametersOnly) {
    // A 32-byte write followed by a 16-byte one: the shorter packet ends with a 0 trailing
    // byte, not the 17th data byte that the longer one left in the command buffer.
    emulator.insertChip(emu::blankChip(ChipKind::C24C64));
    open();
    ASSERT_TRUE(link.CheckAdapter());
    const auto wide = block(32, 0xA0);
    const auto narrow = block(16, 0x05);
    ASSERT_TRUE(link.WriteBlock(AdapterCommand::WriteBlock24C64, wide.data(), 32).answered);
    // This packet is still sent in full even though the chip will not answer it.
    link.WriteBlock(AdapterCommand::WriteBlock24C16, narrow.data(), 16); // wrong chip: no reply
    link.ReadBlock(AdapterCommand::ReadBlock24C64);
    link.EndTransfer();
    // Waits up to 2 s for all five packets, because the last ones may still be on the way.
    ASSERT_TRUE(emulator.waitForPackets(5, std::chrono::milliseconds(2000)));

    const auto packets = emulator.packets();
    ASSERT_EQ(packets.size(), 5u);
    const std::uint8_t codes[] = {11, 7, 5, 3, 12};
    const std::size_t paramCounts[] = {0, 33, 17, 0, 0};
    for (std::size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(packets[i].code, codes[i]);
        EXPECT_EQ(packets[i].params.size(), paramCounts[i]);
        EXPECT_TRUE(packets[i].known);
        EXPECT_TRUE(packets[i].complete);
    }
    // The trailing byte of each write packet is 0.
    EXPECT_EQ(packets[1].params.back(), 0);
    EXPECT_EQ(packets[2].params.back(), 0);
    // Together with the check above, this shows the 24C16 packet holds its own 16 bytes followed
    // by 0.
    EXPECT_TRUE(std::equal(narrow.begin(), narrow.end(), packets[2].params.begin()));
}

// Waits (bounded) until `count` bytes wait unread at the link's port.
bool bytesWaiting(const SerialPort* port, int count) {
    const auto* tty = dynamic_cast<const TermiosPort*>(port);
    if (tty == nullptr) return false;
    const int fd = tty->descriptor();
    // Checks FIONREAD up to 400 times, 5 ms apart, so it gives up after about 2 s.
    for (int i = 0; i < 400; ++i) {
        int available = 0;
        if (::ioctl(fd, FIONREAD, &available) == 0 && available >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST_F(PacketTest, StaleBytesAreNotTakenForTheNextReply) {
    // Bytes that came after their exchange was given up (here: a ready byte and a whole block
    // with a valid checksum) would otherwise answer a command the adapter never answered.
    emulator.injectFault({FaultKind::Silence, emu::kAnyBlock, emu::kForever});
    open();
    emulator.sendRaw({0x80});
    // Makes sure the stale byte is already waiting at the port before the check is sent.
    ASSERT_TRUE(bytesWaiting(link.PortHandle, 1));
    EXPECT_FALSE(link.CheckAdapter());

    // The failed check closed the port, so it is opened again for the second part.
    emulator.clearFaults();
    open();
    ASSERT_TRUE(link.CheckAdapter());
    std::vector<std::uint8_t> late = block(128, 0x33);
    // Appending the right sum makes a block that would pass the checksum test if it were taken as
    // the reply.
    late.push_back(additiveSum(late.data(), 128));
    emulator.injectFault({FaultKind::DropBlockReply, 0});
    emulator.sendRaw(late);
    ASSERT_TRUE(bytesWaiting(link.PortHandle, 129));
    EXPECT_FALSE(link.ReadBlock(AdapterCommand::ReadBlock24C16).replyComplete);
}

// `open()` is never called, so there is no port and the emulator must record no packet within 50
// ms.
TEST_F(PacketTest, EndTransferWithoutPortSendsNothing) {
    link.EndTransfer();
    EXPECT_FALSE(emulator.waitForPackets(1, std::chrono::milliseconds(50)));
}

using UnplugTest = LinkOnEmulator;

TEST_F(UnplugTest, PulledCableEndsTheExchangeAndLaterOpensFail) {
    // Opened through the link, which vanishes with the port; the pty's own name could be
    // taken by another pty at once.
    const std::string linkPath = "/tmp/okran-unplug-" + std::to_string(::getpid());
    ASSERT_TRUE(emulator.setLinkPath(linkPath));
    link.PortName = linkPath;
    open();
    ASSERT_TRUE(link.CheckAdapter());
    // After unplugging, reads and writes get no reply, and EndTransfer and CloseAdapterPort must
    // still return.
    emulator.unplug();
    const ReadBlockResult r = link.ReadBlock(AdapterCommand::ReadBlock24C16);
    EXPECT_FALSE(r.replyComplete);
    EXPECT_FALSE(r.good);
    const auto data = block(16, 0);
    EXPECT_FALSE(link.WriteBlock(AdapterCommand::WriteBlock24C16, data.data(), 16).answered);
    link.EndTransfer();
    link.CloseAdapterPort();

    // Clearing first means the last notice comes from this reopening, which returns 1 with
    // PortBusy.
    sink.notices.clear();
    EXPECT_EQ(link.OpenAdapterPort(), 1);
    EXPECT_EQ(sink.ids().back(), idOf(LinkMessage::PortBusy));
}

} // namespace
} // namespace okran
