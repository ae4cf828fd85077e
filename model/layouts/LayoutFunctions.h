#pragma once
// Loader and saver of every chip memory layout. A loader walks the image strictly in ascending
// order with fixed counts (a byte past the end reads as an erased 0xFF), overwrites exactly the
// fields its layout holds and empties every key slot after the last one it reads. A saver
// appends the image to `out` (the whole chip, but for DoubleApartmentLayout64, which ends at
// 4896) and changes nothing in the model.

#include "ControllerModel.h"
#include "ImageStream.h"
#include "Layouts.h"

namespace okran {

// 24C16: 100 apartments of six keys and a code; the SystemKey form adds a system area.
void loadApartmentLayout16(ImageReader& in, ControllerModel& model, LoadContext& context);
void saveApartmentLayout16(const ControllerModel& model, ImageWriter& out);
void loadSystemKeyLayout16(ImageReader& in, ControllerModel& model, LoadContext& context);
void saveSystemKeyLayout16(const ControllerModel& model, ImageWriter& out);

// Flat key lists with guard keys and a master key: one 2048-byte block, or four on a 24C64.
void loadKeyListLayout16(ImageReader& in, ControllerModel& model, LoadContext& context);
void saveKeyListLayout16(const ControllerModel& model, ImageWriter& out);
void loadKeyListLayout64(ImageReader& in, ControllerModel& model, LoadContext& context);
void saveKeyListLayout64(const ControllerModel& model, ImageWriter& out);

// 40 apartments of 30 keys with a master key; the 24C16 holds only the first 480 keys.
void loadConciergeLayout16(ImageReader& in, ControllerModel& model, LoadContext& context);
void saveConciergeLayout16(const ControllerModel& model, ImageWriter& out);
void loadConciergeLayout64(ImageReader& in, ControllerModel& model, LoadContext& context);
void saveConciergeLayout64(const ControllerModel& model, ImageWriter& out);

// Two 24C16 apartment blocks and an 800-byte per-apartment area.
void loadDoubleApartmentLayout64(ImageReader& in, ControllerModel& model, LoadContext& context);
void saveDoubleApartmentLayout64(const ControllerModel& model, ImageWriter& out);

// 200 apartments of twelve keys, a system area and five system keys.
void loadSystemKeyLayout64(ImageReader& in, ControllerModel& model, LoadContext& context);
void saveSystemKeyLayout64(const ControllerModel& model, ImageWriter& out);

// iButton memories: every code and key a record checked by its CRC-8. A DS1995 is never
// written, so it has a loader only; its loader asks context.continueAfterDamage when the
// header does not check.
void loadIButtonLayout96(ImageReader& in, ControllerModel& model, LoadContext& context);
void saveIButtonLayout96(const ControllerModel& model, ImageWriter& out);
void loadIButtonLayout95(ImageReader& in, ControllerModel& model, LoadContext& context);

} // namespace okran
