#pragma once
// Chip memory layouts: which layout a controller type uses on a chip kind, and the entry points
// that decode an image into the model and encode the model into an image.

#include "ControllerModel.h"
#include "ControllerTypes.h"
#include "ImageStream.h"

#include <functional>
#include <optional>

namespace okran {

enum class LayoutId {
    Apartment16,
    SystemKey16,
    KeyList16,
    Concierge16,
    Concierge64,
    DoubleApartment64,
    IButton96,
    IButton95,
    SystemKey64,
    KeyList64,
};

// State of a load that lives outside the record.
struct LoadContext {
    // Asked when a DS1995 header does not check: true = go on with default passwords.
    std::function<bool()> continueAfterDamage;
    // Set true by the DS1995 loader when the user declined to go on (the model is then left as
    // it was); false after every load.
    bool abortLoad = false;
};

// Name of a layout as used in code and reports, e.g. "ApartmentLayout16".
const char* layoutName(LayoutId layout);
// The chip kind a layout lives on.
ChipKind layoutChip(LayoutId layout);
// Runs one layout's loader, without the per-type steps that follow it.
void loadLayout(LayoutId layout, const ChipImage& image, ControllerModel& model,
                LoadContext& context);
// Runs one layout's saver; nullopt for a layout that is never written (IButton95). The image is
// the chip's size, but for DoubleApartment64: its image ends with the layout at 4896 bytes, and
// a chip write fills the rest of the chip with 0xFF.
std::optional<ChipImage> saveLayout(LayoutId layout, const ControllerModel& model);

// The layout a type is read from on a chip kind; nullopt when that type has none there.
std::optional<LayoutId> layoutFor(ControllerType type, ChipKind chip);

// Runs the type's loader over `image`. Returns false (model untouched) when the type has no
// layout on that chip kind. The caller sets typeName first.
bool loadImage(ControllerType type, ChipKind chip, const ChipImage& image, ControllerModel& model,
               LoadContext& context);

// Runs the type's saver; nullopt when the type cannot be written to that chip kind.
std::optional<ChipImage> saveImage(ControllerType type, ChipKind chip,
                                   const ControllerModel& model);

} // namespace okran
