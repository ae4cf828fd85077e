/*
 * Turns the bytes the PC sends into the adapter's replies. receive gathers bytes into packets,
 * using each packet's first byte to decide its length, then logs each packet and passes the
 * complete ones to execute. execute handles check, end and the reader modes itself, and sends
 * block commands to readBlock or writeBlock. Those two share one transfer pointer (direction_,
 * address_, block_), which resetPointer puts back to block 0. Both consult the injected faults
 * through takeFault, and every reply goes through reply, which adds the line-rate delay and may
 * split the bytes into two Outputs.
 */
#include "Kx21Adapter.h"

#include <algorithm>

namespace okran::emu {
namespace {

using std::chrono::microseconds;

// Command codes as the adapter knows them.
enum : std::uint8_t {
    // The numbering matters because isKnown, isReadCode and isWriteCode test intervals: reads must
    // stay 1-4, writes 5-8, and kEnd must remain the highest code.
    kRead24C16 = 1,
    kRead24C32 = 2,
    kRead24C64 = 3,
    kReadIButton = 4,
    kWrite24C16 = 5,
    kWrite24C32 = 6,
    kWrite24C64 = 7,
    kWriteIButton = 8,
    kStartTm = 9,
    kStartRfid = 10,
    kCheck = 11,
    kEnd = 12,
};

constexpr std::uint8_t kReady = 0x80;
constexpr std::size_t kReadBlock = 128;

// Parameter bytes that follow each code: data and the trailing byte for the writes.
std::size_t paramsFor(std::uint8_t code) {
    // This count decides when receive treats a packet as complete. A code returning 0 is complete
    // on its own byte; a 24C16 write (code 5) needs 1 + 17 = 18 bytes and a 24C32 write 34.
    switch (code) {
    case kWrite24C16:
        return 16 + 1;
    case kWrite24C32:
    case kWrite24C64:
    case kWriteIButton:
        return 32 + 1;
    default:
        return 0;
    }
}

bool isKnown(std::uint8_t code) {
    return code >= kRead24C16 && code <= kEnd;
}
bool isReadCode(std::uint8_t code) {
    return code >= kRead24C16 && code <= kReadIButton;
}
bool isWriteCode(std::uint8_t code) {
    return code >= kWrite24C16 && code <= kWriteIButton;
}
bool isIButtonCode(std::uint8_t code) {
    return code == kReadIButton || code == kWriteIButton;
}

// The sum is kept modulo 256, like the adapter's checksum: 0xFF + 0x02 = 0x101 gives 0x01.
std::uint8_t sumOf(const std::uint8_t* data, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += data[i];
    return static_cast<std::uint8_t>(sum);
}

// Chip timing for the line-rate mode. I2C at 400 kHz (9 bit times a byte, with the address
// bytes); an EEPROM page write takes 5 ms and each write block is one page. 1-Wire at
// standard speed (a 65 us slot a bit, a 960 us reset); an iButton write goes through the
// scratchpad: write it, read it back, copy it.
constexpr double kI2cByteUs = 9 * 2.5;
constexpr double kOneWireByteUs = 8 * 65.0;
constexpr double kOneWireResetUs = 960.0;
constexpr microseconds kEepromPageWrite{5000};

// The 3 extra bytes account for the address bytes. For 128 bytes, 131 × 22.5 = 2947.5, which is
// truncated to 2947 us.
microseconds i2cTime(std::size_t bytes) {
    return microseconds(static_cast<long>((bytes + 3) * kI2cByteUs));
}
microseconds oneWireTime(std::size_t bytes, int resets) {
    return microseconds(static_cast<long>(bytes * kOneWireByteUs + resets * kOneWireResetUs));
}

} // namespace

bool isIButton(ChipKind kind) {
    return kind == ChipKind::DS1995 || kind == ChipKind::DS1996;
}

Chip blankChip(ChipKind kind) {
    return makeChip(kind, {});
}

Chip makeChip(ChipKind kind, std::vector<std::uint8_t> bytes) {
    bytes.resize(chipKindInfo(kind).size, 0xFF);
    return Chip{kind, std::move(bytes)};
}

microseconds lineTime(std::size_t bytes) {
    // Integer arithmetic truncates here: 1 byte is 11 000 000 / 256 000 = 42.97, giving 42 us, and
    // 129 bytes give 5542 us.
    return microseconds(static_cast<long>(bytes * 11 * 1000000 / 256000));
}

void Kx21Adapter::insertChip(Chip chip) {
    // The chip is refitted through makeChip so its memory is always the kind's size, which the
    // modulo arithmetic of the block handlers depends on.
    chip_ = makeChip(chip.kind, std::move(chip.bytes));
    resetPointer();
}

void Kx21Adapter::removeChip() {
    chip_.reset();
    resetPointer();
}

void Kx21Adapter::injectFault(const Fault& fault) {
    // A fault with times 0 could never apply, so it is not stored; negative counts such as
    // kForever are kept.
    if (fault.times != 0) faults_.push_back(fault);
}

void Kx21Adapter::clearFaults() {
    faults_.clear();
}

void Kx21Adapter::resetPointer() {
    direction_ = Direction::None;
    address_ = 0;
    block_ = 0;
}

std::optional<Fault> Kx21Adapter::takeFault(FaultKind kind, bool isBlock) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->kind != kind) continue;
        // A fault aimed at one block matches only a block command at that block index. Callers
        // passing isBlock false match only kAnyBlock faults.
        if (it->block != kAnyBlock && !(isBlock && it->block == block_)) continue;
        const Fault taken = *it;
        // The copy is taken before the count drops, so the last use still sees the fault. A
        // negative count (kForever) is never decremented or erased.
        if (it->times > 0 && --it->times == 0) faults_.erase(it);
        return taken;
    }
    return std::nullopt;
}

