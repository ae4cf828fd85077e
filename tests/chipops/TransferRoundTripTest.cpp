// Every transfer against a well-behaved adapter: the bytes arrive exactly, the packets are
// exactly the ones the adapter expects, the progress runs from 0 to the maximum, and the
// image files are kept or removed as each transfer requires.

#include "TransferHarness.h"

#include "ChipMessages.h"

namespace okran::testing {
namespace {

// One parameterised case: the expected packet runs, the expected message ids in order, and the
// image file the transfer's plan names.
struct RoundTrip {
    const char* name;
    Operation op;
    ChipKind kind;
    std::vector<PacketRun> packets;
    std::vector<std::string> messages;
    ImageFileId file;
    bool portOpenWhileSwapping; // copies: the port stays open while the target goes in
};

// gtest prints only the case name when it reports a failing parameter.
void PrintTo(const RoundTrip& c, std::ostream* out) {
    *out << c.name;
}

// This becomes the test name suffix, so each name in kRoundTrips must be unique and a valid
// identifier.
std::string nameOf(const ::testing::TestParamInfo<RoundTrip>& info) {
    return info.param.name;
}

class RoundTripTest : public TransferTest, public ::testing::WithParamInterface<RoundTrip> {};

// These codes match the opening packet of every row and the packets that bracket the DS1996 copy's
// write phase.
constexpr std::uint8_t kCheck = 11;
constexpr std::uint8_t kEnd = 12;

// Read24C16 moves 2048 bytes in 16 read packets, which is 128 per packet. Write24C16 sends 128
// packets of 17 parameters, 16 data bytes plus a trailing zero, and 2048 / 16 = 128. For the
// 24C64, 8192 / 32 gives the 256 packets. Copy rows list the read runs followed by the write runs.
const RoundTrip kRoundTrips[] = {
    {"Read24C16",
     Operation::Read,
     ChipKind::C24C16,
     {{kCheck, 0, 1}, {1, 0, 16}},
     {},
     ImageFileId::Dev24C16,
     false},
    {"Read24C64",
     Operation::Read,
     ChipKind::C24C64,
     {{kCheck, 0, 1}, {3, 0, 64}},
     {},
     ImageFileId::Dev24C64,
     false},
    {"ReadDS1995",
     Operation::Read,
     ChipKind::DS1995,
     {{kCheck, 0, 1}, {4, 0, 16}},
     {},
     ImageFileId::Dev1995,
     false},
    {"ReadDS1996",
     Operation::Read,
     ChipKind::DS1996,
     {{kCheck, 0, 1}, {4, 0, 64}},
     {},
     ImageFileId::Dev1996,
     false},
    {"Write24C16",
     Operation::Write,
     ChipKind::C24C16,
     {{kCheck, 0, 1}, {5, 17, 128}},
     {"chip.write-completed"},
     ImageFileId::Dev24C16,
     false},
    {"Write24C64",
     Operation::Write,
     ChipKind::C24C64,
     {{kCheck, 0, 1}, {7, 33, 256}},
     {"chip.write-completed"},
     ImageFileId::Dev24C64,
     false},
    {"WriteDS1996",
     Operation::Write,
     ChipKind::DS1996,
     {{kCheck, 0, 1}, {8, 33, 256}},
     {"chip.write-succeeded-ds1996"},
     ImageFileId::Dev1996,
     false},
    {"Copy24C16",
     Operation::Copy,
     ChipKind::C24C16,
     {{kCheck, 0, 1}, {1, 0, 16}, {5, 17, 128}},
     {"chip.copy-succeeded"},
     ImageFileId::Dev24Cxx,
     true},
    {"Copy24C32",
     Operation::Copy,
     ChipKind::C24C32,
     {{kCheck, 0, 1}, {2, 0, 32}, {6, 33, 128}},
     {"chip.copy-succeeded-24c32"},
     ImageFileId::Dev24Cxx,
     true},
    {"Copy24C64",
     Operation::Copy,
     ChipKind::C24C64,
     {{kCheck, 0, 1}, {3, 0, 64}, {7, 33, 256}},
     {"chip.copy-succeeded"},
     ImageFileId::Dev24Cxx,
     true},
    {"CopyDS1996",
     Operation::Copy,
     ChipKind::DS1996,
     {{kCheck, 0, 1}, {4, 0, 64}, {kEnd, 0, 1}, {8, 33, 256}, {kEnd, 0, 1}},
     {"chip.copy-succeeded"},
     ImageFileId::DevDS19xx,
     false},
};

TEST_P(RoundTripTest, MovesEveryByteWithExactPackets) {
    const RoundTrip& c = GetParam();
    const std::size_t size = chipKindInfo(c.kind).size;
    const ChipImage source = patternImage(size, 5);
    bool portOpenAtSwap = false;

    const std::optional<ChipImage> image = prepareSource(c.op, c.kind, source);
    // Question 1 is the second question, asking for the target. Here the test records whether the
    // port is open and swaps in a blank chip before the copy continues.
    ui.onQuestion = [&](std::size_t question) {
        if (question != 1) return;
        portOpenAtSwap = link->PortHandle != kNoPort;
        emulator.insertChip(emu::blankChip(c.kind));
    };

    ASSERT_EQ(run(c.op, c.kind, image), TransferStatus::Succeeded);

    // packetCount sums the run counts. For Copy24C16 it is 1 + 16 + 128 = 145 packets to wait for.
    const auto packets = settledPackets(packetCount(c.packets));
    EXPECT_EQ(packetRuns(packets), c.packets);
    for (const auto& packet : packets) {
        // Read and check packets have no parameters. Every other packet must end in zero.
        if (!packet.params.empty()) {
            EXPECT_EQ(packet.params.back(), 0) << "trailing byte";
        }
        EXPECT_TRUE(packet.complete);
    }

    EXPECT_EQ(ui.messages, c.messages);
    // A copy shows progress twice, once for the read and once for the write. For Copy24C16 that
    // gives progressStarts {2048, 2048} and a total of 4096.
    const int phases = c.op == Operation::Copy ? 2 : 1;
    EXPECT_EQ(ui.progressStarts, std::vector<int>(phases, static_cast<int>(size)));
    EXPECT_EQ(ui.progressTotal, static_cast<long>(phases * size));
    EXPECT_FALSE(ui.progressVisible);
    // After success the port is closed and no adapter operation stays current.
    EXPECT_EQ(link->PortHandle, kNoPort);
    EXPECT_EQ(link->CurrentOperation(), AdapterOperation::None);

    if (c.op == Operation::Read) {
        EXPECT_EQ(lastRead.image, source);
        EXPECT_EQ(lastRead.file, c.file);
        EXPECT_EQ(fileBytes(c.file), source) << "the read leaves its file for the loader";
    } else {
        EXPECT_EQ(emulator.chip()->bytes, source);
        EXPECT_TRUE(folderIsEmpty());
    }
    if (c.op == Operation::Copy) {
        EXPECT_EQ(ui.questions,
                  (std::vector<std::string>{"chip.insert-source", "chip.insert-target"}));
        EXPECT_EQ(portOpenAtSwap, c.portOpenWhileSwapping);
    }
}

INSTANTIATE_TEST_SUITE_P(Transfers, RoundTripTest, ::testing::ValuesIn(kRoundTrips), nameOf);

// Each write packet carries a zero after its data, also when a longer block went before on
// the same link and left data bytes behind it in the command buffer.
TEST_F(TransferTest, ShortWriteAfterLongWriteStillEndsInZero) {
    // The first write fills the buffer with 32-byte blocks of 0x5A, which the 16-byte blocks that
    // follow must not carry along.
    emulator.insertChip(emu::blankChip(ChipKind::C24C64));
    ASSERT_EQ(run(Operation::Write, ChipKind::C24C64, ChipImage(8192, 0x5A)),
              TransferStatus::Succeeded);
    emulator.insertChip(emu::blankChip(ChipKind::C24C16));
    // Only the second write's packets are counted: 1 check and 128 writes, which makes 129.
    emulator.clearPackets();
    const ChipImage image = patternImage(2048);
    ASSERT_EQ(run(Operation::Write, ChipKind::C24C16, image), TransferStatus::Succeeded);

    const auto packets = settledPackets(129);
    ASSERT_EQ(packets.size(), 129u);
    // Index 0 is the check packet, which has no parameters.
    for (std::size_t i = 1; i < packets.size(); ++i) {
        ASSERT_EQ(packets[i].params.size(), 17u);
        EXPECT_EQ(packets[i].params[16], 0) << "packet " << i;
    }
    EXPECT_EQ(emulator.chip()->bytes, image);
}

// The image file as it stands goes to the chip when no fresh image is given: a short file
// is filled up with erased bytes, a long one is cut at the chip's end.
TEST_F(TransferTest, WriteSendsTheFileAsItStands) {
    struct Case {
        std::size_t fileSize;
    };
    // 100 bytes is shorter than the 2048-byte chip and 3000 is longer, so the loop covers both
    // padding and cutting.
    for (const Case c : {Case{100}, Case{3000}}) {
        SCOPED_TRACE(c.fileSize);
        // The chip starts zeroed, so the 0xFF fill written to it can be seen.
        emulator.insertChip(emu::makeChip(ChipKind::C24C16, ChipImage(2048, 0x00)));
        emulator.clearPackets();
        const ChipImage file = patternImage(c.fileSize, 9);
        ASSERT_TRUE(ImageFolder(folder).store(ImageFileId::Dev24C16, file));

        // No image is given, so the stored file is what gets written.
        ASSERT_EQ(run(Operation::Write, ChipKind::C24C16), TransferStatus::Succeeded);

        ChipImage expected = file;
        // resize pads the 100-byte file with 0xFF up to 2048 and cuts the 3000-byte file at 2048.
        expected.resize(2048, 0xFF);
        EXPECT_EQ(emulator.chip()->bytes, expected);
        EXPECT_EQ(packetRuns(settledPackets(129)),
                  (std::vector<PacketRun>{{11, 0, 1}, {5, 17, 128}}));
    }
}

// Nothing in the tables may point at the wrong message or a missing text.
TEST(ChipMessageTable, EveryEntryIsComplete) {
    std::vector<std::string_view> ids;
    // Walks every enumerator from 0 to ImageFileNotWritten and compares each id with all the
    // earlier ones, so a duplicate fails.
    for (int i = 0; i <= static_cast<int>(ChipMessage::ImageFileNotWritten); ++i) {
        const Message& m = chipMessage(static_cast<ChipMessage>(i));
        EXPECT_FALSE(m.russian.empty());
        EXPECT_FALSE(m.english.empty());
        EXPECT_FALSE(m.captionRussian.empty());
        EXPECT_FALSE(m.captionEnglish.empty());
        for (auto id : ids)
            EXPECT_NE(id, m.id);
        ids.push_back(m.id);
    }
    // Pins the ids of the named entries, so a shifted table shows.
    EXPECT_EQ(chipMessage(ChipMessage::NoAnswer).id, "chip.no-answer");
    EXPECT_EQ(chipMessage(ChipMessage::ImageFileNotWritten).id, "chip.image-file-not-written");
}

} // namespace
} // namespace okran::testing
