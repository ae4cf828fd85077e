#pragma once
// The serial port under the adapter link, as the link sees it: open by name with the adapter's
// line settings, reads bounded by the interval and total time-outs, writes, purge and close.
// Each platform is one backend (TermiosPort on Linux; WebSerialPort or WebSocketPort in
// WebAssembly, as the page chose); the link takes its port when it is made and never looks past
// this interface.
//
// Every wait of the link runs through its port: the bounded read, and idleUntil() for the
// pauses between polls. A backend on a single-threaded host (a browser page) suspends there.
//
// A Win32 backend would open "\\.\COMn" with CreateFile (no sharing, so a held port fails as
// busy), set a DCB to 256000 baud, 8 data bits, no parity, two stop bits, binary, no flow
// control and DTR/RTS off, map ReadTimeouts onto COMMTIMEOUTS (ReadIntervalTimeout,
// ReadTotalTimeoutMultiplier, ReadTotalTimeoutConstant), purge with PurgeComm
// (PURGE_RXCLEAR | PURGE_TXCLEAR, or PURGE_RXCLEAR alone), clear errors with ClearCommError,
// hold the modem lines with EscapeCommFunction(CLRDTR / CLRRTS), and report the failing step
// as the PortOpenStage below with FormatMessage's text.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace okran {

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
    OpenFailed,    // the port cannot be opened or taken exclusively (busy or absent)
    ReadSettings,  // the line settings cannot be read
    ApplySettings, // the line settings or the modem lines cannot be set
    ApplyTimeouts, // the read time-outs cannot be set up
};

struct PortOpenResult {
    PortOpenStage stage = PortOpenStage::OpenFailed;
    std::string errorText; // the system's text for the failing call
    // Set when the system refused access to a port that exists: the group whose members may
    // open it.
    std::string deniedToGroup;
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the port called `name` with the adapter's line settings: 256000 baud, 8 data bits,
    // no parity, 2 stop bits, raw bytes, no flow control, DTR and RTS low, held by this
    // program alone. An open port is closed first. The port is left closed on every failure.
    virtual PortOpenResult open(const std::string& name) = 0;
    // Discards the bytes not yet read and closes; bytes still to be sent go out. Safe to repeat.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Writes all bytes, giving up on an error or when the line takes nothing for a second.
    // Returns the number written; 0 when closed.
    virtual std::size_t write(const std::uint8_t* data, std::size_t count) = 0;
    // Reads up to `count` bytes under `timeouts`; returns how many arrived (0 when closed, on
    // an error or when the device went away).
    virtual std::size_t read(std::uint8_t* buffer, std::size_t count,
                             const ReadTimeouts& timeouts) = 0;
    // Discards the bytes received and not yet read, and those not yet sent.
    virtual void purge() = 0;
    // Discards only the bytes received and not yet read.
    virtual void discardInput() = 0;

    // Waits until `time` without reading: the link's pauses. By default the thread sleeps.
    virtual void idleUntil(std::chrono::steady_clock::time_point time);
};

// No open port: what AdapterLink::PortHandle holds between adapter operations.
constexpr std::nullptr_t kNoPort = nullptr;

// The port of the platform the program runs on, closed: TermiosPort on Linux; in WebAssembly
// one that opens the USB adapter through Web Serial (PortName "webserial") or a WebSocket
// (PortName "ws://HOST:PORT").
std::unique_ptr<SerialPort> makeSystemSerialPort();

} // namespace okran
