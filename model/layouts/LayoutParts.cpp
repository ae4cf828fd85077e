/*
 * Byte-level pieces shared by the chip layouts: key and code arrays, 0xFF fills, padding, the
 * eight-byte apartment header and the system area. Each reader consumes the same count of bytes as
 * its writer emits, in the same order, so a layout keeps its offsets whether it loads or saves.
 * Bytes that readers skip are written as 0xFF, except the header CRC, which is recomputed.
 */
#include "LayoutParts.h"

#include "Crc8.h"
#include "DigitCoding.h"

namespace okran::layout {

// Three bytes per slot in memory order, handed to KeyCode::fromMemory unchanged.
void readKeys(ImageReader& in, KeyCode* slots, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t b0 = in.next();
        const std::uint8_t b1 = in.next();
        const std::uint8_t b2 = in.next();
        slots[i] = KeyCode::fromMemory(b0, b1, b2);
    }
}

void writeKeys(ImageWriter& out, const KeyCode* slots, int count) {
    for (int i = 0; i < count; ++i) {
        out.put(slots[i].bytes[0]);
        out.put(slots[i].bytes[1]);
        out.put(slots[i].bytes[2]);
    }
}

// Each code is one readDigitWord, matching writeDigitWord in writeCodes.
void readCodes(ImageReader& in, DigitWord* codes, int count) {
    for (int i = 0; i < count; ++i)
        codes[i] = readDigitWord(in);
}

void writeCodes(ImageWriter& out, const DigitWord* codes, int count) {
    for (int i = 0; i < count; ++i)
        writeDigitWord(out, codes[i]);
}

// 0xFF is the erased value, so gaps read back like unwritten memory.
void writeFill(ImageWriter& out, std::size_t count) {
    out.fill(count, 0xFF);
}

// Does nothing at or past chipSize.
void padTo(ImageWriter& out, std::size_t chipSize) {
    if (out.position() < chipSize) out.fill(chipSize - out.position(), 0xFF);
}

// Header offsets: service password 0..1, system password 2..3, common code low byte 4, flags 5,
// common code high byte 6, CRC 7. Only the service password depends on `first`.
void readApartmentHeader(ImageReader& in, ControllerModel& model, FirstWord first) {
    model.servicePassword = first == FirstWord::PlainBcd ? readBcdWord(in) : readDigitWord(in);
    model.systemPassword = readDigitWord(in);
    // The common code stands on both sides of the flags byte.
    const std::uint8_t low = in.next();
    model.configFlags = in.next();
    model.commonCode = decodeDigitWord(low, in.next());
    in.skip(1); // header CRC: the controller checks it, the program rewrites it on save
}

void writeApartmentHeader(const ControllerModel& model, ImageWriter& out, FirstWord first) {
    const std::size_t start = out.position();
    // PlainBcd writes the password bytes as they are, low byte first, with no digit coding.
    if (first == FirstWord::PlainBcd) {
        out.put(static_cast<std::uint8_t>(model.servicePassword & 0xFF));
        out.put(static_cast<std::uint8_t>(model.servicePassword >> 8));
    } else {
        writeDigitWord(out, model.servicePassword);
    }
    writeDigitWord(out, model.systemPassword);
    out.put(encodeDigitByte(static_cast<std::uint8_t>(model.commonCode & 0xFF)));
    out.put(model.configFlags);
    out.put(encodeDigitByte(static_cast<std::uint8_t>(model.commonCode >> 8)));
    // CRC-8 over the seven bytes just written from `start`, completing the eight-byte header.
    out.put(crc8(out.image().data() + start, 7));
}

// Offsets within the area: lock time 0, concierge number 1..3 (low byte first), 4 skipped, volume
// 5, 6..15 skipped, then kSystemKeys keys of three bytes, then nine skipped bytes.
void readSystemArea(ImageReader& in, ControllerModel& model) {
    model.lockOpenTime = in.next();
    // The concierge number is read back so that a chip read and written again keeps it.
    const std::uint32_t b0 = in.next();
    const std::uint32_t b1 = in.next();
    const std::uint32_t b2 = in.next();
    // Example: bytes 0x12, 0x00, 0x00 give 0x000012.
    model.conciergeApartment = b0 | (b1 << 8) | (b2 << 16);
    in.skip(1);
    model.volumeLevel = in.next();
    in.skip(10);
    readKeys(in, model.extraKeys, kSystemKeys);
    in.skip(9);
}

// Mirrors readSystemArea byte for byte. Each skipped byte is written as 0xFF, so its old content
// is not kept.
void writeSystemArea(const ControllerModel& model, ImageWriter& out) {
    out.put(model.lockOpenTime);
    out.put(static_cast<std::uint8_t>(model.conciergeApartment & 0xFF));
    out.put(static_cast<std::uint8_t>((model.conciergeApartment >> 8) & 0xFF));
    out.put(static_cast<std::uint8_t>((model.conciergeApartment >> 16) & 0xFF));
    writeFill(out, 1);
    out.put(model.volumeLevel);
    writeFill(out, 10);
    writeKeys(out, model.extraKeys, kSystemKeys);
    writeFill(out, 9);
}

} // namespace okran::layout
