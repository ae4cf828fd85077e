#include "Interruption.h"

#include <csignal>

namespace okran {
namespace {

volatile std::sig_atomic_t gSignal = 0;

extern "C" void noteSignal(int signal) {
    gSignal = signal;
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
