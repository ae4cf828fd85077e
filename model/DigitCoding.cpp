/*
 * Translates between the chip's digit encoding, in which digit 0 is stored as 0xA, and DigitWords
 * that hold the digits as plain nibbles, and formats words and keys as hex text. Reading takes two
 * bytes from an ImageReader, low byte first; writing encodes each byte before putting it.
 */
#include "DigitCoding.h"

#include <cstdio>

namespace okran {

DecodedDigitByte decodeDigitByte(std::uint8_t b) {
    const unsigned hi = b >> 4, lo = b & 0x0F;
    // For example, 0xA5 decodes to 0x05 and 0xB5 is invalid; a 0 nibble is also accepted as the
    // digit 0.
    if (hi > 0xA || lo > 0xA) return {false, 0xFF};
    return {true, static_cast<std::uint8_t>(((hi == 0xA ? 0 : hi) << 4) | (lo == 0xA ? 0 : lo))};
}

std::uint8_t encodeDigitByte(std::uint8_t v) {
    unsigned hi = v >> 4, lo = v & 0x0F;
    // Zero nibbles become 0xA, so the word 0x0507 is written as the bytes 0xA7 and then 0xA5.
    if (hi == 0) hi = 0xA;
    if (lo == 0) lo = 0xA;
    return static_cast<std::uint8_t>((hi << 4) | lo);
}

DigitWord decodeDigitWord(std::uint8_t low, std::uint8_t high) {
    const DecodedDigitByte l = decodeDigitByte(low), h = decodeDigitByte(high);
    if (!l.valid || !h.valid) return kEmptyDigitWord;
    return static_cast<DigitWord>(l.value | (h.value << 8));
}

DigitWord readDigitWord(ImageReader& in) {
    // The low byte is read in its own statement because the order in which two in.next() calls in
    // one argument list run is unspecified.
    const std::uint8_t low = in.next();
    return decodeDigitWord(low, in.next());
}

void writeDigitWord(ImageWriter& out, DigitWord word) {
    out.put(encodeDigitByte(static_cast<std::uint8_t>(word & 0xFF)));
    out.put(encodeDigitByte(static_cast<std::uint8_t>(word >> 8)));
}

DigitWord readBcdWord(ImageReader& in) {
    // Unlike readDigitWord, this treats 0xA nibbles as invalid, and 0 is stored as 0.
    auto isBcd = [](std::uint8_t b) { return (b >> 4) <= 9 && (b & 0x0F) <= 9; };
    const std::uint8_t low = in.next();
    const std::uint8_t high = in.next();
    if (!isBcd(low) || !isBcd(high)) return kEmptyDigitWord;
    return static_cast<DigitWord>(low | (high << 8));
}

std::string formatDigitWord(DigitWord word) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(word));
    return text;
}

std::string formatKeyText(const KeyCode& key) {
    char text[16];
    // Bytes print in reverse memory order, so the memory bytes 0x12, 0x34, 0x56 show as "56 34
    // 12".
    std::snprintf(text, sizeof text, "%02X %02X %02X", key.bytes[2], key.bytes[1], key.bytes[0]);
    return text;
}

} // namespace okran
