// Opening the port: line settings on a pseudo-terminal, exclusive access, the failures and
// their messages, and the bounded reads.

#include "LinkTestSupport.h"
#include "PtyEmulator.h"
#include "TermiosPort.h"

#include <asm/termbits.h>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace okran {
namespace {

using emu::PtyEmulator;
using test::idOf;
using test::RecordingSink;

// The settings are read back with TCGETS2 because the speed is not one of the standard B
// constants.
TEST(SerialPort, AppliesTheAdapterLineSettings) {
    PtyEmulator emulator;
    ASSERT_TRUE(emulator.start());
    TermiosPort port;
    const PortOpenResult opened = port.open(emulator.portPath());
    ASSERT_EQ(opened.stage, PortOpenStage::Opened) << opened.errorText;
    EXPECT_TRUE(isPseudoTerminal(port.descriptor()));

    termios2 tio{};
    ASSERT_EQ(::ioctl(port.descriptor(), TCGETS2, &tio), 0);
    // BOTHER in the CBAUD bits means the speed is taken from c_ospeed, here 256000.
    EXPECT_EQ(tio.c_cflag & CBAUD, static_cast<tcflag_t>(BOTHER));
    EXPECT_EQ(tio.c_ospeed, 256000u);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // Eight data bits, two stop bits, no parity and no hardware flow control.
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    EXPECT_FALSE(tio.c_cflag & PARENB);
    EXPECT_FALSE(tio.c_cflag & CRTSCTS);
    // Raw input: no XON/XOFF, no CR to NL mapping and no parity marking, so every byte value
    // reaches the reader.
    EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF | ICRNL | PARMRK));
    // Non-canonical, with no echo and no signal characters. Output is not processed either.
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(tio.c_oflag & OPOST);
    port.close();
    EXPECT_FALSE(port.isOpen());
}

TEST(SerialPort, BytesPassUnchanged) {
    // 0xFF (erased cells), CR/LF, XON/XOFF and NUL must all come through as sent.
    PtyEmulator emulator;
    ASSERT_TRUE(emulator.start());
    TermiosPort port;
    ASSERT_EQ(port.open(emulator.portPath()).stage, PortOpenStage::Opened);
    const std::vector<std::uint8_t> bytes{0xFF, 0x0D, 0x0A, 0x11, 0x13, 0x00, 0x03, 0x7F, 0xFF};
    emulator.sendRaw(bytes);
    std::uint8_t got[16] = {};
    ReadTimeouts timeouts;
    // The constant limit bounds the whole read. The read asks for exactly the bytes sent, so it
    // returns as soon as all nine have arrived.
    timeouts.constant = std::chrono::milliseconds(1000);
    ASSERT_EQ(port.read(got, bytes.size(), timeouts), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), got));
}

TEST(SerialPort, ReadEndsAtTheGapBetweenBytes) {
    // Three bytes, then a pause far longer than the interval: the read returns the three
    // without waiting for the rest.
    PtyEmulator emulator;
    ASSERT_TRUE(emulator.start());
    TermiosPort port;
    ASSERT_EQ(port.open(emulator.portPath()).stage, PortOpenStage::Opened);
    emulator.sendRaw({1, 2, 3});
    ReadTimeouts timeouts;
    // The 20 ms interval ends the read after the three bytes. The 5000 ms constant would otherwise
    // hold it for the five bytes that never come.
    timeouts.interval = std::chrono::milliseconds(20);
    timeouts.constant = std::chrono::milliseconds(5000);
    std::uint8_t got[8];
    EXPECT_EQ(port.read(got, 8, timeouts), 3u);
}

// A port that was never opened reads and writes zero bytes, and purge and close on it are allowed.
TEST(SerialPort, ReadFromNoPortIsEmpty) {
    TermiosPort port;
    std::uint8_t got[4] = {};
    EXPECT_EQ(port.read(got, 4, ReadTimeouts{}), 0u);
    EXPECT_EQ(port.write(got, 4), 0u);
    port.purge();
    port.close();
    EXPECT_FALSE(port.isOpen());
}

