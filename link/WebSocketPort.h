#pragma once
// The adapter's port in a WebAssembly build: a WebSocket whose binary messages carry the serial
// bytes both ways (kx21-emu --websocket, or a bridge to a real adapter). JavaScript's WebSocket
// delivers bytes into a buffer on the page's event loop; the blocking read and the link's pauses
// suspend the program through ASYNCIFY so that loop keeps running. The program must be linked
// with -sASYNCIFY.

#include "SerialPort.h"

namespace okran {

class WebSocketPort final : public SerialPort {
public:
    WebSocketPort();
    ~WebSocketPort() override;
    WebSocketPort(const WebSocketPort&) = delete;
    WebSocketPort& operator=(const WebSocketPort&) = delete;

    // Connects to `name`, a "ws://HOST:PORT" address; fails as OpenFailed, with the reason, when
    // the address is not a WebSocket one, the connection is refused, or nothing answers within
    // a few seconds. The line settings belong to whoever serves the socket.
    PortOpenResult open(const std::string& name) override;
    void close() override;
    bool isOpen() const override;

    std::size_t write(const std::uint8_t* data, std::size_t count) override;
    // Returns early with what arrived when the connection closes (the adapter went away).
    std::size_t read(std::uint8_t* buffer, std::size_t count,
                     const ReadTimeouts& timeouts) override;
    void purge() override;
    void discardInput() override;
    void idleUntil(std::chrono::steady_clock::time_point time) override;

private:
    int handle_; // this port's entry in the JavaScript side's table of sockets
};

} // namespace okran
