#include "Win32SerialPort.h"

#include "WinText.h"

#include <windows.h>

namespace okran {
namespace {

PortOpenResult failure(PortOpenStage stage, HANDLE handle) {
    PortOpenResult result;
    result.stage = stage;
    result.errorText = win32ErrorText(::GetLastError());
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr) ::CloseHandle(handle);
    return result;
}

// The adapter's line in the driver's block; every other field keeps the driver's value (the
// parity-checking flag, the XON/XOFF limits, the special characters).
void makeAdapterLine(DCB& dcb) {
    dcb.BaudRate = kAdapterBaudRate;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = TWOSTOPBITS;
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE; // erased chip cells are 0x00 or 0xFF: no byte may be dropped
    dcb.fAbortOnError = FALSE;
}

DWORD milliseconds(std::chrono::milliseconds value) {
    return static_cast<DWORD>(value.count() > 0 ? value.count() : 0);
}

bool operator!=(const ReadTimeouts& a, const ReadTimeouts& b) {
    return a.interval != b.interval || a.perByte != b.perByte || a.constant != b.constant;
}

} // namespace

std::string win32PortDevicePath(const std::string& name) {
    return name.rfind("\\\\.\\", 0) == 0 ? name : "\\\\.\\" + name;
}

std::unique_ptr<SerialPort> makeSystemSerialPort() {
    return std::make_unique<Win32SerialPort>();
}

Win32SerialPort::~Win32SerialPort() {
    close();
}

PortOpenResult Win32SerialPort::open(const std::string& name) {
    close();
    // No sharing: a port another program holds fails with ERROR_ACCESS_DENIED, a missing one
    // with ERROR_FILE_NOT_FOUND; both are "busy or absent" to the user.
    const HANDLE handle =
        ::CreateFileW(wideOfUtf8(win32PortDevicePath(name)).c_str(), GENERIC_READ | GENERIC_WRITE,
                      0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return failure(PortOpenStage::OpenFailed, handle);

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle, &dcb)) return failure(PortOpenStage::ReadSettings, handle);
    makeAdapterLine(dcb);
    if (!::SetCommState(handle, &dcb)) return failure(PortOpenStage::ApplySettings, handle);

    handle_ = handle;
    applied_ = ReadTimeouts{};
    if (!applyTimeouts(applied_)) {
        handle_ = nullptr;
        return failure(PortOpenStage::ApplyTimeouts, handle);
    }
    PortOpenResult result;
    result.stage = PortOpenStage::Opened;
    return result;
}

bool Win32SerialPort::applyTimeouts(const ReadTimeouts& timeouts) {
    // A read returns when its bytes are in, when more than the interval passes between two
    // bytes, or after perByte * n + constant. Writes have no time-out.
    COMMTIMEOUTS settings{};
    settings.ReadIntervalTimeout = milliseconds(timeouts.interval);
    settings.ReadTotalTimeoutMultiplier = milliseconds(timeouts.perByte);
    settings.ReadTotalTimeoutConstant = milliseconds(timeouts.constant);
    settings.WriteTotalTimeoutMultiplier = 0;
    settings.WriteTotalTimeoutConstant = 0;
    if (!::SetCommTimeouts(static_cast<HANDLE>(handle_), &settings)) return false;
    applied_ = timeouts;
    return true;
}

void Win32SerialPort::close() {
    if (!handle_) return;
    const HANDLE handle = static_cast<HANDLE>(handle_);
    handle_ = nullptr;
    // Bytes still to be sent (a stop command written just before) go out; unread ones go.
    ::FlushFileBuffers(handle);
    ::PurgeComm(handle, PURGE_RXCLEAR);
    ::CloseHandle(handle);
}

void Win32SerialPort::purge() {
    if (handle_) ::PurgeComm(static_cast<HANDLE>(handle_), PURGE_RXCLEAR | PURGE_TXCLEAR);
}

void Win32SerialPort::discardInput() {
    if (handle_) ::PurgeComm(static_cast<HANDLE>(handle_), PURGE_RXCLEAR);
}

std::size_t Win32SerialPort::read(std::uint8_t* buffer, std::size_t count,
                                  const ReadTimeouts& timeouts) {
    if (!handle_ || count == 0) return 0;
    if (timeouts != applied_ && !applyTimeouts(timeouts)) return 0;
    // One ReadFile: the driver applies the interval and the total time-out to it as a whole.
    DWORD got = 0;
    const DWORD wanted = count > 0x10000 ? 0x10000 : static_cast<DWORD>(count);
    if (!::ReadFile(static_cast<HANDLE>(handle_), buffer, wanted, &got, nullptr)) return 0;
    return got;
}

std::size_t Win32SerialPort::write(const std::uint8_t* data, std::size_t count) {
    if (!handle_) return 0;
    const HANDLE handle = static_cast<HANDLE>(handle_);
    // A line error left from before (a framing error, an overrun) would hold up the transfer.
    DWORD errors = 0;
    ::ClearCommError(handle, &errors, nullptr);
    std::size_t done = 0;
    while (done < count) {
        DWORD written = 0;
        const DWORD chunk = count - done > 0x10000 ? 0x10000 : static_cast<DWORD>(count - done);
        if (!::WriteFile(handle, data + done, chunk, &written, nullptr) || written == 0) break;
        done += written;
    }
    return done;
}

} // namespace okran
