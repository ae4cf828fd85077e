#pragma once
// The KX21 command set as the PC uses it: command codes, block sizes, reply lengths, the
// additive checksum and the 4-byte key packet of the reader modes. Packets from the PC carry
// no address or checksum; the adapter serves a chip's blocks in ascending order, one block
// per command, from the first block after the check that opens a transfer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace okran {

enum class AdapterCommand : std::uint8_t {
    ReadBlock24C16 = 1,
    ReadBlock24C32 = 2,
    ReadBlock24C64 = 3,
    ReadBlockIButton = 4,
    WriteBlock24C16 = 5,
    WriteBlock24C32 = 6,
    WriteBlock24C64 = 7,
    WriteBlockIButton = 8,
    StartTmReader = 9,
    StartRfidReader = 10,
    CheckAdapter = 11,
    EndTransfer = 12,
};

constexpr std::uint8_t kAdapterReady = 0x80; // the reply to CheckAdapter
constexpr std::size_t kReadBlockSize = 128;
constexpr std::size_t kReadReplyLength = kReadBlockSize + 1; // data and checksum
constexpr std::size_t kRxBufferSize = kReadReplyLength;
constexpr std::size_t kCommandBufferSize = 34; // code, 32 data, trailing byte
constexpr std::size_t kMaxWriteBlockSize = 32;
constexpr std::size_t kKeyPacketLength = 4;

constexpr bool isReadBlockCommand(AdapterCommand c) {
    return c >= AdapterCommand::ReadBlock24C16 && c <= AdapterCommand::ReadBlockIButton;
}
constexpr bool isWriteBlockCommand(AdapterCommand c) {
    return c >= AdapterCommand::WriteBlock24C16 && c <= AdapterCommand::WriteBlockIButton;
}
// Data bytes of one write block: 16 for the 24C16, 32 for the others; 0 for other commands.
constexpr std::size_t writeBlockSize(AdapterCommand c) {
    if (!isWriteBlockCommand(c)) return 0;
    return c == AdapterCommand::WriteBlock24C16 ? 16 : 32;
}

// Sum of the bytes modulo 256: the checksum of block replies and the echo of block writes.
std::uint8_t additiveSum(const std::uint8_t* data, std::size_t count);

enum class ReaderKind { TouchMemory, Rfid };

// A key packet r0 r1 r2 s with s = (r0 + r1 + r2) mod 256, as the reader sent it.
struct KeyPacket {
    ReaderKind reader = ReaderKind::TouchMemory;
    std::array<std::uint8_t, 3> bytes{}; // r0, r1, r2

    // The 24-bit key number: Touch Memory sends it least significant byte first, RFID most
    // significant byte first.
    std::uint32_t value() const;
    // Bytes 0..2 of the key slot in chip memory: r0 r1 r2 for Touch Memory, r2 r1 r0 for RFID.
    std::array<std::uint8_t, 3> slotBytes() const;
};

// A key packet counts only when exactly four bytes came together and the fourth is the sum
// of the first three; anything else is dropped.
std::optional<KeyPacket> checkKeyPacket(ReaderKind reader, const std::uint8_t* data,
                                        std::size_t count);

} // namespace okran
