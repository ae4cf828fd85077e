/*
 * Builds the key table for joining two controllers and the record to write for the chosen type.
 * mergeBlocks collects the user keys of both blocks into one fresh start record and counts them,
 * offeredTypes lists the types whose capacity fits that count, and resultRecordFor stamps the
 * chosen type's name and flags onto a copy of the merged record. kOutputTypes gives each offered
 * type its stored name, capacity and configFlags.
 */
#include "Merge.h"

#include <cstring>
#include <unordered_set>

namespace okran {

namespace {

constexpr KeyCode kZeroKey{{0, 0, 0, 0}};
constexpr std::uint8_t kStartConfigFlags = 0;

// Reads the four key bytes as one integer for the hash set; only equality matters, so the
// platform's byte order does not.
std::uint32_t keyValue(const KeyCode& key) {
    std::uint32_t value;
    std::memcpy(&value, key.bytes, sizeof value);
    return value;
}

} // namespace

// The programmer opens "ZEB-52S_ZEB52S-6" as type 9; the spelling without the first hyphen
// would make it ask whether the data are damaged.
const std::array<OutputType, 10> kOutputTypes = {{
    {"LOR 3x-4450", 7, 2680, 0x1F},
    {"ZEB-52R", 6, 2400, 0x1F},
    {"TD8", 5, 1800, 0x1F},
    {"ZEB-64", 3, 1200, std::nullopt},
    {"ZEB-66", 4, 1200, 0x10},
    {"LOR 30_31_32", 2, 670, std::nullopt},
    {"TA6_TB6_OKRAN-TC6", 0, 600, std::nullopt},
    {"ZEB-51", 1, 600, 0x10},
    {"TB7", 8, 600, 0x1F},
    {"ZEB-52S_ZEB52S-6", 9, 600, 0x1F},
}};

bool isUserKey(const KeyCode& key) {
    return !key.isEmpty() && key != kZeroKey;
}

int countUserKeys(const ControllerModel& model) {
    int count = 0;
    for (const auto& key : model.keys)
        if (isUserKey(key)) ++count;
    return count;
}

ControllerModel mergeStartModel() {
    ControllerModel model = programStartModel();
    resetModel(model, 0);
    model.configFlags = kStartConfigFlags;
    setTypeName(model, "");
    return model;
}

MergedKeys mergeBlocks(const ControllerModel& block1, const ControllerModel& block2) {
    MergedKeys merged{mergeStartModel(), 0};
    std::unordered_set<std::uint32_t> held;
    held.reserve(2 * kKeySlots);
    // Counts every key but writes only while a slot is free, so total can exceed kMaxMergedKeys
    // and tell the caller the keys did not fit.
    auto store = [&merged](const KeyCode& key) {
        if (merged.total < kMaxMergedKeys) merged.record.keys[merged.total] = key;
        ++merged.total;
    };
    // Block 1 keys are stored without a duplicate check; held only records them so that block 2
    // can skip them. e.g. block 1 holding A, A, B and block 2 holding B, C give stored keys A, A,
    // B, C and total 4.
    for (const auto& key : block1.keys) {
        if (!isUserKey(key)) continue;
        store(key);
        held.insert(keyValue(key));
    }
    for (const auto& key : block2.keys) {
        // A key counts once even when it no longer fits the table.
        if (isUserKey(key) && held.insert(keyValue(key)).second) store(key);
    }
    return merged;
}

std::vector<const OutputType*> offeredTypes(int total) {
    std::vector<const OutputType*> offers;
    // Above the largest capacity no type is offered, and the caller shows the overflow message.
    // For 700 keys the offers are the five types of capacity 1200 and up, not LOR 30_31_32 at 670.
    if (total > kMaxMergedKeys) return offers;
    for (const auto& entry : kOutputTypes)
        if (entry.capacity >= total) offers.push_back(&entry);
    return offers;
}

bool zeb64NeedsItsLargerChip(int total) {
    const OutputType* zeb64 = outputTypeOf(3);
    // True for 481 to 1200 keys; zeb64 is not null because type 3 has a row in kOutputTypes.
    return total > kZeb64Keys24C16 && total <= zeb64->capacity;
}

const OutputType* outputTypeOf(ControllerType type) {
    for (const auto& entry : kOutputTypes)
        if (entry.type == type) return &entry;
    return nullptr;
}

ControllerModel resultRecordFor(const MergedKeys& merged, const OutputType& choice) {
    // Works on a copy, so the merged record is unchanged and can serve another choice; choosing
    // ZEB-64 gives configFlags 0, TD8 gives 0x1F.
    ControllerModel record = merged.record;
    setTypeName(record, choice.name);
    // Never the value of an earlier write: the same merge gives the same file every time.
    record.configFlags = choice.configFlags.value_or(kStartConfigFlags);
    return record;
}

} // namespace okran
