// Key reader modes and the rule that one adapter operation owns the adapter at a time.

#include "LinkFixture.h"

#include <thread>

namespace okran {
namespace {

using emu::KeyReader;
using test::idOf;

class ReaderModeTest : public test::LinkOnEmulator {
protected:
    // Key-mode polls wait for four bytes; a short read limit keeps idle polls quick.
    ReaderModeTest() : LinkOnEmulator(test::fastTiming(std::chrono::milliseconds(20))) {}

    void SetUp() override {
        LinkOnEmulator::SetUp();
        link.SetKeyHandler([this](const KeyPacket& key) { keys.push_back(key); });
    }
    void pollFor(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            link.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Polls until a key arrives or `ticks` polls have passed.
    void pollUntilKey(std::size_t count, int ticks = 30) {
        for (int i = 0; i < ticks && keys.size() < count; ++i)
            link.Poll();
    }
    void startedOnAdapter(KeyReader reader) {
        for (int i = 0; i < 200 && emulator.readerMode() != reader; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(emulator.readerMode(), reader);
    }

    std::vector<KeyPacket> keys;
};

TEST_F(ReaderModeTest, TouchMemoryKeyArrivesAndStopClosesThePort) {
    ASSERT_TRUE(link.StartReaderMode(ReaderKind::TouchMemory));
    EXPECT_EQ(link.RxMode, ReceiveMode::TmKeys);
    EXPECT_EQ(link.CurrentOperation(), AdapterOperation::TmReader);
    startedOnAdapter(KeyReader::TouchMemory);

    emulator.presentKey(KeyReader::TouchMemory, {0x01, 0x02, 0x03});
    pollUntilKey(1);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].reader, ReaderKind::TouchMemory);
    EXPECT_EQ(keys[0].value(), 0x030201u);

    link.StopReaderMode();
    EXPECT_EQ(link.PortHandle, kNoPort);
    EXPECT_EQ(link.RxMode, ReceiveMode::Reply);
    EXPECT_EQ(link.CurrentOperation(), AdapterOperation::None);
    ASSERT_TRUE(emulator.waitForPackets(2, std::chrono::milliseconds(1000)));
    EXPECT_EQ(emulator.packets()[0].code, 9);
    EXPECT_EQ(emulator.packets()[1].code, 11);
    EXPECT_FALSE(emulator.readerMode().has_value());
}

TEST_F(ReaderModeTest, RfidKeyCarriesTheNumberMostSignificantFirst) {
    ASSERT_TRUE(link.StartReaderMode(ReaderKind::Rfid));
    startedOnAdapter(KeyReader::Rfid);
    emulator.presentKey(KeyReader::Rfid, {0x01, 0x02, 0x03});
    pollUntilKey(1);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].value(), 0x010203u);
    link.StopReaderMode();
}

struct BadPacketCase {
    const char* label;
    std::vector<std::uint8_t> bytes;
    std::chrono::milliseconds gap;
};

class BadKeyPackets : public ReaderModeTest, public testing::WithParamInterface<BadPacketCase> {};

TEST_P(BadKeyPackets, PlaceNothingAndDoNotSpoilTheNextKey) {
    ASSERT_TRUE(link.StartReaderMode(ReaderKind::TouchMemory));
    startedOnAdapter(KeyReader::TouchMemory);
    // A good packet first leaves its bytes in RxBuffer; a short packet must not be checked
    // against them.
    emulator.presentKey(KeyReader::TouchMemory, {0x01, 0x02, 0x03});
    pollUntilKey(1);
    ASSERT_EQ(keys.size(), 1u);

    emulator.sendRaw(GetParam().bytes, GetParam().gap);
    pollFor(15);
    EXPECT_EQ(keys.size(), 1u);

    emulator.presentKey(KeyReader::TouchMemory, {0x0A, 0x0B, 0x0C});
    pollUntilKey(2);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].value(), 0x0C0B0Au);
    link.StopReaderMode();
}

INSTANTIATE_TEST_SUITE_P(
    Packets, BadKeyPackets,
    testing::Values(
        BadPacketCase{"wrong_sum", {0x01, 0x02, 0x03, 0x07}, std::chrono::milliseconds(0)},
        BadPacketCase{"single_byte", {0x06}, std::chrono::milliseconds(0)},
        BadPacketCase{"three_bytes", {0x01, 0x02, 0x03}, std::chrono::milliseconds(0)},
        // the fourth byte (the right sum) comes after the interval time-out
        BadPacketCase{"torn_packet", {0x01, 0x02, 0x03, 0x06}, std::chrono::milliseconds(25)}),
    [](const testing::TestParamInfo<BadPacketCase>& info) { return info.param.label; });

