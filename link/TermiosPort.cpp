#include "TermiosPort.h"

#include "Interruption.h"

// termios2 and BOTHER come from the kernel's headers; <termios.h> would clash with them.
#include <asm/termbits.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace okran {
namespace {

using Clock = std::chrono::steady_clock;

// Unix98 pseudo-terminal slaves use majors 136..143; the old BSD ones major 3.
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorLast = 143;
constexpr unsigned kBsdPtySlaveMajor = 3;

constexpr std::chrono::milliseconds kWriteStallLimit{1000};

PortOpenResult failure(PortOpenStage stage, const std::string& path, int fd, int error) {
    if (fd >= 0) ::close(fd);
    PortOpenResult result;
    result.stage = stage;
    result.errorText = std::strerror(error);
    // A device that exists but may not be opened is neither busy nor absent: say whose it is.
    if (stage == PortOpenStage::OpenFailed && (error == EACCES || error == EPERM))
        result.deniedToGroup = portGroupName(path);
    return result;
}

void makeRawAdapterLine(termios2& tio) {
    tio.c_cflag &= ~(CBAUD | CIBAUD | CSIZE | PARENB | CRTSCTS);
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT) | CS8 | CSTOPB | CREAD | CLOCAL;
    tio.c_ispeed = kAdapterBaudRate;
    tio.c_ospeed = kAdapterBaudRate;
    // Bytes pass unchanged: no XON/XOFF, no line-end mapping, and no 0xFF doubling (PARMRK)
    // that would corrupt erased chip cells. The parity-checking flag keeps its value.
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                     IXANY | IMAXBEL);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cc[VMIN] = 0; // reads never block: the time-outs are done with poll()
    tio.c_cc[VTIME] = 0;
}

bool isMissingModemLines(int error) {
    return error == ENOTTY || error == EINVAL;
}

} // namespace

bool isPseudoTerminal(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned major = ::major(st.st_rdev);
    return (major >= kPtySlaveMajorFirst && major <= kPtySlaveMajorLast) ||
           major == kBsdPtySlaveMajor;
}

std::unique_ptr<SerialPort> makeSystemSerialPort() {
    return std::make_unique<TermiosPort>();
}

TermiosPort::~TermiosPort() {
    close();
}

PortOpenResult TermiosPort::open(const std::string& path) {
    close();
    // Non-blocking from the start: opening must not wait for a carrier, and reads are bounded
    // by poll() below.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failure(PortOpenStage::OpenFailed, path, -1, errno);

    // Exclusive access: the lock holds even against root, for whom TIOCEXCL does not count.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno == EWOULDBLOCK ? EBUSY : errno;
        return failure(PortOpenStage::OpenFailed, path, fd, error);
    }
    ::ioctl(fd, TIOCEXCL); // keeps other programs from opening it; a non-tty fails below

    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return failure(PortOpenStage::ReadSettings, path, fd, errno);
    makeRawAdapterLine(tio);
    if (::ioctl(fd, TCSETS2, &tio) != 0)
        return failure(PortOpenStage::ApplySettings, path, fd, errno);

    // DTR and RTS held inactive. A pseudo-terminal has no modem lines; a real port must take it.
    const int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd, TIOCMBIC, &lines) != 0 && !(isMissingModemLines(errno) && isPseudoTerminal(fd)))
        return failure(PortOpenStage::ApplySettings, path, fd, errno);

    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ((flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0))
        return failure(PortOpenStage::ApplyTimeouts, path, fd, errno);

    fd_ = fd;
    PortOpenResult result;
    result.stage = PortOpenStage::Opened;
    return result;
}

void TermiosPort::close() {
    if (fd_ < 0) return;
    ::ioctl(fd_, TIOCNXCL);
    // Unread bytes go; bytes still to be sent (a stop command written just before) go out,
    // as the driver drains its output on close.
    discardInput();
    ::close(fd_); // also drops the lock
    fd_ = -1;
}

void TermiosPort::purge() {
    if (fd_ >= 0) ::ioctl(fd_, TCFLSH, TCIOFLUSH);
}

void TermiosPort::discardInput() {
    if (fd_ >= 0) ::ioctl(fd_, TCFLSH, TCIFLUSH);
}

std::size_t TermiosPort::read(std::uint8_t* buffer, std::size_t count,
                              const ReadTimeouts& timeouts) {
    const int fd = fd_;
    if (fd < 0 || count == 0) return 0;
    const Clock::time_point deadline = Clock::now() + timeouts.totalFor(count);
    std::size_t got = 0;
    while (got < count) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) break;
        Clock::duration wait = deadline - now;
        if (got > 0 && wait > timeouts.interval) wait = timeouts.interval;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
        const timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};

        pollfd p{fd, POLLIN, 0};
        const int ready = ::ppoll(&p, 1, &ts, nullptr);
        if (ready < 0) {
            if (errno == EINTR && !interruptRequested()) continue;
            break;
        }
        if (ready == 0) break; // the interval or the total time-out ran out
        if (p.revents & POLLIN) {
            const ssize_t n = ::read(fd, buffer + got, count - got);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            break; // end of file or an error: the device went away
        }
        break; // POLLHUP, POLLERR or POLLNVAL without data
    }
    return got;
}

std::size_t TermiosPort::write(const std::uint8_t* data, std::size_t count) {
    const int fd = fd_;
    if (fd < 0) return 0;
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, data + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, static_cast<int>(kWriteStallLimit.count())) <= 0 ||
                !(p.revents & POLLOUT))
                break;
            continue;
        }
        break;
    }
    return done;
}

std::string portGroupName(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "dialout";
    if (const group* owner = ::getgrgid(info.st_gid)) return owner->gr_name;
    return std::to_string(info.st_gid);
}

} // namespace okran
