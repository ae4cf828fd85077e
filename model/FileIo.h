#pragma once
// Whole-file reads with an upper bound, writes that never leave a half-written file behind,
// and the working files that must never follow a link planted in their place.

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

// What a read takes besides a regular file.
enum class FileKinds {
    Any,             // anything that reads: a pipe or a FIFO is read to its end (or maxBytes)
    RegularOrDevice, // no FIFO or socket; opened without waiting, and a device that has
                     // nothing to give at once fails instead of waiting
    Regular,         // regular files only, opened without waiting
};

// Reads up to `maxBytes` from the start of the file. Never reads more than maxBytes + 1 bytes,
// so an enormous file costs nothing. An interrupt (see Interruption.h) ends a waiting read.
FileRead readFileStart(const std::string& path, std::size_t maxBytes,
                       FileKinds kinds = FileKinds::Any);

// Writes `bytes` to a new file beside `path` and renames it over `path`, so readers see either
// the old file or the complete new one. Returns the system's reason on failure, "" on success;
// on failure `path` is unchanged and no temporary file remains (also when a file size limit or
// an interrupt stops the write). A replaced file keeps its mode; when `path` is a link, the
// file it links to is replaced. A character device or a FIFO (or a link to one) is written in
// place and never replaced, so /dev/null, /dev/stdout or a pipe take the bytes as they come;
// any other kind of file is refused. So is a read-only file: one the user may not write, or
// whose owner has no write permission on it (which root too respects here).
std::string writeFileReplacing(const std::string& path, const std::uint8_t* data, std::size_t size);
inline std::string writeFileReplacing(const std::string& path,
                                      const std::vector<std::uint8_t>& bytes) {
    return writeFileReplacing(path, bytes.data(), bytes.size());
}

// Writes `bytes` as a new file `path`, complete or not at all, and never over anything that
// has that name (a file, a link, a folder): then it fails with the system's "File exists".
std::string writeNewFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// Creates `path` afresh for writing and returns its descriptor, or -1 with errno set. A link
// or a regular file of that name is removed first and the new file made with O_EXCL and
// O_NOFOLLOW, so nothing planted at the name is ever written through; a directory, device,
// FIFO or socket there is left alone and the call fails.
int createFileExclusive(const std::string& path);

// Writes all of `data` to `fd`; false (errno set) when the system refused some of it.
bool writeAllTo(int fd, const std::uint8_t* data, std::size_t size);

// True when both names lead to the same file (links followed).
bool sameFile(const std::string& a, const std::string& b);

} // namespace okran
