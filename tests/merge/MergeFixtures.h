#pragma once
// Key databases for the merge window tests and screenshots: data files in the full and the
// short form and raw chip images, written into a folder.

#include "ControllerModel.h"
#include "ControllerTypes.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace okran::test {

// Distinct user keys: key(n) differs for every n below 2^20.
KeyCode key(unsigned n);
// Four 0x00 bytes: a used-looking slot that holds no key.
inline constexpr KeyCode kZeroKey{{0, 0, 0, 0}};

// A model of `type` whose slots hold `keys` from slot 0, the rest empty.
ControllerModel modelWithKeys(const std::vector<KeyCode>& keys, ControllerType type = 0);
// `count` distinct keys numbered from `first`.
std::vector<KeyCode> distinctKeys(unsigned first, int count);

// Full-form data file.
QString writeDataFile(const QString& path, const ControllerModel& model);
// The 11120-byte form of earlier versions (key slots 0..2399, extra keys 0..6).
QString writeShortDataFile(const QString& path, const ControllerModel& model);
// Any bytes.
QString writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes);

// A 24C16 image of type 0 laid out by hand: header bytes 0..7, then three bytes per key for
// keys 0..599 from byte 8; everything else erased.
std::vector<std::uint8_t> type0Image(const std::vector<KeyCode>& keys);

// Reads a whole file; empty when it cannot be read.
std::vector<std::uint8_t> readBytes(const QString& path);

} // namespace okran::test
