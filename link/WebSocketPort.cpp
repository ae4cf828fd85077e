#include "WebSocketPort.h"

#include <emscripten.h>

#include <cstdlib>

// The socket lives in the port's record (BrowserPort) as `socket`, null when closed.
// clang-format off
EM_JS(void, okran_ws_close, (int handle), {
    const port = Module.okranPorts[handle];
    if (port.socket) {
        port.socket.onclose = port.socket.onmessage = port.socket.onerror = null;
        port.socket.close();
    }
    port.socket = null;
});

// Connects and waits for the socket to open; returns an empty string when open, else the reason
// (allocated with malloc, freed by the caller).
EM_ASYNC_JS(char*, okran_ws_open, (int handle, const char* address, int timeoutMs), {
    const port = Module.okranPorts[handle];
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
        socket.onopen = () => {
            clearTimeout(timer);
            port.socket = socket;
            port.connected = true;
            resolve("");
        };
        socket.onerror = () => { clearTimeout(timer); resolve("cannot connect to " + url); };
        socket.onclose = (event) => {
            clearTimeout(timer);
            resolve(event.reason ? String(event.reason) : "connection closed by " + url);
        };
        socket.onmessage = (event) => {
            if (event.data instanceof ArrayBuffer)
                Module.okranPortReceive(port, new Uint8Array(event.data));
        };
    });
    if (port.socket) {
        // From now on a close (the adapter went away) wakes a waiting read.
        port.socket.onclose = port.socket.onerror = () => {
            port.socket = null;
            Module.okranPortLost(port);
        };
    }
    const size = lengthBytesUTF8(reason) + 1;
    const text = _malloc(size);
    stringToUTF8(reason, text, size);
    return text;
});

EM_JS(int, okran_ws_send, (int handle, const unsigned char* data, int count), {
    const port = Module.okranPorts[handle];
    if (!port.socket || port.socket.readyState !== 1) return 0;
    try {
        port.socket.send(HEAPU8.slice(data, data + count));
    } catch (e) {
        return 0;
    }
    return count;
});
// clang-format on

namespace okran {

namespace {

// A server that accepts connections but never completes the handshake is taken as absent.
constexpr int kOpenTimeoutMs = 5000;

} // namespace

bool isWebSocketAddress(const std::string& name) {
    return name.rfind("ws://", 0) == 0 || name.rfind("wss://", 0) == 0;
}

WebSocketPort::~WebSocketPort() {
    close();
}

PortOpenResult WebSocketPort::open(const std::string& name) {
    close();
    PortOpenResult result;
    if (!isWebSocketAddress(name)) {
        result.errorText = "not a WebSocket address (ws://HOST:PORT): " + name;
        return result;
    }
    char* reason = okran_ws_open(handle(), name.c_str(), kOpenTimeoutMs);
    result.errorText = reason;
    std::free(reason);
    result.stage =
        result.errorText.empty() && isOpen() ? PortOpenStage::Opened : PortOpenStage::OpenFailed;
    if (result.stage != PortOpenStage::Opened) close();
    return result;
}

void WebSocketPort::close() {
    okran_ws_close(handle());
    forgetConnection();
}

std::size_t WebSocketPort::write(const std::uint8_t* data, std::size_t count) {
    if (count == 0) return 0;
    return static_cast<std::size_t>(okran_ws_send(handle(), data, static_cast<int>(count)));
}

} // namespace okran
