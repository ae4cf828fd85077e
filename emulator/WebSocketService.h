#pragma once
// kx21-emu's adapter served to a web page over a WebSocket: binary messages carry the serial
// bytes both ways, as a program on the PC would send and read them on the emulator's port.
// One page at a time; a second one is turned away with a close reason. The service listens on
// a loopback address only, and takes only pages served from this computer (their Origin
// http://127.0.0.1, http://localhost or http://[::1], any port) or clients that name no
// origin: the emulator is for this computer, never for the network.
//
// Everything WebSocket runs on a thread of its own, so kx21-emu's own loop (commands,
// signals) stays as it is. The page is served the emulated adapter directly on that thread
// (same protocol, timing, faults and commands as on the pty, which the page holds meanwhile).
// Unplugging the emulator closes the page's connection; after a replug the page connects again.

#include <cstdint>
#include <memory>
#include <string>

namespace okran::emu {

class PtyEmulator;

struct WebSocketAddress {
    std::string host;       // a loopback address: "127.0.0.1" (any 127.x.y.z), "::1" or "localhost"
    std::uint16_t port = 0; // 0: any free port
};

// Reads "HOST:PORT" ("[::1]:PORT" or "::1:PORT" for IPv6). False, with the reason in `error`,
// when the form is wrong or HOST is not a loopback address; names are not looked up, so
// "localhost" is the one name taken.
bool parseWebSocketAddress(const std::string& text, WebSocketAddress& address, std::string& error);

class WebSocketService {
public:
    explicit WebSocketService(PtyEmulator& emulator);
    ~WebSocketService(); // stops
    WebSocketService(const WebSocketService&) = delete;
    WebSocketService& operator=(const WebSocketService&) = delete;

    // Starts listening; false, with the reason in `error`, when the address cannot be taken.
    bool start(const WebSocketAddress& address, std::string* error = nullptr);
    // Closes the page's connection and stops listening. Safe to repeat.
    void stop();
    // Where pages connect, e.g. "ws://127.0.0.1:8021"; empty before start.
    std::string url() const;

private:
    struct Thread;
    PtyEmulator& emulator_;
    std::unique_ptr<Thread> thread_;
};

} // namespace okran::emu
