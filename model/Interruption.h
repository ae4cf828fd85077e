#pragma once
// Ctrl-C (SIGINT) and SIGTERM as a request to stop. The handlers only note the signal; the
// adapter link ends its waits and the file writes give up, so a transfer or a save ends the
// way a failed one ends (working files removed, the adapter told, the port closed) and the
// program can then exit with 128 + the signal. Without the handlers nothing here changes.

namespace okran {

// Takes SIGINT and SIGTERM. A second one of them ends the program at once, as it always did.
void installInterruptHandlers();
// A descriptor the handlers write one byte to on each signal, so an event loop waiting on it
// wakes up (a window's self-pipe); -1 for none.
void setInterruptWakeFd(int fd);
// The signal that asked to stop, 0 when none came.
int interruptSignal();
inline bool interruptRequested() {
    return interruptSignal() != 0;
}
// Notes `signal` as if it had arrived; for the handlers and for tests.
void requestInterrupt(int signal);
void clearInterrupt();

} // namespace okran
