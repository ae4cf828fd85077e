// Decoding a chip image as a chip read does.
#include "ImageDecoding.h"
#include "Crc8.h"

#include <gtest/gtest.h>

namespace okran {
namespace {

// Saves a type-0 model with every config flag set to a 24C16 image, then decodes that image as
// type 6. The flags come back as 0xFF without bits 7 and 5 (0xFF & ~0xA0 = 0x5F). The model's type
// name becomes ZEB-52R. The key in slot 599 survives unchanged.
TEST(ImageDecoding, AType6ImageFromA24C16LosesBits7And5) {
    ControllerModel type0 = programStartModel();
    resetModel(type0, 0);
    type0.configFlags = 0xFF;
    type0.keys[599] = KeyCode::fromMemory(1, 2, 3);
    const auto image = saveImage(0, ChipKind::C24C16, type0);
    // saveImage yields an optional image; stopping here keeps the dereference below from reaching
    // an empty one.
    ASSERT_TRUE(image);

    ControllerModel model = programStartModel();
    LoadContext context;
    ASSERT_EQ(decodeChipImage(6, ChipKind::C24C16, *image, model, context), ImageDecodeStatus::Ok);
    EXPECT_EQ(model.configFlags, 0x5F);
    EXPECT_EQ(typeNameOf(model), "ZEB-52R");
    EXPECT_EQ(model.keys[599], type0.keys[599]);
}

// Neither type 4 on a 24C16 nor type 0 on a 24C32 has a layout. Both calls reuse the same model,
// so the final compare shows that neither call touched it.
TEST(ImageDecoding, ATypeWithoutALayoutOnTheChipLeavesTheModel) {
    const ControllerModel start = programStartModel();
    ControllerModel model = start;
    LoadContext context;
    EXPECT_EQ(decodeChipImage(4, ChipKind::C24C16, ChipImage(2048, 0), model, context),
              ImageDecodeStatus::NoLayout);
    EXPECT_EQ(decodeChipImage(0, ChipKind::C24C32, ChipImage(4096, 0), model, context),
              ImageDecodeStatus::NoLayout);
    EXPECT_EQ(model, start);
}

TEST(ImageDecoding, DamagedDs1995AbortsUnlessTheAnswerIsToGoOn) {
    // An erased DS1995: the header CRC byte 0xFF does not match its seven 0xFF bytes.
    const std::uint8_t header[7] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Guards the premise: the CRC of seven 0xFF bytes differs from 0xFF, so an all-0xFF image
    // fails its header check.
    ASSERT_NE(crc8(header, sizeof header), 0xFF);
    const ChipImage erased(2048, 0xFF);

    // Each pass must ask the damage question exactly once. Refusing aborts; going on lets type 5
    // decoding run to the end.
    for (bool goOn : {false, true}) {
        ControllerModel model = programStartModel();
        LoadContext context;
        int asked = 0;
        context.continueAfterDamage = [&] {
            ++asked;
            return goOn;
        };
        const auto status = decodeChipImage(5, ChipKind::DS1995, erased, model, context);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(status, goOn ? ImageDecodeStatus::Ok : ImageDecodeStatus::Aborted);
        if (goOn) {
            EXPECT_EQ(model.servicePassword, 0x5807);
        } else {
            // Not even relabelled: the previous model must not pass for a TD8 one.
            EXPECT_EQ(model, programStartModel());
        }
    }
}

// Every type's raw image chip must have a layout for that same type, so a raw image of any type
// can be decoded.
TEST(ImageDecoding, RawImagesOfEachTypeHoldItsChip) {
    // Indexed by type: types 4, 6 and 7 use a 24C64, type 5 a DS1996, the rest a 24C16.
    const ChipKind expected[kTypeCount] = {
        ChipKind::C24C16, ChipKind::C24C16, ChipKind::C24C16, ChipKind::C24C16, ChipKind::C24C64,
        ChipKind::DS1996, ChipKind::C24C64, ChipKind::C24C64, ChipKind::C24C16, ChipKind::C24C16,
    };
    for (ControllerType type = 0; type < kTypeCount; ++type) {
        EXPECT_EQ(rawImageChip(type), expected[type]) << type;
        EXPECT_TRUE(layoutFor(type, rawImageChip(type))) << type;
    }
}

} // namespace
} // namespace okran
