// Opening the port: line settings on a pseudo-terminal, exclusive access, the failures and
// their messages, and the bounded reads.

#include "SerialPort.h"
#include "LinkTestSupport.h"
#include "PtyEmulator.h"

#include <asm/termbits.h>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace okran {
namespace {

using emu::PtyEmulator;
using test::idOf;
using test::RecordingSink;

TEST(SerialPort, AppliesTheAdapterLineSettings) {
    PtyEmulator emulator;
    ASSERT_TRUE(emulator.start());
    const PortOpenResult port = openSerialPort(emulator.portPath());
    ASSERT_EQ(port.stage, PortOpenStage::Opened) << port.errorText;
    EXPECT_TRUE(isPseudoTerminal(port.fd));

    termios2 tio{};
    ASSERT_EQ(::ioctl(port.fd, TCGETS2, &tio), 0);
    EXPECT_EQ(tio.c_cflag & CBAUD, static_cast<tcflag_t>(BOTHER));
    EXPECT_EQ(tio.c_ospeed, 256000u);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    EXPECT_FALSE(tio.c_cflag & PARENB);
    EXPECT_FALSE(tio.c_cflag & CRTSCTS);
    EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF | ICRNL | PARMRK));
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(tio.c_oflag & OPOST);
    closeSerialPort(port.fd);
}

TEST(SerialPort, BytesPassUnchanged) {
    // 0xFF (erased cells), CR/LF, XON/XOFF and NUL must all come through as sent.
    PtyEmulator emulator;
    ASSERT_TRUE(emulator.start());
    const PortOpenResult port = openSerialPort(emulator.portPath());
    ASSERT_EQ(port.stage, PortOpenStage::Opened);
    const std::vector<std::uint8_t> bytes{0xFF, 0x0D, 0x0A, 0x11, 0x13, 0x00, 0x03, 0x7F, 0xFF};
    emulator.sendRaw(bytes);
    std::uint8_t got[16] = {};
    ReadTimeouts timeouts;
    timeouts.constant = std::chrono::milliseconds(1000);
    ASSERT_EQ(readWithTimeouts(port.fd, got, bytes.size(), timeouts), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), got));
    closeSerialPort(port.fd);
}

TEST(SerialPort, ReadEndsAtTheGapBetweenBytes) {
    // Three bytes, then a pause far longer than the interval: the read returns the three
    // without waiting for the rest.
    PtyEmulator emulator;
    ASSERT_TRUE(emulator.start());
    const PortOpenResult port = openSerialPort(emulator.portPath());
    ASSERT_EQ(port.stage, PortOpenStage::Opened);
    emulator.sendRaw({1, 2, 3});
    ReadTimeouts timeouts;
    timeouts.interval = std::chrono::milliseconds(20);
    timeouts.constant = std::chrono::milliseconds(5000);
    std::uint8_t got[8];
    EXPECT_EQ(readWithTimeouts(port.fd, got, 8, timeouts), 3u);
    closeSerialPort(port.fd);
}

TEST(SerialPort, ReadFromNoPortIsEmpty) {
    std::uint8_t got[4];
    EXPECT_EQ(readWithTimeouts(kNoPort, got, 4, ReadTimeouts{}), 0u);
    EXPECT_EQ(writeBytes(kNoPort, got, 4), 0u);
}

struct OpenFailureCase {
    const char* label;
    std::string path;
    std::vector<std::string> notices;
};

class OpenFailures : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(OpenFailures, AreReportedAndLeaveNoPortOpen) {
    const OpenFailureCase& c = GetParam();
    RecordingSink sink;
    AdapterLink link(sink, test::fastTiming());
    link.PortName = c.path;
    EXPECT_EQ(link.OpenAdapterPort(), 1);
    EXPECT_EQ(link.PortHandle, kNoPort);
    EXPECT_EQ(sink.ids(), c.notices);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OpenFailures,
    testing::Values(OpenFailureCase{"absent",
                                    "/dev/okran-no-such-port",
                                    {idOf(LinkMessage::GetLastError),
                                     idOf(LinkMessage::GetLastError), idOf(LinkMessage::PortBusy)}},
                    OpenFailureCase{"no_name",
                                    "",
                                    {idOf(LinkMessage::GetLastError),
                                     idOf(LinkMessage::GetLastError), idOf(LinkMessage::PortBusy)}},
                    OpenFailureCase{
                        "not_a_terminal", "/dev/null", {idOf(LinkMessage::PortError2)}}),
    [](const testing::TestParamInfo<OpenFailureCase>& info) { return info.param.label; });

TEST(OpenAdapterPort, AbsentPortShowsTheSystemTextAndThePortName) {
    RecordingSink sink;
    AdapterLink link(sink, test::fastTiming());
    link.PortName = "/dev/okran-no-such-port";
    ASSERT_EQ(link.OpenAdapterPort(), 1);
    ASSERT_EQ(sink.notices.size(), 3u);
    EXPECT_EQ(sink.notices[0].text(Language::English), std::strerror(ENOENT));
    EXPECT_EQ(sink.notices[0].caption(Language::Russian), "GetLastError");
    EXPECT_EQ(sink.notices[2].text(Language::Russian),
              "Этот порт занят или отсутствует (порт /dev/okran-no-such-port).");
    EXPECT_EQ(sink.notices[2].text(Language::English),
              "This port is busy or absent (port /dev/okran-no-such-port).");
    EXPECT_EQ(sink.notices[2].caption(Language::English), "Info");
}

TEST(OpenAdapterPort, PortHeldByAnotherProgramIsBusy) {
    PtyEmulator emulator(emu::blankChip(ChipKind::C24C16));
    ASSERT_TRUE(emulator.start());
    RecordingSink firstSink, secondSink;
    AdapterLink first(firstSink, test::fastTiming());
    AdapterLink second(secondSink, test::fastTiming());
    first.PortName = second.PortName = emulator.portPath();

    ASSERT_EQ(first.OpenAdapterPort(), 0);
    EXPECT_EQ(second.OpenAdapterPort(), 1);
    EXPECT_EQ(second.PortHandle, kNoPort);
    EXPECT_EQ(secondSink.ids(), (std::vector<std::string>{idOf(LinkMessage::GetLastError),
                                                          idOf(LinkMessage::GetLastError),
                                                          idOf(LinkMessage::PortBusy)}));
    EXPECT_EQ(secondSink.notices[0].argument, std::strerror(EBUSY));

    // The holder is not disturbed, and the port is free again once it lets go.
    EXPECT_TRUE(first.CheckAdapter());
    first.CloseAdapterPort();
    EXPECT_EQ(second.OpenAdapterPort(), 0);
    EXPECT_TRUE(second.CheckAdapter());
}

} // namespace
} // namespace okran
