#pragma once
// The adapter's port on Linux: a tty opened with an exclusive lock and set up through
// termios2, reads bounded with poll(). Works on USB serial devices and pseudo-terminals alike.

#include "SerialPort.h"

namespace okran {

class TermiosPort final : public SerialPort {
public:
    TermiosPort() = default;
    // Takes over a descriptor opened elsewhere (a socket pair end, say) as an open port,
    // without the line settings.
    explicit TermiosPort(int descriptor) : fd_(descriptor) {}
    ~TermiosPort() override;
    TermiosPort(const TermiosPort&) = delete;
    TermiosPort& operator=(const TermiosPort&) = delete;

    // Opens `name` read-write without a controlling terminal, takes it exclusively (a port
    // that another program holds fails as busy), and applies the adapter's settings. Every
    // other setting keeps the driver's value. On a pseudo-terminal the modem lines do not
    // exist; their failure is tolerated there and only there.
    PortOpenResult open(const std::string& name) override;
    // Drops the exclusive mode, discards unread bytes, and closes.
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }

    std::size_t write(const std::uint8_t* data, std::size_t count) override;
    std::size_t read(std::uint8_t* buffer, std::size_t count,
                     const ReadTimeouts& timeouts) override;
    void purge() override;
    void discardInput() override;

    // The open descriptor, -1 when closed.
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;
};

// The name of the group that owns the device at `path` (links followed), its number when the
// group has no name, or "dialout" when the device cannot be looked at.
std::string portGroupName(const std::string& path);

// True when `fd` is a pseudo-terminal rather than a real serial device.
bool isPseudoTerminal(int fd);

} // namespace okran
