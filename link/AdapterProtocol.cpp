/*
 * Computes the additive checksum and turns the four bytes a reader mode sends into a KeyPacket,
 * but only when the length and sum check pass; the packet then orders its three bytes by reader
 * kind.
 */
#include "AdapterProtocol.h"

namespace okran {

std::uint8_t additiveSum(const std::uint8_t* data, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += data[i];
    return static_cast<std::uint8_t>(sum);
}

std::uint32_t KeyPacket::value() const {
    const auto [r0, r1, r2] = bytes;
    // Bytes 01 02 03 give 0x030201 for Touch Memory and 0x010203 for RFID.
    if (reader == ReaderKind::TouchMemory) return (r2 << 16) | (r1 << 8) | r0;
    return (r0 << 16) | (r1 << 8) | r2;
}

std::array<std::uint8_t, 3> KeyPacket::slotBytes() const {
    if (reader == ReaderKind::TouchMemory) return bytes;
    return {bytes[2], bytes[1], bytes[0]};
}

std::optional<KeyPacket> checkKeyPacket(ReaderKind reader, const std::uint8_t* data,
                                        std::size_t count) {
    if (count != kKeyPacketLength || additiveSum(data, 3) != data[3]) return std::nullopt;
    return KeyPacket{reader, {data[0], data[1], data[2]}};
}

} // namespace okran
