#pragma once
// Turning a chip image into a model the way a chip read does, and the chip kind that a raw
// ".bin" image file of each type holds.

#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "ImageStream.h"
#include "Layouts.h"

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
// 24C16 for the others.
ChipKind rawImageChip(ControllerType type);

} // namespace okran
