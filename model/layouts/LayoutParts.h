#pragma once
// Pieces that several layouts share: runs of three-byte keys and two-byte codes, the
// eight-byte header of the apartment layouts and the system area of the SystemKey layouts.

#include "ControllerModel.h"
#include "ImageStream.h"

#include <cstddef>
#include <cstdint>

namespace okran::layout {

// Each slot is emptied, then bytes 0, 1, 2 are read; any three bytes are a key.
void readKeys(ImageReader& in, KeyCode* slots, int count);
void writeKeys(ImageWriter& out, const KeyCode* slots, int count);

// DigitWords, low byte first.
void readCodes(ImageReader& in, DigitWord* codes, int count);
void writeCodes(ImageWriter& out, const DigitWord* codes, int count);

void writeFill(ImageWriter& out, std::size_t count); // erased bytes, 0xFF
void padTo(ImageWriter& out, std::size_t chipSize);  // 0xFF up to the chip's end

// How the first word of an apartment header is coded: a digit-coded password, or (ZEB-66)
// the concierge number in plain BCD that is written back unchanged.
enum class FirstWord { DigitCoded, PlainBcd };

// Bytes 0..7: first word, systemPassword, commonCode low byte, configFlags, commonCode high
// byte, CRC of bytes 0..6. The CRC is not checked on load.
void readApartmentHeader(ImageReader& in, ControllerModel& model, FirstWord first);
void writeApartmentHeader(const ControllerModel& model, ImageWriter& out, FirstWord first);

// Bytes 1808..1847 of the SystemKey layouts: lock time, concierge number, volume and the
// five system keys.
void readSystemArea(ImageReader& in, ControllerModel& model);
void writeSystemArea(const ControllerModel& model, ImageWriter& out);

constexpr int kSystemKeys = 5;

} // namespace okran::layout
