// The 4-byte key packets of the reader modes and the key numbers they carry.

#include "AdapterProtocol.h"

#include <gtest/gtest.h>

#include <vector>

namespace okran {
namespace {

// The bytes offered to checkKeyPacket, and whether both readers should accept them.
struct PacketCase {
    const char* label;
    std::vector<std::uint8_t> bytes;
    bool accepted;
};

class KeyPacketCheck : public testing::TestWithParam<PacketCase> {};

// Each case runs for both reader kinds: acceptance depends only on there being exactly four bytes
// with the last equal to the sum of the first three.
TEST_P(KeyPacketCheck, AcceptsOnlyFourBytesWithTheirSum) {
    const PacketCase& c = GetParam();
    for (ReaderKind reader : {ReaderKind::TouchMemory, ReaderKind::Rfid}) {
        const auto packet = checkKeyPacket(reader, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(packet.has_value(), c.accepted);
    }
}

// In sum_wraps, 0xFF + 0x80 + 0x02 = 0x181, which becomes 0x81 in 8 bits. In zero_key, all four
// bytes are zero and so is the sum.
INSTANTIATE_TEST_SUITE_P(
    Packets, KeyPacketCheck,
    testing::Values(PacketCase{"good", {0x01, 0x02, 0x03, 0x06}, true},
                    PacketCase{"sum_wraps", {0xFF, 0x80, 0x02, 0x81}, true},
                    PacketCase{"zero_key", {0, 0, 0, 0}, true},
                    PacketCase{"sum_off_by_one", {0x01, 0x02, 0x03, 0x07}, false},
                    PacketCase{"three_bytes", {0x01, 0x02, 0x03}, false},
                    PacketCase{"one_byte", {0x00}, false},
                    PacketCase{"five_bytes", {0x01, 0x02, 0x03, 0x06, 0x00}, false}),
    [](const testing::TestParamInfo<PacketCase>& info) { return info.param.label; });

// The same bytes give 0x030201 for TouchMemory and 0x010203 for Rfid. In both cases slotBytes
// lists the value lowest byte first.
TEST(KeyPacket, ReadersSendTheKeyNumberInOppositeByteOrders) {
    const std::uint8_t bytes[] = {0x01, 0x02, 0x03, 0x06};
    const auto tm = checkKeyPacket(ReaderKind::TouchMemory, bytes, 4);
    const auto rfid = checkKeyPacket(ReaderKind::Rfid, bytes, 4);
    ASSERT_TRUE(tm && rfid);
    EXPECT_EQ(tm->value(), 0x030201u);
    EXPECT_EQ(rfid->value(), 0x010203u);
    EXPECT_EQ(tm->slotBytes(), (std::array<std::uint8_t, 3>{0x01, 0x02, 0x03}));
    EXPECT_EQ(rfid->slotBytes(), (std::array<std::uint8_t, 3>{0x03, 0x02, 0x01}));
}

} // namespace
} // namespace okran
