// Record defaults, digit coding, key text and CRC-8.
#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "Crc8.h"
#include "DigitCoding.h"

#include <gtest/gtest.h>

namespace okran {
namespace {

// Each case gives the two chip bytes in memory order and the word they must decode to.
struct DigitWordCase {
    std::uint8_t b0, b1;
    DigitWord expected;
};

TEST(DigitCoding, ReadsDigitWordsLowByteFirst) {
    // The low byte comes first. For example, A5 1A reads A5 as digits 0 and 5, and 1A as digits 1
    // and 0, giving 0x1005. Pair 05 10 gives the same word, so nibbles 0 and A both read as zero.
    // A nibble above A in either byte (B1, C0) yields 0xFFFF, and an erased pair FF FF also yields
    // 0xFFFF.
    const DigitWordCase cases[] = {
        {0x35, 0x12, 0x1235}, {0xA5, 0x1A, 0x1005}, {0x05, 0x10, 0x1005}, {0xB1, 0x12, 0xFFFF},
        {0x12, 0xC0, 0xFFFF}, {0xFF, 0xFF, 0xFFFF}, {0xAA, 0xAA, 0x0000}, {0x99, 0x99, 0x9999},
    };
    for (const auto& c : cases) {
        // The trailing 0x42 is a sentinel. It proves that each word consumes exactly two bytes,
        // even when the word is rejected.
        ChipImage image{c.b0, c.b1, 0x42};
        ImageReader in(image);
        EXPECT_EQ(readDigitWord(in), c.expected) << std::hex << int(c.b0) << " " << int(c.b1);
        EXPECT_EQ(in.next(), 0x42) << "a DigitWord always consumes two bytes";
    }
}

// The writer always emits A for a zero digit, so 0x1005 becomes A5 1A and 0x0000 becomes AA AA.
// 0xFFFF is written unchanged as FF FF, like erased memory.
TEST(DigitCoding, WritesZeroNibblesAsA) {
    ImageWriter out;
    writeDigitWord(out, 0x1005);
    writeDigitWord(out, 0xFFFF);
    writeDigitWord(out, 0x0000);
    EXPECT_EQ(out.image(), (ChipImage{0xA5, 0x1A, 0xFF, 0xFF, 0xAA, 0xAA}));
}

TEST(DigitCoding, DecodeRejectsNibblesAboveA) {
    // decodeDigitByte returns a valid flag and a value. Both AA and 0A decode to 0, and any nibble
    // from B upward makes the byte invalid.
    EXPECT_TRUE(decodeDigitByte(0xAA).valid);
    EXPECT_EQ(decodeDigitByte(0xAA).value, 0x00);
    EXPECT_EQ(decodeDigitByte(0x0A).value, 0x00);
    EXPECT_FALSE(decodeDigitByte(0xAB).valid);
    EXPECT_FALSE(decodeDigitByte(0xB0).valid);
    EXPECT_FALSE(decodeDigitByte(0xFF).valid);
}

TEST(DigitCoding, BcdAcceptsOnlyNibblesUpToNine) {
    // BCD is stricter than digit coding: A is not a digit. So 42 00 gives 0x0042, 4A 00 gives
    // 0xFFFF, and 12 A0 gives 0xFFFF because of the A in the high byte.
    ChipImage image{0x42, 0x00, 0x4A, 0x00, 0x12, 0xA0};
    ImageReader in(image);
    EXPECT_EQ(readBcdWord(in), 0x0042);
    EXPECT_EQ(readBcdWord(in), 0xFFFF);
    EXPECT_EQ(readBcdWord(in), 0xFFFF);
}

TEST(ImageReader, ReadsErasedBytesPastTheEnd) {
    // Reads past the end return 0xFF, as erased memory would. The position keeps counting: 1 read
    // + 1 read + 100 skipped + 1 read = 103.
    ChipImage image{0x01};
    ImageReader in(image);
    EXPECT_EQ(in.next(), 0x01);
    EXPECT_EQ(in.next(), 0xFF);
    in.skip(100);
    EXPECT_EQ(in.next(), 0xFF);
    EXPECT_EQ(in.position(), 103u);
}

TEST(KeyText, ShowsMemoryBytesInReverse) {
    // The memory holds the key bytes low byte first, and the text shows them reversed. Only three
    // FF bytes count as empty; a single FE makes the key real.
    EXPECT_EQ(formatKeyText(KeyCode::fromMemory(0x01, 0x02, 0x03)), "03 02 01");
    EXPECT_EQ(formatKeyText(KeyCode::empty()), "FF FF FF");
    EXPECT_TRUE(KeyCode::fromMemory(0xFF, 0xFF, 0xFF).isEmpty());
    EXPECT_FALSE(KeyCode::fromMemory(0xFF, 0xFF, 0xFE).isEmpty());
    EXPECT_EQ(formatDigitWord(0x0042), "0042");
    EXPECT_EQ(formatDigitWord(0xFFFF), "FFFF");
}

TEST(Crc8, IsTheOneWireCrc) {
    EXPECT_EQ(crc8({0xFF, 0xFF, 0xFF}), 0x66);
    EXPECT_NE(crc8({0xFF, 0xFF, 0xFF, 0xFF}), 0);
    // The check value of CRC-8/MAXIM.
    const std::uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc8(text, sizeof text), 0xA1);
    const std::uint8_t withCrc[] = {0x12, 0x34, crc8({0x12, 0x34})};
    EXPECT_EQ(crc8(withCrc, 3), 0);
}

TEST(ControllerModel, ProgramStartHasEmptyKeysAndZeros) {
    // The program start record has zeros and empty keys. resetModel instead fills the individual
    // codes with 0xFFFF, as the reset test shows.
    const ControllerModel m = programStartModel();
    EXPECT_TRUE(m.keys[0].isEmpty());
    EXPECT_TRUE(m.keys[kKeySlots - 1].isEmpty());
    EXPECT_TRUE(m.extraKeys[27].isEmpty());
    EXPECT_TRUE(m.masterKey.isEmpty());
    EXPECT_EQ(m.individualCodes[0], 0);
    EXPECT_EQ(m.servicePassword, 0);
    EXPECT_EQ(m.typeName[0], '\0');
}

TEST(ControllerModel, ResetSetsDefaultsAndTypeFlags) {
    struct Case {
        int type;
        std::uint8_t flagsAfter;
    };
    // Flags start at 0xA5 in each case. Types 1 and 4 end at 0x10, types 2 and 3 keep 0xA5, and
    // every other type ends at 0x1F.
    const Case cases[] = {{0, 0x1F}, {1, 0x10}, {2, 0xA5}, {3, 0xA5}, {4, 0x10},
                          {5, 0x1F}, {6, 0x1F}, {7, 0x1F}, {8, 0x1F}, {9, 0x1F}};
    for (const auto& c : cases) {
        ControllerModel m = programStartModel();
        m.configFlags = 0xA5;
        // A key is planted in slot 2000 so the test shows that reset empties key slots as well.
        m.keys[2000] = KeyCode::fromMemory(1, 2, 3);
        resetModel(m, c.type);
        EXPECT_EQ(m.configFlags, c.flagsAfter) << "type " << c.type;
        EXPECT_EQ(typeNameOf(m), typeListText(c.type));
        // The defaults are stored as digit words, so they are compared through their four-digit
        // text.
        EXPECT_EQ(formatDigitWord(m.servicePassword), "5807");
        EXPECT_EQ(formatDigitWord(m.systemPassword), "5807");
        EXPECT_EQ(formatDigitWord(m.commonCode), "6915");
        EXPECT_EQ(m.auxByte, 7);
        EXPECT_EQ(m.lockOpenTime, 1);
        EXPECT_EQ(m.volumeLevel, 7);
        EXPECT_TRUE(m.keys[2000].isEmpty());
        EXPECT_EQ(m.individualCodes[199], 0xFFFF);
        EXPECT_EQ(m.apartmentBytes[799], 0xFF);
        EXPECT_EQ(m.reserved200[0], 0xFF);
    }
}

TEST(ControllerTypes, LooksUpNamesIgnoringCase) {
    // Names match whole and ignoring case. "ZEB-5", a prefix of a listed name, finds no type.
    EXPECT_EQ(typeFromName("zeb-52s_zeb52s-6"), 9);
    EXPECT_EQ(typeFromName("TA6_TB6_OKRAN-TC6"), 0);
    EXPECT_EQ(typeFromName("lor 3X-4450"), 7);
    EXPECT_FALSE(typeFromName("ZEB-5").has_value());
    EXPECT_EQ(chipKindFromName("DS1996"), ChipKind::DS1996);
    // A C24C64 chip holds 8192 bytes. "24c128" is not a known chip kind.
    EXPECT_EQ(chipKindInfo(ChipKind::C24C64).size, 8192u);
    EXPECT_FALSE(chipKindFromName("24c128").has_value());
}

} // namespace
} // namespace okran
