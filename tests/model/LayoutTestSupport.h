#pragma once
// Hand-built chip images for the layout tests: bytes placed at the offsets of the layout tables,
// with digits coded and CRCs computed the way the controller stores them.

#include "ControllerModel.h"
#include "Crc8.h"
#include "ImageStream.h"
#include "Layouts.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace okran::test {

inline ChipImage erasedImage(std::size_t size) {
    return ChipImage(size, 0xFF);
}

// Length of a saved image: the chip's size, but the ZEB-66 layout stops at 4896 bytes.
inline std::size_t savedImageSize(LayoutId layout) {
    return layout == LayoutId::DoubleApartment64 ? 4896 : chipKindInfo(layoutChip(layout)).size;
}

inline void put(ChipImage& image, std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes)
        image.at(offset++) = b;
}

// Two decimal digits as one memory byte, the digit 0 stored as 0xA.
inline std::uint8_t digitByte(int high, int low) {
    return static_cast<std::uint8_t>(((high ? high : 0xA) << 4) | (low ? low : 0xA));
}

// Memory bytes (low byte first) of a four-digit decimal number, and its DigitWord.
inline std::vector<std::uint8_t> digitWordBytes(int number) {
    return {digitByte(number / 10 % 10, number % 10), digitByte(number / 1000, number / 100 % 10)};
}
inline DigitWord digitWordOf(int number) {
    return static_cast<DigitWord>((number / 1000) << 12 | (number / 100 % 10) << 8 |
                                  (number / 10 % 10) << 4 | number % 10);
}

inline std::uint8_t crcOf(std::initializer_list<std::uint8_t> bytes) {
    return crc8(bytes);
}
inline std::uint8_t crcOf(const ChipImage& image, std::size_t offset, std::size_t count) {
    return crc8(image.data() + offset, count);
}

// A model whose every byte is 0x5A, so any byte a loader writes shows.
inline ControllerModel sentinelModel() {
    ControllerModel model;
    std::memset(&model, 0x5A, sizeof model);
    return model;
}

// Byte range of the record, for the fields a loader is allowed to write.
struct ByteRange {
    std::size_t offset;
    std::size_t size;
};

// Offsets of record bytes outside `allowed` that differ between the two models.
inline std::vector<std::size_t> changedOutside(const ControllerModel& before,
                                               const ControllerModel& after,
                                               const std::vector<ByteRange>& allowed) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(&before);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&after);
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < sizeof(ControllerModel); ++i) {
        bool inside = false;
        for (const ByteRange& r : allowed)
            inside = inside || (i >= r.offset && i < r.offset + r.size);
        if (!inside && a[i] != b[i]) changed.push_back(i);
    }
    return changed;
}

inline std::string hexBytes(const ChipImage& image, std::size_t offset, std::size_t count) {
    std::string text;
    char buf[4];
    for (std::size_t i = offset; i < offset + count && i < image.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X ", image[i]);
        text += buf;
    }
    return text;
}

// Offset of the first byte where two images differ, or -1.
inline long firstDifference(const ChipImage& a, const ChipImage& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

inline LoadContext answering(bool goOn, int* asked = nullptr) {
    LoadContext context;
    context.continueAfterDamage = [goOn, asked] {
        if (asked) ++*asked;
        return goOn;
    };
    return context;
}

} // namespace okran::test
