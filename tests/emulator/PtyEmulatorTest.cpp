// The emulator served on a pseudo-terminal: bytes in and out through the slave, the link
// file, unplugging and plugging in again, and the control commands.

#include "PtyEmulator.h"
#include "ControlCommands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace okran::emu {
namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;
namespace fs = std::filesystem;

// The PC's side of the line, kept minimal: raw mode, bounded reads.
class Line {
public:
    // Opens the pty slave without making it the controlling terminal, and without blocking. Raw
    // mode keeps the terminal layer from echoing, buffering lines or mapping CR and NL, so bytes
    // pass unchanged. If `open` fails, `fd_` stays negative and `ok()` is false.
    explicit Line(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ >= 0) {
            termios tio{};
            ::tcgetattr(fd_, &tio);
            ::cfmakeraw(&tio);
            ::tcsetattr(fd_, TCSANOW, &tio);
        }
    }
    ~Line() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    void send(const Bytes& bytes) {
        // A failing ASSERT here returns only from `send`, not from the test; the test goes on and
        // fails.
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Reads until `count` bytes came or `limit` passed; -1 in `error` when the line hung up.
    Bytes receive(std::size_t count, milliseconds limit = milliseconds(2000)) {
        Bytes out;
        const auto end = std::chrono::steady_clock::now() + limit;
        // Polls in 10 ms steps until `count` bytes arrived or `limit` passed. A read of 0, or an
        // error other than EAGAIN, sets `hungUp` and stops at once.
        while (out.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            std::uint8_t buffer[256];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0)
                out.insert(out.end(), buffer, buffer + n);
            else if (n == 0 || errno != EAGAIN) {
                hungUp = true;
                break;
            }
        }
        return out;
    }
    bool hungUp = false;

private:
    int fd_ = -1;
};

std::string tempPath(const char* name) {
    // The process id keeps paths from parallel test runs apart.
    return "/tmp/okran-emu-" + std::string(name) + "-" + std::to_string(::getpid());
}

TEST(PtyEmulator, AnswersOverThePseudoTerminal) {
    PtyEmulator emulator(blankChip(ChipKind::C24C16));
    std::string error;
    ASSERT_TRUE(emulator.start(&error)) << error;
    Line line(emulator.portPath());
    ASSERT_TRUE(line.ok());

    line.send({11});
    EXPECT_EQ(line.receive(1), Bytes{0x80});
    // The packet is byte 5, sixteen bytes 0..15 and a trailing 0; the emulator answers it with
    // 120.
    Bytes write{5};
    for (int i = 0; i < 16; ++i)
        write.push_back(static_cast<std::uint8_t>(i));
    write.push_back(0);
    line.send(write);
    EXPECT_EQ(line.receive(1), Bytes{120});
    // Block 0 now starts with the sixteen written bytes (index 15 holds 15), and index 16 keeps
    // the blank chip's 0xFF. The chip image itself changed too.
    line.send({1}); // the transfer turned to reading: block 0 again
    const Bytes block = line.receive(129);
    ASSERT_EQ(block.size(), 129u);
    EXPECT_EQ(block[15], 15);
    EXPECT_EQ(block[16], 0xFF);
    EXPECT_EQ(emulator.chip()->bytes[15], 15);
    // Three packets went in (11, the `write` packet and 1), so the emulator must have counted
    // three.
    ASSERT_TRUE(emulator.waitForPackets(3, milliseconds(1000)));
}

TEST(PtyEmulator, SplitReplyArrivesInTwoBursts) {
    PtyEmulator emulator(blankChip(ChipKind::C24C16));
    ASSERT_TRUE(emulator.start());
    // The 129-byte reply to byte 1 comes as 100 bytes within 150 ms, then the remaining 29 after
    // the fault's pause.
    emulator.injectFault({FaultKind::SplitReply, 0, 1, 0, 100, milliseconds(300)});
    Line line(emulator.portPath());
    line.send({1});
    EXPECT_EQ(line.receive(129, milliseconds(150)).size(), 100u);
    EXPECT_EQ(line.receive(29, milliseconds(2000)).size(), 29u);
}

TEST(PtyEmulator, KeysAndRawBytesReachThePc) {
    PtyEmulator emulator;
    ASSERT_TRUE(emulator.start());
    Line line(emulator.portPath());
    line.send({9});
    // Waits until byte 9 was taken as a packet, so the key is presented only after that.
    ASSERT_TRUE(emulator.waitForPackets(1, milliseconds(1000)));
    emulator.presentKey(KeyReader::TouchMemory, {0x10, 0x20, 0x30});
    // The key bytes are followed by 0x60, which equals 0x10 + 0x20 + 0x30.
    EXPECT_EQ(line.receive(4), (Bytes{0x10, 0x20, 0x30, 0x60}));
    emulator.sendRaw({1, 2, 3}, milliseconds(5));
    EXPECT_EQ(line.receive(3), (Bytes{1, 2, 3}));
}

