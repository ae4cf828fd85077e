// IButtonLayout96 (DS1996) and IButtonLayout95 (DS1995): CRC-checked records and the DS1995
// header check with its question.
#include "LayoutTestSupport.h"

#include "DigitCoding.h"
#include "Layouts.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace okran {
namespace {

using namespace okran::test;

// Where one chip kind keeps its parts. The code records start at offset 0, three bytes each.
struct IButtonForm {
    LayoutId layout;
    std::size_t size;
    std::size_t header; // offset of the seven header bytes, their CRC follows
    std::size_t keys;   // offset of the first key record
};

constexpr IButtonForm kDS1996{LayoutId::IButton96, 8192, 608, 624};
constexpr IButtonForm kDS1995{LayoutId::IButton95, 2048, 304, 320};

// Service 1235, system 1005, flags 0x7E, common 1530, with a header CRC that checks.
ChipImage imageWithHeader(const IButtonForm& form) {
    ChipImage image = erasedImage(form.size);
    put(image, form.header, {0x35, 0x12, 0xA5, 0x1A, 0x7E, 0x3A, 0x15});
    image[form.header + 7] = crcOf(image, form.header, 7);
    return image;
}

// Answers yes to any question, so a damaged DS1995 header still loads with defaults.
ControllerModel load(const IButtonForm& form, const ChipImage& image) {
    ControllerModel m = programStartModel();
    LoadContext context = answering(true);
    loadLayout(form.layout, image, m, context);
    return m;
}

TEST(IButtonRecords, CodeRecordNeedsValidDigitsAndAMatchingCrc) {
    struct Case {
        const char* what;
        // crcFlip is XORed into the correct CRC. 0x01 makes the stored CRC wrong by one bit.
        std::uint8_t b0, b1, crcFlip;
        DigitWord expected;
    };
    // A code record is two digit bytes and their CRC. Both 05 10 and A5 1A read as 1005. A CRC
    // mismatch, a nibble above A or erased bytes leave the code at 0xFFFF.
    const Case cases[] = {
        {"valid", 0xA5, 0x1A, 0x00, 0x1005},
        {"zero nibbles", 0x05, 0x10, 0x00, 0x1005},
        {"wrong CRC", 0xA5, 0x1A, 0x01, 0xFFFF},
        {"invalid low byte", 0xB1, 0x12, 0x00, 0xFFFF},
        {"invalid high byte", 0x12, 0xC0, 0x00, 0xFFFF},
        {"erased", 0xFF, 0xFF, 0x00, 0xFFFF},
    };
    for (const IButtonForm& form : {kDS1996, kDS1995}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(layoutName(form.layout)) + ": " + c.what);
            ChipImage image = imageWithHeader(form);
            put(image, 0, {c.b0, c.b1, static_cast<std::uint8_t>(crcOf({c.b0, c.b1}) ^ c.crcFlip)});
            // A valid second record at offset 3 proves that records are three bytes apart and that
            // a bad first record does not shift the ones after it.
            put(image, 3, {0x34, 0x12, crcOf({0x34, 0x12})});
            const ControllerModel m = load(form, image);
            EXPECT_EQ(m.individualCodes[0], c.expected);
            EXPECT_EQ(m.individualCodes[1], 0x1234) << "the next record is three bytes on";
        }
    }
}

TEST(IButtonRecords, KeyRecordWithAWrongCrcLeavesTheSlotEmpty) {
    struct Case {
        const char* what;
        std::uint8_t bytes[4];
        bool kept;
    };
    ASSERT_EQ(crcOf({0xFF, 0xFF, 0xFF}), 0x66);
    // A key record is three key bytes and a CRC. Erased FF FF FF FF fails its CRC, since the CRC
    // of three FF bytes is 0x66. FF FF FF 66 checks but is the empty key. All zeros check, because
    // the CRC of 00 00 00 is 0, so it is kept as a key.
    const Case cases[] = {
        {"valid", {0x01, 0x02, 0x03, crcOf({0x01, 0x02, 0x03})}, true},
        {"wrong CRC",
         {0x01, 0x02, 0x03, static_cast<std::uint8_t>(crcOf({1, 2, 3}) ^ 0x80)},
         false},
        {"erased", {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"empty slot as written", {0xFF, 0xFF, 0xFF, 0x66}, false},
        {"all zero checks", {0x00, 0x00, 0x00, 0x00}, true},
    };
    for (const IButtonForm& form : {kDS1996, kDS1995}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(layoutName(form.layout)) + ": " + c.what);
            ChipImage image = imageWithHeader(form);
            put(image, form.keys, {c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]});
            // The second record at keys + 4 must load whatever happens to the first.
            put(image, form.keys + 4, {0x0A, 0x0B, 0x0C, crcOf({0x0A, 0x0B, 0x0C})});
            const ControllerModel m = load(form, image);
            EXPECT_EQ(m.keys[0], c.kept ? KeyCode::fromMemory(c.bytes[0], c.bytes[1], c.bytes[2])
                                        : KeyCode::empty());
            EXPECT_EQ(m.keys[1], KeyCode::fromMemory(0x0A, 0x0B, 0x0C));
        }
    }
}

