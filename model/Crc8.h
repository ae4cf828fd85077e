#pragma once
// CRC-8/MAXIM, the Dallas 1-Wire CRC: x^8 + x^5 + x^4 + 1 taken least significant bit first
// (reflected constant 0x8C), initial value 0, no final XOR. Data followed by its own CRC gives 0.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace okran {

std::uint8_t crc8Update(std::uint8_t crc, std::uint8_t byte);
std::uint8_t crc8(const std::uint8_t* data, std::size_t size, std::uint8_t crc = 0);
std::uint8_t crc8(std::initializer_list<std::uint8_t> bytes);

} // namespace okran
