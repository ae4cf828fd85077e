/*
 * Default pause for blocking backends: the calling thread sleeps until `time`.
 */
#include "SerialPort.h"

#include <thread>

namespace okran {

void SerialPort::idleUntil(std::chrono::steady_clock::time_point time) {
    std::this_thread::sleep_until(time);
}

} // namespace okran
