#include "WebSocketPort.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

// The JavaScript side: one record per port in Module.okranSockets, holding the WebSocket (null
// when closed) and the bytes received and not yet read.
// clang-format off
EM_JS(int, okran_ws_create, (), {
    if (!Module.okranSockets) Module.okranSockets = [];
    Module.okranSockets.push({ socket: null, received: [], wake: null });
    return Module.okranSockets.length - 1;
});

EM_JS(void, okran_ws_close, (int handle), {
    const port = Module.okranSockets[handle];
    if (port.socket) {
        port.socket.onclose = port.socket.onmessage = port.socket.onerror = null;
        port.socket.close();
    }
    port.socket = null;
    port.received = [];
    if (port.wake) port.wake();
});

EM_JS(void, okran_ws_destroy, (int handle), { Module.okranSockets[handle] = null; });

EM_JS(int, okran_ws_is_open, (int handle), {
    const port = Module.okranSockets[handle];
    return port.socket !== null && port.socket.readyState === 1 ? 1 : 0;
});

// Connects and waits for the socket to open; returns an empty string when open, else the reason
// (allocated with malloc, freed by the caller).
EM_ASYNC_JS(char*, okran_ws_open, (int handle, const char* address, int timeoutMs), {
    const port = Module.okranSockets[handle];
    const url = UTF8ToString(address);
    const reason = await new Promise((resolve) => {
        if (typeof WebSocket === "undefined") {
            resolve("this JavaScript engine has no WebSocket");
            return;
        }
        let socket;
        try {
            socket = new WebSocket(url);
        } catch (e) {
            resolve(String(e.message || e));
            return;
        }
        socket.binaryType = "arraybuffer";
        const timer = setTimeout(() => { socket.close(); resolve("no answer from " + url); },
                                 timeoutMs);
        socket.onopen = () => { clearTimeout(timer); port.socket = socket; resolve(""); };
        socket.onerror = () => { clearTimeout(timer); resolve("cannot connect to " + url); };
        socket.onclose = (event) => {
            clearTimeout(timer);
            resolve(event.reason ? String(event.reason) : "connection closed by " + url);
        };
        socket.onmessage = (event) => {
            if (event.data instanceof ArrayBuffer) {
                const bytes = new Uint8Array(event.data);
                for (let i = 0; i < bytes.length; ++i) port.received.push(bytes[i]);
                if (port.wake) port.wake();
            }
        };
    });
    if (port.socket) {
        // From now on a close (the adapter went away) wakes a waiting read.
        port.socket.onclose = port.socket.onerror = () => {
            port.socket = null;
            if (port.wake) port.wake();
        };
    }
    const size = lengthBytesUTF8(reason) + 1;
    const text = _malloc(size);
    stringToUTF8(reason, text, size);
    return text;
});

EM_JS(int, okran_ws_send, (int handle, const unsigned char* data, int count), {
    const port = Module.okranSockets[handle];
    if (!port.socket || port.socket.readyState !== 1) return 0;
    try {
        port.socket.send(HEAPU8.slice(data, data + count));
    } catch (e) {
        return 0;
    }
    return count;
});

// Moves up to `count` received bytes into `buffer`; returns how many.
EM_JS(int, okran_ws_take, (int handle, unsigned char* buffer, int count), {
    const port = Module.okranSockets[handle];
    const n = Math.min(count, port.received.length);
    HEAPU8.set(port.received.splice(0, n), buffer);
    return n;
});

EM_JS(void, okran_ws_discard, (int handle), { Module.okranSockets[handle].received = []; });

// Suspends until bytes arrive, the socket closes, or `ms` pass.
EM_ASYNC_JS(void, okran_ws_wait, (int handle, double ms), {
    const port = Module.okranSockets[handle];
    if (port.received.length > 0 || !port.socket) return;
    await new Promise((resolve) => {
        const timer = setTimeout(() => { port.wake = null; resolve(); }, ms);
        port.wake = () => { clearTimeout(timer); port.wake = null; resolve(); };
    });
});
// clang-format on

namespace okran {

namespace {

using Clock = std::chrono::steady_clock;

// A server that accepts connections but never completes the handshake is taken as absent.
constexpr int kOpenTimeoutMs = 5000;

double millisecondsUntil(Clock::time_point time) {
    return std::chrono::duration<double, std::milli>(time - Clock::now()).count();
}

} // namespace

WebSocketPort::WebSocketPort() : handle_(okran_ws_create()) {}

WebSocketPort::~WebSocketPort() {
    close();
    okran_ws_destroy(handle_);
}

PortOpenResult WebSocketPort::open(const std::string& name) {
    close();
    PortOpenResult result;
    if (name.rfind("ws://", 0) != 0 && name.rfind("wss://", 0) != 0) {
        result.errorText = "not a WebSocket address (ws://HOST:PORT): " + name;
        return result;
    }
    char* reason = okran_ws_open(handle_, name.c_str(), kOpenTimeoutMs);
    result.errorText = reason;
    std::free(reason);
    result.stage =
        result.errorText.empty() && isOpen() ? PortOpenStage::Opened : PortOpenStage::OpenFailed;
    if (result.stage != PortOpenStage::Opened) close();
    return result;
}

void WebSocketPort::close() {
    okran_ws_close(handle_);
}

bool WebSocketPort::isOpen() const {
    return okran_ws_is_open(handle_) != 0;
}

std::size_t WebSocketPort::write(const std::uint8_t* data, std::size_t count) {
    if (count == 0) return 0;
    return static_cast<std::size_t>(okran_ws_send(handle_, data, static_cast<int>(count)));
}

std::size_t WebSocketPort::read(std::uint8_t* buffer, std::size_t count,
                                const ReadTimeouts& timeouts) {
    // Bytes that came before the other end closed are still delivered.
    if (count == 0) return 0;
    const Clock::time_point deadline = Clock::now() + timeouts.totalFor(count);
    std::size_t got = 0;
    Clock::time_point lastByte{};
    for (;;) {
        const int n = okran_ws_take(handle_, buffer + got, static_cast<int>(count - got));
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            lastByte = Clock::now();
        }
        if (got == count || !isOpen()) break;
        Clock::time_point until = deadline;
        if (got > 0) until = std::min(until, lastByte + timeouts.interval);
        const double wait = millisecondsUntil(until);
        if (wait <= 0) break;
        okran_ws_wait(handle_, wait);
    }
    return got;
}

void WebSocketPort::purge() {
    okran_ws_discard(handle_);
}

void WebSocketPort::discardInput() {
    okran_ws_discard(handle_);
}

void WebSocketPort::idleUntil(Clock::time_point time) {
    const double wait = millisecondsUntil(time);
    if (wait > 0) emscripten_sleep(static_cast<unsigned>(wait + 0.5));
}

std::unique_ptr<SerialPort> makeSystemSerialPort() {
    return std::make_unique<WebSocketPort>();
}

} // namespace okran
