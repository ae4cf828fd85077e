#pragma once
// Decimal digits in chip memory: one digit a nibble, the digit 0 stored as 0xA. A nibble
// above 0xA makes the byte invalid. A DigitWord lies in memory low byte first.

#include "ControllerModel.h"
#include "ImageStream.h"

#include <cstdint>
#include <string>

namespace okran {

constexpr DigitWord kDefaultPassword = 0x5807;
constexpr DigitWord kDefaultCommonCode = 0x6915;

struct DecodedDigitByte {
    bool valid;
    std::uint8_t value; // with 0xA nibbles turned into 0; meaningless when !valid
};

DecodedDigitByte decodeDigitByte(std::uint8_t memoryByte);
std::uint8_t encodeDigitByte(std::uint8_t value);

// Two memory bytes, low byte first, as a DigitWord; 0xFFFF when either byte is invalid.
DigitWord decodeDigitWord(std::uint8_t low, std::uint8_t high);
// Consumes exactly two bytes; 0xFFFF when either byte is invalid.
DigitWord readDigitWord(ImageReader& in);
void writeDigitWord(ImageWriter& out, DigitWord word);

// Plain BCD (nibbles 0..9), low byte first; 0xFFFF when either byte is invalid. Consumes
// exactly two bytes.
DigitWord readBcdWord(ImageReader& in);

std::string formatDigitWord(DigitWord word);   // "%04X"
std::string formatKeyText(const KeyCode& key); // "%02X %02X %02X" of bytes 2, 1, 0

} // namespace okran
