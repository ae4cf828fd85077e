#pragma once
// The window's unsaved-changes flag: a bool that reports every assignment, so the title's
// modified mark follows the flag wherever a command sets it.

#include <functional>
#include <utility>

namespace okran {

class ModifiedFlag {
public:
    explicit ModifiedFlag(std::function<void(bool modified)> changed)
        : changed_(std::move(changed)) {}
    ModifiedFlag(const ModifiedFlag&) = delete;

    ModifiedFlag& operator=(bool modified) {
        modified_ = modified;
        if (changed_) changed_(modified);
        return *this;
    }
    operator bool() const { return modified_; }

private:
    bool modified_ = false;
    std::function<void(bool)> changed_;
};

} // namespace okran
