#include "ImageDecoding.h"

namespace okran {

ImageDecodeStatus decodeChipImage(ControllerType type, ChipKind chip, const ChipImage& image,
                                  ControllerModel& model, LoadContext& context) {
    ControllerModel loaded = model;
    setTypeName(loaded, typeListText(type));
    if (!loadImage(type, chip, image, loaded, context)) return ImageDecodeStatus::NoLayout;
    // Declined: the previous model stays whole, its name included.
    if (context.abortLoad) return ImageDecodeStatus::Aborted;
    model = loaded;
    return ImageDecodeStatus::Ok;
}

ChipKind rawImageChip(ControllerType type) {
    switch (type) {
    case 4:
    case 6:
    case 7:
        return ChipKind::C24C64;
    case 5:
        return ChipKind::DS1996;
    default:
        return ChipKind::C24C16;
    }
}

} // namespace okran
