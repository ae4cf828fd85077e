#pragma once
// The KX21 adapter as a protocol state machine: it takes the bytes the PC sends and gives
// the reply bytes, holding one inserted chip and the state of the key reader. No I/O here;
// a host (PtyEmulator) moves the bytes and honours the delays.
//
// Behaviour:
// - 11 (check) answers 0x80 and 12 (end) answers nothing; both put the chip pointer back to
//   the first block and end a reader mode.
// - Block commands serve the chip in ascending order, one block per command: reads give 128
//   bytes and their sum, writes store 16 (code 5) or 32 bytes and answer their sum; the
//   trailing byte of a write packet is logged and otherwise ignored. The pointer goes back to
//   the first block when a transfer turns from reading to writing or back. Addresses wrap at
//   the chip's end, as an EEPROM's do.
// - EEPROM codes (1-3, 5-7) need an EEPROM in the socket, iButton codes (4, 8) an iButton;
//   otherwise, or with no chip, the command gets no reply.
// - 9 / 10 start the Touch Memory / RFID reader; from then on a key of that reader is sent as
//   r0 r1 r2 (r0+r1+r2). Any other command ends the reader mode.
// - Unknown codes are logged and ignored. A packet left incomplete for more than
//   kPacketIdleLimit is dropped, so a short packet cannot swallow the next command.

#include "ControllerTypes.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace okran::emu {

enum class KeyReader { TouchMemory, Rfid };

struct Chip {
    ChipKind kind = ChipKind::C24C16;
    std::vector<std::uint8_t> bytes; // the whole memory from address 0
};

// A blank chip of `kind`: every byte 0xFF.
Chip blankChip(ChipKind kind);
// `bytes` fitted to the chip's size: cut, or filled up with 0xFF.
Chip makeChip(ChipKind kind, std::vector<std::uint8_t> bytes);
bool isIButton(ChipKind kind);

constexpr int kAnyBlock = -1;
constexpr int kForever = -1;

enum class FaultKind {
    Silence,            // commands get no reply
    DropBlockReply,     // block N gets no reply; the adapter stays at that block, so a
                        // repeated command asks for it again
    WrongBlockChecksum, // the checksum byte of block N's reply is off by one
    WrongWriteEcho,     // the echo of write block N is off by one (the data is still stored)
    CheckReply,         // the check is answered with `value` instead of 0x80
    SplitReply,         // the reply to read block N comes as `splitAt` bytes, then the
                        // rest after `gap`
    StuckByte,          // the chip's byte at `address` keeps its value whatever is written
                        // there (a worn cell); the write's echo is still right
};

struct Fault {
    FaultKind kind = FaultKind::Silence;
    int block = kAnyBlock; // block index in the transfer, 0 = the first after a reset
    int times = 1;         // replies it spoils before it is spent; kForever never spends
    std::uint8_t value = 0;
    std::size_t splitAt = 1;
    std::chrono::milliseconds gap{50};
    std::size_t address = 0; // StuckByte
};

// Bytes to send after `delay` (counted from the previous output of the same call, or from
// the arrival of the command for the first one).
struct Output {
    std::chrono::microseconds delay{0};
    std::vector<std::uint8_t> bytes;
};

// One packet as the adapter took it from the line.
struct ReceivedPacket {
    std::uint8_t code = 0;
    std::vector<std::uint8_t> params; // data bytes and, for writes, the trailing byte
    bool known = true;                // false: a code the adapter does not know
    bool complete = true;             // false: dropped after the line went idle mid-packet
};

constexpr std::chrono::milliseconds kPacketIdleLimit{30};

// The log keeps the latest packets only, at least half this many, so a flood on the line
// cannot make the emulator grow or slow down; the count goes on over all of them.
constexpr std::size_t kPacketLogLimit = 4096;

// Time on the line at 256000 baud with 8 data bits and 2 stop bits: 11 bits a byte.
std::chrono::microseconds lineTime(std::size_t bytes);

class Kx21Adapter {
public:
    using Clock = std::chrono::steady_clock;

    void insertChip(Chip chip); // fitted to its kind's size; the pointer goes to block 0
    void removeChip();
    const std::optional<Chip>& chip() const { return chip_; }

    void injectFault(const Fault& fault);
    void clearFaults();
    // Delays each reply by the time the line and the chip would take.
    void setLineRate(bool on) { lineRate_ = on; }

    // Feeds bytes from the PC; returns what the adapter sends back.
    std::vector<Output> receive(const std::uint8_t* data, std::size_t count,
                                Clock::time_point now = Clock::now());
    // A key touched to the reader: a packet when that reader's mode runs, else nothing.
    std::vector<Output> presentKey(KeyReader reader, std::array<std::uint8_t, 3> bytes);

    std::optional<KeyReader> readerMode() const { return reader_; }
    // The latest packets taken, oldest first (see kPacketLogLimit).
    const std::vector<ReceivedPacket>& packets() const { return packets_; }
    // Every packet taken since the start or the last clearPackets().
    std::uint64_t packetCount() const { return packetCount_; }
    void clearPackets() {
        packets_.clear();
        packetCount_ = 0;
    }

private:
    enum class Direction { None, Reading, Writing };
    std::vector<Output> execute(const ReceivedPacket& packet);
    std::vector<Output> readBlock(std::uint8_t code);
    std::vector<Output> writeBlock(std::uint8_t code, const std::vector<std::uint8_t>& params);
    std::vector<Output> reply(std::vector<std::uint8_t> bytes, std::chrono::microseconds chipTime,
                              std::size_t requestLength, const std::optional<Fault>& split);
    // The first fault of `kind` that applies to this command, used up by one.
    std::optional<Fault> takeFault(FaultKind kind, bool isBlock);
    bool stuck(std::size_t address) const;
    void logPacket(ReceivedPacket packet);
    void resetPointer();
    bool chipFits(std::uint8_t code) const;

    std::optional<Chip> chip_;
    std::optional<KeyReader> reader_;
    std::vector<Fault> faults_;
    std::vector<ReceivedPacket> packets_;
    std::uint64_t packetCount_ = 0;
    std::vector<std::uint8_t> pending_; // bytes of a packet not yet complete
    Clock::time_point lastByte_{};
    Direction direction_ = Direction::None;
    std::size_t address_ = 0;
    int block_ = 0; // index of the next block in the transfer
    bool lineRate_ = false;
};

} // namespace okran::emu