TEST(PtyEmulator, UnplugHangsUpAndReplugGivesAFreshPort) {
    PtyEmulator emulator(blankChip(ChipKind::C24C16));
    ASSERT_TRUE(emulator.start());
    const std::string linkPath = tempPath("link");
    // The link is a symlink to the current pty; unplugging removes it and hangs up a line opened
    // through it.
    ASSERT_TRUE(emulator.setLinkPath(linkPath));
    EXPECT_EQ(fs::read_symlink(linkPath).string(), emulator.portPath());
    {
        Line line(linkPath);
        ASSERT_TRUE(line.ok());
        emulator.unplug();
        EXPECT_FALSE(emulator.plugged());
        EXPECT_FALSE(fs::is_symlink(linkPath));
        EXPECT_TRUE(line.receive(1, milliseconds(500)).empty());
        EXPECT_TRUE(line.hungUp);
    }
    // Replug makes a fresh pty and points the same link path at it; `stop` removes the link again.
    ASSERT_TRUE(emulator.replug());
    Line line(linkPath);
    ASSERT_TRUE(line.ok());
    line.send({11});
    EXPECT_EQ(line.receive(1), Bytes{0x80});
    emulator.stop();
    EXPECT_FALSE(fs::is_symlink(linkPath));
}

// What the emulator hands a direct client's line, flattened to bytes in order.
struct DirectClient {
    Bytes received;
    // The callback captures `this`, so a DirectClient must outlive its attachment. Every Output's
    // bytes are appended in order, and the time point is ignored.
    PtyEmulator::DirectLine line() {
        return [this](std::vector<Output> outputs, std::chrono::steady_clock::time_point) {
            for (const Output& out : outputs)
                received.insert(received.end(), out.bytes.begin(), out.bytes.end());
        };
    }
};

TEST(PtyEmulator, DirectClientHasTheAdapterToItself) {
    PtyEmulator emulator(blankChip(ChipKind::C24C16));
    ASSERT_TRUE(emulator.start());
    DirectClient page;
    // A nonzero id means attached; 0 means refused.
    const std::uint64_t id = emulator.attachDirect(page.line());
    ASSERT_NE(id, 0u);
    DirectClient second;
    EXPECT_EQ(emulator.attachDirect(second.line()), 0u); // one client at a time

    const std::uint8_t check = 11;
    emulator.feedDirect(id, &check, 1);
    EXPECT_EQ(page.received, Bytes{0x80});
    // Keys and raw bytes from the commands go down the same line, not to the pty.
    const std::uint8_t startTm = 9;
    emulator.feedDirect(id, &startTm, 1);
    emulator.presentKey(KeyReader::TouchMemory, {0x10, 0x20, 0x30});
    emulator.sendRaw({7});
    // The answer to 11, then the key bytes with their sum, then the raw byte, all in order on the
    // direct line.
    EXPECT_EQ(page.received, (Bytes{0x80, 0x10, 0x20, 0x30, 0x60, 7}));
    Line pty(emulator.portPath());
    pty.send({11}); // the port is the page's meanwhile: nothing answers here
    EXPECT_TRUE(pty.receive(1, milliseconds(200)).empty());
    EXPECT_EQ(page.received.size(), 6u);

    // A pulled cable cuts the client off; one that comes after the replug is not cut off in
    // turn when the first one lets go late.
    emulator.unplug();
    // After unplugging, the old id is cut off: feeding it adds nothing.
    emulator.feedDirect(id, &check, 1);
    EXPECT_EQ(page.received.size(), 6u);
    ASSERT_TRUE(emulator.replug());
    const std::uint64_t again = emulator.attachDirect(second.line());
    ASSERT_NE(again, 0u);
    // Detaching the stale id must leave the client attached after the replug untouched.
    emulator.detachDirect(id);
    emulator.feedDirect(again, &check, 1);
    EXPECT_EQ(second.received, Bytes{0x80});

    // Once it has gone, the pty serves programs again.
    emulator.detachDirect(again);
    // With no direct client left, the pty answers programs again.
    Line line(emulator.portPath());
    line.send({11});
    EXPECT_EQ(line.receive(1), Bytes{0x80});
}

