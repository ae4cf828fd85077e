#include "Interruption.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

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
