// IButtonLayout96 (DS1996) and IButtonLayout95 (DS1995): code records (two digit-coded bytes
// and their CRC-8), a seven-byte header with its CRC, and key records (three key bytes and their
// CRC-8). A record whose CRC does not check is dropped: the code or slot is left empty.

#include "LayoutFunctions.h"
#include "LayoutParts.h"

#include "Crc8.h"
#include "DigitCoding.h"

#include <algorithm>
#include <iterator>

namespace okran {

namespace {

constexpr std::size_t kHeaderSize = 7;

struct IButtonHeader {
    DigitWord servicePassword;
    DigitWord systemPassword;
    std::uint8_t configFlags;
    DigitWord commonCode;
    std::uint8_t raw[kHeaderSize]; // as the DS1995 check sees them
};

DigitWord readCodeRecord(ImageReader& in) {
    const std::uint8_t b0 = in.next();
    const std::uint8_t b1 = in.next();
    const std::uint8_t check = in.next();
    return crc8({b0, b1, check}) == 0 ? decodeDigitWord(b0, b1) : kEmptyDigitWord;
}

void writeCodeRecord(ImageWriter& out, DigitWord code) {
    const std::uint8_t b0 = encodeDigitByte(static_cast<std::uint8_t>(code & 0xFF));
    const std::uint8_t b1 = encodeDigitByte(static_cast<std::uint8_t>(code >> 8));
    out.put(b0);
    out.put(b1);
    out.put(crc8({b0, b1}));
}

void readKeyRecords(ImageReader& in, KeyCode* slots, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t b0 = in.next();
        const std::uint8_t b1 = in.next();
        const std::uint8_t b2 = in.next();
        const std::uint8_t check = in.next();
        slots[i] =
            crc8({b0, b1, b2, check}) == 0 ? KeyCode::fromMemory(b0, b1, b2) : KeyCode::empty();
    }
}

void writeKeyRecords(ImageWriter& out, const KeyCode* slots, int count) {
    for (int i = 0; i < count; ++i) {
        const KeyCode& key = slots[i];
        out.put(key.bytes[0]);
        out.put(key.bytes[1]);
        out.put(key.bytes[2]);
        out.put(crc8({key.bytes[0], key.bytes[1], key.bytes[2]}));
    }
}

// A DigitWord of the header; a word whose first byte is invalid counts as FF FF in the check.
DigitWord readHeaderWord(ImageReader& in, std::uint8_t* raw) {
    raw[0] = in.next();
    raw[1] = in.next();
    const DigitWord word = decodeDigitWord(raw[0], raw[1]);
    if (!decodeDigitByte(raw[0]).valid) raw[0] = raw[1] = 0xFF;
    return word;
}

IButtonHeader readHeader(ImageReader& in) {
    IButtonHeader header{};
    header.servicePassword = readHeaderWord(in, header.raw + 0);
    header.systemPassword = readHeaderWord(in, header.raw + 2);
    header.configFlags = header.raw[4] = in.next();
    header.commonCode = readHeaderWord(in, header.raw + 5);
    return header;
}

void storeHeader(const IButtonHeader& header, ControllerModel& model) {
    model.servicePassword = header.servicePassword;
    model.systemPassword = header.systemPassword;
    model.configFlags = header.configFlags;
    model.commonCode = header.commonCode;
}

void writeHeader(const ControllerModel& model, ImageWriter& out) {
    const std::size_t start = out.position();
    writeDigitWord(out, model.servicePassword);
    writeDigitWord(out, model.systemPassword);
    out.put(model.configFlags);
    writeDigitWord(out, model.commonCode);
    out.put(crc8(out.image().data() + start, kHeaderSize));
}

// DS1996: 200 apartments, 1800 keys.
constexpr std::size_t kChipSize96 = 8192;
constexpr int kCodes96 = 200;
constexpr int kKeys96 = 1800;
constexpr std::size_t kGapBeforeHeader96 = 8;
constexpr std::size_t kGapAfterHeader = 8;

// DS1995: 100 apartments of four keys.
constexpr int kCodes95 = 100;
constexpr int kKeys95 = 400;
constexpr std::size_t kGapBeforeHeader95 = 4;

} // namespace

void loadIButtonLayout96(ImageReader& in, ControllerModel& model, LoadContext& context) {
    for (int a = 0; a < kCodes96; ++a)
        model.individualCodes[a] = readCodeRecord(in);
    in.skip(kGapBeforeHeader96);
    storeHeader(readHeader(in), model);
    in.skip(1 + kGapAfterHeader); // the header CRC is not checked on this chip
    readKeyRecords(in, model.keys, kKeys96);
    emptyKeysFrom(model, kKeys96);
    context.abortLoad = false;
}

void saveIButtonLayout96(const ControllerModel& model, ImageWriter& out) {
    for (int a = 0; a < kCodes96; ++a)
        writeCodeRecord(out, model.individualCodes[a]);
    layout::writeFill(out, kGapBeforeHeader96);
    writeHeader(model, out);
    layout::writeFill(out, kGapAfterHeader);
    writeKeyRecords(out, model.keys, kKeys96);
    layout::padTo(out, kChipSize96);
}

void loadIButtonLayout95(ImageReader& in, ControllerModel& model, LoadContext& context) {
    // Nothing reaches the model before the header has been accepted, so declining to go on
    // leaves the previous model whole rather than half overwritten.
    DigitWord codes[kCodes95];
    for (DigitWord& code : codes)
        code = readCodeRecord(in);
    in.skip(kGapBeforeHeader95);
    IButtonHeader header = readHeader(in);
    const std::uint8_t storedCrc = in.next();
    if (crc8(header.raw, kHeaderSize) != storedCrc) {
        const bool goOn = context.continueAfterDamage && context.continueAfterDamage();
        if (!goOn) {
            context.abortLoad = true;
            return;
        }
        header.servicePassword = kDefaultPassword;
        header.systemPassword = kDefaultPassword;
        header.configFlags = 0x7F;
        header.commonCode = kDefaultCommonCode;
    }
    std::copy(std::begin(codes), std::end(codes), model.individualCodes); // 100..199 kept
    storeHeader(header, model);
    in.skip(kGapAfterHeader);
    // Only the 400 records of the key area: what follows is reserved, and a record there that
    // happens to check is no key of this controller.
    readKeyRecords(in, model.keys, kKeys95);
    emptyKeysFrom(model, kKeys95);
    context.abortLoad = false;
}

} // namespace okran
