#pragma once

#include <string>

namespace okran::bench {

// A fresh folder under /tmp named after `what`, removed with everything in it when this goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& what);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // Empty when no folder could be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace okran::bench
