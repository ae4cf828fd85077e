#pragma once
// Joining the user keys of two controllers into one key table, and the record written for the
// controller type that is to hold them.

#include "ControllerModel.h"
#include "ControllerTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace okran {

// The largest key table of any type, and of the record.
constexpr int kMaxMergedKeys = kKeySlots;

// Shown instead of the offers when the merged keys fit no type, in the user's language.
//
constexpr const char* kMergeOverflowMessage =
    "Общее кол-во ключей превышает максимальный размер самого вместительного блока";
constexpr const char* kMergeOverflowMessageEnglish =
    "The total number of keys exceeds the capacity of the largest block";

// A slot that holds a key: neither four 0xFF bytes (empty) nor four 0x00 bytes.
bool isUserKey(const KeyCode& key);
int countUserKeys(const ControllerModel& model);

// The record each block and the result start from: a new controller's defaults with
// configFlags 0 and an empty typeName.
ControllerModel mergeStartModel();

struct MergedKeys {
    // Keys stored: block 1's user keys in order, duplicates included, then each user key of
    // block 2 that is not already stored; packed from slot 0, the rest empty. Every other field
    // is that of mergeStartModel().
    ControllerModel record;
    // Keys the merged table needs; above kMaxMergedKeys only the first 2680 are stored.
    int total = 0;
};

MergedKeys mergeBlocks(const ControllerModel& block1, const ControllerModel& block2);

// A type offered for the merged table, in offer order.
struct OutputType {
    const char* name; // stored as the result's typeName
    ControllerType type;
    int capacity;                            // keys the type is taken to hold
    std::optional<std::uint8_t> configFlags; // nullopt: the start record's value
};

extern const std::array<OutputType, 10> kOutputTypes;

// The types that can hold `total` keys, in offer order; none above kMaxMergedKeys.
std::vector<const OutputType*> offeredTypes(int total);

// ZEB-64 is offered for the 1200 keys of its 24C64; its 24C16 holds the first 480.
constexpr int kZeb64Keys24C16 = 480;
// True when ZEB-64 is offered for `total` keys that only its 24C64 holds.
bool zeb64NeedsItsLargerChip(int total);

// The entry for a controller type; nullptr for an invalid type.
const OutputType* outputTypeOf(ControllerType type);

// The data-file record written for `choice`: the merged keys, the type's name and configFlags,
// every other field as the start record has it. Depends on nothing written before.
ControllerModel resultRecordFor(const MergedKeys& merged, const OutputType& choice);

} // namespace okran
