#pragma once
// What the merge window works on, without the window: the two loaded blocks, their key counts,
// the merged table once both are in, the types offered for it and the writing of the result.

#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "DataFile.h"
#include "Merge.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace okran::combine {

// The block type lists, indexed by controller type. Type 9 keeps the spelling these lists have
// always shown; the written result uses the programmer's spelling (kOutputTypes).
extern const std::array<const char*, kTypeCount> kBlockTypeNames;

// The entry of the block type lists that a stored typeName names, ignoring letter case.
std::optional<ControllerType> blockTypeOfName(std::string_view name);

enum class BlockSource { DataFile, RawImage };

enum class BlockLoadStatus {
    Ok,
    CannotOpen, // missing, unreadable or a folder
    CannotRead, // a data file of the wrong length; an empty raw image or one larger than its chip
};

struct BlockLoad {
    BlockLoadStatus status = BlockLoadStatus::Ok;
    int count = 0;              // user keys of the block
    std::string storedTypeName; // typeName of a data file as stored; empty for a raw image
    explicit operator bool() const { return status == BlockLoadStatus::Ok; }
};

class MergeSession {
public:
    static constexpr int kBlocks = 2;

    MergeSession();

    // Loads block 0 or 1 from a data file, or from a raw image of `type` (which names the chip
    // kind and the layout). On failure the block and the session stay as they were. The second
    // block loaded since the start or the last reset merges both.
    BlockLoad loadBlock(int block, const std::string& path, BlockSource source,
                        ControllerType type);

    int blockCount(int block) const { return counts_[block]; }
    bool isLoaded(int block) const { return loaded_[block]; }
    int loadedBlocks() const;

    // Valid once both blocks are loaded.
    bool isMerged() const { return merged_.has_value(); }
    int mergedTotal() const { return merged_ ? merged_->total : 0; }
    // The types that can hold the merged keys, in offer order; none when nothing is merged or
    // the keys fit no type.
    std::vector<const OutputType*> offers() const;
    // The record written for `choice`.
    ControllerModel resultFor(const OutputType& choice) const;
    // Writes that record, replacing `path` whole or not at all.
    DataFileResult writeResult(const OutputType& choice, const std::string& path) const;

    // Back to the start: no block loaded, nothing merged.
    void reset();

private:
    std::array<ControllerModel, kBlocks> blocks_;
    std::array<int, kBlocks> counts_{};
    std::array<bool, kBlocks> loaded_{};
    std::optional<MergedKeys> merged_;
};

} // namespace okran::combine
