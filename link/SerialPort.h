#pragma once
// The serial port under the adapter link: open with exclusive access, the fixed line
// settings, reads bounded by the interval and total time-outs, writes, purge and close.
// A port is a plain file descriptor; -1 means none.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace okran {

constexpr int kNoPort = -1;
constexpr int kAdapterBaudRate = 256000;

// A read of n bytes returns when n bytes have arrived, when more than `interval` passes
// between two bytes, or after perByte * n + constant at the latest.
struct ReadTimeouts {
    std::chrono::milliseconds interval{2};
    std::chrono::milliseconds perByte{6};
    std::chrono::milliseconds constant{80};

    std::chrono::milliseconds totalFor(std::size_t count) const {
        return perByte * static_cast<long>(count) + constant;
    }
};

enum class PortOpenStage {
    Opened,        // open and configured
    OpenFailed,    // open(), the exclusive lock or the exclusive mode failed (busy or absent)
    ReadSettings,  // the line settings cannot be read
    ApplySettings, // the line settings or the modem lines cannot be set
    ApplyTimeouts, // the port cannot be switched to the non-blocking reads the time-outs use
};

struct PortOpenResult {
    PortOpenStage stage = PortOpenStage::OpenFailed;
    int fd = kNoPort;      // valid only when stage is Opened
    int error = 0;         // errno of the failing call
    std::string errorText; // the system's text for `error`
};

// Opens `path` read-write without a controlling terminal, takes it exclusively (a port that
// another program holds fails as busy), and applies 256000 baud, 8 data bits, no parity,
// 2 stop bits, raw bytes, no flow control, DTR and RTS low. Every other setting keeps the
// driver's value. On a pseudo-terminal the modem lines do not exist; their failure is
// tolerated there and only there. The port is closed again on every failure.
PortOpenResult openSerialPort(const std::string& path);

// The name of the group that owns the device at `path` (links followed), its number when the
// group has no name, or "dialout" when the device cannot be looked at.
std::string portGroupName(const std::string& path);

// Drops the exclusive mode, discards unread bytes, and closes. Safe on kNoPort.
void closeSerialPort(int fd);

// Reads up to `count` bytes under `timeouts`; returns how many arrived (0 on any error,
// a hang-up or a closed port).
std::size_t readWithTimeouts(int fd, std::uint8_t* buffer, std::size_t count,
                             const ReadTimeouts& timeouts);

// Writes all bytes; gives up on an error or after `limit` without progress. Returns the
// number of bytes written.
std::size_t writeBytes(int fd, const std::uint8_t* data, std::size_t count,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(1000));

// Discards the bytes received and not yet read, and those not yet sent.
void purgePort(int fd);
// Discards only the bytes received and not yet read.
void discardInput(int fd);

// True when `fd` is a pseudo-terminal rather than a real serial device.
bool isPseudoTerminal(int fd);

} // namespace okran