TEST(IButtonLayout96, HeaderCrcIsNotChecked) {
    ChipImage image = imageWithHeader(kDS1996);
    // 615 is 608 + 7, the stored header CRC. Inverting it must neither raise a question nor stop
    // the header values from loading.
    image[615] ^= 0xFF;
    int asked = 0;
    ControllerModel m = programStartModel();
    LoadContext context = answering(false, &asked);
    loadLayout(LayoutId::IButton96, image, m, context);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(context.abortLoad);
    EXPECT_EQ(m.servicePassword, 0x1235);
    EXPECT_EQ(m.configFlags, 0x7E);
}

TEST(IButtonLayout95, QuestionComesOnlyWhenTheHeaderDoesNotCheck) {
    struct Case {
        const char* what;
        std::function<void(ChipImage&)> change;
        bool asked;
    };
    // On DS1995 the header is the seven bytes at 304..310 and its CRC at 311. Any change to a byte
    // or to the CRC, or an erased header, brings exactly one question.
    const Case cases[] = {
        {"header as written", [](ChipImage&) {}, false},
        {"one password byte changed", [](ChipImage& i) { i[304] = 0x36; }, true},
        {"flags changed", [](ChipImage& i) { i[308] = 0x7F; }, true},
        {"stored CRC changed", [](ChipImage& i) { i[311] ^= 0x01; }, true},
        {"erased header",
         [](ChipImage& i) {
             put(i, 304, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
         },
         true},
        // A word whose first byte is not a digit byte enters the check as FF FF.
        {"invalid word checked as erased",
         [](ChipImage& i) {
             put(i, 304, {0xB1, 0x12});
             i[311] = crcOf({0xFF, 0xFF, 0xA5, 0x1A, 0x7E, 0x3A, 0x15});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChipImage image = imageWithHeader(kDS1995);
        c.change(image);
        int asked = 0;
        ControllerModel m = programStartModel();
        LoadContext context = answering(true, &asked);
        loadLayout(LayoutId::IButton95, image, m, context);
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        EXPECT_FALSE(context.abortLoad);
    }
}

TEST(IButtonLayout95, ContinuingAfterDamageTakesDefaultsAndStillReadsCodesAndKeys) {
    ChipImage image = imageWithHeader(kDS1995);
    // Flipping a bit of the stored CRC damages the header. The loader answers yes, so it
    // continues.
    image[311] ^= 0x01;
    put(image, 0, {0x34, 0x12, crcOf({0x34, 0x12})});
    put(image, 320, {0x01, 0x02, 0x03, crcOf({0x01, 0x02, 0x03})});
    const ControllerModel m = load(kDS1995, image);
    EXPECT_EQ(m.servicePassword, kDefaultPassword);
    EXPECT_EQ(m.systemPassword, kDefaultPassword);
    EXPECT_EQ(m.commonCode, kDefaultCommonCode);
    // The flags become 0x7F rather than the header's 0x7E, since the damaged header is not used.
    EXPECT_EQ(m.configFlags, 0x7F);
    EXPECT_EQ(m.individualCodes[0], 0x1234);
    EXPECT_EQ(m.keys[0], KeyCode::fromMemory(0x01, 0x02, 0x03));
}

// Declining must not leave a model that mixes codes of the damaged chip with the keys and
// passwords of the previous one.
TEST(IButtonLayout95, DecliningLeavesThePreviousModelWhole) {
    ChipImage image = imageWithHeader(kDS1995);
    image[311] ^= 0x01;
    put(image, 0, {0x34, 0x12, crcOf({0x34, 0x12})});
    put(image, 320, {0x01, 0x02, 0x03, crcOf({0x01, 0x02, 0x03})});
    ControllerModel previous = programStartModel();
    resetModel(previous, 5);
    previous.individualCodes[0] = 0x9999;
    previous.keys[0] = KeyCode::fromMemory(0x55, 0x66, 0x77);
    // A key in slot 2000, beyond the 400 DS1995 slots, checks that declining leaves even slots the
    // chip cannot hold unchanged.
    previous.keys[2000] = KeyCode::fromMemory(0x55, 0x66, 0x78);

    // A default-constructed context is the second case.
    std::vector<LoadContext> contexts(2);
    contexts[0] = answering(false); // the user answers Cancel
    // contexts[1] has no one to ask: that counts as Cancel
    for (LoadContext& context : contexts) {
        ControllerModel m = previous;
        loadLayout(LayoutId::IButton95, image, m, context);
        EXPECT_TRUE(context.abortLoad);
        EXPECT_TRUE(m == previous);
    }
}

TEST(IButtonLayout95, AbortFlagIsClearedByTheNextLoad) {
    ChipImage damaged = imageWithHeader(kDS1995);
    damaged[311] ^= 0x01;
    ControllerModel m = programStartModel();
    LoadContext context = answering(false);
    loadLayout(LayoutId::IButton95, damaged, m, context);
    ASSERT_TRUE(context.abortLoad);
    // The same context loads an undamaged image. abortLoad must be reset by that load, not left
    // from the earlier one.
    loadLayout(LayoutId::IButton95, imageWithHeader(kDS1995), m, context);
    EXPECT_FALSE(context.abortLoad);
}

// The chip holds 400 key records; records that happen to check in the reserved area behind
// them are not keys of the controller.
TEST(IButtonLayout95, ReservedAreaAfterTheKeysIsNotRead) {
    ChipImage image = imageWithHeader(kDS1995);
    // 320 + 4 * 399 = 1916, the last of the 400 key records, ending at 1919.
    put(image, 320 + 4 * 399, {0x01, 0x02, 0x03, crcOf({0x01, 0x02, 0x03})});
    // From 1920 to the end, 32 all-zero records fill the reserved area. Each one checks, because
    // the CRC of 00 00 00 is 0.
    for (std::size_t at = 1920; at + 4 <= 2048; at += 4)
        put(image, at, {0x00, 0x00, 0x00, 0x00});
    ControllerModel m = programStartModel();
    // A key is planted in slot 400 so the test shows that slots past 399 are emptied, not merely
    // left alone.
    m.keys[400] = KeyCode::fromMemory(0x09, 0x09, 0x09);
    LoadContext context;
    loadLayout(LayoutId::IButton95, image, m, context);
    EXPECT_EQ(m.keys[399], KeyCode::fromMemory(0x01, 0x02, 0x03));
    for (int i = 400; i < kKeySlots; ++i)
        ASSERT_TRUE(m.keys[i].isEmpty()) << i;
}

TEST(IButtonLayout96, SavedRecordsCarryTheirCrcs) {
    ControllerModel m = programStartModel();
    // Every code is empty, so each is written as FF FF with its CRC.
    std::fill(std::begin(m.individualCodes), std::end(m.individualCodes), kEmptyDigitWord);
    m.individualCodes[199] = 0x1005;
    m.keys[1799] = KeyCode::fromMemory(0x01, 0x02, 0x03);
    m.servicePassword = m.systemPassword = 0x5807;
    m.commonCode = 0x6915;
    m.configFlags = 0x1F;
    const ChipImage image = *saveLayout(LayoutId::IButton96, m);
    ASSERT_EQ(image.size(), 8192u);
    EXPECT_EQ(hexBytes(image, 0, 3), hexBytes({0xFF, 0xFF, crcOf({0xFF, 0xFF})}, 0, 3));
    // Code 199 starts at 199 * 3 = 597, and 1005 is written with A for its zero digit as A5 1A.
    EXPECT_EQ(hexBytes(image, 597, 3), hexBytes({0xA5, 0x1A, crcOf({0xA5, 0x1A})}, 0, 3));
    // The header at 608 holds service and system 5807 as A7 58, flags 1F, common 6915 as 15 69,
    // then the CRC of those seven bytes.
    EXPECT_EQ(hexBytes(image, 608, 8), hexBytes({0xA7, 0x58, 0xA7, 0x58, 0x1F, 0x15, 0x69,
                                                 crcOf({0xA7, 0x58, 0xA7, 0x58, 0x1F, 0x15, 0x69})},
                                                0, 8));
    // An empty key is written as FF FF FF with its CRC 0x66, so it still checks when read back.
    EXPECT_EQ(hexBytes(image, 624, 4), "FF FF FF 66 ");
    // Key 1799 starts at 624 + 4 * 1799 = 7820.
    EXPECT_EQ(hexBytes(image, 7820, 4), hexBytes({1, 2, 3, crcOf({1, 2, 3})}, 0, 4));
    // The 368 bytes from 7824 to 8192 follow the last of the 1800 key records and stay erased.
    EXPECT_EQ(ChipImage(image.begin() + 7824, image.end()), erasedImage(368));
}

} // namespace
} // namespace okran