bool Kx21Adapter::stuck(std::size_t address) const {
    for (const Fault& fault : faults_)
        if (fault.kind == FaultKind::StuckByte && fault.address == address) return true;
    return false;
}

bool Kx21Adapter::chipFits(std::uint8_t code) const {
    // An iButton code needs an iButton and an EEPROM code needs an EEPROM. The empty check keeps
    // `% memory.size()` in the block handlers from dividing by zero.
    return chip_ && isIButton(chip_->kind) == isIButtonCode(code) && !chip_->bytes.empty();
}

void Kx21Adapter::logPacket(ReceivedPacket packet) {
    // At the limit the oldest half is removed in one erase, so after this push the log holds 2049
    // entries instead of shifting on every packet.
    if (packets_.size() >= kPacketLogLimit)
        packets_.erase(packets_.begin(), packets_.begin() + kPacketLogLimit / 2);
    packets_.push_back(std::move(packet));
    ++packetCount_;
}

std::vector<Output> Kx21Adapter::receive(const std::uint8_t* data, std::size_t count,
                                         Clock::time_point now) {
    std::vector<Output> outputs;
    if (count == 0) return outputs;
    // A gap longer than kPacketIdleLimit flushes a partial packet as incomplete. Only write codes
    // can be left partial, since every other code completes on its first byte, so the flushed
    // packet is logged as known.
    if (!pending_.empty() && now - lastByte_ > kPacketIdleLimit) {
        logPacket({pending_[0], {pending_.begin() + 1, pending_.end()}, true, false});
        pending_.clear();
    }
    lastByte_ = now;
    for (std::size_t i = 0; i < count; ++i) {
        pending_.push_back(data[i]);
        const std::uint8_t code = pending_[0];
        // The first pending byte fixes the packet length, so one chunk of input can complete
        // several packets, and each is executed in turn.
        if (pending_.size() < 1 + paramsFor(code)) continue;
        ReceivedPacket packet{code, {pending_.begin() + 1, pending_.end()}, isKnown(code), true};
        pending_.clear();
        logPacket(packet);
        for (Output& out : execute(packet))
            outputs.push_back(std::move(out));
    }
    return outputs;
}

std::vector<Output> Kx21Adapter::execute(const ReceivedPacket& packet) {
    if (!packet.known) return {};
    // Silence is checked and used up first, so a silenced command moves no pointer and leaves the
    // reader mode as it was.
    if (takeFault(FaultKind::Silence, false)) return {};

    const std::uint8_t code = packet.code;
    // Every other known command ends the reader mode, even one that then gets no reply for lack of
    // a fitting chip.
    if (code != kStartTm && code != kStartRfid) reader_.reset();
    switch (code) {
    case kCheck: {
        resetPointer();
        const auto wrong = takeFault(FaultKind::CheckReply, false);
        // A CheckReply fault replaces 0x80 with its value. The check has no chip time and a
        // one-byte request.
        return reply({wrong ? wrong->value : kReady}, microseconds(0), 1, std::nullopt);
    }
    case kEnd:
        resetPointer();
        return {};
    case kStartTm:
        reader_ = KeyReader::TouchMemory;
        return {};
    case kStartRfid:
        reader_ = KeyReader::Rfid;
        return {};
    default:
        break;
    }
    if (isReadCode(code)) return readBlock(code);
    if (isWriteCode(code)) return writeBlock(code, packet.params);
    return {};
}