struct OpenFailureCase {
    const char* label;
    std::string path;
    std::vector<std::string> notices;
};

class OpenFailures : public testing::TestWithParam<OpenFailureCase> {};

// OpenAdapterPort returns 1 on failure and 0 on success. Either way, no handle remains after a
// failure.
TEST_P(OpenFailures, AreReportedAndLeaveNoPortOpen) {
    const OpenFailureCase& c = GetParam();
    RecordingSink sink;
    AdapterLink link(sink, test::fastTiming());
    link.PortName = c.path;
    EXPECT_EQ(link.OpenAdapterPort(), 1);
    EXPECT_EQ(link.PortHandle, kNoPort);
    EXPECT_EQ(sink.ids(), c.notices);
}

// A missing or empty path fails at the open itself: two GetLastError notices, then PortBusy.
// /dev/null opens but has no terminal settings, so only PortError2 follows.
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

// The first notice carries the system text for ENOENT, and its caption stays "GetLastError" in
// Russian too. The third puts the port name into both languages.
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

// Both links share one pty. The second is refused with EBUSY because the first holds the port
// exclusively.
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

// A device node the user may not open: the window and okran name it and its group. Root opens
// anything, so the attempt runs in a child that has given up root.
TEST(OpenAdapterPort, DeviceWithoutPermissionNamesItsGroup) {
    // The folder is made 0755 so that a child which has given up root can still reach the file
    // inside.
    char folder[] = "/tmp/okran-perm-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    ASSERT_EQ(::chmod(folder, 0755), 0);
    const std::string port = std::string(folder) + "/ttyUSB0";
    // An empty regular file stands in for the device node. Only its owner, group and mode matter
    // to the open.
    const int fd = ::open(port.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const group* dialout = ::getgrnam("dialout");
    // Under root the file goes to dialout with mode 0660, which the unprivileged child lacks.
    // Otherwise mode 0000 denies even the owner. Where no dialout group exists, the expected group
    // is the effective gid as a number.
    const std::string groupName = dialout ? "dialout" : std::to_string(::getegid());
    if (dialout && ::geteuid() == 0) {
        ASSERT_EQ(::chown(port.c_str(), 0, dialout->gr_gid), 0);
    }
    ASSERT_EQ(::chmod(port.c_str(), ::geteuid() == 0 ? 0660 : 0000), 0);

    // The child's findings come back through the pipe, since checks that fail in the forked
    // process would not reach the parent's results.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Supplementary groups and the gid are dropped before the uid, because once setuid leaves
        // root, setgid would no longer be allowed. Exit code 3 marks a failed drop.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        RecordingSink sink;
        AdapterLink link(sink, test::fastTiming());
        link.PortName = port;
        const int result = link.OpenAdapterPort();
        // The report holds the return value, each notice id on its own line, and the English text
        // of the last notice.
        std::string report = std::to_string(result);
        for (const Notice& n : sink.notices)
            report += "\n" + std::string(n.id());
        if (!sink.notices.empty()) report += "\n" + sink.notices.back().text(Language::English);
        (void)!::write(pipeEnds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char chunk[512];
    // Reads until end of file, which comes once the child exits, because the parent closed its own
    // write end.
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::unlink(port.c_str());
    ::rmdir(folder);
    // The status is checked only after the file and folder are removed, so a failed child leaves
    // nothing behind.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

    // The expected report is 1, the three notice ids, then the full English text naming the port
    // and the group.
    const std::string expected =
        "1\n" + idOf(LinkMessage::GetLastError) + "\n" + idOf(LinkMessage::GetLastError) + "\n" +
        idOf(LinkMessage::PortPermission) + "\nNo permission to open the adapter's port " + port +
        ": the device belongs to the group \"" + groupName +
        "\", and this session is not a member of it.\nAdd your user to the group with\n"
        "    sudo usermod -aG " +
        groupName + " $USER\nthen log out and in again.";
    EXPECT_EQ(report, expected);
}

} // namespace
} // namespace okran
