/*
 * Keeps the undo history as a vector of snapshots with a cursor, `index_`, on the one the page
 * shows, and an optional index of the saved step. takeStep() pushes the current snapshot when it
 * differs from the one at the cursor, and drops any steps that could have been redone. undo() and
 * redo() first take that step and then move the cursor. saved() marks the cursor's step as the
 * clean one, and the oldest steps are trimmed beyond kUndoLimit.
 */
#include "PageHistory.h"

namespace okran::web {
namespace {

// Steps kept; the oldest go beyond this many (a snapshot is about 12 KB).
constexpr std::size_t kUndoLimit = 500;

} // namespace

bool PageHistory::Snapshot::operator==(const Snapshot& other) const {
    return type == other.type && ds1995Form == other.ds1995Form && model == other.model;
}

void PageHistory::restart(const Snapshot& now, bool modified) {
    states_.assign(1, now);
    index_ = 0;
    pending_ = false;
    clean_ = modified ? std::nullopt : std::optional<std::size_t>(0);
}

void PageHistory::takeStep(const Snapshot& now) {
    pending_ = false;
    if (states_.empty()) {
        restart(now, true);
        return;
    }
    // An unchanged snapshot adds no step, but the pending flag above is cleared all the same.
    if (now == states_[index_]) return;
    states_.resize(index_ + 1); // what was undone cannot be redone after a new change
    // If the saved step was among the redo steps just dropped, no step can be clean any more.
    if (clean_ && *clean_ > index_) clean_.reset();
    states_.push_back(now);
    ++index_;
    // With the limit at 500, the 502nd state drops the first one, and the cursor and clean index
    // shift down by one. A clean index of 0 is dropped, so that state can never count as saved
    // again.
    if (states_.size() > kUndoLimit + 1) {
        states_.erase(states_.begin());
        --index_;
        if (clean_) clean_ = *clean_ == 0 ? std::nullopt : std::optional<std::size_t>(*clean_ - 1);
    }
}

void PageHistory::saved(const Snapshot& now) {
    takeStep(now);
    clean_ = index_;
}

std::optional<PageHistory::Snapshot> PageHistory::undo(const Snapshot& now) {
    takeStep(now);
    // At the first step nothing is undone, even when takeStep() has just pushed a step.
    if (index_ == 0) return std::nullopt;
    return states_[--index_];
}

std::optional<PageHistory::Snapshot> PageHistory::redo(const Snapshot& now) {
    takeStep(now);
    if (!canRedo()) return std::nullopt;
    return states_[++index_];
}

} // namespace okran::web