std::vector<Output> Kx21Adapter::readBlock(std::uint8_t code) {
    if (!chipFits(code)) return {};
    if (direction_ != Direction::Reading) {
        if (direction_ == Direction::Writing) resetPointer();
        direction_ = Direction::Reading;
    }
    // The reply is dropped before address_ and block_ move, so the next read command asks for the
    // same block again.
    if (takeFault(FaultKind::DropBlockReply, true)) return {};

    const std::vector<std::uint8_t>& memory = chip_->bytes;
    std::vector<std::uint8_t> bytes(kReadBlock + 1);
    // Reading past the end wraps to address 0; a chip smaller than 128 bytes would repeat within
    // one block.
    for (std::size_t i = 0; i < kReadBlock; ++i)
        bytes[i] = memory[(address_ + i) % memory.size()];
    bytes[kReadBlock] = sumOf(bytes.data(), kReadBlock);
    if (takeFault(FaultKind::WrongBlockChecksum, true)) ++bytes[kReadBlock];
    address_ = (address_ + kReadBlock) % memory.size();
    // The split fault is taken before ++block_, so its block number names the block being
    // answered.
    const auto split = takeFault(FaultKind::SplitReply, true);
    ++block_;

    // An iButton read counts 4 command bytes, the data and one reset: 132 × 520 + 960 = 69600 us.
    // An EEPROM read costs 2947 us.
    const microseconds chipTime =
        isIButton(chip_->kind) ? oneWireTime(4 + kReadBlock, 1) : i2cTime(kReadBlock);
    return reply(std::move(bytes), chipTime, 1, split);
}

std::vector<Output> Kx21Adapter::writeBlock(std::uint8_t code,
                                            const std::vector<std::uint8_t>& params) {
    if (!chipFits(code)) return {};
    if (direction_ != Direction::Writing) {
        if (direction_ == Direction::Reading) resetPointer();
        direction_ = Direction::Writing;
    }
    if (takeFault(FaultKind::DropBlockReply, true)) return {};

    // Write packets always arrive with exactly paramsFor bytes, so count is 16 or 32, and the
    // trailing byte is neither stored nor summed.
    const std::size_t count = params.size() - 1; // the last one is the trailing byte
    std::vector<std::uint8_t>& memory = chip_->bytes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = (address_ + i) % memory.size();
        // A stuck address skips the store, but the echo is summed from the packet, so it still
        // matches what was sent.
        if (!stuck(at)) memory[at] = params[i];
    }
    std::uint8_t echo = sumOf(params.data(), count);
    if (takeFault(FaultKind::WrongWriteEcho, true)) ++echo;
    address_ = (address_ + count) % memory.size();
    ++block_;

    // An iButton write is three 1-Wire exchanges with three resets; for 32 bytes that is (35 + 36
    // + 4) × 520 + 2880 = 41880 us. A 16-byte EEPROM write is 19 × 22.5 + 5000 = 5427 us.
    const microseconds chipTime = isIButton(chip_->kind)
                                      ? oneWireTime((3 + count) + (4 + count) + 4, 3)
                                      : i2cTime(count) + kEepromPageWrite;
    // The request length counts the code byte and every parameter, for example 34 bytes for a
    // 32-byte write.
    return reply({echo}, chipTime, 1 + params.size(), std::nullopt);
}

std::vector<Output> Kx21Adapter::reply(std::vector<std::uint8_t> bytes, microseconds chipTime,
                                       std::size_t requestLength,
                                       const std::optional<Fault>& split) {
    microseconds delay{0};
    // Without line rate every reply goes out at once. With it, an EEPROM read waits 42 + 2947 +
    // 5542 = 8531 us.
    if (lineRate_) delay = lineTime(requestLength) + chipTime + lineTime(bytes.size());
    // Only a split point strictly inside the reply takes effect; otherwise the reply goes whole.
    // The second part's delay is the fault's gap, counted from the first part.
    if (split && split->splitAt > 0 && split->splitAt < bytes.size()) {
        std::vector<std::uint8_t> rest(bytes.begin() + static_cast<long>(split->splitAt),
                                       bytes.end());
        bytes.resize(split->splitAt);
        return {Output{delay, std::move(bytes)}, Output{split->gap, std::move(rest)}};
    }
    return {Output{delay, std::move(bytes)}};
}

std::vector<Output> Kx21Adapter::presentKey(KeyReader reader, std::array<std::uint8_t, 3> bytes) {
    // A key touched while its reader mode is not running is lost, not queued.
    if (reader_ != reader) return {};
    std::vector<std::uint8_t> packet{bytes[0], bytes[1], bytes[2], sumOf(bytes.data(), 3)};
    return {Output{lineRate_ ? lineTime(packet.size()) : microseconds(0), std::move(packet)}};
}

} // namespace okran::emu
