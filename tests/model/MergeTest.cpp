// Counting user keys, merging two blocks, the offers for a total and the record written.
#include "Merge.h"
#include "DataFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace okran {
namespace {

// Builds a key from n: its low byte, its next byte, and a third byte of 0x40 joined with the bits
// from 16 up. This gives distinct keys for each n below 0x400000. The third byte is never below
// 0x40, so no key built here equals kZero; key(0x1234) gives 0x34, 0x12, 0x40.
KeyCode key(unsigned n) {
    return KeyCode::fromMemory(static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                               static_cast<std::uint8_t>(0x40 | (n >> 16)));
}

// All four bytes zero: a slot holding this is not empty, yet it holds no user key (see the count
// test).
const KeyCode kZero{{0, 0, 0, 0}};

// A block whose slots hold the given keys from slot 0, the rest empty.
ControllerModel blockOf(const std::vector<KeyCode>& keys) {
    // Starting from mergeStartModel leaves the slots past the given keys as the start record has
    // them, with no user key (see MergeStart).
    ControllerModel block = mergeStartModel();
    for (std::size_t i = 0; i < keys.size(); ++i)
        block.keys[i] = keys[i];
    return block;
}

// A block of `count` distinct keys numbered from `first`.
ControllerModel distinctBlock(unsigned first, int count) {
    // Puts key(first) to key(first + count - 1) into slots 0 to count - 1. Two blocks share keys
    // only where these ranges overlap: (0, 5) and (3, 5) share key(3) and key(4).
    ControllerModel block = mergeStartModel();
    for (int i = 0; i < count; ++i)
        block.keys[i] = key(first + i);
    return block;
}

// Names of the types offered for a total, in the order offeredTypes returns them.
std::vector<std::string> offerNames(int total) {
    std::vector<std::string> names;
    for (const OutputType* offer : offeredTypes(total))
        names.push_back(offer->name);
    return names;
}

TEST(MergeCount, CountsSlotsThatAreNeitherEmptyNorZero) {
    ControllerModel block = mergeStartModel();
    // Ten keys go to slots 0, 200, ..., 1800. The zero keys in slots 1, 2 and 2679 add nothing.
    // Slot 3's FF FF FF 00 counts, since the test expects only an all-0xFF slot to be empty: 10 +
    // 1 = 11.
    for (int i = 0; i < 10; ++i)
        block.keys[i * 200] = key(i);
    block.keys[1] = block.keys[2] = block.keys[2679] = kZero;
    block.keys[3] = KeyCode{{0xFF, 0xFF, 0xFF, 0x00}}; // not all 0xFF: a key
    EXPECT_EQ(countUserKeys(block), 11);
    EXPECT_FALSE(isUserKey(KeyCode::empty()));
    EXPECT_FALSE(isUserKey(kZero));
}

// Block 1 gives a, b, a: its empty and zero slots are skipped, but its own repeat of a is kept. In
// block 2 the zero and empty slots are skipped, b is already present, c is new and its repeat is
// dropped. That leaves 4 keys, packed from slot 0 in that order.
TEST(Merge, KeepsBlock1DuplicatesAndDropsRepeatsFromBlock2) {
    const KeyCode a = key(1), b = key(2), c = key(3);
    ControllerModel block1 = blockOf({a, KeyCode::empty(), b, kZero, a});
    ControllerModel block2 = blockOf({kZero, b, c, KeyCode::empty(), c});
    const MergedKeys merged = mergeBlocks(block1, block2);
    EXPECT_EQ(merged.total, 4);
    EXPECT_EQ(merged.record.keys[0], a);
    EXPECT_EQ(merged.record.keys[1], b);
    EXPECT_EQ(merged.record.keys[2], a);
    EXPECT_EQ(merged.record.keys[3], c);
    EXPECT_EQ(countUserKeys(merged.record), 4);
    for (int i = 4; i < kKeySlots; ++i)
        ASSERT_TRUE(merged.record.keys[i].isEmpty()) << i;
}

// The two keys differ only in the fourth byte, so both are kept and the total is 2.
TEST(Merge, ComparesAllFourBytesOfASlot) {
    const KeyCode a = key(1);
    KeyCode sameThreeBytes = a;
    sameThreeBytes.bytes[3] = 0x00;
    EXPECT_EQ(mergeBlocks(blockOf({a}), blockOf({sameThreeBytes})).total, 2);
}

// Only the keys come from the blocks. Once they are emptied, block 1's password, codes, extra
// keys, key count and type name are gone, and the record equals the start record.
TEST(Merge, EverythingButTheKeysIsTheStartRecord) {
    ControllerModel block1 = distinctBlock(0, 3);
    block1.servicePassword = 0x1111;
    block1.individualCodes[0] = 0x2222;
    block1.extraKeys[0] = key(9);
    block1.keyCount = 3;
    setTypeName(block1, "ZEB-66");
    MergedKeys merged = mergeBlocks(block1, mergeStartModel());
    emptyKeysFrom(merged.record, 0);
    EXPECT_EQ(merged.record, mergeStartModel());
}

TEST(Merge, TwoEmptyBlocksGiveAnEmptyTableAndEveryOffer) {
    const MergedKeys merged = mergeBlocks(mergeStartModel(), mergeStartModel());
    EXPECT_EQ(merged.total, 0);
    EXPECT_EQ(countUserKeys(merged.record), 0);
    EXPECT_EQ(offerNames(0).size(), 10u);
}

// 600 + 601 distinct keys give 1201. That is one past the 1200 that still allows five types, so
// only the first three offers remain.
TEST(Merge, BlocksOf600And601KeysGive1201) {
    const MergedKeys merged = mergeBlocks(distinctBlock(0, 600), distinctBlock(1000, 601));
    EXPECT_EQ(merged.total, 1201);
    EXPECT_EQ(offerNames(merged.total),
              (std::vector<std::string>{"LOR 3x-4450", "ZEB-52R", "TD8"}));
}

// 2660 + 40 distinct keys make 2700, but only 2680 are stored. Block 2's first 20 keys fill slots
// 2660 to 2679, ending with key(5019). The repeat of key(5039) in slot 40 is not counted again,
// and no type offers room for 2700.
TEST(Merge, OverflowStoresTheFirst2680AndCountsEachNewKeyOnce) {
    ControllerModel block2 = distinctBlock(5000, 40);
    block2.keys[40] = key(5000 + 39); // a repeat of a key that no longer fits
    const MergedKeys merged = mergeBlocks(distinctBlock(0, 2660), block2);
    EXPECT_EQ(merged.total, 2700);
    EXPECT_EQ(countUserKeys(merged.record), 2680);
    EXPECT_EQ(merged.record.keys[2679], key(5019));
    EXPECT_TRUE(offeredTypes(merged.total).empty());
}

// Offers are always a prefix of this list. Up to 600 keys give all ten, up to 670 six, up to 1200
// five, up to 1800 three, up to 2400 two and up to 2680 one; beyond that none. Each boundary is
// tested on both sides.
TEST(MergeOffers, FollowTheCapacityOfEachType) {
    const std::vector<std::string> all = {
        "LOR 3x-4450",  "ZEB-52R",           "TD8",    "ZEB-64", "ZEB-66",
        "LOR 30_31_32", "TA6_TB6_OKRAN-TC6", "ZEB-51", "TB7",    "ZEB-52S_ZEB52S-6"};
    auto first = [&all](std::size_t n) {
        return std::vector<std::string>(all.begin(), all.begin() + n);
    };
    struct Case {
        int total;
        std::size_t offered;
    };
    const Case cases[] = {{0, 10},   {600, 10}, {601, 6},  {670, 6},   {671, 5},
                          {1200, 5}, {1201, 3}, {1800, 3}, {1801, 2},  {2400, 2},
                          {2401, 1}, {2680, 1}, {2681, 0}, {100000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(offerNames(c.total), first(c.offered)) << c.total;
}

TEST(MergeResult, CarriesTheTypeNameAndItsConfigFlags) {
    // The blocks share key(3) and key(4), so 8 distinct keys are merged. Each type's record gets
    // its own name and flag byte, a key count of 0 and the same 8 keys.
    const MergedKeys merged = mergeBlocks(distinctBlock(0, 5), distinctBlock(3, 5));
    struct Case {
        ControllerType type;
        const char* name;
        std::uint8_t flags;
    };
    const Case cases[] = {
        {7, "LOR 3x-4450", 0x1F},
        {6, "ZEB-52R", 0x1F},
        {5, "TD8", 0x1F},
        {3, "ZEB-64", 0x00},
        {4, "ZEB-66", 0x10},
        {2, "LOR 30_31_32", 0x00},
        {0, "TA6_TB6_OKRAN-TC6", 0x00},
        {1, "ZEB-51", 0x10},
        {8, "TB7", 0x1F},
        {9, "ZEB-52S_ZEB52S-6", 0x1F},
    };
    for (const auto& c : cases) {
        const ControllerModel record = resultRecordFor(merged, *outputTypeOf(c.type));
        EXPECT_EQ(typeNameOf(record), c.name);
        EXPECT_EQ(record.configFlags, c.flags) << c.name;
        EXPECT_EQ(record.keyCount, 0);
        EXPECT_EQ(countUserKeys(record), 8);
    }
}

TEST(MergeResult, UnchangedFlagsDoNotDependOnAnEarlierWrite) {
    // The ZEB-66 record is built between two ZEB-64 records. Its 0x10 flags must not carry over,
    // so both ZEB-64 records are equal and keep 0x00.
    const MergedKeys merged = mergeBlocks(distinctBlock(0, 5), mergeStartModel());
    const ControllerModel first = resultRecordFor(merged, *outputTypeOf(3));
    resultRecordFor(merged, *outputTypeOf(4)); // ZEB-66 writes 0x10
    EXPECT_EQ(resultRecordFor(merged, *outputTypeOf(3)), first);
    EXPECT_EQ(first.configFlags, 0x00);
}

TEST(MergeResult, EveryWrittenTypeNameOpensAsItsType) {
    // Each name written into a result record must map back to the type it was written for, so a
    // merged file opens as that type.
    for (const auto& entry : kOutputTypes)
        EXPECT_EQ(typeOfStoredName(entry.name), entry.type) << entry.name;
}

TEST(MergeStart, IsANewControllerWithoutFlagsOrName) {
    // The start record has no flags, no name and no keys, and the password 0x5807. Its reserved
    // bytes are 0xFF, checked at the first and the last index.
    const ControllerModel start = mergeStartModel();
    EXPECT_EQ(start.configFlags, 0);
    EXPECT_EQ(typeNameOf(start), "");
    EXPECT_EQ(start.servicePassword, 0x5807);
    EXPECT_EQ(start.reserved30[0], 0xFF);
    EXPECT_EQ(start.reserved200[199], 0xFF);
    EXPECT_EQ(countUserKeys(start), 0);
}

} // namespace
} // namespace okran
