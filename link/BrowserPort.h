#pragma once
// The half every port of a WebAssembly build shares: the received bytes. JavaScript (a
// WebSocket's messages, a Web Serial port's readable stream) appends what arrives to this port's
// record in Module.okranPorts through Module.okranPortReceive(record, bytes), and reports a lost
// connection through Module.okranPortLost(record); the blocking read and the link's pauses
// suspend the program through ASYNCIFY so the page's event loop keeps delivering. Programs that
// use a browser port link with -sASYNCIFY.
//
// A backend opens its connection, marks the record connected (record.connected = true) and
// writes; this class reads, waits and discards.

#include "SerialPort.h"

namespace okran {

class BrowserPort : public SerialPort {
public:
    ~BrowserPort() override;
    BrowserPort(const BrowserPort&) = delete;
    BrowserPort& operator=(const BrowserPort&) = delete;

    bool isOpen() const override;
    // Returns early with what arrived when the connection is lost (the adapter went away);
    // bytes that came before the loss are still delivered.
    std::size_t read(std::uint8_t* buffer, std::size_t count,
                     const ReadTimeouts& timeouts) override;
    void purge() override;
    void discardInput() override;
    void idleUntil(std::chrono::steady_clock::time_point time) override;

protected:
    BrowserPort();
    // This port's index in Module.okranPorts.
    int handle() const { return handle_; }
    // Drops the bytes received and marks the record not connected; the backend closes its own
    // connection around it.
    void forgetConnection();

private:
    int handle_;
};

} // namespace okran
