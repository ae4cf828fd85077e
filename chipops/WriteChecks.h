#pragma once
// What a chip write does around its own blocks: keep the chip's previous content as a backup
// before it is overwritten, and read the chip back afterwards to compare it byte for byte with
// what was sent. Neither changes the blocks of the write itself.

#include "ControllerTypes.h"
#include "ImageStream.h"
#include "Message.h"

#include <filesystem>
#include <string>

namespace okran {

// Where the previous contents of written chips are kept.
class ChipBackupStore {
public:
    virtual ~ChipBackupStore() = default;
    // Keeps `image`, the whole chip as it was before a write; "" on success, else the reason.
    virtual std::string keep(ChipKind kind, const ChipImage& image) = 0;
    // The file the last keep() wrote (a name alone where the store has no folder to show);
    // empty when it kept none.
    virtual std::filesystem::path lastKept() const { return {}; }
};

struct WriteChecks {
    bool verify = true;                 // read the chip back after every write
    ChipBackupStore* backups = nullptr; // read and keep the chip first; none: no backup
};

// An image file of `size` bytes on its way to a chip of `kind`: nullopt when it fills the chip
// exactly; else what to tell the user: for a shorter one the question whether to fill the
// rest with FF bytes (Yes) or leave the chip alone, for a longer one the refusal.
enum class ImageFit { Exact, Shorter, Longer };
ImageFit imageFit(ChipKind kind, std::size_t size);
Notice imageFitNotice(ChipKind kind, std::size_t size);

// The chip kinds an image of `size` bytes fills exactly, as "24C16/DS1995"; "" for none.
std::string chipKindsOfSize(std::size_t size);

} // namespace okran
