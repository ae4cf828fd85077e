// The link over a port it is given: how each failing open stage reaches the user, exchanges
// running through the port alone, and every wait of the link asked of the port.

#include "LinkTestSupport.h"
#include "MemoryPort.h"

#include <gtest/gtest.h>

#include <numeric>

namespace okran {
namespace {

using test::idOf;
using test::MemoryPort;
using test::RecordingSink;
using Bytes = MemoryPort::Bytes;
using std::chrono::milliseconds;

// The link and the port it owns, the port still reachable for the test.
struct LinkOnMemory {
    explicit LinkOnMemory(LinkTiming timing = test::fastTiming()) {
        auto owned = std::make_unique<MemoryPort>();
        port = owned.get();
        link = std::make_unique<AdapterLink>(sink, timing, std::move(owned));
        link->PortName = "memory";
    }
    RecordingSink sink;
    MemoryPort* port = nullptr;
    std::unique_ptr<AdapterLink> link;
};

// The adapter as far as these tests need it: ready, every block of the chip 0x00..0x7F,
// and each write block echoed by its sum.
Bytes readyAdapter(const Bytes& packet) {
    const auto code = static_cast<AdapterCommand>(packet.at(0));
    if (code == AdapterCommand::CheckAdapter) return {kAdapterReady};
    if (isReadBlockCommand(code)) {
        Bytes block(kReadBlockSize);
        std::iota(block.begin(), block.end(), 0);
        block.push_back(additiveSum(block.data(), kReadBlockSize));
        return block;
    }
    if (isWriteBlockCommand(code)) return {additiveSum(packet.data() + 1, writeBlockSize(code))};
    return {};
}

struct OpenStageCase {
    const char* label;
    PortOpenResult result;
    std::vector<std::string> notices;
    std::size_t attempts;
};

class OpenStages : public testing::TestWithParam<OpenStageCase> {};

TEST_P(OpenStages, AreShownAndLeaveThePortClosed) {
    const OpenStageCase& c = GetParam();
    LinkOnMemory m;
    m.port->openResult = c.result;
    EXPECT_EQ(m.link->OpenAdapterPort(), 1);
    EXPECT_EQ(m.link->PortHandle, kNoPort);
    EXPECT_FALSE(m.port->isOpen());
    EXPECT_EQ(m.sink.ids(), c.notices);
    EXPECT_EQ(m.port->openedNames, std::vector<std::string>(c.attempts, "memory"));
    if (c.result.stage == PortOpenStage::OpenFailed) {
        EXPECT_EQ(m.sink.notices.front().argument, c.result.errorText);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, OpenStages,
    testing::Values(OpenStageCase{"busy",
                                  {PortOpenStage::OpenFailed, "Device or resource busy", {}},
                                  {idOf(LinkMessage::GetLastError), idOf(LinkMessage::GetLastError),
                                   idOf(LinkMessage::PortBusy)},
                                  2},
                    OpenStageCase{"denied",
                                  {PortOpenStage::OpenFailed, "Permission denied", "dialout"},
                                  {idOf(LinkMessage::GetLastError), idOf(LinkMessage::GetLastError),
                                   idOf(LinkMessage::PortPermission)},
                                  2},
                    OpenStageCase{
                        "settings_unreadable",
                        {PortOpenStage::ReadSettings, "Inappropriate ioctl for device", {}},
                        {idOf(LinkMessage::PortError2)},
                        1},
                    OpenStageCase{"settings_refused",
                                  {PortOpenStage::ApplySettings, "Invalid argument", {}},
                                  {idOf(LinkMessage::PortError3)},
                                  1},
                    OpenStageCase{"timeouts_refused",
                                  {PortOpenStage::ApplyTimeouts, "Invalid argument", {}},
                                  {idOf(LinkMessage::PortError4)},
                                  1}),
    [](const testing::TestParamInfo<OpenStageCase>& info) { return info.param.label; });

TEST(PortInterface, DeniedPortNamesTheGroupTheBackendFound) {
    LinkOnMemory m;
    m.port->openResult = {PortOpenStage::OpenFailed, "Permission denied", "uucp"};
    ASSERT_EQ(m.link->OpenAdapterPort(), 1);
    EXPECT_EQ(m.sink.notices.back().argument, "memory");
    EXPECT_EQ(m.sink.notices.back().argument2, "uucp");
}

TEST(PortInterface, ExchangesRunThroughTheGivenPort) {
    LinkOnMemory m;
    m.port->answer = readyAdapter;
    ASSERT_EQ(m.link->OpenAdapterPort(), 0);
    EXPECT_EQ(m.link->PortHandle, m.port);

    EXPECT_TRUE(m.link->CheckAdapter());
    const ReadBlockResult read = m.link->ReadBlock(AdapterCommand::ReadBlock24C16);
    EXPECT_TRUE(read.good);
    EXPECT_EQ(read.data[127], 127);
    const Bytes data(16, 0x21);
    EXPECT_TRUE(m.link->WriteBlock(AdapterCommand::WriteBlock24C16, data.data(), 16).good);
    m.link->EndTransfer();

    Bytes writePacket(18, 0x21); // code, the 16 data bytes, the trailing 0
    writePacket.front() = static_cast<std::uint8_t>(AdapterCommand::WriteBlock24C16);
    writePacket.back() = 0;
    EXPECT_EQ(m.port->writes, (std::vector<Bytes>{{11}, {1}, writePacket, {12}}));
    EXPECT_TRUE(m.sink.notices.empty());

    m.link->CloseAdapterPort();
    EXPECT_EQ(m.link->PortHandle, kNoPort);
    EXPECT_FALSE(m.port->isOpen());
}

TEST(PortInterface, EveryWaitOfTheLinkIsAskedOfThePort) {
    // The adapter's own timing: a silent adapter costs 11 polls 100 ms apart and the end
    // command a 100 ms pause, all of them asked of the port, which here does not sleep.
    LinkOnMemory m{LinkTiming{}};
    ASSERT_EQ(m.link->OpenAdapterPort(), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m.link->ProbeAdapter());
    EXPECT_EQ(m.port->reads, 11);
    ASSERT_EQ(m.port->pauses.size(), 10u);
    for (const milliseconds pause : m.port->pauses) {
        EXPECT_GT(pause, milliseconds(50));
        EXPECT_LE(pause, milliseconds(100));
    }
    m.link->EndTransfer();
    ASSERT_EQ(m.port->pauses.size(), 11u);
    EXPECT_GT(m.port->pauses.back(), milliseconds(50));
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(900));
}

} // namespace
} // namespace okran
