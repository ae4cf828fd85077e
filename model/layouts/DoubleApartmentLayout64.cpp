// DoubleApartmentLayout64: two 24C16 apartment blocks (apartments 0..99 and 100..199), the
// second without a header, then 800 digit-coded per-apartment bytes from 4096.

#include "LayoutFunctions.h"
#include "LayoutParts.h"

#include "DigitCoding.h"

namespace okran {

namespace {

constexpr int kBlockKeys = 600;
constexpr int kBlockCodes = 100;
constexpr std::size_t kReservedAfterKeys = 40;
constexpr std::size_t kSecondBlockHeader = 8;

} // namespace

void loadDoubleApartmentLayout64(ImageReader& in, ControllerModel& model, LoadContext& context) {
    layout::readApartmentHeader(in, model, layout::FirstWord::PlainBcd);
    for (int block = 0; block < 2; ++block) {
        if (block > 0) in.skip(kSecondBlockHeader);
        layout::readKeys(in, model.keys + kBlockKeys * block, kBlockKeys);
        in.skip(kReservedAfterKeys);
        layout::readCodes(in, model.individualCodes + kBlockCodes * block, kBlockCodes);
    }
    for (std::uint8_t& value : model.apartmentBytes) {
        const DecodedDigitByte decoded = decodeDigitByte(in.next());
        value = decoded.valid ? decoded.value : 0xFF;
    }
    emptyKeysFrom(model, 2 * kBlockKeys);
    context.abortLoad = false;
}

void saveDoubleApartmentLayout64(const ControllerModel& model, ImageWriter& out) {
    layout::writeApartmentHeader(model, out, layout::FirstWord::PlainBcd);
    for (int block = 0; block < 2; ++block) {
        if (block > 0) layout::writeFill(out, kSecondBlockHeader);
        layout::writeKeys(out, model.keys + kBlockKeys * block, kBlockKeys);
        layout::writeFill(out, kReservedAfterKeys);
        layout::writeCodes(out, model.individualCodes + kBlockCodes * block, kBlockCodes);
    }
    // The image ends here, at 4896: a raw image file of this type is that long, and a chip
    // write sends 0xFF for the rest of the chip.
    for (std::uint8_t value : model.apartmentBytes)
        out.put(encodeDigitByte(value));
}

} // namespace okran
