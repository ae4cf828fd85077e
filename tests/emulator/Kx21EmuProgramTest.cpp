// kx21-emu as a program: options, the port it prints, the link, and the control socket.

#include "EmuProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using okran::test::Program;
using std::chrono::milliseconds;

// Connects to the control socket, sends `command` and returns what came back up to the first
// newline. It retries the connect 100 times, 20 ms apart, because the emulator may not have bound
// the socket yet. It stops reading on a newline, when the peer closes, or after 3 s, so the result
// can be partial or empty.
std::string ask(const std::string& socketPath, const std::string& command) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy stops one short of `sun_path`'s size, so the zeroed `address` still ends the path
    // with a zero; a longer path is cut.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    std::string answer;
    for (int i = 0;
         i < 100 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0; ++i)
        std::this_thread::sleep_for(milliseconds(20));
    (void)!::write(fd, command.data(), command.size());
    const auto end = std::chrono::steady_clock::now() + milliseconds(3000);
    // Each poll waits at most 20 ms, so the 3 s deadline is checked again even when nothing
    // arrives.
    while (answer.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char data[512];
        const ssize_t n = ::read(fd, data, sizeof data);
        // A read of 0 means the emulator closed the connection; an error also ends the wait,
        // keeping what was read so far.
        if (n <= 0) break;
        answer.append(data, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

// `--help` must exit with 0 and name every option and some control commands; `text` is taken
// before `wait`.
TEST(Kx21EmuProgram, HelpDescribesOptionsAndCommands) {
    Program program({"--help"});
    const std::string text = program.all();
    EXPECT_EQ(program.wait(), 0);
    for (const char* word : {"--chip", "--link", "--control", "--line-rate", "--websocket",
                             "fault split", "unplug", "quit"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
}

// Covers an unknown option, `--chip` with no value and an unknown chip kind; each must exit with
// the usage status 2. `args[0]` labels a failure.
TEST(Kx21EmuProgram, BadOptionsAreUsageErrors) {
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--bogus"}, {"--chip"}, {"--chip", "24c99"}}) {
        Program program(args);
        EXPECT_EQ(program.wait(), 2) << args[0];
    }
}

TEST(Kx21EmuProgram, ServesAPortAndTakesCommandsOnStdinAndTheSocket) {
    // The process id in the name keeps parallel runs from sharing the link or the socket.
    const std::string base = "/tmp/okran-kx21emu-" + std::to_string(::getpid());
    const std::string linkPath = base + ".tty", socketPath = base + ".sock";
    Program program({"--chip", "24c64", "--link", linkPath, "--control", socketPath});
    // The pty comes first, then the link line. `substr(5)` drops "port " so the link's target can
    // be compared with the pty path.
    const std::string first = program.line();
    ASSERT_EQ(first.rfind("port /dev/pts/", 0), 0u) << first;
    EXPECT_EQ(program.line(), "link " + linkPath);
    EXPECT_EQ(fs::read_symlink(linkPath).string(), first.substr(5));

    program.say("status\n");
    EXPECT_EQ(program.line().rfind("ok chip=24c64 reader=off", 0), 0u);
    // Stdin and the socket steer one emulator: the chip inserted through the socket shows up in
    // the status asked on stdin.
    EXPECT_EQ(ask(socketPath, "insert ds1996\n"), "ok inserted ds1996\n");
    program.say("status\n");
    EXPECT_EQ(program.line().rfind("ok chip=ds1996", 0), 0u);
    // A 5000-byte line is refused with an answer, and the emulator keeps serving.
    EXPECT_EQ(ask(socketPath, std::string(5000, 'x') + "\n"), "error: line too long\n");

    program.say("quitx\n"); // only the word itself ends the emulator
    EXPECT_EQ(program.line().rfind("error:", 0), 0u);
    // Leading blanks are skipped, so "  quit" still ends the emulator.
    program.say("  quit\n");
    EXPECT_EQ(program.line(), "ok bye");
    EXPECT_EQ(program.wait(), 0);
    // A clean exit removes both the link and the socket file.
    EXPECT_FALSE(fs::is_symlink(linkPath));
    EXPECT_FALSE(fs::exists(socketPath));
}

TEST(Kx21EmuProgram, EndOfStdinKeepsServingUntilASignal) {
    const std::string socketPath = "/tmp/okran-kx21emu-sig-" + std::to_string(::getpid()) + ".sock";
    Program program({"--control", socketPath});
    ASSERT_FALSE(program.line().empty());
    program.closeInput(); // as a start in the background with no terminal would
    // The socket still answers after stdin reached its end, and SIGTERM then gives exit status 0.
    EXPECT_EQ(ask(socketPath, "status\n").rfind("ok chip=none", 0), 0u);
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.wait(), 0);
}

// Chips come from regular files or, read only as far as the chip holds, from devices; a FIFO
// is refused at once, so neither an option nor a command can stop the emulator from
// answering, and a signal still ends it.
TEST(Kx21EmuProgram, ChipFilesNeverBlockTheEmulator) {
    const fs::path folder =
        fs::temp_directory_path() / ("okran-kx21emu-fifo-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string fifo = (folder / "chip.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // A FIFO as the `--chip` image is a usage error (status 2) instead of a wait for a writer.
    Program refused({"--chip", "24c16=" + fifo});
    EXPECT_EQ(refused.wait(), 2);

    struct Case {
        std::string command;
        const char* answer;
    };
    // Each command is paired with the start of its expected answer. /dev/zero is read only up to
    // the 24c64's 8192 bytes, which is why the later save reports 8192.
    const Case cases[] = {
        {"insert 24c16 " + fifo, "error: cannot read"},
        {"insert 24c16 " + folder.string(), "error: cannot read"},
        {"insert 24c64 /dev/zero", "ok inserted 24c64"},
        {"save " + fifo, "error: cannot write"}, // nobody reads the FIFO
        {"save " + (folder / "saved.bin").string(), "ok saved 8192 bytes"},
    };
    Program program({});
    ASSERT_FALSE(program.line().empty());
    for (const Case& c : cases) {
        program.say(c.command + "\n");
        const std::string answer = program.line();
        EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << c.command << ": " << answer;
    }
    // The failed save left the FIFO in place and did not replace it with a regular file.
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.wait(), 0);
    fs::remove_all(folder);
}

} // namespace
