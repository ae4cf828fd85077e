#include "PtyEmulator.h"

#include "ReplySchedule.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace okran::emu {
namespace {

using Clock = std::chrono::steady_clock;

std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// A symbolic link may be replaced; any other file at the link's place is left alone.
bool isSymlink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

struct PtyEmulator::State {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    Kx21Adapter adapter;

    int master = -1;
    int slaveHold = -1; // keeps the slave open, so the master sees no hang-up between opens
    std::string slavePath;
    std::string linkPath;
    int wake = -1; // eventfd: wakes the service thread
    std::thread thread;
    bool stopping = false;

    ReplySchedule queue;
    DirectLine direct;              // set while a client is served without the pty
    std::uint64_t directClient = 0; // which one: a client cut off by an unplug detaches late
    std::uint64_t lastDirectClient = 0;

    // ---- called with the mutex held ----
    void schedule(std::vector<Output> outputs, Clock::time_point base) {
        if (direct)
            direct(std::move(outputs), base);
        else
            queue.add(std::move(outputs), base);
    }
    void notify() const {
        const std::uint64_t one = 1;
        if (wake >= 0) (void)!::write(wake, &one, sizeof one);
    }
    bool openPty(std::string* error) {
        const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return fail(error, systemError("posix_openpt"));
        if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0) {
            ::close(fd);
            return fail(error, systemError("unlockpt"));
        }
        char name[128];
        if (::ptsname_r(fd, name, sizeof name) != 0) {
            ::close(fd);
            return fail(error, systemError("ptsname"));
        }
        const int hold = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (hold < 0) {
            ::close(fd);
            return fail(error, systemError(name));
        }
        // Raw from the start: an echoing slave would send the adapter's own bytes back to it.
        termios tio{};
        if (::tcgetattr(hold, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(hold, TCSANOW, &tio);
        }
        master = fd;
        slaveHold = hold;
        slavePath = name;
        return makeLink(error);
    }
    void closePty() {
        removeLink();
        if (master >= 0) ::close(master);
        if (slaveHold >= 0) ::close(slaveHold);
        master = slaveHold = -1;
        slavePath.clear();
        queue.clear();
        direct = nullptr; // the cable is pulled for the direct client too
        directClient = 0;
    }
    bool makeLink(std::string* error) {
        if (linkPath.empty() || slavePath.empty()) return true;
        if (isSymlink(linkPath)) ::unlink(linkPath.c_str());
        if (::symlink(slavePath.c_str(), linkPath.c_str()) != 0)
            return fail(error, systemError(linkPath.c_str()));
        return true;
    }
    void removeLink() const {
        if (!linkPath.empty() && isSymlink(linkPath)) ::unlink(linkPath.c_str());
    }
    static bool fail(std::string* error, std::string text) {
        if (error) *error = std::move(text);
        return false;
    }

    // ---- the service thread ----
    void serve() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            sendDue();
            // The next reply is due to the microsecond: a wait rounded up to whole milliseconds
            // would add half a millisecond to every block of a line-rate transfer.
            std::chrono::nanoseconds wait = std::chrono::milliseconds(200);
            if (!queue.empty())
                wait = std::max<std::chrono::nanoseconds>(std::chrono::nanoseconds(0),
                                                          queue.nextDue() - Clock::now());
            const timespec timeout{static_cast<time_t>(wait.count() / 1000000000),
                                   static_cast<long>(wait.count() % 1000000000)};
            pollfd fds[2] = {{wake, POLLIN, 0}, {master, POLLIN, 0}};
            const nfds_t count = master >= 0 ? 2 : 1;
            lock.unlock();
            const int ready = ::ppoll(fds, count, &timeout, nullptr);
            lock.lock();
            if (ready <= 0) continue;
            if (fds[0].revents & POLLIN) {
                std::uint64_t drained;
                (void)!::read(wake, &drained, sizeof drained);
            }
            // The pty may have been swapped while unlocked; only read the one polled.
            if (count == 2 && fds[1].fd == master && (fds[1].revents & POLLIN)) receive();
        }
    }
    void receive() {
        std::uint8_t buffer[512];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        // The port is claimed by the direct client: what comes on the pty meanwhile is no one's.
        if (n <= 0 || direct) return;
        const Clock::time_point now = Clock::now();
        schedule(adapter.receive(buffer, static_cast<std::size_t>(n), now), now);
        changed.notify_all();
    }
    void sendDue() {
        const std::vector<std::uint8_t> bytes = queue.takeDue(Clock::now());
        // A full line drops what does not fit, as a UART overrun would.
        if (master >= 0 && !bytes.empty()) (void)!::write(master, bytes.data(), bytes.size());
    }
};

PtyEmulator::PtyEmulator() : state_(std::make_unique<State>()) {}

PtyEmulator::PtyEmulator(Chip chip) : PtyEmulator() {
    state_->adapter.insertChip(std::move(chip));
}

PtyEmulator::~PtyEmulator() {
    stop();
}

bool PtyEmulator::start(std::string* error) {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return !state_->stopping; });
    if (state_->thread.joinable()) return true;
    state_->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (state_->wake < 0) return State::fail(error, systemError("eventfd"));
    if (!state_->openPty(error)) {
        state_->closePty();
        ::close(state_->wake);
        state_->wake = -1;
        return false;
    }
    state_->thread = std::thread([s = state_.get()] { s->serve(); });
    return true;
}

