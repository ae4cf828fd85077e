// The layouts with the eight-byte apartment header: ApartmentLayout16, SystemKeyLayout16,
// SystemKeyLayout64 and DoubleApartmentLayout64.
#include "LayoutTestSupport.h"

#include "Layouts.h"

#include <gtest/gtest.h>

namespace okran {
namespace {

using namespace okran::test;

// The four layouts that share the eight-byte header. Bytes 0–1 hold the service password and bytes
// 2–3 the system password. Byte 4 is the common code low byte, byte 5 the config flags and byte 6
// the common code high byte. Byte 7 is the header CRC, and keys start at byte 8.
constexpr LayoutId kApartmentHeaderLayouts[] = {LayoutId::Apartment16, LayoutId::SystemKey16,
                                                LayoutId::SystemKey64, LayoutId::DoubleApartment64};

// Takes the model by value, so each call loads into a copy of the given model (by default the
// program-start model) with a fresh LoadContext, and returns whatever loadLayout leaves in it.
ControllerModel load(LayoutId layout, const ChipImage& image,
                     ControllerModel model = programStartModel()) {
    LoadContext context;
    loadLayout(layout, image, model, context);
    return model;
}

struct HeaderCase {
    const char* what;
    std::uint8_t bytes2to6[5]; // systemPassword, common low, flags, common high
    DigitWord systemPassword;
    DigitWord commonCode;
    std::uint8_t configFlags;
};

TEST(ApartmentHeader, DecodesPasswordsAndTheCommonCodeAroundTheFlags) {
    // A stored A nibble reads as digit 0, and a plain 0 nibble is accepted too. Values are stored
    // low byte first: A5 1A give 0x1005, and 3A, then flags 7E, then 15 give 0x1530. Any other
    // nibble above 9 turns only the value it belongs to into FFFF, leaving the other values and
    // the flags as read.
    const HeaderCase cases[] = {
        {"zero digits stored as A", {0xA5, 0x1A, 0x3A, 0x7E, 0x15}, 0x1005, 0x1530, 0x7E},
        {"zero nibbles accepted", {0x05, 0x10, 0x05, 0x00, 0x10}, 0x1005, 0x1005, 0x00},
        {"invalid low byte of the common code",
         {0x35, 0x12, 0xB1, 0x42, 0x12},
         0x1235,
         0xFFFF,
         0x42},
        {"invalid high byte of the common code",
         {0x35, 0x12, 0x12, 0x42, 0xC0},
         0x1235,
         0xFFFF,
         0x42},
        {"invalid first password byte", {0xB1, 0x12, 0x34, 0x01, 0x12}, 0xFFFF, 0x1234, 0x01},
        {"erased", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFF, 0xFFFF, 0xFF},
    };
    for (LayoutId layout : kApartmentHeaderLayouts) {
        for (const HeaderCase& c : cases) {
            SCOPED_TRACE(std::string(layoutName(layout)) + ": " + c.what);
            // Each chip starts fully erased at its own size, so every byte outside the header
            // reads as erased.
            ChipImage image = erasedImage(chipKindInfo(layoutChip(layout)).size);
            // Bytes 99 99 decode to 0x9999 whether the layout reads plain BCD or digit-coded
            // values, because no digit is zero.
            put(image, 0, {0x99, 0x99});
            for (int i = 0; i < 5; ++i)
                image[2 + i] = c.bytes2to6[i];
            image[7] = 0x00; // a wrong header CRC does not stop the load
            const ControllerModel m = load(layout, image);
            EXPECT_EQ(m.servicePassword, 0x9999);
            EXPECT_EQ(m.systemPassword, c.systemPassword);
            EXPECT_EQ(m.commonCode, c.commonCode);
            EXPECT_EQ(m.configFlags, c.configFlags);
            EXPECT_EQ(m.keys[0], KeyCode::empty()) << "keys start at byte 8 whatever byte 7 is";
        }
    }
}

TEST(ApartmentHeader, SavingWritesCodedDigitsAndAFreshCrc) {
    for (LayoutId layout : kApartmentHeaderLayouts) {
        SCOPED_TRACE(layoutName(layout));
        ControllerModel m = programStartModel();
        m.servicePassword = 0x0040; // plain BCD on the ZEB-66, digit coded on the others
        m.systemPassword = 0x1005;
        m.commonCode = 0x1530;
        m.configFlags = 0x7E;
        const ChipImage image = *saveLayout(layout, m);
        // Expected service-password bytes for 0x0040: DoubleApartment64 writes 40 00 as plain BCD,
        // while the other layouts write each zero digit as A, giving 4A AA.
        const std::uint8_t first[2] = {
            static_cast<std::uint8_t>(layout == LayoutId::DoubleApartment64 ? 0x40 : 0x4A),
            static_cast<std::uint8_t>(layout == LayoutId::DoubleApartment64 ? 0x00 : 0xAA)};
        EXPECT_EQ(hexBytes(image, 0, 7),
                  hexBytes({first[0], first[1], 0xA5, 0x1A, 0x3A, 0x7E, 0x15}, 0, 7));
        // Byte 7 must be the CRC of bytes 0–6 as they were just written, not a value carried over
        // from the model.
        EXPECT_EQ(image[7], crcOf(image, 0, 7));
    }
}

TEST(ApartmentLayout16, ErasedChipSavesBackDifferingOnlyInTheHeaderCrc) {
    const ChipImage blank = erasedImage(2048);
    const ChipImage saved = *saveLayout(LayoutId::Apartment16, load(LayoutId::Apartment16, blank));
    ASSERT_EQ(saved.size(), blank.size());
    // Loading an erased chip and saving it back changes only byte 7, which becomes the CRC of
    // seven FF bytes; every other byte stays FF.
    EXPECT_EQ(saved[7], crcOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    ChipImage withoutCrc = saved;
    withoutCrc[7] = 0xFF;
    EXPECT_EQ(withoutCrc, blank);
}

// The concierge number is written at 1809..1811; a chip read and written back must keep it,
// not the number of whatever model was open before the read.
TEST(SystemKeyLayouts, ConciergeNumberSurvivesAReadAndWriteOfTheChip) {
    for (LayoutId layout : {LayoutId::SystemKey16, LayoutId::SystemKey64}) {
        SCOPED_TRACE(layoutName(layout));
        ChipImage chip = erasedImage(chipKindInfo(layoutChip(layout)).size);
        // Bytes 1808–1813 hold lock open time 05, then concierge number 9B 00 00 (low byte first,
        // so 155), then a reserved FF and volume 07. This is the same arrangement the next test
        // writes.
        put(chip, 1808, {0x05, 0x9B, 0x00, 0x00, 0xFF, 0x07}); // 155
        ControllerModel previous = programStartModel();
        // The load must replace this earlier concierge number of 7 with the chip's 155 rather than
        // keep it.
        previous.conciergeApartment = 7;
        const ControllerModel m = load(layout, chip, previous);
        EXPECT_EQ(m.conciergeApartment, 155u);
        EXPECT_EQ(hexBytes(*saveLayout(layout, m), 1808, 6), hexBytes(chip, 1808, 6));
    }
}

TEST(SystemKeyLayouts, SystemAreaIsWrittenAroundReservedBytes) {
    ControllerModel m = programStartModel();
    m.lockOpenTime = 20;
    // Only the low three bytes reach the chip, written as 01 02 03 at 1809–1811.
    m.conciergeApartment = 0x00030201;
    m.volumeLevel = 9;
    for (int g = 0; g < 5; ++g)
        m.extraKeys[g] = KeyCode::fromMemory(0x10 + g, 0x20, 0x30);
    m.extraKeys[5] = KeyCode::fromMemory(0x99, 0x99, 0x99); // not a system key
    for (LayoutId layout : {LayoutId::SystemKey16, LayoutId::SystemKey64}) {
        SCOPED_TRACE(layoutName(layout));
        const ChipImage image = *saveLayout(layout, m);
        // Byte 1808 gets lock time 0x14 (20) and 1809–1811 the concierge number. Byte 1812 stays
        // FF and 1813 gets volume 9.
        EXPECT_EQ(hexBytes(image, 1808, 6), "14 01 02 03 FF 09 ");
        EXPECT_EQ(hexBytes(image, 1814, 10), hexBytes(erasedImage(10), 0, 10));
        // Extra key g goes to 1824 + 3·g, so key 4 lands at 1836. The ten bytes before 1824 and
        // the nine after 1838 stay erased, which shows extraKeys[5] is never written.
        EXPECT_EQ(hexBytes(image, 1824, 3), "10 20 30 ");
        EXPECT_EQ(hexBytes(image, 1836, 3), "14 20 30 ");
        EXPECT_EQ(hexBytes(image, 1839, 9), hexBytes(erasedImage(9), 0, 9));
    }
}

struct BcdCase {
    std::uint8_t b0, b1;
    DigitWord loaded;
    std::uint8_t saved0, saved1;
};

TEST(DoubleApartmentLayout64, ConciergeNumberIsPlainBcdWrittenBackUnchanged) {
    const BcdCase cases[] = {
        {0x12, 0x00, 0x0012, 0x12, 0x00}, {0x99, 0x01, 0x0199, 0x99, 0x01},
        {0x1A, 0x00, 0xFFFF, 0xFF, 0xFF}, {0xB1, 0x00, 0xFFFF, 0xFF, 0xFF},
        {0x12, 0x0A, 0xFFFF, 0xFF, 0xFF},
    };
    // Bytes 0–1 hold the service password as plain BCD, low byte first. 12 00 loads as 0x0012 and
    // 99 01 as 0x0199. Any nibble above 9 (1A, B1, 0A) loads as FFFF, which saves back as FF FF.
    for (const BcdCase& c : cases) {
        SCOPED_TRACE(hexBytes({c.b0, c.b1}, 0, 2));
        ChipImage image = erasedImage(8192);
        put(image, 0, {c.b0, c.b1, 0x34, 0x12});
        const ControllerModel m = load(LayoutId::DoubleApartment64, image);
        EXPECT_EQ(m.servicePassword, c.loaded);
        EXPECT_EQ(m.systemPassword, 0x1234) << "the password follows two bytes on";
        const ChipImage saved = *saveLayout(LayoutId::DoubleApartment64, m);
        EXPECT_EQ(hexBytes(saved, 0, 2), hexBytes({c.saved0, c.saved1}, 0, 2));
    }
}

TEST(DoubleApartmentLayout64, ApartmentBytesAreDigitCodedOneByOne) {
    struct Case {
        std::uint8_t memory, model, written;
    };
    // Loading maps an A nibble to 0 and also accepts a plain 0 nibble. Saving writes every 0
    // nibble as A, so both 05 and A5 go back as A5. A byte with any other nibble above 9, such as
    // 0B, becomes FF.
    const Case cases[] = {{0xA5, 0x05, 0xA5}, {0x05, 0x05, 0xA5}, {0xAA, 0x00, 0xAA},
                          {0x0A, 0x00, 0xAA}, {0x0B, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};
    ChipImage image = erasedImage(8192);
    for (std::size_t n = 0; n < std::size(cases); ++n)
        image[4096 + n] = cases[n].memory;
    const ControllerModel m = load(LayoutId::DoubleApartment64, image);
    const ChipImage saved = *saveLayout(LayoutId::DoubleApartment64, m);
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        EXPECT_EQ(m.apartmentBytes[n], cases[n].model) << "memory byte " << int(cases[n].memory);
        EXPECT_EQ(saved[4096 + n], cases[n].written) << "memory byte " << int(cases[n].memory);
    }
}

// The image stops with the layout at 4896 bytes; the loader reads no further, so whatever the
// rest of the chip holds changes nothing.
TEST(DoubleApartmentLayout64, ImageEndsWithThePerApartmentArea) {
    ControllerModel m = programStartModel();
    for (auto& b : m.apartmentBytes)
        b = 0x12;
    ChipImage image = *saveLayout(LayoutId::DoubleApartment64, m);
    // The saved image is only 4896 bytes long and ends with the last apartment byte at 4895.
    ASSERT_EQ(image.size(), 4896u);
    EXPECT_EQ(image[4895], 0x12);

    ControllerModel fromShort = programStartModel(), fromChip = programStartModel();
    LoadContext context;
    loadLayout(LayoutId::DoubleApartment64, image, fromShort, context);
    // Padding the image to 8192 bytes with 00 must load to exactly the same model as the short
    // image did.
    image.resize(8192, 0x00);
    loadLayout(LayoutId::DoubleApartment64, image, fromChip, context);
    EXPECT_TRUE(fromShort == fromChip);
}

TEST(SystemKeyLayout64, ApartmentsAboveHundredStartAtTheThirdBlock) {
    ControllerModel m = programStartModel();
    // Key slot index is apartment × 12 + key − 1, so 1200 is apartment 100, key 1, and 2399 is
    // apartment 199, key 12.
    m.keys[1200] = KeyCode::fromMemory(0x01, 0x02, 0x03); // apartment 100, key 1
    m.keys[2399] = KeyCode::fromMemory(0x04, 0x05, 0x06); // apartment 199, key 12
    m.individualCodes[100] = 0x4321;
    const ChipImage image = *saveLayout(LayoutId::SystemKey64, m);
    // Apartment 100's first key lands at 4104 and apartment 199's last key at 7951–7953. Apartment
    // 100's individual code lands at 5946, low byte first. Everything past 7953 stays erased.
    EXPECT_EQ(hexBytes(image, 4104, 3), "01 02 03 ");
    EXPECT_EQ(hexBytes(image, 7951, 3), "04 05 06 ");
    EXPECT_EQ(hexBytes(image, 5946, 2), "21 43 ");
    EXPECT_EQ(ChipImage(image.begin() + 7954, image.end()), erasedImage(8192 - 7954));
}

} // namespace
} // namespace okran
