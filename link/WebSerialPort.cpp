#include "WebSerialPort.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

// The device's objects live in the port's record (BrowserPort): `serial` (the SerialPort),
// `reader` and `writer` while open, and `closing`, the promise of the last close.
// clang-format off
EM_JS(void, okran_serial_close, (int handle), {
    const port = Module.okranPorts[handle];
    const serial = port.serial, reader = port.reader, writer = port.writer;
    port.serial = port.reader = port.writer = null;
    if (!serial) return;
    if (port.onDisconnect) serial.removeEventListener("disconnect", port.onDisconnect);
    const previous = port.closing || Promise.resolve();
    port.closing = previous.then(async () => {
        try { if (reader) await reader.cancel(); } catch (e) {}
        try { if (reader) reader.releaseLock(); } catch (e) {}
        try { if (writer) await writer.close(); } catch (e) {}
        try { if (writer) writer.releaseLock(); } catch (e) {}
        try { await serial.close(); } catch (e) {}
    });
});

// Opens the chosen device; returns "" when open, else "STAGE:reason" with STAGE "open" or
// "signals" (allocated with malloc, freed by the caller).
EM_ASYNC_JS(char*, okran_serial_open, (int handle, int baudRate), {
    const port = Module.okranPorts[handle];
    const result = await (async () => {
        if (typeof navigator === "undefined" || !navigator.serial)
            return "open:this browser has no Web Serial";
        const serial = Module.okranSerialPort;
        if (!serial) return "open:no USB adapter was chosen";
        if (port.closing) await port.closing;
        try {
            await serial.open({ baudRate: baudRate, dataBits: 8, stopBits: 2, parity: "none",
                                flowControl: "none", bufferSize: 4096 });
        } catch (e) {
            return "open:" + String(e.message || e);
        }
        try {
            await serial.setSignals({ dataTerminalReady: false, requestToSend: false });
        } catch (e) {
            try { await serial.close(); } catch (ignored) {}
            return "signals:" + String(e.message || e);
        }
        port.serial = serial;
        port.writer = serial.writable.getWriter();
        port.connected = true;
        port.onDisconnect = () => Module.okranPortLost(port);
        serial.addEventListener("disconnect", port.onDisconnect);
        // A framing or overrun error ends one readable stream and the next one follows; when no
        // stream follows, or the port was closed, the device is gone.
        (async () => {
            while (port.serial === serial && serial.readable) {
                const reader = serial.readable.getReader();
                port.reader = reader;
                try {
                    for (;;) {
                        const { value, done } = await reader.read();
                        if (done) break;
                        if (value) Module.okranPortReceive(port, value);
                    }
                } catch (e) {
                } finally {
                    try { reader.releaseLock(); } catch (e) {}
                }
            }
            if (port.serial === serial) Module.okranPortLost(port);
        })();
        return "";
    })();
    const size = lengthBytesUTF8(result) + 1;
    const text = _malloc(size);
    stringToUTF8(result, text, size);
    return text;
});

// Hands the bytes to the device's writable stream; a failed write marks the device gone.
EM_JS(int, okran_serial_send, (int handle, const unsigned char* data, int count), {
    const port = Module.okranPorts[handle];
    if (!port.writer || !port.connected) return 0;
    port.writer.write(HEAPU8.slice(data, data + count)).catch(() => Module.okranPortLost(port));
    return count;
});
// clang-format on

namespace okran {

WebSerialPort::~WebSerialPort() {
    close();
}

PortOpenResult WebSerialPort::open(const std::string&) {
    close();
    char* answer = okran_serial_open(handle(), kAdapterBaudRate);
    const std::string text = answer;
    std::free(answer);
    PortOpenResult result;
    if (text.empty()) {
        result.stage = PortOpenStage::Opened;
        return result;
    }
    const std::size_t colon = text.find(':');
    result.stage = text.compare(0, colon, "signals") == 0 ? PortOpenStage::ApplySettings
                                                          : PortOpenStage::OpenFailed;
    result.errorText = text.substr(colon + 1);
    close();
    return result;
}

void WebSerialPort::close() {
    okran_serial_close(handle());
    forgetConnection();
}

std::size_t WebSerialPort::write(const std::uint8_t* data, std::size_t count) {
    if (count == 0) return 0;
    return static_cast<std::size_t>(okran_serial_send(handle(), data, static_cast<int>(count)));
}

} // namespace okran