void PtyEmulator::stop() {
    // The thread object is taken out under the lock, so only one caller ever joins it; any
    // other caller waits until that one has closed everything.
    std::thread service;
    {
        std::unique_lock lock(state_->mutex);
        if (state_->stopping) {
            state_->changed.wait(lock, [this] { return !state_->stopping; });
            return;
        }
        if (!state_->thread.joinable()) return;
        state_->stopping = true;
        state_->notify();
        service = std::move(state_->thread);
    }
    service.join();
    std::lock_guard lock(state_->mutex);
    state_->closePty();
    ::close(state_->wake);
    state_->wake = -1;
    state_->stopping = false;
    state_->changed.notify_all();
}

std::string PtyEmulator::portPath() const {
    std::lock_guard lock(state_->mutex);
    return state_->slavePath;
}

bool PtyEmulator::setLinkPath(const std::string& path, std::string* error) {
    std::lock_guard lock(state_->mutex);
    state_->removeLink();
    state_->linkPath = path;
    return state_->makeLink(error);
}

void PtyEmulator::insertChip(Chip chip) {
    std::lock_guard lock(state_->mutex);
    state_->adapter.insertChip(std::move(chip));
}

void PtyEmulator::removeChip() {
    std::lock_guard lock(state_->mutex);
    state_->adapter.removeChip();
}

std::optional<Chip> PtyEmulator::chip() const {
    std::lock_guard lock(state_->mutex);
    return state_->adapter.chip();
}

void PtyEmulator::presentKey(KeyReader reader, std::array<std::uint8_t, 3> bytes) {
    std::lock_guard lock(state_->mutex);
    state_->schedule(state_->adapter.presentKey(reader, bytes), Clock::now());
    state_->notify();
}

void PtyEmulator::sendRaw(std::vector<std::uint8_t> bytes, std::chrono::milliseconds gap) {
    std::vector<Output> outputs;
    if (gap.count() == 0) {
        outputs.push_back(Output{{}, std::move(bytes)});
    } else {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            outputs.push_back(Output{i == 0 ? std::chrono::microseconds(0) : gap, {bytes[i]}});
    }
    std::lock_guard lock(state_->mutex);
    state_->schedule(std::move(outputs), Clock::now());
    state_->notify();
}

void PtyEmulator::injectFault(const Fault& fault) {
    std::lock_guard lock(state_->mutex);
    state_->adapter.injectFault(fault);
}

void PtyEmulator::clearFaults() {
    std::lock_guard lock(state_->mutex);
    state_->adapter.clearFaults();
}

void PtyEmulator::setLineRate(bool on) {
    std::lock_guard lock(state_->mutex);
    state_->adapter.setLineRate(on);
}

void PtyEmulator::unplug() {
    std::lock_guard lock(state_->mutex);
    state_->closePty(); // the thread re-reads `master` under the lock before using it
    state_->notify();
}

bool PtyEmulator::replug(std::string* error) {
    std::lock_guard lock(state_->mutex);
    // Only a running service may own a port: stop() closes none it did not open.
    if (!state_->thread.joinable()) return State::fail(error, "the emulator is not running");
    if (state_->master >= 0) return true;
    if (!state_->openPty(error)) {
        state_->closePty();
        return false;
    }
    state_->notify();
    return true;
}

std::uint64_t PtyEmulator::attachDirect(DirectLine line) {
    std::lock_guard lock(state_->mutex);
    if (state_->direct || !line || state_->master < 0) return 0;
    state_->queue.clear(); // replies to the pty's last client are not the direct client's
    state_->direct = std::move(line);
    state_->directClient = ++state_->lastDirectClient;
    return state_->directClient;
}

void PtyEmulator::detachDirect(std::uint64_t client) {
    std::lock_guard lock(state_->mutex);
    if (client != state_->directClient) return;
    state_->direct = nullptr;
    state_->directClient = 0;
}

void PtyEmulator::feedDirect(std::uint64_t client, const std::uint8_t* data, std::size_t count) {
    std::lock_guard lock(state_->mutex);
    if (client != state_->directClient || !state_->direct) return;
    const Clock::time_point now = Clock::now();
    state_->schedule(state_->adapter.receive(data, count, now), now);
    state_->changed.notify_all();
}

bool PtyEmulator::plugged() const {
    std::lock_guard lock(state_->mutex);
    return state_->master >= 0;
}

std::optional<KeyReader> PtyEmulator::readerMode() const {
    std::lock_guard lock(state_->mutex);
    return state_->adapter.readerMode();
}

std::vector<ReceivedPacket> PtyEmulator::packets() const {
    std::lock_guard lock(state_->mutex);
    return state_->adapter.packets();
}

std::uint64_t PtyEmulator::packetCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->adapter.packetCount();
}

std::optional<ReceivedPacket> PtyEmulator::lastPacket() const {
    std::lock_guard lock(state_->mutex);
    const auto& packets = state_->adapter.packets();
    if (packets.empty()) return std::nullopt;
    return packets.back();
}

void PtyEmulator::clearPackets() {
    std::lock_guard lock(state_->mutex);
    state_->adapter.clearPackets();
}

bool PtyEmulator::waitForPackets(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, limit,
                                    [&] { return state_->adapter.packetCount() >= count; });
}

} // namespace okran::emu
