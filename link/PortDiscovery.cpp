/*
 * Finds the adapter's port on Linux by listing the tty directory. It keeps entries whose name is
 * ttyACM or ttyUSB followed by digits and whose device's subsystem link names a USB subsystem. It
 * then returns the device path of the smallest candidate. A non-empty override skips the listing.
 * Any error while opening the directory or stepping through it reports the listing as unavailable.
 */
#include "PortDiscovery.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace okran {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUsbTtyPrefixes[] = {"ttyACM", "ttyUSB"};
constexpr std::string_view kUsbSubsystems[] = {"usb", "usb-serial"};

struct Candidate {
    std::string prefix;
    unsigned long number;
    std::string name;
    bool operator<(const Candidate& o) const {
        // Compares by prefix first, then numerically, so ttyACM2 sorts before ttyACM10 and every
        // ttyACM before any ttyUSB.
        return prefix != o.prefix ? prefix < o.prefix : number < o.number;
    }
};

// "ttyACM12" -> {"ttyACM", 12}; nullopt-like false for names that are not USB ttys.
bool parseUsbTtyName(const std::string& name, Candidate& out) {
    for (std::string_view prefix : kUsbTtyPrefixes) {
        // The name must be longer than the prefix, so a bare "ttyACM" is skipped.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        // Nine digits at most stay below 2^32, so stoul cannot throw out_of_range even where
        // unsigned long is 32 bits.
        if (digits.size() > 9) return false;
        out = Candidate{std::string(prefix), std::stoul(digits), name};
        return true;
    }
    return false;
}

// The tty's device must hang on the USB bus: its subsystem link ends in "usb" (cdc_acm
// interfaces) or "usb-serial" (usb-serial ports). Stale entries without a device fail here.
bool sitsOnUsb(const fs::path& entry) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(entry / "device" / "subsystem", ec);
    if (ec) return false;
    const std::string subsystem = target.filename().string();
    return std::find(std::begin(kUsbSubsystems), std::end(kUsbSubsystems), subsystem) !=
           std::end(kUsbSubsystems);
}

} // namespace

DiscoverySources systemDiscoverySources() {
    DiscoverySources sources;
    if (const char* port = std::getenv("OKRAN_KX21_PORT")) sources.overridePort = port;
    return sources;
}

DiscoveryResult FindAdapterPort(const DiscoverySources& sources) {
    if (!sources.overridePort.empty())
        return DiscoveryResult{DiscoveryStatus::Found, sources.overridePort};

    std::error_code ec;
    fs::directory_iterator it(sources.sysfsTtyDir, ec);
    if (ec) return DiscoveryResult{DiscoveryStatus::ListUnavailable, {}};

    std::vector<Candidate> found;
    // increment(ec) reports a failing step through ec instead of throwing; the check at the loop's
    // top and the one after the loop catch it.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return DiscoveryResult{DiscoveryStatus::ListUnavailable, {}};
        Candidate candidate;
        if (parseUsbTtyName(it->path().filename().string(), candidate) && sitsOnUsb(it->path()))
            found.push_back(candidate);
    }
    if (ec) return DiscoveryResult{DiscoveryStatus::ListUnavailable, {}};
    if (found.empty()) return DiscoveryResult{DiscoveryStatus::NoAdapter, {}};

    const Candidate& first = *std::min_element(found.begin(), found.end());
    return DiscoveryResult{DiscoveryStatus::Found,
                           (fs::path(sources.devDir) / first.name).string()};
}

} // namespace okran
