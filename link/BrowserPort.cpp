/*
 * Bridges the port records that JavaScript keeps in Module.okranPorts to the C++ SerialPort reads.
 * The EM_JS helpers create, query, drain and clear a record by its index, and a BrowserPort holds
 * one index for its lifetime. JavaScript appends arriving bytes through okranPortReceive and calls
 * the record's wake, which resolves the promise okran_port_wait is suspended on. read loops
 * between taking bytes and waiting until it has the count, the total deadline passes or the gap
 * after the last byte runs out.
 */
#include "BrowserPort.h"

#include <emscripten.h>

#include <algorithm>

// One record per port in Module.okranPorts: the bytes received and not yet read, whether the
// connection stands, and the waiting read's wake-up. Backends keep their own objects (socket,
// serial port, reader) in the same record.
// clang-format off
EM_JS(int, okran_port_create, (), {
    if (!Module.okranPorts) {
        Module.okranPorts = [];
        // Waking after appending lets a suspended read take the new bytes at once instead of
        // waiting out its timer.
        Module.okranPortReceive = (port, bytes) => {
            for (let i = 0; i < bytes.length; ++i) port.received.push(bytes[i]);
            if (port.wake) port.wake();
        };
        Module.okranPortLost = (port) => {
            port.connected = false;
            if (port.wake) port.wake();
        };
    }
    Module.okranPorts.push({ received: [], connected: false, wake: null });
    return Module.okranPorts.length - 1;
});

// The slot is set to null, not removed, so other ports keep their indices; create always appends,
// so a handle is never reused.
EM_JS(void, okran_port_destroy, (int handle), { Module.okranPorts[handle] = null; });

EM_JS(int, okran_port_connected, (int handle), {
    return Module.okranPorts[handle].connected ? 1 : 0;
});

EM_JS(void, okran_port_forget, (int handle), {
    const port = Module.okranPorts[handle];
    port.connected = false;
    port.received = [];
    if (port.wake) port.wake();
});

// Moves up to `count` received bytes into `buffer`; returns how many.
EM_JS(int, okran_port_take, (int handle, unsigned char* buffer, int count), {
    const port = Module.okranPorts[handle];
    const n = Math.min(count, port.received.length);
    HEAPU8.set(port.received.splice(0, n), buffer);
    return n;
});

EM_JS(void, okran_port_discard, (int handle), { Module.okranPorts[handle].received = []; });

// Suspends until bytes arrive, the connection is lost, or `ms` pass.
EM_ASYNC_JS(void, okran_port_wait, (int handle, double ms), {
    const port = Module.okranPorts[handle];
    if (port.received.length > 0 || !port.connected) return;
    await new Promise((resolve) => {
        const timer = setTimeout(() => { port.wake = null; resolve(); }, ms);
        port.wake = () => { clearTimeout(timer); port.wake = null; resolve(); };
    });
});
// clang-format on

namespace okran {

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsUntil(Clock::time_point time) {
    return std::chrono::duration<double, std::milli>(time - Clock::now()).count();
}

} // namespace

BrowserPort::BrowserPort() : handle_(okran_port_create()) {}

BrowserPort::~BrowserPort() {
    okran_port_destroy(handle_);
}

bool BrowserPort::isOpen() const {
    return okran_port_connected(handle_) != 0;
}

void BrowserPort::forgetConnection() {
    okran_port_forget(handle_);
}

std::size_t BrowserPort::read(std::uint8_t* buffer, std::size_t count,
                              const ReadTimeouts& timeouts) {
    if (count == 0) return 0;
    // The total limit counts from the call: with the default timeouts a 129-byte read may take 6 *
    // 129 + 80 = 854 ms.
    const Clock::time_point deadline = Clock::now() + timeouts.totalFor(count);
    std::size_t got = 0;
    Clock::time_point lastByte{};
    for (;;) {
        const int n = okran_port_take(handle_, buffer + got, static_cast<int>(count - got));
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            lastByte = Clock::now();
        }
        if (got == count || !isOpen()) break;
        Clock::time_point until = deadline;
        // Once a byte has arrived, a gap longer than `interval` also ends the read; before that
        // only the total deadline applies.
        if (got > 0) until = std::min(until, lastByte + timeouts.interval);
        const double wait = millisecondsUntil(until);
        // Checked before waiting, so a limit that has already passed returns what arrived without
        // suspending.
        if (wait <= 0) break;
        okran_port_wait(handle_, wait);
    }
    return got;
}

void BrowserPort::purge() {
    okran_port_discard(handle_);
}

void BrowserPort::discardInput() {
    okran_port_discard(handle_);
}

void BrowserPort::idleUntil(Clock::time_point time) {
    const double wait = millisecondsUntil(time);
    // Rounded to whole milliseconds; emscripten_sleep yields to the page's event loop, so bytes
    // keep arriving during the pause.
    if (wait > 0) emscripten_sleep(static_cast<unsigned>(wait + 0.5));
}

} // namespace okran
