#pragma once
// The working image files of the chip transfers. They are named without a directory and live
// in one folder (the current folder of the program; tests and the command-line tool may pick
// another), so a failed or declined transfer leaves the bytes where the user can find them.

#include "ImageStream.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace okran {

enum class ImageFileId { Dev24C16, Dev24C64, Dev1995, Dev1996, Dev24Cxx, DevDS19xx };

// "~dev24c16.tmp", "~dev24c64.tmp", "~dev1995.tmp", "~dev1996.tmp", "~dev24cxx.tmp",
// "~devDS19xx.tmp".
const char* imageFileName(ImageFileId id);

// The image folder held by this process: while one program's transfer uses the working files
// there, another program's transfer in the same folder is refused before it touches them. A
// lock on the folder itself (flock), so nothing is created for it and a crashed program frees
// it; within one process the claims share the lock, as the adapter link already lets only one
// transfer run at a time there. Copies share the claim; it ends with the last copy.
class FolderClaim {
public:
    FolderClaim() = default;
    bool held() const { return lock_ != nullptr; }
    explicit operator bool() const { return held(); }

private:
    friend class ImageFolder;
    std::shared_ptr<const void> lock_;
};

// Where the image files of one program live; an empty folder means the current folder.
class ImageFolder {
public:
    ImageFolder() = default;
    explicit ImageFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::filesystem::path pathOf(ImageFileId id) const;
    // Claims the folder for this process. Not held when another program holds it (`busy` set),
    // or when the folder cannot be opened to lock it (a missing or unreadable folder: the files
    // cannot be used there either, and their own errors tell the user).
    FolderClaim claim(bool* busy = nullptr) const;
    bool exists(ImageFileId id) const;
    // Deletes the file; a missing file is not an error.
    void remove(ImageFileId id) const;
    // The first `maxBytes` bytes of the file (a chip never holds more), or nullopt when it
    // cannot be read or is no regular file (a FIFO there must not stop the program).
    std::optional<ChipImage> load(ImageFileId id, std::size_t maxBytes = kMaxChipSize) const;
    // Creates the file afresh with `image` (a link or file of that name is removed first, never
    // written through); false when that fails, and then no older file of that name is left to
    // be taken for the new image.
    bool store(ImageFileId id, const ChipImage& image) const;

    static constexpr std::size_t kMaxChipSize = 8192;

private:
    std::filesystem::path folder_;
};

// An image file being filled block by block during a read.
class ImageFileSink {
public:
    ImageFileSink() = default;
    ImageFileSink(const ImageFileSink&) = delete;
    ImageFileSink& operator=(const ImageFileSink&) = delete;
    ~ImageFileSink() { close(); }

    // Creates the file afresh for writing; a link or file of that name is removed first and
    // never written through.
    bool create(const std::filesystem::path& path);
    bool append(const std::uint8_t* bytes, std::size_t count);
    // Empties the file to fill it again from its first byte.
    bool restart();
    // Flushes and closes; false when any write failed on the way (disk full and the like).
    bool close();

private:
    int fd_ = -1;
    bool failed_ = false;
};

} // namespace okran
