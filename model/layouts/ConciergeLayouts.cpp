// ConciergeLayout16 and ConciergeLayout64: master key, concierge number, flags and lock time in
// an eight-byte header, then 30 keys per apartment; nothing is digit coded and nothing checked.

#include "LayoutFunctions.h"
#include "LayoutParts.h"

namespace okran {

namespace {

constexpr int kKeys16 = 480;  // apartments 1..16
constexpr int kKeys64 = 1200; // apartments 1..40

void loadConcierge(ImageReader& in, ControllerModel& model, LoadContext& context, int keys) {
    layout::readKeys(in, &model.masterKey, 1);
    in.skip(1);
    model.auxByte = in.next(); // concierge apartment, two BCD digits
    model.configFlags = in.next();
    model.commonCode = in.next(); // lock opening time in seconds
    in.skip(1);
    layout::readKeys(in, model.keys, keys);
    emptyKeysFrom(model, keys);
    context.abortLoad = false;
}

void saveConcierge(const ControllerModel& model, ImageWriter& out, int keys, std::size_t chipSize) {
    layout::writeKeys(out, &model.masterKey, 1);
    layout::writeFill(out, 1);
    out.put(model.auxByte);
    out.put(model.configFlags);
    out.put(static_cast<std::uint8_t>(model.commonCode & 0xFF));
    layout::writeFill(out, 1);
    layout::writeKeys(out, model.keys, keys); // keys beyond the chip's room are not written
    layout::padTo(out, chipSize);
}

} // namespace

void loadConciergeLayout16(ImageReader& in, ControllerModel& model, LoadContext& context) {
    loadConcierge(in, model, context, kKeys16);
}

void saveConciergeLayout16(const ControllerModel& model, ImageWriter& out) {
    saveConcierge(model, out, kKeys16, 2048);
}

void loadConciergeLayout64(ImageReader& in, ControllerModel& model, LoadContext& context) {
    loadConcierge(in, model, context, kKeys64);
}

void saveConciergeLayout64(const ControllerModel& model, ImageWriter& out) {
    saveConcierge(model, out, kKeys64, 8192);
}

} // namespace okran
