#pragma once
// Undo and Redo of the page's edits, as the window's Edit menu has them: every change to the
// model (a key, a code, a password, an option box, a spin edit, a conversion, Fill codes, a CSV
// import) becomes one step, the model with the selected type and the TD8 form that decide how
// it is shown. New, Open, a chip read and a type change start the history afresh. The data
// count as modified unless the history stands at the step that was saved or opened.

#include "ControllerModel.h"
#include "ControllerTypes.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace okran::web {

class PageHistory {
public:
    struct Snapshot {
        ControllerModel model;
        ControllerType type;
        bool ds1995Form;
        bool operator==(const Snapshot& other) const;
    };

    // The model was replaced; the history starts at it, counted as saved when `modified` is
    // false (an opened file), else as unsaved (a chip just read).
    void restart(const Snapshot& now, bool modified);
    // The data were marked modified: the change becomes a step when takeStep() next runs.
    void noteChange() { pending_ = true; }
    // Pushes the change since the last step, when there is one.
    void takeStep(const Snapshot& now);
    // The model is in a file now: this is the step that counts as unmodified.
    void saved(const Snapshot& now);
    // Data marked modified without a step of their own (a chip read that left edits to save).
    void neverClean() { clean_.reset(); }

    // The snapshot to show after Undo or Redo; nullopt when there is nothing to take back or
    // bring again.
    std::optional<Snapshot> undo(const Snapshot& now);
    std::optional<Snapshot> redo(const Snapshot& now);

    bool canUndo() const { return index_ > 0 || pending_; }
    bool canRedo() const { return index_ + 1 < states_.size(); }
    bool clean() const { return clean_ == index_; }

private:
    std::vector<Snapshot> states_; // after each step; states_[index_] is what the page shows
    std::size_t index_ = 0;
    std::optional<std::size_t> clean_;
    bool pending_ = false;
};

} // namespace okran::web
