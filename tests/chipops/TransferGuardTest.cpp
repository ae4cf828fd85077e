// The edges around the block exchanges: a cable pulled mid-transfer, a folder that does not
// take the image file, a missing image file, a port that cannot be opened, a cancelled copy,
// and the rule that one adapter operation runs at a time.

#include "TransferHarness.h"

#include <thread>

namespace okran::testing {
namespace {

struct UnplugCase {
    const char* name;
    Operation op;
    ChipKind kind;
    long unplugAfter; // bytes of progress
    std::string message;
    bool fileKept;
};

void PrintTo(const UnplugCase& c, std::ostream* out) {
    *out << c.name;
}

class UnplugTest : public TransferTest, public ::testing::WithParamInterface<UnplugCase> {};

const UnplugCase kUnplugCases[] = {
    {"Read24C16", Operation::Read, ChipKind::C24C16, 512, "chip.read-failed", false},
    {"ReadDS1996", Operation::Read, ChipKind::DS1996, 1024, "chip.no-answer", false},
    {"Write24C64", Operation::Write, ChipKind::C24C64, 1024, "chip.no-answer", true},
    {"WriteDS1996", Operation::Write, ChipKind::DS1996, 1024, "chip.no-answer", false},
    {"Copy24C16WhileReading", Operation::Copy, ChipKind::C24C16, 512, "chip.read-failed", false},
    {"CopyDS1996WhileWriting", Operation::Copy, ChipKind::DS1996, 8192 + 1024, "chip.write-failed",
     false},
};

TEST_P(UnplugTest, EndsWithItsMessageAndThePortClosed) {
    const UnplugCase& c = GetParam();
    const std::size_t size = chipKindInfo(c.kind).size;
    emulator.insertChip(patternChip(c.kind));
    ui.onProgress = [&](long total) {
        if (total == c.unplugAfter) emulator.unplug();
    };
    ui.onQuestion = [&](std::size_t) {
        if (emulator.plugged()) emulator.insertChip(emu::blankChip(c.kind));
    };
    const auto started = std::chrono::steady_clock::now();

    EXPECT_EQ(run(c.op, c.kind, patternImage(size)), TransferStatus::Failed);

    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(link->PortHandle, kNoPort);
    EXPECT_EQ(link->CurrentOperation(), AdapterOperation::None);
    EXPECT_FALSE(ui.progressVisible);
    EXPECT_EQ(folderIsEmpty(), !c.fileKept);
}

INSTANTIATE_TEST_SUITE_P(Transfers, UnplugTest, ::testing::ValuesIn(kUnplugCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder that cannot take the image file stops the operation before the port is opened.
TEST_F(TransferTest, UnwritableFolderStopsBeforeThePortIsUsed) {
    struct Case {
        Operation op;
        ChipKind kind;
    };
    const Case cases[] = {
        {Operation::Read, ChipKind::C24C16},  {Operation::Read, ChipKind::C24C64},
        {Operation::Read, ChipKind::DS1995},  {Operation::Read, ChipKind::DS1996},
        {Operation::Write, ChipKind::C24C16}, {Operation::Write, ChipKind::DS1996},
        {Operation::Copy, ChipKind::C24C32},  {Operation::Copy, ChipKind::DS1996},
    };
    ChipTransfers nowhere(*link, ui, ImageFolder(folder / "missing"));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op) * 10 + static_cast<int>(c.kind));
        emulator.insertChip(patternChip(c.kind));
        ui.messages.clear();
        TransferStatus status = TransferStatus::Succeeded;
        if (c.op == Operation::Read) status = nowhere.read(c.kind).status;
        if (c.op == Operation::Write)
            status = nowhere.write(c.kind, patternImage(chipKindInfo(c.kind).size));
        if (c.op == Operation::Copy) status = nowhere.copy(c.kind);

        EXPECT_EQ(status, TransferStatus::Failed);
        EXPECT_EQ(ui.messages, std::vector<std::string>{"chip.image-file-not-created"});
        EXPECT_TRUE(settledPackets(0).empty());
        EXPECT_EQ(link->PortHandle, kNoPort);
        EXPECT_EQ(link->CurrentOperation(), AdapterOperation::None);
    }
}

// A write without a fresh image needs the file; without it nothing is sent.
TEST_F(TransferTest, WriteWithoutImageFileSendsNothing) {
    struct Case {
        ChipKind kind;
        const char* english;
    };
    for (const Case& c : {Case{ChipKind::C24C16, "Datafile is not found"},
                          Case{ChipKind::C24C64, "Data file is not found"},
                          Case{ChipKind::DS1996, "Data file is not found"}}) {
        emulator.insertChip(emu::blankChip(c.kind));
        ui.englishTexts.clear();
        EXPECT_EQ(run(Operation::Write, c.kind), TransferStatus::Failed);
        EXPECT_EQ(ui.englishTexts, std::vector<std::string>{c.english});
    }
    EXPECT_TRUE(settledPackets(0).empty());
}

// The missing data file is found before anything goes to the adapter: a running reader mode
// goes on. The line keeps the order of the packets, so whatever the write might have sent
// would stand between the reader's start and its stop; no count is taken while the start
// command may still be on its way.
TEST_F(TransferTest, WriteWithoutImageFileLeavesTheReaderModeRunning) {
    ASSERT_TRUE(link->StartReaderMode(ReaderKind::TouchMemory));

    EXPECT_EQ(run(Operation::Write, ChipKind::C24C16), TransferStatus::Failed);

    EXPECT_EQ(ui.englishTexts, std::vector<std::string>{"Datafile is not found"});
    EXPECT_TRUE(link->ReaderModeRunning());
    EXPECT_EQ(ui.readerModeEnds, 0);
    link->StopReaderMode();
    ASSERT_TRUE(emulator.waitForPackets(2, 5s));
    std::vector<std::uint8_t> codes;
    for (const auto& packet : emulator.packets())
        codes.push_back(packet.code);
    EXPECT_EQ(codes,
              (std::vector<std::uint8_t>{static_cast<std::uint8_t>(AdapterCommand::StartTmReader),
                                         static_cast<std::uint8_t>(AdapterCommand::CheckAdapter)}));
}

// A port that cannot be opened leaves nothing of a read or copy behind; a write keeps the
// image it was given.
TEST_F(TransferTest, PortThatCannotBeOpened) {
    link->PortName = (folder / "no-such-port").string();
    const std::vector<std::string> openFailure{"link.get-last-error", "link.get-last-error",
                                               "link.port-busy"};
    struct Case {
        Operation op;
        ChipKind kind;
        bool fileKept;
    };
    for (const Case& c : {Case{Operation::Read, ChipKind::C24C16, false},
                          Case{Operation::Copy, ChipKind::DS1996, false},
                          Case{Operation::Copy, ChipKind::C24C64, false},
                          Case{Operation::Write, ChipKind::C24C64, true}}) {
        ui.messages.clear();
        EXPECT_EQ(run(c.op, c.kind, patternImage(8192)), TransferStatus::Failed);
        EXPECT_EQ(ui.messages, openFailure);
        EXPECT_EQ(folderIsEmpty(), !c.fileKept);
        EXPECT_EQ(link->CurrentOperation(), AdapterOperation::None);
    }
}

// Cancel at the first question does nothing; at the second it drops the image and leaves the
// target untouched. Only the DS1996 copy has ended its read phase with the end command.
TEST_F(TransferTest, CancelledCopies) {
    struct Case {
        ChipKind kind;
        std::vector<bool> answers;
        std::vector<PacketRun> packets;
    };
    const Case cases[] = {
        {ChipKind::C24C16, {false}, {}},
        {ChipKind::DS1996, {false}, {}},
        {ChipKind::C24C16, {true, false}, {{11, 0, 1}, {1, 0, 16}}},
        {ChipKind::C24C32, {true, false}, {{11, 0, 1}, {2, 0, 32}}},
        {ChipKind::DS1996, {true, false}, {{11, 0, 1}, {4, 0, 64}, {12, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packets.size());
        const emu::Chip target = emu::blankChip(c.kind);
        emulator.insertChip(patternChip(c.kind));
        emulator.clearPackets();
        ui.answers = c.answers;
        ui.questions.clear();
        ui.onQuestion = [&](std::size_t question) {
            if (question == 1) emulator.insertChip(target);
        };

        EXPECT_EQ(run(Operation::Copy, c.kind), TransferStatus::Cancelled);

        EXPECT_EQ(packetRuns(settledPackets(packetCount(c.packets))), c.packets);
        EXPECT_EQ(ui.questions.size(), c.answers.size());
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(folderIsEmpty());
        EXPECT_FALSE(ui.progressVisible);
        EXPECT_EQ(link->PortHandle, kNoPort);
        if (c.answers.size() == 2) {
            EXPECT_EQ(emulator.chip()->bytes, target.bytes);
        }
    }
}

// While a transfer runs, a second one, a write or a reader mode is refused with a message and
// the running transfer goes on undisturbed.
TEST_F(TransferTest, SecondOperationIsRefusedWhileOneRuns) {
    const emu::Chip chip = patternChip(ChipKind::C24C64);
    emulator.insertChip(chip);
    std::vector<TransferStatus> nested;
    bool readerStarted = true;
    ui.onProgress = [&](long total) {
        if (total != 1000) return;
        nested.push_back(chips->read(ChipKind::C24C16).status);
        nested.push_back(chips->write(ChipKind::C24C64, ChipImage(8192, 0)));
        nested.push_back(chips->copy(ChipKind::C24C64));
        readerStarted = link->StartReaderMode(ReaderKind::TouchMemory);
    };

    ASSERT_EQ(run(Operation::Read, ChipKind::C24C64), TransferStatus::Succeeded);

    EXPECT_EQ(lastRead.image, chip.bytes);
    EXPECT_EQ(nested, std::vector<TransferStatus>(3, TransferStatus::Failed));
    EXPECT_FALSE(readerStarted);
    EXPECT_EQ(ui.messages, std::vector<std::string>(4, "link.adapter-in-use"));
    EXPECT_EQ(fileBytes(ImageFileId::Dev24C64), chip.bytes);
    EXPECT_FALSE(ImageFolder(folder).exists(ImageFileId::Dev24C16));
}

// A running key reader mode is ended so the transfer can have the adapter.
TEST_F(TransferTest, ReaderModeIsEndedBeforeATransfer) {
    const emu::Chip chip = patternChip(ChipKind::DS1996);
    emulator.insertChip(chip);
    ASSERT_TRUE(link->StartReaderMode(ReaderKind::Rfid));

    ASSERT_EQ(run(Operation::Read, ChipKind::DS1996), TransferStatus::Succeeded);

    EXPECT_EQ(lastRead.image, chip.bytes);
    EXPECT_EQ(ui.readerModeEnds, 1);
    EXPECT_FALSE(link->ReaderModeRunning());
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
} // namespace okran::testing
