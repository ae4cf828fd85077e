/*
 * Computes the reflected CRC-8 bit by bit; both crc8 overloads fold their bytes through
 * crc8Update.
 */
#include "Crc8.h"

namespace okran {

std::uint8_t crc8Update(std::uint8_t crc, std::uint8_t byte) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 1) ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8C)
                        : static_cast<std::uint8_t>(crc >> 1);
    return crc;
}

// Passing an earlier result as crc continues one CRC over data split across calls.
std::uint8_t crc8(const std::uint8_t* data, std::size_t size, std::uint8_t crc) {
    for (std::size_t i = 0; i < size; ++i)
        crc = crc8Update(crc, data[i]);
    return crc;
}

std::uint8_t crc8(std::initializer_list<std::uint8_t> bytes) {
    return crc8(bytes.begin(), bytes.size());
}

} // namespace okran
