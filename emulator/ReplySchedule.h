#pragma once
// The adapter's outputs waiting for their time on the line, in sending order. Each output is
// due `delay` after the one before it (the first after `base`), and never before an output
// already waiting, as a UART sends one byte after another.

#include "Kx21Adapter.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

namespace okran::emu {

class ReplySchedule {
public:
    using Clock = std::chrono::steady_clock;

    void add(std::vector<Output> outputs, Clock::time_point base);
    // The bytes due at `now`, in sending order, taken out of the schedule.
    std::vector<std::uint8_t> takeDue(Clock::time_point now);
    bool empty() const { return queue_.empty(); }
    // When the first waiting output is due; only when not empty.
    Clock::time_point nextDue() const { return queue_.front().at; }
    void clear() { queue_.clear(); }

private:
    struct Pending {
        Clock::time_point at;
        std::vector<std::uint8_t> bytes;
    };
    std::deque<Pending> queue_; // times never decreasing
};

} // namespace okran::emu
