#pragma once
// Turning a chip image into a model the way a chip read does, and the chip kind that a raw
// ".bin" image file of each type holds.

#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "ImageStream.h"
#include "Layouts.h"

#include <cstddef>
#include <optional>

namespace okran {

enum class ImageDecodeStatus {
    Ok,
    NoLayout, // the type is not read from that chip kind; the model is untouched
    Aborted,  // the loader was told not to go on after damaged data; the model is untouched
};

// typeName := the type's text, then the type's loader (which, for a type-6 image from a 24C16,
// also clears the bits that ZEB-52R does not share with the apartment layout).
ImageDecodeStatus decodeChipImage(ControllerType type, ChipKind chip, const ChipImage& image,
                                  ControllerModel& model, LoadContext& context);

// The chip kind of a raw image file of `type`: 24C64 for types 4, 6, 7, DS1996 for type 5,
// 24C16 for the others. ZEB-64 (type 3) lives on two chips; see the functions below.
ChipKind rawImageChip(ControllerType type);

// The most bytes a raw image file of `type` holds: its chip's size, 8192 for ZEB-64.
std::size_t rawImageMaxSize(ControllerType type);

// The chip kind a raw image file of `type` with `size` bytes is read as: rawImageChip(type),
// but a ZEB-64 image is told by its size, 2048 bytes the 24C16 and 8192 the 24C64; nullopt for
// a ZEB-64 image of any other size.
std::optional<ChipKind> rawImageChipOfSize(ControllerType type, std::size_t size);

// The chip kind a raw image of `model` as `type` is written for: rawImageChip(type), but a
// ZEB-64 goes to the 24C64 when `from` (the chip its image came from) is one, or when keys lie
// in apartments 17 to 40, beyond the 480 slots of the 24C16, which would drop them.
ChipKind rawImageChipToSave(ControllerType type, const ControllerModel& model,
                            std::optional<ChipKind> from);

// The keys of a model that an image for a chip has no room for: those of a ZEB-64 in apartments
// 17 to 40 when it is written for the 24C16. `count` 0 for every other type and chip.
struct KeysLeftOff {
    int count = 0;
    int firstApartment = 0; // the first and last apartment holding such keys
    int lastApartment = 0;
};
KeysLeftOff keysLeftOffChip(ControllerType type, ChipKind chip, const ControllerModel& model);

} // namespace okran
