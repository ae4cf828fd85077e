// kx21-emu: the KX21 adapter emulator on a pseudo-terminal (and, when asked, a WebSocket),
// steered from standard input and an optional control socket.

#include "ControlCommands.h"
#include "PtyEmulator.h"
#ifdef KX21_EMU_WEBSOCKET
#include "WebSocketService.h"
#endif

#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace okran;
using namespace okran::emu;

namespace {

// Lines longer than this, from standard input or a control client, are answered with an error
// instead of being run.
constexpr std::size_t kMaxLine = 4096;

// Printed after usage errors, and for --help followed by the control command help.
const char* kUsage = R"(Usage: kx21-emu [options]
Serves an emulated KX21 chip programmer on a pseudo-terminal. Point the programs at it with
OKRAN_KX21_PORT=<port or link>.

Options:
  --chip KIND[=FILE]  insert a chip: 24c16, 24c32, 24c64, ds1995 or ds1996; blank (0xFF)
                      without FILE
  --link PATH         keep a symbolic link at PATH pointing at the pseudo-terminal
  --control PATH      also take commands on a unix socket at PATH (one answer line a command)
  --line-rate         delay each reply by the time 256000 baud 8N2 (11 bits a byte) and the
                      chip (I2C read, 5 ms EEPROM page write, 1-Wire) would take
  --websocket HOST:PORT
                      also serve the adapter to a web page over a WebSocket: binary messages
                      carry the serial bytes both ways, one client at a time; HOST must be a
                      loopback address (127.0.0.1, ::1 or localhost), PORT 0 takes a free one;
                      only pages from this computer (Origin http://127.0.0.1, localhost or
                      [::1], any port) or clients naming no origin are taken
  --help              this text

The port path is printed on the first line of standard output ("port PATH"), the WebSocket's
address after it ("websocket ws://HOST:PORT").
)";

// An empty string means the option was not given. chip is optional, so an explicit --chip always
// leads to an insert attempt.
struct Options {
    std::optional<std::string> chip;
    std::string link;
    std::string control;
    std::string websocket;
    bool lineRate = false;
};

// Exit status 2 marks a usage error, while status 1 marks a failure while setting up.
int usageError(const std::string& text) {
    std::cerr << "kx21-emu: " << text << "\n" << kUsage;
    return 2;
}

// Reuses the control command path: 24c16=dump.bin becomes "insert 24c16 dump.bin", and a bare KIND
// becomes "insert KIND".
bool insertFromOption(PtyEmulator& emu, const std::string& chipOption) {
    const std::size_t eq = chipOption.find('=');
    const std::string line = eq == std::string::npos ? "insert " + chipOption
                                                     : "insert " + chipOption.substr(0, eq) + " " +
                                                           chipOption.substr(eq + 1);
    const std::string answer = runControlCommand(emu, line);
    // rfind at position 0 acts as a prefix test, so any answer not starting with "ok" counts as a
    // failure and is printed.
    if (answer.rfind("ok", 0) != 0) {
        std::cerr << "kx21-emu: --chip " << chipOption << ": " << answer << "\n";
        return false;
    }
    return true;
}

