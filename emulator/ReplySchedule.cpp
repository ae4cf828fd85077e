/*
 * Queues each batch of outputs with its due time and hands back, joined in order, the bytes whose
 * time has come.
 */
#include "ReplySchedule.h"

namespace okran::emu {

void ReplySchedule::add(std::vector<Output> outputs, Clock::time_point base) {
    Clock::time_point at = base;
    for (Output& out : outputs) {
        at += out.delay;
        // Clamping keeps times non-decreasing: with an output waiting at base+50ms, a new one due
        // at base+10ms waits until base+50ms.
        if (!queue_.empty() && queue_.back().at > at) at = queue_.back().at;
        queue_.push_back(Pending{at, std::move(out.bytes)});
    }
}

std::vector<std::uint8_t> ReplySchedule::takeDue(Clock::time_point now) {
    std::vector<std::uint8_t> due;
    while (!queue_.empty() && queue_.front().at <= now) {
        due.insert(due.end(), queue_.front().bytes.begin(), queue_.front().bytes.end());
        queue_.pop_front();
    }
    return due;
}

} // namespace okran::emu
