#pragma once
// The adapter's port on Windows: "\\.\COMn" opened without sharing (a port another program
// holds fails as busy), the driver's device control block changed in the adapter's fields only,
// reads bounded by COMMTIMEOUTS. Synchronous I/O throughout: one operation at a time.

#include "SerialPort.h"

namespace okran {

class Win32SerialPort final : public SerialPort {
public:
    Win32SerialPort() = default;
    ~Win32SerialPort() override;
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    // `name` is "COM5" or "\\.\COM5" (the device path works for every port number; the plain
    // name only up to COM9).
    PortOpenResult open(const std::string& name) override;
    // Sends what is still queued, discards unread bytes, and closes.
    void close() override;
    bool isOpen() const override { return handle_ != nullptr; }

    std::size_t write(const std::uint8_t* data, std::size_t count) override;
    std::size_t read(std::uint8_t* buffer, std::size_t count,
                     const ReadTimeouts& timeouts) override;
    void purge() override;
    void discardInput() override;

private:
    bool applyTimeouts(const ReadTimeouts& timeouts);

    void* handle_ = nullptr; // the port's HANDLE while open
    ReadTimeouts applied_{};
};

// "COM5" -> "\\.\COM5"; a name that already starts with "\\.\" is kept.
std::string win32PortDevicePath(const std::string& name);

} // namespace okran
