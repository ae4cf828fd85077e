#pragma once
// Finding the adapter's serial port. The KX21 shows up as a USB serial device: a cdc_acm
// "ttyACM*" or a usb-serial "ttyUSB*" entry under /sys/class/tty whose device sits on the
// USB bus. The first such entry in name order (ttyACM2 before ttyACM10) is the adapter; there
// is no choice among several and nothing is remembered. OKRAN_KX21_PORT names a port instead
// (the emulator's pseudo-terminal, or an unusual device).

#include <string>

namespace okran {

enum class DiscoveryStatus {
    Found,           // `portPath` holds the port
    NoAdapter,       // the listing was read, no USB serial device is there
    ListUnavailable, // the listing cannot be read
};

struct DiscoveryResult {
    DiscoveryStatus status = DiscoveryStatus::NoAdapter;
    std::string portPath;
};

struct DiscoverySources {
    std::string sysfsTtyDir = "/sys/class/tty"; // one entry per tty, as the kernel lists them
    std::string devDir = "/dev";                // where the device nodes of those ttys live
    std::string overridePort;                   // non-empty: use this port, list nothing
};

// The sources the programs use: the system's folders and OKRAN_KX21_PORT from the environment.
DiscoverySources systemDiscoverySources();

DiscoveryResult FindAdapterPort(const DiscoverySources& sources = systemDiscoverySources());

} // namespace okran
