#pragma once
// Whole-file reads with an upper bound and writes that never leave a half-written file behind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace okran {

struct FileRead {
    bool ok = false;
    std::vector<std::uint8_t> bytes; // the first maxBytes bytes at most
    bool longer = false;             // the file holds more than maxBytes
    std::string error;               // the system's reason when !ok
};

// Reads up to `maxBytes` from the start of the file. Never reads more than maxBytes + 1 bytes,
// so an enormous file costs nothing.
FileRead readFileStart(const std::string& path, std::size_t maxBytes);

// Writes `bytes` to a new file beside `path` and renames it over `path`, so readers see either
// the old file or the complete new one. Returns the system's reason on failure, "" on success;
// on failure `path` is unchanged and no temporary file remains. A replaced file keeps its mode;
// when `path` is a link, the file it links to is replaced.
std::string writeFileReplacing(const std::string& path, const std::uint8_t* data, std::size_t size);
inline std::string writeFileReplacing(const std::string& path,
                                      const std::vector<std::uint8_t>& bytes) {
    return writeFileReplacing(path, bytes.data(), bytes.size());
}

} // namespace okran
