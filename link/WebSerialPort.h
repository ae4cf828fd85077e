#pragma once
// The adapter's port in a browser: the USB serial device the user granted the page through the
// Web Serial API (Chrome, Edge, Opera). Choosing the device needs a click in the page
// (navigator.serial.requestPort()), so the page does it and leaves the chosen SerialPort object
// in Module.okranSerialPort; this class opens that device with the adapter's line settings,
// feeds its readable stream into the received bytes and writes through its writable stream.

#include "BrowserPort.h"

namespace okran {

// The port name that stands for the device the page chose.
inline constexpr const char* kWebSerialPortName = "webserial";

class WebSerialPort final : public BrowserPort {
public:
    WebSerialPort() = default;
    ~WebSerialPort() override;

    // Opens the chosen device (the name is not looked at): 256000 baud, 8 data bits, no parity,
    // 2 stop bits, no flow control, DTR and RTS low. Fails as OpenFailed when the browser has no
    // Web Serial, no device was chosen, or the device cannot be opened (held by another program
    // or tab, unplugged); as ApplySettings when the modem lines cannot be set.
    PortOpenResult open(const std::string& name) override;
    // Stops reading and closes the device; bytes still to be sent go out first. The device is
    // free again once the browser has closed it; the next open waits for that.
    void close() override;

    std::size_t write(const std::uint8_t* data, std::size_t count) override;
};

} // namespace okran
