// Which layout each type uses on each chip kind, and the steps loadImage and saveImage add.
#include "LayoutTestSupport.h"

#include "Layouts.h"

#include <gtest/gtest.h>

#include <optional>

namespace okran {
namespace {

using namespace okran::test;

// kTypeChips names no 24C32 pair, so on this chip kind every type must have no layout.
constexpr ChipKind kChips[] = {ChipKind::C24C16, ChipKind::C24C32, ChipKind::C24C64,
                               ChipKind::DS1995, ChipKind::DS1996};

// `written` false means layoutFor finds a layout but saveImage returns nothing. This holds for
// type 5 on DS1995 and type 6 on 24C16.
struct TypeChip {
    ControllerType type;
    ChipKind chip;
    LayoutId layout;
    bool written;
};

// The type list: every pair not named here has no layout.
const TypeChip kTypeChips[] = {
    {0, ChipKind::C24C16, LayoutId::Apartment16, true},
    {1, ChipKind::C24C16, LayoutId::Apartment16, true},
    {2, ChipKind::C24C16, LayoutId::KeyList16, true},
    {3, ChipKind::C24C16, LayoutId::Concierge16, true},
    {3, ChipKind::C24C64, LayoutId::Concierge64, true},
    {4, ChipKind::C24C64, LayoutId::DoubleApartment64, true},
    {5, ChipKind::DS1996, LayoutId::IButton96, true},
    {5, ChipKind::DS1995, LayoutId::IButton95, false},
    {6, ChipKind::C24C64, LayoutId::SystemKey64, true},
    {6, ChipKind::C24C16, LayoutId::Apartment16, false},
    {7, ChipKind::C24C64, LayoutId::KeyList64, true},
    {8, ChipKind::C24C16, LayoutId::Apartment16, true},
    {9, ChipKind::C24C16, LayoutId::SystemKey16, true},
};

// This is a linear search of kTypeChips. nullptr means the pair must have no layout.
const TypeChip* expectedFor(ControllerType type, ChipKind chip) {
    for (const TypeChip& e : kTypeChips)
        if (e.type == type && e.chip == chip) return &e;
    return nullptr;
}

TEST(LayoutDispatch, EveryTypeAndChipKind) {
    const ControllerModel model = programStartModel();
    // The range includes -1 and kTypeCount, so that values at both edges of the type range go
    // through expectedFor too.
    for (ControllerType type = -1; type <= kTypeCount; ++type) {
        for (ChipKind chip : kChips) {
            SCOPED_TRACE("type " + std::to_string(type) + " on " + chipKindInfo(chip).caption);
            const TypeChip* expected = expectedFor(type, chip);
            const std::optional<LayoutId> layout = layoutFor(type, chip);
            // This is an ASSERT because `*layout` is dereferenced below whenever an entry is
            // expected.
            ASSERT_EQ(layout.has_value(), expected != nullptr);
            // saveImage is called for every pair, including those without a layout, where it must
            // return nothing.
            const auto image = saveImage(type, chip, model);
            EXPECT_EQ(image.has_value(), expected && expected->written);
            if (!expected) continue;
            EXPECT_EQ(*layout, expected->layout);
            // The layout chosen for a chip kind must itself report that chip kind.
            EXPECT_EQ(layoutChip(*layout), chip);
            if (image) {
                // savedImageSize is shorter than the chip only for DoubleApartment64.
                EXPECT_EQ(image->size(), savedImageSize(*layout));
            }
        }
    }
}

TEST(LayoutDispatch, TypeWithoutALayoutThereLeavesTheModelAlone) {
    const ControllerModel before = sentinelModel();
    // Each type here has layouts only on other chip kinds: type 0 only on 24C16, types 4 and 7
    // only on 24C64, and -1 on none.
    for (auto [type, chip] : {std::pair{0, ChipKind::C24C64}, std::pair{4, ChipKind::C24C16},
                              std::pair{7, ChipKind::C24C32}, std::pair{-1, ChipKind::C24C16}}) {
        ControllerModel m = before;
        LoadContext context;
        // An 8192-byte erased image is passed whatever the chip kind. The load must fail, and the
        // sentinel's 0x5A bytes show any write it made anyway.
        EXPECT_FALSE(loadImage(type, chip, erasedImage(8192), m, context));
        EXPECT_TRUE(m == before);
    }
}

// A ZEB-52R read from a 24C16 is the apartment layout's model with bits 7 and 5 cleared.
TEST(LayoutDispatch, Zeb52rFromA24c16ClearsBitsSevenAndFive) {
    struct Case {
        std::uint8_t stored, loaded;
    };
    // Clearing bits 7 and 5 (mask 0xA0) turns 0xFF into 0x5F and 0xA0 into 0x00, and leaves 0x5F
    // unchanged.
    for (const Case c : {Case{0xFF, 0x5F}, Case{0xA0, 0x00}, Case{0x5F, 0x5F}}) {
        ChipImage image = erasedImage(2048);
        // This is the apartment header with `stored` at flag byte 5. Byte 7, the CRC place, stays
        // erased.
        put(image, 0, {0x35, 0x12, 0xA5, 0x1A, 0x3A, c.stored, 0x15});
        put(image, 8, {0x01, 0x02, 0x03});
        ControllerModel asApartment = programStartModel();
        ControllerModel asZeb52r = programStartModel();
        LoadContext context;
        ASSERT_TRUE(loadImage(0, ChipKind::C24C16, image, asApartment, context));
        // Type 6 on a 24C16 uses Apartment16 as well, so both loads read the same bytes, and one
        // context serves both.
        ASSERT_TRUE(loadImage(6, ChipKind::C24C16, image, asZeb52r, context));
        EXPECT_EQ(asApartment.configFlags, c.stored);
        EXPECT_EQ(asZeb52r.configFlags, c.loaded);
        // Copying the flags across lets the equality below compare every other byte of the two
        // models.
        asZeb52r.configFlags = asApartment.configFlags;
        EXPECT_TRUE(asZeb52r == asApartment) << "nothing but the flags differs";
    }
}

// An erased chip loaded and saved again comes back erased but for what the saver always writes.
TEST(LayoutDispatch, ErasedChipSavesBackErasedButForHeaderConstants) {
    struct Case {
        LayoutId layout;
        // These are the bytes the saver writes by itself: byte 7 is the header CRC, and in the
        // key-list header bytes 5 and 6 are constants. These bytes come out differently from an
        // erased chip.
        std::vector<std::size_t> written; // offsets the saver fills in on its own
    };
    // The iButton layouts are not listed, so every layout here is saved and the result of
    // saveLayout can be dereferenced.
    const Case cases[] = {
        {LayoutId::Apartment16, {7}},     {LayoutId::SystemKey16, {7}},
        {LayoutId::SystemKey64, {7}},     {LayoutId::DoubleApartment64, {7}},
        {LayoutId::KeyList16, {5, 6, 7}}, {LayoutId::KeyList64, {5, 6, 7}},
        {LayoutId::Concierge16, {}},      {LayoutId::Concierge64, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(layoutName(c.layout));
        const ChipImage blank = erasedImage(chipKindInfo(layoutChip(c.layout)).size);
        ControllerModel m = sentinelModel();
        LoadContext context;
        // Loading an erased chip into the sentinel model replaces every field the layout covers
        // with what erased cells decode to.
        loadLayout(c.layout, blank, m, context);
        ChipImage saved = *saveLayout(c.layout, m);
        ASSERT_EQ(saved.size(), savedImageSize(c.layout));
        // A shorter saved image, such as the 4896 bytes of DoubleApartment64, is padded with 0xFF,
        // as the chip stays erased beyond it.
        saved.resize(blank.size(), 0xFF);
        // The saver's own bytes are set back to erased, so that only the bytes derived from the
        // model are compared.
        for (std::size_t at : c.written)
            saved[at] = 0xFF;
        EXPECT_EQ(firstDifference(saved, blank), -1);
    }
}

TEST(LayoutDispatch, LayoutNamesAreTheLoaderNames) {
    EXPECT_STREQ(layoutName(LayoutId::Apartment16), "ApartmentLayout16");
    EXPECT_STREQ(layoutName(LayoutId::DoubleApartment64), "DoubleApartmentLayout64");
    EXPECT_STREQ(layoutName(LayoutId::IButton95), "IButtonLayout95");
}

} // namespace
} // namespace okran
