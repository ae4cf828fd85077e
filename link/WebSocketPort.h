#pragma once
// The adapter's port in a WebAssembly build as a WebSocket whose binary messages carry the serial
// bytes both ways (kx21-emu --websocket, or a bridge to a real adapter). The line settings belong
// to whoever serves the socket.

#include "BrowserPort.h"

namespace okran {

class WebSocketPort final : public BrowserPort {
public:
    WebSocketPort() = default;
    ~WebSocketPort() override;

    // Connects to `name`, a "ws://HOST:PORT" address; fails as OpenFailed, with the reason, when
    // the address is not a WebSocket one, the connection is refused, or nothing answers within
    // a few seconds.
    PortOpenResult open(const std::string& name) override;
    void close() override;

    std::size_t write(const std::uint8_t* data, std::size_t count) override;
};

// True for the addresses a WebSocketPort opens ("ws://..." and "wss://...").
bool isWebSocketAddress(const std::string& name);

} // namespace okran
