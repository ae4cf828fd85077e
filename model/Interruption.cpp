#include "Interruption.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace okran {
namespace {

volatile std::sig_atomic_t gSignal = 0;
volatile std::sig_atomic_t gWakeFd = -1;

extern "C" void noteSignal(int signal) {
    gSignal = signal;
    if (gWakeFd >= 0) {
        const int saved = errno;
        const char byte = static_cast<char>(signal);
        // A full pipe already holds a wake-up; nothing is lost when this one is dropped.
        [[maybe_unused]] const ssize_t written = ::write(gWakeFd, &byte, 1);
        errno = saved;
    }
}

} // namespace

#ifdef _WIN32

namespace {

// Runs on a thread of its own that Windows starts for each console event. Ctrl-C, Ctrl-Break
// and the console window's closing all stop the program as SIGINT does on Linux; a second
// Ctrl-C or Ctrl-Break finds the default action (the program ends at once).
BOOL WINAPI noteConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (gSignal != 0) return FALSE;
        noteSignal(SIGINT);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        noteSignal(SIGINT);
        // Windows ends the process when this returns (or after 5 s): the time until then is
        // what the transfer has to end as a failure ends (working files removed, the adapter
        // told, the backup named). The program's own exit ends this wait earlier.
        ::Sleep(4500);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void installInterruptHandlers() {
    ::SetConsoleCtrlHandler(noteConsoleEvent, TRUE);
    // SIGTERM has no sender on Windows; the C library's SIGINT is the console's Ctrl-C, which
    // the handler above already takes.
}

#else

void installInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking call returns EINTR, so a wait on a pipe or a prompt ends too.
    // SA_RESETHAND: the second signal finds the default action again.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

#endif

void setInterruptWakeFd(int fd) {
    gWakeFd = fd;
}

int interruptSignal() {
    return gSignal;
}

void requestInterrupt(int signal) {
    gSignal = signal;
}

void clearInterrupt() {
    gSignal = 0;
}

} // namespace okran
