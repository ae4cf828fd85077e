// ConciergeLayout16 and ConciergeLayout64: raw header bytes and the 24C16's smaller room.
#include "LayoutTestSupport.h"

#include "Layouts.h"

#include <gtest/gtest.h>

namespace okran {
namespace {

using namespace okran::test;

TEST(ConciergeLayouts, ErasedChipGivesErasedValuesNotDefaults) {
    for (LayoutId layout : {LayoutId::Concierge16, LayoutId::Concierge64}) {
        SCOPED_TRACE(layoutName(layout));
        ControllerModel m = programStartModel();
        m.masterKey = KeyCode::fromMemory(1, 2, 3);
        LoadContext context;
        loadLayout(layout, erasedImage(chipKindInfo(layoutChip(layout)).size), m, context);
        // The master key set before the load is overwritten by the erased bytes, not reset to a
        // default.
        EXPECT_TRUE(m.masterKey.isEmpty());
        EXPECT_EQ(m.commonCode, 0x00FF) << "the lock time byte with a high byte of 0";
        EXPECT_EQ(m.auxByte, 0xFF);
        EXPECT_EQ(m.configFlags, 0xFF);
    }
}

TEST(ConciergeLayouts, OnlyTheLowByteOfTheLockTimeIsWritten) {
    ControllerModel m = programStartModel();
    m.commonCode = 0x0105;
    m.auxByte = 0x23;
    m.configFlags = 0x06;
    m.masterKey = KeyCode::fromMemory(0x11, 0x22, 0x33);
    // Bytes 0–2 hold the master key and byte 3 stays FF. Byte 4 is auxByte, byte 5 configFlags and
    // byte 6 the low byte 05 of commonCode 0x0105, whose 01 is dropped. Byte 7 stays FF.
    EXPECT_EQ(hexBytes(*saveLayout(LayoutId::Concierge64, m), 0, 8), "11 22 33 FF 23 06 05 FF ");
}

TEST(ConciergeLayout16, HoldsTheFirstSixteenApartmentsOnly) {
    ControllerModel m = programStartModel();
    for (int i = 0; i < 1200; ++i)
        m.keys[i] = KeyCode::fromMemory(i & 0xFF, i >> 8, 0x77);
    const ChipImage image = *saveLayout(LayoutId::Concierge16, m);
    ASSERT_EQ(image.size(), 2048u);
    // Keys take three bytes each from byte 8, so i = 479 (0x1DF) gives DF 01 77. The 600 bytes
    // from 1448 to 2048 stay erased, so keys 480 and up are not stored.
    EXPECT_EQ(hexBytes(image, 8 + 3 * 479, 3), "DF 01 77 ") << "apartment 16, key 30";
    EXPECT_EQ(ChipImage(image.begin() + 8 + 3 * 480, image.end()), erasedImage(600));

    ControllerModel reloaded = m;
    LoadContext context;
    loadLayout(LayoutId::Concierge16, image, reloaded, context);
    EXPECT_EQ(reloaded.keys[479], m.keys[479]);
    // Reloading into a model whose keys were all set empties every slot from 480 up, so the load
    // clears what the chip cannot hold.
    for (int i = 480; i < kKeySlots; ++i)
        ASSERT_TRUE(reloaded.keys[i].isEmpty()) << i;
}

} // namespace
} // namespace okran
