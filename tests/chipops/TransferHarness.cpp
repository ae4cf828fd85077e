/*
 * Runs a chip transfer end to end against the pseudo-terminal adapter emulator. SetUp makes a
 * scratch folder, starts the emulator, and builds an AdapterLink on the emulator's port with short
 * timings, then a ChipTransfers that stores its image files in that folder. Tests place a chip
 * with prepareSource, call run, then compare settledPackets, the RecordingUi state and the folder
 * contents. packetRuns turns the packet log into short run lists that can be compared, and the
 * pattern helpers give images in which misplaced blocks show. TearDown releases the objects in the
 * reverse order of their dependencies.
 */
#include "TransferHarness.h"

#include "TransferPlans.h"

#include <cstdlib>
#include <ostream>
#include <thread>

namespace okran::testing {

LinkTiming fastTiming() {
    LinkTiming timing;
    timing.tick = 2ms;
    timing.read.interval = 10ms;
    timing.read.perByte = 0ms;
    timing.read.constant = 30ms;
    timing.endTransferPause = 2ms;
    return timing;
}

ChipImage patternImage(std::size_t size, std::uint8_t seed) {
    ChipImage image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>(i * 13 + (i >> 7) * 71 + seed);
    return image;
}

emu::Chip patternChip(ChipKind kind) {
    return emu::makeChip(kind, patternImage(chipKindInfo(kind).size));
}

std::ostream& operator<<(std::ostream& out, const PacketRun& run) {
    return out << "{code " << int(run.code) << ", " << run.params << " params, x" << run.count
               << "}";
}

std::vector<PacketRun> packetRuns(const std::vector<emu::ReceivedPacket>& packets) {
    std::vector<PacketRun> runs;
    for (const auto& packet : packets) {
        // Only adjacent packets merge. For example, a check followed by 16 reads gives
        // {11,0,1},{1,0,16}, and a code that comes back after another starts a new run.
        if (!runs.empty() && runs.back().code == packet.code &&
            runs.back().params == packet.params.size())
            ++runs.back().count;
        else
            runs.push_back({packet.code, packet.params.size(), 1});
    }
    return runs;
}

std::size_t packetCount(const std::vector<PacketRun>& runs) {
    std::size_t count = 0;
    for (const auto& run : runs)
        count += run.count;
    return count;
}

ImageFileId imageFileOf(Operation op, ChipKind kind) {
    switch (op) {
    case Operation::Read:
        return readPlan(kind)->file;
    case Operation::Write:
        return writePlan(kind)->file;
    case Operation::Copy:
        return copyPlan(kind)->file;
    }
    // Reached only for an op outside the three enumerators, since each case returns.
    return ImageFileId::Dev24C16;
}

void TransferTest::SetUp() {
    char pattern[] = "/tmp/okran-chipops-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array. A failed
    // ASSERT here only returns from SetUp.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    std::string error;
    ASSERT_TRUE(emulator.start(&error)) << error;
    link = std::make_unique<AdapterLink>(ui, fastTiming());
    link->PortName = emulator.portPath();
    chips = std::make_unique<ChipTransfers>(*link, ui, ImageFolder(folder));
    // The transfers as they are, with the packets the adapter has always been sent; tests of
    // the backup and the read-back turn them on.
    chips->setWriteChecks(WriteChecks{false, nullptr});
}

void TransferTest::TearDown() {
    // chips holds a reference to *link, so it goes first, and the port is closed before the
    // emulator's terminal disappears.
    chips.reset();
    link.reset();
    emulator.stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::optional<ChipImage> TransferTest::prepareSource(Operation op, ChipKind kind,
                                                     const ChipImage& source) {
    if (op == Operation::Write) {
        emulator.insertChip(emu::blankChip(kind));
        return source;
    }
    emulator.insertChip(emu::makeChip(kind, source));
    return std::nullopt;
}

TransferStatus TransferTest::run(Operation op, ChipKind kind,
                                 const std::optional<ChipImage>& image) {
    switch (op) {
    case Operation::Read:
        // Only reads keep their ReadResult, so the test can check the image and its file.
        lastRead = chips->read(kind);
        return lastRead.status;
    case Operation::Write:
        return chips->write(kind, image);
    case Operation::Copy:
        return chips->copy(kind);
    }
    return TransferStatus::Failed;
}

std::vector<emu::ReceivedPacket> TransferTest::settledPackets(std::size_t expected) {
    emulator.waitForPackets(expected, 2s);
    // The wait's result is not checked, so a shortfall shows up in the caller's comparisons. The
    // pause gives a packet that should not come time to arrive.
    std::this_thread::sleep_for(30ms);
    return emulator.packets();
}

std::optional<ChipImage> TransferTest::fileBytes(ImageFileId id) const {
    return ImageFolder(folder).load(id);
}

bool TransferTest::folderIsEmpty() const {
    return std::filesystem::is_empty(folder);
}

} // namespace okran::testing
