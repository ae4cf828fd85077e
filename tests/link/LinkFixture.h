#pragma once
// A link opened on an emulated adapter running in this process.

#include "LinkTestSupport.h"
#include "PtyEmulator.h"

#include <gtest/gtest.h>

#include <numeric>

namespace okran::test {

// A chip whose bytes differ from block to block, so a block served from the wrong address
// shows.
inline emu::Chip countingChip(ChipKind kind) {
    std::vector<std::uint8_t> bytes(chipKindInfo(kind).size);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 128);
    return emu::Chip{kind, bytes};
}

class LinkOnEmulator : public testing::Test {
protected:
    explicit LinkOnEmulator(LinkTiming timing = fastTiming()) : link(sink, timing) {}

    void SetUp() override {
        emulator.insertChip(countingChip(ChipKind::C24C16));
        std::string error;
        ASSERT_TRUE(emulator.start(&error)) << error;
        link.PortName = emulator.portPath();
    }
    void open() { ASSERT_EQ(link.OpenAdapterPort(), 0) << testing::PrintToString(sink.ids()); }

    std::vector<std::uint8_t> chipBytes(std::size_t from, std::size_t count) const {
        const auto chip = emulator.chip();
        return {chip->bytes.begin() + static_cast<long>(from),
                chip->bytes.begin() + static_cast<long>(from + count)};
    }

    emu::PtyEmulator emulator;
    RecordingSink sink;
    AdapterLink link;
};

} // namespace okran::test
