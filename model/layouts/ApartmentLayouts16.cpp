// ApartmentLayout16 and SystemKeyLayout16: a 24C16 with an eight-byte header, 100 apartments of
// six keys (bytes 8..1807), a 40-byte area (reserved, or the system area) and 100 codes.

#include "LayoutFunctions.h"
#include "LayoutParts.h"

#include <algorithm>

namespace okran {

namespace {

// Bytes 0..2047. The key and code areas together end exactly here.
constexpr std::size_t kChipSize = 2048;
// 100 apartments of six keys, three bytes each: 1800 bytes, from offset 8.
constexpr int kKeys = 600;
constexpr int kCodes = 100;
// Offsets 1808..1847. The codes start at 1848.
constexpr std::size_t kMiddleArea = 40;

// Code slots past the 100 read here are set to empty, so codes left from a larger layout loaded
// earlier do not remain. This layout never aborts, so abortLoad is cleared.
void readCodesAndFinish(ImageReader& in, ControllerModel& model, LoadContext& context) {
    layout::readCodes(in, model.individualCodes, kCodes);
    std::fill(model.individualCodes + kCodes, model.individualCodes + kCodeSlots, kEmptyDigitWord);
    context.abortLoad = false;
}

} // namespace

void loadApartmentLayout16(ImageReader& in, ControllerModel& model, LoadContext& context) {
    layout::readApartmentHeader(in, model, layout::FirstWord::DigitCoded);
    layout::readKeys(in, model.keys, kKeys);
    emptyKeysFrom(model, kKeys);
    // The reserved area is skipped here and written back as 0xFF, so whatever it held is not kept.
    in.skip(kMiddleArea);
    readCodesAndFinish(in, model, context);
}

void saveApartmentLayout16(const ControllerModel& model, ImageWriter& out) {
    layout::writeApartmentHeader(model, out, layout::FirstWord::DigitCoded);
    layout::writeKeys(out, model.keys, kKeys);
    layout::writeFill(out, kMiddleArea);
    layout::writeCodes(out, model.individualCodes, kCodes);
    // Adds 0xFF only if writing stopped short of 2048, and never cuts anything.
    layout::padTo(out, kChipSize);
}

void loadSystemKeyLayout16(ImageReader& in, ControllerModel& model, LoadContext& context) {
    layout::readApartmentHeader(in, model, layout::FirstWord::DigitCoded);
    layout::readKeys(in, model.keys, kKeys);
    emptyKeysFrom(model, kKeys);
    // The system area takes the place of the 40 reserved bytes. The codes still follow it.
    layout::readSystemArea(in, model);
    readCodesAndFinish(in, model, context);
}

void saveSystemKeyLayout16(const ControllerModel& model, ImageWriter& out) {
    layout::writeApartmentHeader(model, out, layout::FirstWord::DigitCoded);
    layout::writeKeys(out, model.keys, kKeys);
    layout::writeSystemArea(model, out);
    layout::writeCodes(out, model.individualCodes, kCodes);
    layout::padTo(out, kChipSize);
}

} // namespace okran
