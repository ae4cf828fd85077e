/*
 * Makes a uniquely named folder under /tmp and removes it recursively on destruction.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>

namespace okran::bench {

TempFolder::TempFolder(const std::string& what) {
    std::string pattern = "/tmp/okran-" + what + "-XXXXXX";
    // mkdtemp fills in the XXXXXX in place; on failure path_ stays empty.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace okran::bench
