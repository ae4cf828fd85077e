// Whatever comes down the line, the link stays within its buffers, ends every wait, and never
// takes garbage for a good reply or key.

#include "LinkFixture.h"

#include <random>
#include <thread>

namespace okran {
namespace {

using emu::FaultKind;

class HostileAdapter : public test::LinkOnEmulator {
protected:
    HostileAdapter() : LinkOnEmulator(test::fastTiming(std::chrono::milliseconds(20))) {}

    // The pump sends `garbage` once the wait has begun, then polls on every tick.
    void garbageDuringWait(std::vector<std::uint8_t> garbage) {
        auto sent = std::make_shared<bool>(false);
        link.SetEventPump([this, sent, garbage] {
            if (!*sent) {
                *sent = true;
                emulator.sendRaw(garbage);
            }
            std::this_thread::sleep_for(link.Timing().tick);
            link.Poll();
        });
    }
};

TEST_F(HostileAdapter, RandomRepliesOfAnyLengthNeverPassAsGood) {
    emulator.injectFault({FaultKind::Silence, emu::kAnyBlock, emu::kForever});
    open();
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> length(0, 300), byte(0, 255), kind(0, 2);
    const auto data = std::vector<std::uint8_t>(32, 0x5A);
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::uint8_t> garbage(static_cast<std::size_t>(length(rng)));
        for (auto& b : garbage)
            b = static_cast<std::uint8_t>(byte(rng));
        // Make the checksum wrong on purpose where a whole block could fit.
        if (garbage.size() >= 129)
            garbage[128] = static_cast<std::uint8_t>(additiveSum(garbage.data(), 128) + 1);
        garbageDuringWait(garbage);

        switch (kind(rng)) {
        case 0: {
            const ReadBlockResult r = link.ReadBlock(AdapterCommand::ReadBlock24C64);
            EXPECT_FALSE(r.good);
            EXPECT_LE(r.bytesRead, 129u);
            break;
        }
        case 1: {
            const WriteBlockResult w =
                link.WriteBlock(AdapterCommand::WriteBlock24C64, data.data(), 32);
            EXPECT_LE(link.BytesRead, 1u);
            EXPECT_EQ(w.good, w.answered && w.echo == w.sum);
            break;
        }
        default:
            link.ParamCount = 0;
            link.ExpectedLength = 1;
            link.CommandBuffer[0] = 11;
            link.WaitForReply();
            EXPECT_LE(link.BytesRead, 1u);
            break;
        }
        EXPECT_FALSE(link.Waiting);
    }
}

TEST_F(HostileAdapter, BurstsInEveryModeStayInTheBuffers) {
    emulator.injectFault({FaultKind::Silence, emu::kAnyBlock, emu::kForever});
    // Random bytes in which no four in a row form a packet with a right sum, wherever a
    // read starts.
    std::mt19937 rng(7);
    std::vector<std::uint8_t> burst(20000);
    for (std::size_t i = 0; i < burst.size(); ++i) {
        burst[i] = static_cast<std::uint8_t>(rng());
        if (i >= 3 && additiveSum(&burst[i - 3], 3) == burst[i]) burst[i] ^= 1;
    }
    std::size_t keys = 0;
    link.SetKeyHandler([&](const KeyPacket&) { ++keys; });

    for (ReceiveMode mode : {ReceiveMode::Reply, ReceiveMode::TmKeys, ReceiveMode::RfidKeys}) {
        open();
        link.RxMode = mode;
        link.ExpectedLength = mode == ReceiveMode::Reply ? 129 : 4;
        emulator.sendRaw(burst);
        for (int i = 0; i < 20; ++i) {
            link.Poll();
            EXPECT_LE(link.BytesRead, 129u);
        }
        link.CloseAdapterPort();
    }
    link.RxMode = ReceiveMode::Reply;
    EXPECT_EQ(keys, 0u);
}

TEST_F(HostileAdapter, OutOfRangeLengthsAreClamped) {
    open();
    emulator.sendRaw(std::vector<std::uint8_t>(400, 0x80));
    for (const std::int32_t expected : {1000, -5, 129, 0}) {
        link.ExpectedLength = expected;
        link.ParamCount = expected;
        link.Poll();
        EXPECT_LE(link.BytesRead, 129u);
        link.SendCommand();
    }
}

TEST_F(HostileAdapter, PortVanishingDuringAReaderModeIsSurvived) {
    ASSERT_TRUE(link.StartReaderMode(ReaderKind::TouchMemory));
    emulator.unplug();
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) {
        link.Poll();
        EXPECT_EQ(link.BytesRead, 0u);
    }
    // A hung-up port answers at once; it must not be read as a stream of bytes or block.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    link.StopReaderMode();
    EXPECT_EQ(link.PortHandle, kNoPort);
    EXPECT_EQ(link.CurrentOperation(), AdapterOperation::None);
}

TEST_F(HostileAdapter, PumpThatNeverPollsCannotHangAWait) {
    open();
    link.SetEventPump([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    EXPECT_FALSE(link.CheckAdapter());
    EXPECT_FALSE(link.Waiting);
    EXPECT_EQ(link.PortHandle, kNoPort);
}

} // namespace
} // namespace okran
