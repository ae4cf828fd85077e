// KeyListLayout16 and KeyListLayout64: blocks of 2048 bytes, each an eight-byte header (only
// block 0's is used), 670 keys, six reserved bytes, seven guard keys and three reserved bytes.

#include "LayoutFunctions.h"
#include "LayoutParts.h"

#include "Crc8.h"
#include "DigitCoding.h"

namespace okran {

namespace {

constexpr int kBlockKeys = 670;
constexpr int kBlockGuardKeys = 7;
constexpr int kBlocks64 = 4;
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kGapBeforeGuardKeys = 6;
constexpr std::size_t kBlockTail = 3;

// Bytes 0..4: service password and master key. Byte 3 of the master key slot is left alone.
void readKeyListHeader(ImageReader& in, ControllerModel& model) {
    model.servicePassword = readDigitWord(in);
    model.masterKey.bytes[0] = in.next();
    model.masterKey.bytes[1] = in.next();
    model.masterKey.bytes[2] = in.next();
    in.skip(3); // the constants 0x01, 0x00 and the CRC are rewritten on save
}

void writeKeyListHeader(const ControllerModel& model, ImageWriter& out) {
    const std::size_t start = out.position();
    writeDigitWord(out, model.servicePassword);
    const KeyCode& master = model.masterKey;
    out.put(master.bytes[0]);
    out.put(master.bytes[1]);
    out.put(master.bytes[2]);
    out.put(0x01);
    out.put(0x00);
    // The controller checks the master key in reverse byte order.
    const std::uint8_t* password = out.image().data() + start;
    out.put(crc8(
        {password[0], password[1], master.bytes[2], master.bytes[1], master.bytes[0], 0x01, 0x00}));
}

// Keys, guard keys and the trailing reserved bytes of block k (its header already passed).
void readBlockBody(ImageReader& in, ControllerModel& model, int k) {
    layout::readKeys(in, model.keys + kBlockKeys * k, kBlockKeys);
    in.skip(kGapBeforeGuardKeys);
    layout::readKeys(in, model.extraKeys + kBlockGuardKeys * k, kBlockGuardKeys);
    in.skip(kBlockTail);
}

void writeBlockBody(const ControllerModel& model, ImageWriter& out, int k) {
    layout::writeKeys(out, model.keys + kBlockKeys * k, kBlockKeys);
    layout::writeFill(out, kGapBeforeGuardKeys);
    layout::writeKeys(out, model.extraKeys + kBlockGuardKeys * k, kBlockGuardKeys);
    layout::writeFill(out, kBlockTail);
}

} // namespace

void loadKeyListLayout16(ImageReader& in, ControllerModel& model, LoadContext& context) {
    readKeyListHeader(in, model);
    model.auxByte = 0;
    readBlockBody(in, model, 0);
    emptyKeysFrom(model, kBlockKeys);
    context.abortLoad = false;
}

void saveKeyListLayout16(const ControllerModel& model, ImageWriter& out) {
    writeKeyListHeader(model, out);
    writeBlockBody(model, out, 0);
}

void loadKeyListLayout64(ImageReader& in, ControllerModel& model, LoadContext& context) {
    readKeyListHeader(in, model);
    for (int k = 0; k < kBlocks64; ++k) {
        if (k > 0) in.skip(kHeaderSize); // the headers of blocks 1..3 are never looked at
        readBlockBody(in, model, k);
    }
    emptyKeysFrom(model, kBlockKeys * kBlocks64);
    context.abortLoad = false;
}

void saveKeyListLayout64(const ControllerModel& model, ImageWriter& out) {
    writeKeyListHeader(model, out);
    for (int k = 0; k < kBlocks64; ++k) {
        if (k > 0) layout::writeFill(out, kHeaderSize);
        writeBlockBody(model, out, k);
    }
}

} // namespace okran
