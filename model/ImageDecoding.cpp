/*
 * Decodes a chip image into a model through a copy that replaces the caller's model only after a
 * complete, unaborted load, and picks the chip kind of raw image files. Every type but ZEB-64 has
 * one fixed chip; a ZEB-64 image is told apart by its size when read and by its keys when written,
 * with slots 480 to 1199 being those the 24C16 lacks.
 */
#include "ImageDecoding.h"

namespace okran {

namespace {

constexpr ControllerType kZeb64 = 3;
// Keys are counted apartment by apartment, 30 slots each: 480 is 16 apartments, 1200 is 40.
constexpr int kZeb64Keys16 = 480;  // the 24C16 holds apartments 1 to 16
constexpr int kZeb64Keys64 = 1200; // the 24C64 all 40
constexpr int kZeb64KeysPerApartment = 30;

// Checks the half-open range [first, end) and stops at the first key that is not empty.
bool holdsKeysIn(const ControllerModel& model, int first, int end) {
    for (int slot = first; slot < end; ++slot)
        if (!model.keys[slot].isEmpty()) return true;
    return false;
}

} // namespace

ImageDecodeStatus decodeChipImage(ControllerType type, ChipKind chip, const ChipImage& image,
                                  ControllerModel& model, LoadContext& context) {
    // The loader fills a copy, so a NoLayout or Aborted return leaves the caller's model as it
    // was.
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

std::size_t rawImageMaxSize(ControllerType type) {
    // A ZEB-64 reports the larger of its two chips, so an image for either chip fits.
    const ChipKind chip = type == kZeb64 ? ChipKind::C24C64 : rawImageChip(type);
    return chipKindInfo(chip).size;
}

std::optional<ChipKind> rawImageChipOfSize(ControllerType type, std::size_t size) {
    if (type != kZeb64) return rawImageChip(type);
    for (const ChipKind chip : {ChipKind::C24C16, ChipKind::C24C64})
        if (size == chipKindInfo(chip).size) return chip;
    return std::nullopt;
}

ChipKind rawImageChipToSave(ControllerType type, const ControllerModel& model,
                            std::optional<ChipKind> from) {
    if (type != kZeb64) return rawImageChip(type);
    if (from == ChipKind::C24C64 || holdsKeysIn(model, kZeb64Keys16, kZeb64Keys64))
        return ChipKind::C24C64;
    return ChipKind::C24C16;
}

KeysLeftOff keysLeftOffChip(ControllerType type, ChipKind chip, const ControllerModel& model) {
    KeysLeftOff left;
    if (type != kZeb64 || chip != ChipKind::C24C16) return left;
    for (int slot = kZeb64Keys16; slot < kZeb64Keys64; ++slot) {
        if (model.keys[slot].isEmpty()) continue;
        // Slot 480 gives 480/30+1 = 17, and slot 1199 gives 39+1 = 40.
        const int apartment = slot / kZeb64KeysPerApartment + 1;
        // The count is raised after the test, so only the first key found sets firstApartment.
        // Slots only ascend, so lastApartment ends at the highest apartment.
        if (left.count++ == 0) left.firstApartment = apartment;
        left.lastApartment = apartment;
    }
    return left;
}

} // namespace okran