int listenOn(const std::string& path) {
    sockaddr_un address{};
    // sun_path needs room for the terminating zero, so a path as long as the array is refused too.
    if (path.size() >= sizeof address.sun_path) {
        std::cerr << "kx21-emu: control socket path too long\n";
        return -1;
    }
    struct stat st {};
    // Only a leftover socket is removed before binding; any other file at the path is left alone
    // and makes bind fail.
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0) {
        std::cerr << "kx21-emu: control socket " << path << ": " << std::strerror(errno) << "\n";
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

// Lines arriving on one descriptor; over-long lines are refused rather than buffered forever.
struct LineSource {
    // Holds the bytes received since the last newline on this descriptor.
    std::string buffer;
    // Set when an over-long line was cut, so its remaining bytes up to the next newline are
    // refused instead of run.
    bool overflow = false;
};

// Empty answers send nothing. Answers for standard input go to standard output; a client's go to
// its socket with MSG_NOSIGNAL, so a vanished client does not raise SIGPIPE.
void sendAnswer(int fd, const std::string& answer) {
    if (answer.empty()) return;
    const std::string line = answer.back() == '\n' ? answer : answer + "\n";
    if (fd == STDIN_FILENO) {
        std::cout << line << std::flush;
        return;
    }
    (void)!::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
}

// Feeds bytes read from `fd`; false when "quit" came.
bool feed(PtyEmulator& emu, int fd, LineSource& source, const char* data, std::size_t size) {
    source.buffer.append(data, size);
    std::size_t newline;
    // Several commands in one read are answered in order, and a partial last line waits in the
    // buffer for the next read.
    while ((newline = source.buffer.find('\n')) != std::string::npos) {
        std::string line = source.buffer.substr(0, newline);
        source.buffer.erase(0, newline + 1);
        // A cut line gets a single error when its newline finally arrives, and clearing the flag
        // lets the following line run normally.
        if (source.overflow || line.size() > kMaxLine) {
            source.overflow = false;
            sendAnswer(fd, "error: line too long");
            continue;
        }
        // Dropping a trailing carriage return lets CRLF clients send commands.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string command;
        // Only the first word is compared with quit; the whole line goes to runControlCommand.
        std::istringstream(line) >> command;
        if (command == "quit") {
            sendAnswer(fd, "ok bye");
            return false;
        }
        sendAnswer(fd, runControlCommand(emu, line));
    }
    // With no newline after more than kMaxLine bytes, the buffer is dropped. For example, 5000
    // bytes without a newline are discarded, and that line's end later gets one error.
    if (source.buffer.size() > kMaxLine) {
        source.buffer.clear();
        source.overflow = true;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // value() consumes the next argument by advancing i, so "--chip 24c16" uses two slots; if
        // nothing follows, it yields nullopt.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            // --help exits 0 at once, whatever options came before it.
            std::cout << kUsage << "\n" << controlCommandHelp();
            return 0;
        } else if (a == "--line-rate") {
            options.lineRate = true;
        } else if (a == "--chip" || a == "--link" || a == "--control" || a == "--websocket") {
            const auto v = value();
            if (!v) return usageError(a + " needs a value");
            if (a == "--chip")
                options.chip = *v;
            else if (a == "--link")
                options.link = *v;
            else if (a == "--control")
                options.control = *v;
            else
                options.websocket = *v;
        } else {
            return usageError("unknown option '" + a + "'");
        }
    }

    // Signals are taken through a descriptor; blocked before the service thread starts so it
    // inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A write to a closed pipe or a vanished peer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // signalfd over the same set turns SIGINT, SIGTERM and SIGHUP into readable input for the poll
    // loop instead of asynchronous handlers.
    const int signalFd = ::signalfd(-1, &signals, SFD_CLOEXEC);

#ifdef KX21_EMU_WEBSOCKET
    // The WebSocket address is checked before the emulator starts, so a bad value fails with
    // status 2 and no pty is opened.
    WebSocketAddress websocketAddress;
    if (!options.websocket.empty()) {
        std::string error;
        if (!parseWebSocketAddress(options.websocket, websocketAddress, error))
            return usageError("--websocket: " + error);
    }
#else
    if (!options.websocket.empty())
        return usageError("--websocket: this kx21-emu was built without WebSocket support");
#endif

    PtyEmulator emu;
    // The chip is inserted before start, so the first command on the port already sees it; a
    // failed insert exits with status 2.
    if (options.chip && !insertFromOption(emu, *options.chip)) return 2;
    emu.setLineRate(options.lineRate);
    std::string error;
    if (!emu.start(&error)) {
        std::cerr << "kx21-emu: " << error << "\n";
        return 1;
    }
    // The link is made after start because it points at the slave path, which exists only once the
    // pty is open.
    if (!options.link.empty() && !emu.setLinkPath(options.link, &error)) {
        std::cerr << "kx21-emu: --link: " << error << "\n";
        return 1;
    }
    // A control path that cannot be bound ends the program with status 1.
    const int listenFd = options.control.empty() ? -1 : listenOn(options.control);
    if (!options.control.empty() && listenFd < 0) return 1;

#ifdef KX21_EMU_WEBSOCKET
    WebSocketService websocket(emu);
    if (!options.websocket.empty() && !websocket.start(websocketAddress, &error)) {
        std::cerr << "kx21-emu: --websocket " << options.websocket << ": " << error << "\n";
        return 1;
    }
#endif

    // The port line is always the first line on standard output, so a wrapper can read it before
    // anything else.
    std::cout << "port " << emu.portPath() << "\n";
    if (!options.link.empty()) std::cout << "link " << options.link << "\n";
#ifdef KX21_EMU_WEBSOCKET
    if (!options.websocket.empty()) std::cout << "websocket " << websocket.url() << "\n";
#endif
    std::cout << std::flush;

    // Each descriptor keeps its own partial line. Standard input is present from the start, and
    // clients are added as they are accepted.
    std::map<int, LineSource> sources; // stdin and the control clients
    sources[STDIN_FILENO] = {};
    bool running = true;
    while (running) {
        // The poll set is rebuilt every round because clients come and go.
        std::vector<pollfd> fds;
        fds.push_back({signalFd, POLLIN, 0});
        if (listenFd >= 0) fds.push_back({listenFd, POLLIN, 0});
        for (const auto& entry : sources)
            fds.push_back({entry.first, POLLIN, 0});
        // With no timeout, the loop wakes only on input or a signal. An interrupted poll retries;
        // any other poll error leaves the loop and goes on to shutdown.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (const pollfd& p : fds) {
            if (!p.revents) continue;
            // Any of the three signals ends the loop; the pending signal is never read from
            // signalFd.
            if (p.fd == signalFd) {
                running = false;
            } else if (p.fd == listenFd) {
                const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) sources[client] = {};
            } else {
                char data[1024];
                const ssize_t n = ::read(p.fd, data, sizeof data);
                // A read of 0 or an error removes the source. Standard input is dropped from the
                // set but left open.
                if (n <= 0) {
                    // End of standard input (or a client gone): keep serving the others.
                    if (p.fd != STDIN_FILENO) ::close(p.fd);
                    sources.erase(p.fd);
                    continue;
                }
                // A quit from any source, standard input or a control client, stops the whole
                // emulator.
                if (!feed(emu, p.fd, sources[p.fd], data, static_cast<std::size_t>(n)))
                    running = false;
            }
        }
    }

    // Shutdown runs in order: close the clients, close and unlink the control socket, stop the
    // WebSocket service, then stop the emulator, which closes the pty.
    for (const auto& entry : sources)
        if (entry.first != STDIN_FILENO) ::close(entry.first);
    if (listenFd >= 0) {
        ::close(listenFd);
        ::unlink(options.control.c_str());
    }
#ifdef KX21_EMU_WEBSOCKET
    websocket.stop();
#endif
    emu.stop();
    return 0;
}
