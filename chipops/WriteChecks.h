#pragma once
// What a chip write does around its own blocks: keep the chip's previous content as a backup
// before it is overwritten, and read the chip back afterwards to compare it byte for byte with
// what was sent. Neither changes the blocks of the write itself.

#include "ControllerTypes.h"
#include "ImageStream.h"

#include <string>

namespace okran {

// Where the previous contents of written chips are kept.
class ChipBackupStore {
public:
    virtual ~ChipBackupStore() = default;
    // Keeps `image`, the whole chip as it was before a write; "" on success, else the reason.
    virtual std::string keep(ChipKind kind, const ChipImage& image) = 0;
};

struct WriteChecks {
    bool verify = true;                 // read the chip back after every write
    ChipBackupStore* backups = nullptr; // read and keep the chip first; none: no backup
};

} // namespace okran
