// KeyListLayout16 and KeyListLayout64: the header with its reversed master key CRC and the
// bytes the loader passes over.
#include "LayoutTestSupport.h"

#include "DigitCoding.h"
#include "Layouts.h"

#include <gtest/gtest.h>

namespace okran {
namespace {

using namespace okran::test;

// Every test here runs once for each of the two key-list layouts.
constexpr LayoutId kKeyListLayouts[] = {LayoutId::KeyList16, LayoutId::KeyList64};

// Password 0x1235 is written low byte first (35 12), followed by the master key bytes as stored
// and then 01 00. Only the CRC in byte 7 runs over the master key in reverse. The assertion makes
// sure the two byte orders give different CRCs, so a CRC taken in stored order would fail the
// compare.
TEST(KeyListLayouts, HeaderCrcTakesTheMasterKeyInReverse) {
    ControllerModel m = programStartModel();
    m.servicePassword = 0x1235;
    m.masterKey = KeyCode::fromMemory(0x11, 0x22, 0x33);
    const std::uint8_t reversed = crcOf({0x35, 0x12, 0x33, 0x22, 0x11, 0x01, 0x00});
    ASSERT_NE(reversed, crcOf({0x35, 0x12, 0x11, 0x22, 0x33, 0x01, 0x00}));
    for (LayoutId layout : kKeyListLayouts) {
        SCOPED_TRACE(layoutName(layout));
        const ChipImage image = *saveLayout(layout, m);
        EXPECT_EQ(hexBytes(image, 0, 8),
                  hexBytes({0x35, 0x12, 0x11, 0x22, 0x33, 0x01, 0x00, reversed}, 0, 8));
    }
}

// Bytes 5..7 and the headers of blocks 1..3 are rewritten on save and never looked at on load.
TEST(KeyListLayouts, LoaderPassesOverConstantsCrcAndLaterBlockHeaders) {
    for (LayoutId layout : kKeyListLayouts) {
        SCOPED_TRACE(layoutName(layout));
        // Chip size comes from the layout's chip, and the loops below visit each 2048-byte block
        // after the first.
        const std::size_t size = chipKindInfo(layoutChip(layout)).size;
        ChipImage clean = erasedImage(size);
        put(clean, 0, {0x35, 0x12, 0x11, 0x22, 0x33});
        put(clean, 8, {0x01, 0x02, 0x03});
        // The junk copy differs only in bytes 5..7 and in the first eight bytes of each later
        // block, all of which the loader passes over.
        ChipImage junk = clean;
        put(junk, 5, {0x77, 0x88, 0x99});
        for (std::size_t block = 2048; block < size; block += 2048)
            put(junk, block, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07});

        ControllerModel fromClean = programStartModel(), fromJunk = programStartModel();
        LoadContext context;
        loadLayout(layout, clean, fromClean, context);
        loadLayout(layout, junk, fromJunk, context);
        // Both loads must agree, and the first key comes from bytes 8..10.
        EXPECT_TRUE(fromClean == fromJunk);
        EXPECT_EQ(fromJunk.keys[0], KeyCode::fromMemory(0x01, 0x02, 0x03));

        // On save, bytes 5 and 6 become 01 00 and every later block header reads as erased again,
        // whatever was loaded.
        const ChipImage saved = *saveLayout(layout, fromJunk);
        EXPECT_EQ(hexBytes(saved, 5, 2), "01 00 ");
        for (std::size_t block = 2048; block < size; block += 2048)
            EXPECT_EQ(hexBytes(saved, block, 8), hexBytes(erasedImage(8), 0, 8)) << block;
    }
}

// The master key slot is only partly written by these loaders: its fourth byte stays.
TEST(KeyListLayouts, MasterKeyTakesThreeBytesFromTheChip) {
    for (LayoutId layout : kKeyListLayouts) {
        SCOPED_TRACE(layoutName(layout));
        ChipImage image = erasedImage(chipKindInfo(layoutChip(layout)).size);
        put(image, 2, {0xAB, 0xCD, 0xEF});
        ControllerModel m = programStartModel();
        LoadContext context;
        loadLayout(layout, image, m, context);
        EXPECT_EQ(m.masterKey, KeyCode::fromMemory(0xAB, 0xCD, 0xEF));
        // formatKeyText shows the stored bytes last first, so AB CD EF reads EF CD AB.
        EXPECT_EQ(formatKeyText(m.masterKey), "EF CD AB");
    }
}

} // namespace
} // namespace okran