TEST_F(ReaderModeTest, OnePacketPerPollTheRestIsDiscarded) {
    ASSERT_TRUE(link.StartReaderMode(ReaderKind::TouchMemory));
    startedOnAdapter(KeyReader::TouchMemory);
    emulator.sendRaw({0x01, 0x02, 0x03, 0x06, 0x04, 0x05, 0x06, 0x0F, 0x07});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pollFor(10);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].value(), 0x030201u);
    link.StopReaderMode();
}

TEST_F(ReaderModeTest, KeysOfTheOtherReaderAreNotSent) {
    ASSERT_TRUE(link.StartReaderMode(ReaderKind::TouchMemory));
    startedOnAdapter(KeyReader::TouchMemory);
    emulator.presentKey(KeyReader::Rfid, {0x01, 0x02, 0x03});
    pollFor(5);
    EXPECT_TRUE(keys.empty());
    link.StopReaderMode();
}

TEST_F(ReaderModeTest, StartFailsCleanlyWithoutPort) {
    link.PortName = "/dev/okran-no-such-port";
    EXPECT_FALSE(link.StartReaderMode(ReaderKind::TouchMemory));
    EXPECT_EQ(link.CurrentOperation(), AdapterOperation::None);
    EXPECT_EQ(sink.ids().back(), idOf(LinkMessage::PortBusy));
    // The stop of a reader mode that never started sends nowhere and ends at once.
    link.StopReaderMode();
    EXPECT_EQ(link.PortHandle, kNoPort);
}

// ---- one adapter operation at a time --------------------------------------------------------

TEST_F(ReaderModeTest, TransferIsRefusedWhileAReaderModeRuns) {
    ASSERT_TRUE(link.StartReaderMode(ReaderKind::TouchMemory));
    const SerialPort* port = link.PortHandle;
    {
        TransferScope transfer(link);
        EXPECT_FALSE(transfer);
    }
    EXPECT_EQ(sink.ids(), std::vector<std::string>{idOf(LinkMessage::AdapterInUse)});
    EXPECT_EQ(link.PortHandle, port);
    EXPECT_EQ(link.CurrentOperation(), AdapterOperation::TmReader);
    EXPECT_FALSE(link.StartReaderMode(ReaderKind::Rfid));
    EXPECT_EQ(link.RxMode, ReceiveMode::TmKeys);

    // Ending the reader mode first, as a chip command does, frees the adapter.
    link.StopReaderMode();
    TransferScope transfer(link);
    EXPECT_TRUE(transfer);
}

TEST_F(ReaderModeTest, SecondOperationDuringATransferLeavesItRunning) {
    // The window keeps handling clicks while a transfer waits; a reader button or another
    // chip command pressed then must not take the port from under the transfer.
    TransferScope transfer(link);
    ASSERT_TRUE(transfer);
    open();
    ASSERT_TRUE(link.CheckAdapter());
    bool interfered = false;
    link.SetEventPump([&] {
        if (!interfered) {
            interfered = true;
            EXPECT_FALSE(link.StartReaderMode(ReaderKind::TouchMemory));
            TransferScope second(link);
            EXPECT_FALSE(second);
            link.StopReaderMode(); // a reader button released: nothing to stop
        }
        std::this_thread::sleep_for(link.Timing().tick);
        link.Poll();
    });
    const ReadBlockResult r = link.ReadBlock(AdapterCommand::ReadBlock24C16);
    EXPECT_TRUE(interfered);
    EXPECT_TRUE(r.good);
    EXPECT_NE(link.PortHandle, kNoPort);
    EXPECT_EQ(link.RxMode, ReceiveMode::Reply);
    EXPECT_EQ(sink.ids(), (std::vector<std::string>{idOf(LinkMessage::AdapterInUse),
                                                    idOf(LinkMessage::AdapterInUse)}));
}

TEST_F(ReaderModeTest, EndOfTransferClosesThePortAndFreesTheAdapter) {
    {
        TransferScope transfer(link);
        ASSERT_TRUE(transfer);
        open();
        EXPECT_EQ(link.CurrentOperation(), AdapterOperation::Transfer);
    }
    EXPECT_EQ(link.PortHandle, kNoPort);
    EXPECT_EQ(link.CurrentOperation(), AdapterOperation::None);
    EXPECT_TRUE(link.StartReaderMode(ReaderKind::Rfid));
    link.StopReaderMode();
}

} // namespace
} // namespace okran
