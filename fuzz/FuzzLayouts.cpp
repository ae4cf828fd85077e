// Every layout loader over arbitrary chip bytes, then the saver of the layout and of one
// type over what the loaders made of them. The input: a byte choosing the layout (its top bit
// answers the DS1995 damage question), a byte choosing the type, then the image.

#include "FuzzInput.h"

#include "ImageDecoding.h"
#include "Layouts.h"

using namespace okran;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::uint8_t choice = input.byte();
    const bool goOnAfterDamage = (choice & 0x80) != 0;
    const auto layout = static_cast<LayoutId>((choice & 0x7F) % 10);
    const ControllerType type = input.byte() % kTypeCount;
    // Short images as a raw file gives them, never more than the chip.
    const ChipKind chip = layoutChip(layout);
    const ChipImage image = input.bytes(chipKindInfo(chip).size);

    LoadContext context;
    context.continueAfterDamage = [&] { return goOnAfterDamage; };
    ControllerModel model = programStartModel();
    loadLayout(layout, image, model, context);
    (void)saveLayout(layout, model);

    // The same bytes through the decoding a read or `okran decode` runs for one type, when that
    // type is read from this chip kind, and back through its saver.
    ControllerModel decoded = programStartModel();
    if (decodeChipImage(type, chip, image, decoded, context) == ImageDecodeStatus::Ok)
        (void)saveImage(type, chip, decoded);
    return 0;
}
