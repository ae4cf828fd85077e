#pragma once
// The messages of the adapter link: port discovery, opening the port, the adapter check and
// the guard that lets one adapter operation run at a time.

#include "Message.h"

namespace okran {

enum class LinkMessage {
    NoAdapter,          // no USB serial device found at start-up; the program then ends with -1
    ListUnavailable,    // the device listing cannot be read; the program goes on without a port
    GetLastError,       // one failed open attempt; the argument is the system's error text
    PortBusy,           // both open attempts failed; the argument is the port name
    PortError2,         // the port's settings cannot be read
    PortError3,         // the port's settings cannot be applied
    PortError4,         // the port's time-outs cannot be applied
    AdapterCheckFailed, // the adapter did not answer 0x80 to the check
    AdapterInUse,       // a second adapter operation was started while one runs
    PortPermission,     // the port exists but this user may not open it; port name, group
};

const Message& linkMessage(LinkMessage id);

inline Notice linkNotice(LinkMessage id, std::string argument = {}, std::string argument2 = {}) {
    return Notice{&linkMessage(id), std::move(argument), std::move(argument2)};
}

} // namespace okran