std::size_t openDescriptors() {
    // Counts the entries in /proc/self/fd. The directory iterator's own descriptor is counted in
    // both calls, so the counts cancel out.
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST(PtyEmulator, NoPortOutlivesTheService) {
    // A port made while nothing serves it would answer nobody and never be closed.
    const std::string linkPath = tempPath("idle-link");
    const std::size_t before = openDescriptors();
    {
        PtyEmulator emulator;
        ASSERT_TRUE(emulator.setLinkPath(linkPath));
        // `replug` fails both before `start` and after `stop`. An equal descriptor count at the
        // end shows that no pty was left open.
        EXPECT_FALSE(emulator.replug());
        ASSERT_TRUE(emulator.start());
        emulator.stop();
        EXPECT_FALSE(emulator.replug());
        EXPECT_FALSE(emulator.plugged());
        EXPECT_FALSE(fs::is_symlink(linkPath));
    }
    EXPECT_EQ(openDescriptors(), before);
}

// Runs `body` in a child process; false when it fails or has not finished within `limit`, so a
// deadlock fails the test instead of hanging it.
bool finishesWithin(const std::function<bool()>& body, milliseconds limit) {
    const pid_t child = ::fork();
    // The child leaves through `_exit`, so it skips exit handlers and the test framework's
    // shutdown in the copied process.
    if (child == 0) ::_exit(body() ? 0 : 1);
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // On timeout the child is killed and reaped, so no zombie is left.
        if (std::chrono::steady_clock::now() > end) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    // A child ended by a signal counts as a failure, as does a nonzero exit.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(PtyEmulator, StopFromSeveralThreadsAtOnce) {
    // Each method may be called from any thread: two stops racing both return once the
    // service has ended, and a replug meanwhile brings no port back.
    EXPECT_TRUE(finishesWithin(
        [] {
            // A hundred rounds make an overlap of the two stops and the replug likely. `plugged()`
            // must be false once both stops have returned.
            for (int round = 0; round < 100; ++round) {
                PtyEmulator emulator;
                if (!emulator.start()) return false;
                std::thread first([&] { emulator.stop(); });
                std::thread second([&] { emulator.stop(); });
                emulator.replug();
                first.join();
                second.join();
                if (emulator.plugged()) return false;
            }
            return true;
        },
        milliseconds(20000)));
}

TEST(PtyEmulator, LinkNeverReplacesAnOrdinaryFile) {
    const std::string path = tempPath("file");
    std::ofstream(path) << "keep";
    PtyEmulator emulator;
    ASSERT_TRUE(emulator.start());
    // `setLinkPath` refuses a path that already holds a regular file and leaves that file as it
    // was.
    EXPECT_FALSE(emulator.setLinkPath(path));
    EXPECT_TRUE(fs::is_regular_file(path));
    fs::remove(path);
}

// ---- control commands
// -----------------------------------------------------------------------------

struct CommandCase {
    // `label` names the instantiated test. `answerStart` is compared as a prefix, so an empty one
    // accepts any answer.
    const char* label;
    std::string line;
    std::string answerStart;
};

class ControlCommandAnswers : public testing::TestWithParam<CommandCase> {};

TEST_P(ControlCommandAnswers, AnswerOkOrSayWhatIsWrong) {
    PtyEmulator emulator(blankChip(ChipKind::C24C16));
    // The emulator is never started, so `status` reports the port as unplugged.
    const std::string answer = runControlCommand(emulator, GetParam().line);
    EXPECT_EQ(answer.substr(0, GetParam().answerStart.size()), GetParam().answerStart) << answer;
}

// Chip kinds are matched without regard to case and answered in lower case. A key with no reader
// running is answered with "ok key ignored".
INSTANTIATE_TEST_SUITE_P(
    Lines, ControlCommandAnswers,
    testing::Values(
        CommandCase{"blank", "   ", ""}, CommandCase{"comment", "# note", ""},
        CommandCase{"insert", "insert ds1996", "ok inserted ds1996"},
        CommandCase{"insert_upper", "swap 24C64", "ok inserted 24c64"},
        CommandCase{"bad_kind", "insert 24c99", "error: unknown chip kind"},
        CommandCase{"missing_file", "insert 24c16 /nonexistent/okran.bin", "error: cannot read"},
        CommandCase{"directory", "insert 24c16 /tmp", "error: cannot read"},
        CommandCase{"endless_file", "insert 24c16 /dev/zero",
                    "ok inserted 24c16 (file longer than the chip: cut)"},
        CommandCase{"key", "key tm 01 02 0x03", "ok key ignored"},
        CommandCase{"bad_key_byte", "key rfid 01 02 100", "error: bad byte"},
        CommandCase{"short_key", "key rfid 01 02", "error: missing key byte"},
        CommandCase{"bad_reader", "key ir 01 02 03", "error: unknown reader"},
        CommandCase{"raw", "raw ff 00 gap 3", "ok sent 2 bytes"},
        CommandCase{"raw_empty", "raw", "error: no bytes"},
        CommandCase{"drop", "fault drop 3", "ok fault drop"},
        CommandCase{"drop_any_forever", "fault drop any forever", "ok fault drop"},
        CommandCase{"checksum_no_block", "fault checksum", "error: missing block number"},
        CommandCase{"echo_negative", "fault echo -1", "error: bad block number"},
        CommandCase{"check", "fault check 00 2", "ok fault check"},
        CommandCase{"split", "fault split 0 64 100", "ok fault split"},
        CommandCase{"split_at_zero", "fault split 0 0 100", "error: bad split position"},
        CommandCase{"silence", "fault silence", "ok fault silence"},
        CommandCase{"unknown_fault", "fault fire", "error: unknown fault"},
        CommandCase{"linerate", "linerate on", "ok linerate on"},
        CommandCase{"linerate_bad", "linerate fast", "error:"},
        CommandCase{"status", "status", "ok chip=24c16 reader=off port=unplugged"},
        CommandCase{"unknown", "frobnicate", "error: unknown command"}),
    [](const testing::TestParamInfo<CommandCase>& info) { return info.param.label; });

TEST(ControlCommands, InsertFromFileAndSaveRoundTrip) {
    const std::string image = tempPath("image"), saved = tempPath("saved");
    {
        std::ofstream out(image, std::ios::binary);
        for (int i = 0; i < 100; ++i)
            out.put(static_cast<char>(i));
    }
    PtyEmulator emulator;
    // With no chip, save fails. A 100-byte image in a ds1995 gets 0xFF after it, and save writes
    // the chip's full 2048 bytes.
    EXPECT_EQ(runControlCommand(emulator, "save " + saved), "error: no chip inserted");
    EXPECT_EQ(runControlCommand(emulator, "insert ds1995 " + image),
              "ok inserted ds1995 (file shorter than the chip: rest 0xFF)");
    EXPECT_EQ(runControlCommand(emulator, "save " + saved), "ok saved 2048 bytes");
    std::ifstream in(saved, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), 2048u);
    EXPECT_EQ(bytes[99], 99);
    EXPECT_EQ(bytes[100], 0xFF);
    EXPECT_EQ(
        runControlCommand(emulator, "save /nonexistent/dir/x.bin").rfind("error: cannot write", 0),
        0u);
    fs::remove(image);
    fs::remove(saved);
}

TEST(ControlCommands, FaultCommandsReachTheAdapter) {
    PtyEmulator emulator(blankChip(ChipKind::C24C16));
    ASSERT_TRUE(emulator.start());
    Line line(emulator.portPath());
    // "fault check 5a" makes the next answer to 11 be 0x5A. "fault silence 1" swallows one answer,
    // after which 0x80 comes back. With the chip removed, byte 1 gets no answer.
    EXPECT_EQ(runControlCommand(emulator, "fault check 5a"), "ok fault check");
    line.send({11});
    EXPECT_EQ(line.receive(1), Bytes{0x5A});
    EXPECT_EQ(runControlCommand(emulator, "fault silence 1"), "ok fault silence");
    line.send({11});
    EXPECT_TRUE(line.receive(1, milliseconds(200)).empty());
    line.send({11});
    EXPECT_EQ(line.receive(1), Bytes{0x80});
    EXPECT_EQ(runControlCommand(emulator, "remove"), "ok chip removed");
    line.send({1});
    EXPECT_TRUE(line.receive(1, milliseconds(200)).empty());
}

TEST(ControlCommands, HelpNamesEveryCommand) {
    // Each command must appear after two spaces, as the help text indents its command lines.
    const std::string help = controlCommandHelp();
    for (const char* command :
         {"insert",      "swap",          "remove",     "save",           "key",
          "raw",         "fault silence", "fault drop", "fault checksum", "fault echo",
          "fault check", "fault split",   "clear",      "unplug",         "replug",
          "linerate",    "status",        "packets",    "help",           "quit"})
        EXPECT_NE(help.find(std::string("  ") + command), std::string::npos) << command;
}

} // namespace
} // namespace okran::emu
